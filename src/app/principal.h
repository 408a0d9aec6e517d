#pragma once
// The main window: an MDI frame whose menu and toolbar open every business
// window, under the rights of the user logged in.

#include "platform/ui/gerenciador_de_janelas.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QToolButton;

namespace ktrm {

class Sessao;
namespace seguranca {
class ControleDeMenu;
class PortaDeLogin;
class Seguranca;
}  // namespace seguranca

namespace texto {
inline const QString ConfirmaNovoLogin =
    QStringLiteral("Confirma o fechamento das janelas abertas para entrar com outro usuário?");
inline const QString NumeracaoCorrigida = QStringLiteral("A Numeração de Usuário foi Corrigida com Sucesso");
inline const QString ErroNaNumeracao =
    QStringLiteral("Houve um Erro na Tentativa de Correção da Numeração de Usuário, Tente Novamente");
}  // namespace texto

class TForm_Principal : public QMainWindow {
    Q_OBJECT
public:
    using Fabrica = std::function<QWidget *(Sessao &)>;

    TForm_Principal(Sessao &sessao, seguranca::Seguranca &seguranca, seguranca::PortaDeLogin &porta,
                    QWidget *parent = nullptr);
    ~TForm_Principal() override;

    // Gives a window's menu items and toolbar buttons something to open.
    void registrarJanela(const QString &nome, Fabrica fabrica);
    // What a menu item without a window does (a print, the updater).
    void registrarAcao(const QString &item, std::function<void(Sessao &)> acao);
    // The "Impressora" button.
    void definirImpressora(std::function<void()> acao);

    // Start-up login: the first administrator on a database without users,
    // then the login. False when cancelled or refused: the program ends.
    bool entrar();

    // Menu "Login": another user. Open windows are closed first (after a
    // question); a cancelled or refused login keeps the current user.
    void Login1Click();
    void AcertarNumerao1Click();
    void Mudanadesenhas3Click();
    void Administraodeusurios2Click();

    QAction *item(const QString &nome) const { return itens_.value(nome); }
    QToolButton *botao(const QString &nome) const { return botoes_.value(nome); }
    ui::GerenciadorDeJanelas &janelas() { return *janelas_; }
    seguranca::ControleDeMenu &controle() { return *controle_; }
    QMdiArea *area() const { return area_; }
    Sessao &sessao() const { return sessao_; }

private:
    void montarMenu();
    void montarBarra();
    void habilitar(const QString &janela);
    void atualizarStatus();

    Sessao &sessao_;
    seguranca::Seguranca &seguranca_;
    seguranca::PortaDeLogin &porta_;
    QMdiArea *area_;
    ui::GerenciadorDeJanelas *janelas_;
    seguranca::ControleDeMenu *controle_;
    QHash<QString, QAction *> itens_;
    QHash<QString, QToolButton *> botoes_;
    QLabel *painelLogin_;
    std::function<void()> impressora_;
};

}  // namespace ktrm
