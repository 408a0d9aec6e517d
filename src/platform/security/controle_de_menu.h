#pragma once
// Puts the menu under the users' rights: every registered action runs its
// handler only when the user logged in may use it, is disabled (or hidden,
// when the user's profile says so) otherwise, and leaves an audit row per use
// when the user's audit mode is on.

#include "platform/security/seguranca.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QAction;

namespace ktrm::ui {
class Dialogos;
}

namespace ktrm::seguranca {

class ControleDeMenu : public QObject {
    Q_OBJECT
public:
    ControleDeMenu(Seguranca &seguranca, ui::Dialogos &dialogos, QObject *parent = nullptr);

    // The action's objectName names it in the rights. `oculto`: in the menu
    // but never shown.
    void registrar(QAction *acao, bool oculto = false);
    // What the item does; an item without a handler stays disabled.
    void definirAcao(QAction *acao, std::function<void()> handler);
    bool temAcao(QAction *acao) const;

    // Records the registered items in the security tables, each under the
    // captions of its menus and its own ("Operadores > Dados da Empresa"),
    // which is what the rights list shows.
    void gravarItens();
    static QString caminhoDoItem(const QAction *acao);
    // Between captions: a caption may hold "/" itself.
    static inline const QString SeparadorDoCaminho = QStringLiteral(" > ");
    // Reads the rights of `login` and applies them to every item.
    void aplicar(const QString &login);

    QString login() const { return login_; }
    const Acesso &acesso() const { return acesso_; }
    QList<QAction *> acoes() const { return ordem_; }

    // Runs the item as a click would (checking the right first).
    void executar(QAction *acao);

private:
    struct Estado {
        bool oculto = false;
        std::function<void()> handler;
    };
    void atualizar(QAction *acao);

    Seguranca &seguranca_;
    ui::Dialogos &dialogos_;
    QList<QAction *> ordem_;
    QHash<QAction *, Estado> estados_;
    QString login_;
    Acesso acesso_;
};

}  // namespace ktrm::seguranca
