#pragma once
// Opens business windows as MDI children. A "front" window exists once: a
// second command brings it to the front and restores it. A "new" window gets
// another instance at each command. Windows are found by objectName (the
// class name without the leading "T", such as "Form_Veiculo") and are freed
// when closed. A window that sets Qt::CustomizeWindowHint with its button
// hints gets those buttons on its frame.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

namespace ktrm::ui {

enum class ModoDeAbertura { Frente, Nova };

class GerenciadorDeJanelas : public QObject {
    Q_OBJECT
public:
    using Fabrica = std::function<QWidget *()>;

    explicit GerenciadorDeJanelas(QMdiArea *area, QObject *parent = nullptr);

    void registrar(const QString &nome, Fabrica fabrica);
    bool registrada(const QString &nome) const { return fabricas_.contains(nome); }

    // The window shown, or null when `nome` has no factory.
    QWidget *abrir(const QString &nome, ModoDeAbertura modo);

    // Business windows open now, front first.
    QList<QWidget *> abertas() const;
    // Asks every open window to close; false when one refuses.
    bool fecharTodas();
    // Ctrl+F4: the active window leaves by its own exit ("Sair" or "Fechar",
    // with its questions and checks), or is closed when it has none. False
    // when there is no window or it stays open.
    bool fecharAtiva();

Q_SIGNALS:
    void registrou(const QString &nome);

private:
    QWidget *mostrar(QWidget *janela);

    QMdiArea *area_;
    QHash<QString, Fabrica> fabricas_;
};

}  // namespace ktrm::ui
