/*
 * Builds the main window from the menu and toolbar tables and connects their entries to windows,
 * handlers and the login. The constructor creates all actions and buttons first; registrarJanela,
 * registrarAcao and definirImpressora then give them something to do, and entrar applies the
 * rights of the user who logged in. Menu actions go through controle_, which receives both their
 * handlers and the user's login, while windows are opened through janelas_. The session is shared
 * by all of this and holds the current user, so a change of user must update the session, the
 * rights and the status bar together.
 */
#include "principal.h"

#include "menu_principal.h"
#include "platform/db/banco.h"
#include "platform/security/administracao_de_usuarios.h"
#include "platform/security/controle_de_menu.h"
#include "platform/security/login.h"
#include "platform/security/seguranca.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mnemonicos.h"
#include "platform/ui/navegador_de_teclas.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/sessao.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace ktrm {

TForm_Principal::TForm_Principal(Sessao &sessao, seguranca::Seguranca &seguranca, seguranca::PortaDeLogin &porta,
                                 QWidget *parent)
    : QMainWindow(parent)
    , sessao_(sessao)
    , seguranca_(seguranca)
    , porta_(porta)
{
    setObjectName(QStringLiteral("Form_Principal"));
    setWindowTitle(QStringLiteral("KTRM - Brovanta"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    resize(800, 573);

    area_ = new QMdiArea;
    area_->setObjectName(QStringLiteral("AreaMdi"));
    setCentralWidget(area_);
    // The manager and the menu control must exist before montarMenu and montarBarra, which
    // register actions and connect buttons to them.
    janelas_ = new ui::GerenciadorDeJanelas(area_, this);
    controle_ = new seguranca::ControleDeMenu(seguranca_, sessao_.dialogos(), this);

    auto *status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar"));
    auto *painel0 = new QLabel(QStringLiteral("Login Ativo...:"));
    painel0->setObjectName(QStringLiteral("StatusBar_Painel0"));
    painelLogin_ = new QLabel;
    painelLogin_->setObjectName(QStringLiteral("StatusBar_Painel1"));
    status->addWidget(painel0);
    status->addWidget(painelLogin_, 1);
    setStatusBar(status);

    // The keyboard of every window: Enter and the arrows move between
    // fields by the main window's lists, and a mnemonic shared by several
    // buttons clicks the first one that can act.
    auto *navegador = new ui::NavegadorDeTeclas(this);
    navegador->setObjectName(QStringLiteral("KeyNavigator_Cesta"));
    navegador->usarListasDaJanelaPrincipal();
    new ui::MnemonicosCompartilhados(this);

    montarMenu();
    montarBarra();
}

TForm_Principal::~TForm_Principal() = default;

// Creates the actions in table order, then sets the handlers that belong to the main window
// itself. Items that open a window get theirs later, from habilitar.
void TForm_Principal::montarMenu()
{
    auto *barra = menuBar();
    barra->setObjectName(QStringLiteral("MainMenu"));
    // Menus by their path of captions; a caption is never split.
    QHash<QStringList, QMenu *> menus;
    // Returns the menu for a path, creating any missing level on the way. For {"Entregas",
    // "Relatórios"} it first asks itself for {"Entregas"}, which goes on the bar, and then adds
    // the submenu there. It is a std::function because the lambda has to call itself. The path
    // must not be empty; such items take the other branch in the loop below.
    std::function<QMenu *(const QStringList &)> menuDe = [&](const QStringList &caminho) -> QMenu * {
        if (QMenu *m = menus.value(caminho))
            return m;
        QMenu *m = caminho.size() == 1 ? barra->addMenu(caminho.last())
                                       : menuDe(caminho.first(caminho.size() - 1))->addMenu(caminho.last());
        // Works on a copy, because the untouched captions are still needed as the key. {"Gerar
        // Movimento"} becomes "Menu_GerarMovimento", and levels are joined with an underscore.
        QStringList nome = caminho;
        nome.replaceInStrings(QStringLiteral(" "), QString());
        m->setObjectName(QStringLiteral("Menu_") + nome.join(QLatin1Char('_')));
        menus.insert(caminho, m);
        return m;
    };

    for (const ItemDoMenu &i : itensDoMenuPrincipal()) {
        QAction *acao;
        if (i.caminho.isEmpty()) {
            acao = barra->addAction(i.legenda);
        } else {
            QMenu *menu = menuDe(i.caminho);
            // The emptiness test keeps a menu from opening with a separator when its first row
            // carries the flag.
            if (i.separadorAntes && !menu->isEmpty())
                menu->addSeparator();
            acao = menu->addAction(i.legenda);
        }
        acao->setObjectName(i.nome);
        itens_.insert(i.nome, acao);
        controle_->registrar(acao, i.oculto);
    }
    // Runs after the loop, when all captions are on the bar.
    ui::atribuirMnemonicos(barra);

    controle_->definirAcao(item(QStringLiteral("AcertarNumerao1")), [this] { AcertarNumerao1Click(); });
    // "Sair" of the menu closes the program, like the toolbar's.
    controle_->definirAcao(item(QStringLiteral("Sair1")), [this] { close(); });
    controle_->definirAcao(item(QStringLiteral("Login1")), [this] { Login1Click(); });
    controle_->definirAcao(item(QStringLiteral("Mudanadesenhas3")), [this] { Mudanadesenhas3Click(); });
    controle_->definirAcao(item(QStringLiteral("Administraodeusurios2")), [this] { Administraodeusurios2Click(); });
}

void TForm_Principal::montarBarra()
{
    auto *barra = addToolBar(QStringLiteral("Arquivos"));
    barra->setObjectName(QStringLiteral("Toolbar"));
    barra->setMovable(false);
    for (const BotaoDaBarra &b : botoesDaBarra()) {
        auto *botao = new QToolButton;
        botao->setObjectName(b.nome);
        botao->setText(b.legenda);
        botao->setToolTip(b.dica);
        botao->setAutoRaise(true);
        botao->setMinimumSize(90, 34);
        barra->addWidget(botao);
        botoes_.insert(b.nome, botao);
        if (!b.janela.isEmpty()) {
            // Stays off until habilitar sees the window registered, so a click cannot ask janelas_
            // for a name it does not know yet.
            botao->setEnabled(false);
            connect(botao, &QToolButton::clicked, this,
                    [this, janela = b.janela, modo = b.modo] { janelas_->abrir(janela, modo); });
        }
    }
    connect(botoes_.value(QStringLiteral("ExitBtn")), &QToolButton::clicked, this, &QWidget::close);
    auto *impressora = botoes_.value(QStringLiteral("SpeedItem_Impressora"));
    impressora->setEnabled(false);
    // Reads impressora_ at the moment of the click, so definirImpressora can set or replace the
    // action later without connecting again.
    connect(impressora, &QToolButton::clicked, this, [this] {
        if (impressora_)
            impressora_();
    });
}

// Registers the factory first and enables the entries afterwards, so that an enabled item has a
// window to open. The wrapper supplies the session, which leaves the manager with a function that
// takes no arguments.
void TForm_Principal::registrarJanela(const QString &nome, Fabrica fabrica)
{
    janelas_->registrar(nome, [this, fabrica = std::move(fabrica)] { return fabrica(sessao_); });
    habilitar(nome);
}

// Goes through both tables completely, since a window may be reached from several places or from
// the toolbar only, like Form_Sobre. Name and mode are captured by value because the handler
// outlives this call.
void TForm_Principal::habilitar(const QString &janela)
{
    for (const ItemDoMenu &i : itensDoMenuPrincipal())
        if (i.janela == janela)
            controle_->definirAcao(item(i.nome), [this, janela, modo = i.modo] { janelas_->abrir(janela, modo); });
    for (const BotaoDaBarra &b : botoesDaBarra())
        if (b.janela == janela)
            botoes_.value(b.nome)->setEnabled(true);
}

void TForm_Principal::registrarAcao(const QString &nome, std::function<void(Sessao &)> acao)
{
    // A name for which item returns null is dropped without a message, so a misspelt one shows up
    // only as an item that does nothing new.
    if (QAction *a = item(nome))
        controle_->definirAcao(a, [this, acao = std::move(acao)] { acao(sessao_); });
}

void TForm_Principal::definirImpressora(std::function<void()> acao)
{
    impressora_ = std::move(acao);
    // Passing an empty function turns the button off again.
    botoes_.value(QStringLiteral("SpeedItem_Impressora"))->setEnabled(bool(impressora_));
}

// Returns false as soon as one step fails, and main then ends the program. The first administrator
// is dealt with before the normal login, which needs an existing user. Session, rights and status
// bar change only after a successful login.
bool TForm_Principal::entrar()
{
    controle_->gravarItens();
    if (!seguranca::prepararPrimeiroAdministrador(seguranca_, porta_, sessao_.dialogos()))
        return false;
    const auto usuario = seguranca::entrar(seguranca_, porta_, sessao_.dialogos());
    if (!usuario)
        return false;
    sessao_.definirUsuario({usuario->login, usuario->nome});
    controle_->aplicar(usuario->login);
    atualizarStatus();
    return true;
}

void TForm_Principal::Login1Click()
{
    // Windows opened by the earlier user must not stay open with that
    // user's rights.
    if (!janelas_->abertas().isEmpty()) {
        // The order of the two tests matters: windows are closed only after the user agrees. A
        // refusal, or a fecharTodas that returns false, leaves the current user logged in.
        if (!sessao_.dialogos().confirma(texto::ConfirmaNovoLogin) || !janelas_->fecharTodas()) {
            atualizarStatus();
            return;
        }
    }
    // When the login yields no user, the earlier one stays in the session with the same rights,
    // although the windows have already been closed.
    const auto usuario = seguranca::entrar(seguranca_, porta_, sessao_.dialogos(), sessao_.usuario().login);
    if (usuario) {
        sessao_.definirUsuario({usuario->login, usuario->nome});
        controle_->aplicar(usuario->login);
    }
    atualizarStatus();
}

void TForm_Principal::AcertarNumerao1Click()
{
    try {
        // Reports success only if nothing was thrown. Database and conversion errors are both
        // shown under the same heading, each with its own detail on a second line.
        AcertarNumeracaoDeUsuario(sessao_.banco());
        sessao_.dialogos().mensagem(texto::NumeracaoCorrigida);
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().erro(texto::ErroNaNumeracao + QLatin1Char('\n') + e.textoDoServidor());
    } catch (const ErroDeConversao &e) {
        sessao_.dialogos().erro(texto::ErroNaNumeracao + QLatin1Char('\n') + e.texto());
    }
}

void TForm_Principal::Mudanadesenhas3Click()
{
    seguranca::mudarSenha(seguranca_, porta_, sessao_.dialogos(), sessao_.usuario().login);
}

void TForm_Principal::Administraodeusurios2Click()
{
    seguranca::AdministracaoDeUsuarios janela(seguranca_, sessao_.dialogos(), sessao_.usuario().login, this);
    // Blocks until the dialog is closed, so the rights applied next are read after the
    // administrator's changes.
    janela.exec();
    // The administrator may have changed his own rights.
    controle_->aplicar(sessao_.usuario().login);
}

// Takes the login from the session and not from a parameter, so it must be called after
// definirUsuario.
void TForm_Principal::atualizarStatus()
{
    painelLogin_->setText(sessao_.usuario().login);
}

}  // namespace ktrm
