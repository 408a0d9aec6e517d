#include "app/janelas.h"
#include "app/menu_principal.h"
#include "app/principal.h"
#include "platform/db/banco.h"
#include "platform/security/controle_de_menu.h"
#include "platform/security/login.h"
#include "platform/security/seguranca.h"
#include "platform/ui/campos.h"
#include "platform/security/porta_de_login_roteirizada.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace ktrm;

// A caption as the operator reads it: its Alt letter marker left out.
static QString legivel(QString legenda)
{
    // The caption is taken by value, so remove() edits a copy and the action keeps its marker:
    // "Veí&culos" reads "Veículos".
    return legenda.remove(QLatin1Char('&'));
}

class TestPrincipal : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestPrincipal()
        : CasoDeBanco(QStringLiteral("principal"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void menuEBarraCompletos();
    void menuSegueOsCaminhosDaTabela();
    void letrasAltDoMenu();
    void enterSaiDoCampoDeDataDesdeAPartida();
    void altSGravaEmInclusaoESaiNaNavegacao();
    void ctrlF4FechaAJanelaAtivaPelaSuaSaida();
    void primeiraEntradaNumaBaseVazia();
    void entradaCanceladaEncerra();
    void direitosAposLoginEAposNovoLogin();
    void novoLoginFechaAsJanelasAntes();
    void frenteENovaPeloMenu();
    void janelasDoSistemaPeloMenu_data();
    void janelasDoSistemaPeloMenu();
    void limpezaRecusadaSemJanela();
    void ruasEUsuariosPeloMenuEPelaBarra_data();
    void ruasEUsuariosPeloMenuEPelaBarra();
    void botaoFichasAbreAConsulta();
    void auditoriaPorUso();
    void acertarNumeracao();
    void sairFechaOPrograma();

private:
    QAction *item(const char *nome) { return principal_->item(QString::fromLatin1(nome)); }
    QString painelLogin()
    {
        return principal_->findChild<QLabel *>(QStringLiteral("StatusBar_Painel1"))->text();
    }
    // Counts the open windows with this object name. A closed window may still be waiting for its
    // deferred deletion, so those deletions are carried out first; otherwise it could be counted
    // as open. The blank widgets registered in preparar() have no name of their own, so the count
    // relies on the opening code naming a window as it was registered.
    int abertas(const QString &nome)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (QWidget *w : principal_->janelas().abertas())
            n += w->objectName() == nome;
        return n;
    }
    // The credentials are queued before entrar(), which takes its answers from the port. It logs
    // in directly, not through the "Login1" item, so a test can use it whatever the current user's
    // rights are.
    void entrarComo(const QString &login, const QString &senha)
    {
        porta_.login(login, senha);
        QVERIFY(principal_->entrar());
    }

    void preparar() override;
    // The main window was built with a reference to the security object, so it goes first. The
    // member order below gives the same sequence if the fixture is destroyed without this call.
    void encerrar() override
    {
        principal_.reset();
        seguranca_.reset();
    }

    std::unique_ptr<seguranca::Seguranca> seguranca_;
    teste::PortaDeLoginRoteirizada porta_;
    std::unique_ptr<TForm_Principal> principal_;
};

// Builds the state the tests start from: nobody logged in, an empty login script and a visible
// main window. The security object must exist before the main window that is given it, and the
// script is reset so that no answer left by one test reaches the next.
void TestPrincipal::preparar()
{
    s_->sessao.definirUsuario({});
    seguranca_ = std::make_unique<seguranca::Seguranca>(*banco_);
    porta_ = {};
    principal_ = std::make_unique<TForm_Principal>(s_->sessao, *seguranca_, porta_);
    // Blank widgets are enough for tests that only count windows or look at rights. With just
    // these three registered here, items that lead to other windows stay disabled until a test
    // calls registrarJanelasDoSistema().
    for (const char *nome : {"Form_Empresa", "Form_Veiculo", "Form_RelacaoDeEntrega"})
        principal_->registrarJanela(QString::fromLatin1(nome), [](Sessao &) { return new QWidget; });
    principal_->show();
}

// Compares the menu and toolbar with their tables in three stages: before the login, after an
// administrator's login with few windows registered, and after the real ones are registered. The
// administrator has all rights, so in the second stage a disabled item means that there is nothing
// to open, not that a right is missing.
void TestPrincipal::menuEBarraCompletos()
{
    QStringList titulos;
    for (QAction *a : principal_->menuBar()->actions())
        titulos << legivel(a->text());
    QCOMPARE(titulos, (QStringList{QStringLiteral("Cadastros"), QStringLiteral("Gerar Movimento"),
                                   QStringLiteral("Entregas"), QStringLiteral("Controle de Estoque"),
                                   QStringLiteral("Login"), QStringLiteral("Operadores")}));
    // Nothing is usable before the login.
    for (const ItemDoMenu &i : itensDoMenuPrincipal())
        QVERIFY2(!principal_->item(i.nome)->isEnabled(), qPrintable(i.nome));

    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), QStringLiteral("Adm"), QStringLiteral("x"));
    // The login was created as "ADMIN" and is typed here in small letters; it must be accepted all
    // the same.
    entrarComo(QStringLiteral("admin"), QStringLiteral("x"));
    int itens = 0;
    for (const ItemDoMenu &i : itensDoMenuPrincipal()) {
        QAction *a = principal_->item(i.nome);
        QVERIFY2(a, qPrintable(i.nome));
        QCOMPARE(legivel(a->text()), i.legenda);
        QCOMPARE(a->isVisible(), !i.oculto);
        // Items whose window does not exist yet stay disabled.
        const bool temJanela = i.janela.isEmpty() ? principal_->controle().temAcao(a)
                                                  : principal_->janelas().registrada(i.janela);
        QCOMPARE(a->isEnabled(), temJanela);
        ++itens;
    }
    // The same total is expected from the menu table and from the items the security object knows,
    // so a new menu item means changing both figures.
    QCOMPARE(itens, 64);
    QCOMPARE(seguranca_->itens().size(), 64);
    QCOMPARE(item("Cestas1")->isEnabled(), false);
    // Registering an action after the login must enable its item at once, with no new login; the
    // checks before and after this line differ only by it.
    principal_->registrarAcao(QStringLiteral("Cestas1"), [](Sessao &) {});
    QCOMPARE(item("Cestas1")->isEnabled(), true);

    for (const BotaoDaBarra &b : botoesDaBarra()) {
        QToolButton *botao = principal_->botao(b.nome);
        QVERIFY(botao);
        QCOMPARE(botao->text(), b.legenda);
        QCOMPARE(botao->toolTip(), b.dica);
    }
    QVERIFY(principal_->botao(QStringLiteral("ExitBtn"))->isEnabled());
    QVERIFY(!principal_->botao(QStringLiteral("SpeedItem_Web"))->isEnabled());
    // The same holds for windows: the user is already logged in, and the items and buttons checked
    // below become usable as soon as their windows are registered.
    registrarJanelasDoSistema(*principal_);
    QVERIFY(item("DadosdaEmpresa1")->isEnabled());
    // Its menu item stays hidden, but the window is there to open.
    QVERIFY(principal_->janelas().registrada(QStringLiteral("Form_Consiliacao")));
    QVERIFY(principal_->botao(QStringLiteral("SpeedItem2"))->isEnabled());
    QVERIFY(principal_->botao(QStringLiteral("SpeedItem_Impressora"))->isEnabled());
}

// Every leaf of the menu tree under the captions of its menus.
static void folhas(QMenu *menu, const QStringList &caminho, QHash<QString, QStringList> &achados)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // A leaf is stored under its object name with the captions of the menus above it, not its
        // own. The path is passed down as a new list at each level, so sibling submenus do not see
        // each other's captions.
        if (a->menu())
            folhas(a->menu(), caminho + QStringList{legivel(a->menu()->title())}, achados);
        else
            achados.insert(a->objectName(), caminho);
    }
}

// Reads the real menu back into name and path pairs and compares them with the table. An item
// placed straight on the menu bar, such as "Login1", has an empty path.
void TestPrincipal::menuSegueOsCaminhosDaTabela()
{
    QHash<QString, QStringList> achados;
    for (QAction *a : principal_->menuBar()->actions()) {
        if (a->menu())
            folhas(a->menu(), {legivel(a->menu()->title())}, achados);
        else
            achados.insert(a->objectName(), {});
    }
    // The loop below goes through the table, so it would pass over a menu leaf that the table does
    // not have; the totals catch that one, and also two leaves sharing an object name, which the
    // hash would merge.
    QCOMPARE(achados.size(), itensDoMenuPrincipal().size());
    for (const ItemDoMenu &i : itensDoMenuPrincipal())
        QVERIFY2(achados.value(i.nome) == i.caminho,
                 qPrintable(i.nome + QLatin1String(": ") + achados.value(i.nome).join(QLatin1Char('|'))));
    // A caption holding "/" is one submenu, not two.
    QCOMPARE(achados.value(QStringLiteral("Baixarrelaodeentregas1")),
             (QStringList{QStringLiteral("Entregas"), QStringLiteral("Baixa / Estorno de Relação de Entregas")}));

    // The rights list names each item by the captions the operator sees.
    principal_->controle().gravarItens();   // as at start-up
    // Here the item's own caption does follow its path, joined by " > " and without Alt markers.
    // An item directly on the bar has just its caption.
    QHash<QString, QString> legendas;
    for (const seguranca::ItemDeMenu &i : seguranca_->itens())
        legendas.insert(i.nome, i.legenda);
    QCOMPARE(legendas.value(QStringLiteral("Administraodeusurios2")),
             QStringLiteral("Operadores > Administração de Usuários"));
    QCOMPARE(legendas.value(QStringLiteral("Baixarrelaodeentregas1")),
             QStringLiteral("Entregas > Baixa / Estorno de Relação de Entregas > Baixar Relação de Entregas"));
    QCOMPARE(legendas.value(QStringLiteral("Login1")), QStringLiteral("Login"));
}

// Every caption of a level has its own Alt letter, taken from the caption;
// Alt+C drops "Cadastros" and a letter then opens the item.
static void letrasUnicas(QWidget *nivel, const QString &onde)
{
    // The set is new for each call because letters need to differ only within one level; the same
    // letter may serve again in a submenu.
    QSet<QChar> letras;
    for (QAction *a : nivel->actions()) {
        if (a->isSeparator())
            continue;
        const QString texto = a->menu() ? a->menu()->title() : a->text();
        const QKeySequence letra = QKeySequence::mnemonic(texto);
        QVERIFY2(!letra.isEmpty(), qPrintable(onde + QLatin1String(": ") + texto));
        // The letter is the one after the marker, in capitals so that "c" and "C" count as the
        // same key: "Veí&culos" gives C. The check above has already made sure that a marker
        // exists.
        const QChar c = texto.at(texto.indexOf(QLatin1Char('&')) + 1).toUpper();
        QVERIFY2(!letras.contains(c), qPrintable(onde + QLatin1String(": ") + texto));
        letras.insert(c);
        if (a->menu())
            letrasUnicas(a->menu(), onde + QLatin1Char('>') + legivel(texto));
    }
}

void TestPrincipal::letrasAltDoMenu()
{
    letrasUnicas(principal_->menuBar(), QStringLiteral("MainMenu"));
    // The first letter not yet taken at the level, then the next one.
    QCOMPARE(principal_->menuBar()->actions().at(0)->text(), QStringLiteral("&Cadastros"));
    QCOMPARE(item("Empresas")->text(), QStringLiteral("&Empresas"));
    QCOMPARE(item("Veiculo")->text(), QStringLiteral("Veí&culos"));

    // The keyboard part needs a login, since a disabled item would not answer its letter.
    // "Empresas" has a window registered in preparar(), so it is enabled for the administrator.
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    principal_->activateWindow();
    // Alt shortcuts work only in the active window, and activation is up to the window system, so
    // the key is sent after waiting for it.
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    QTest::keyClick(principal_.get(), Qt::Key_C, Qt::AltModifier);
    auto *cadastros = principal_->findChild<QMenu *>(QStringLiteral("Menu_Cadastros"));
    QTRY_VERIFY(cadastros->isVisible());
    // The open menu takes the keys now, so the letter goes to it and not to the main window. E is
    // the marked letter of "&Empresas".
    QTest::keyClick(cadastros, Qt::Key_E);
    QTRY_COMPARE(abertas(QStringLiteral("Form_Empresa")), 1);
}

// A window with a date field and a text field, opened as the menu opens one.
void TestPrincipal::enterSaiDoCampoDeDataDesdeAPartida()
{
    // The date field is added first, so the text field is the next one in the focus chain. The
    // test body sets up no key handling: that Enter moves on must come with the main window, and
    // it must hold before any login.
    principal_->registrarJanela(QStringLiteral("Form_Datas"), [](Sessao &) {
        auto *janela = new QWidget;
        auto *layout = new QVBoxLayout(janela);
        auto *data = new QDateEdit;
        data->setObjectName(QStringLiteral("DateTimePicker1"));
        data->setCalendarPopup(true);
        auto *texto = new QLineEdit;
        texto->setObjectName(QStringLiteral("Edit1"));
        layout->addWidget(data);
        layout->addWidget(texto);
        return janela;
    });
    principal_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    // Opened through the window manager, so the form gets the same treatment as one opened from
    // the menu, without needing a login or a right.
    QWidget *janela = principal_->janelas().abrir(QStringLiteral("Form_Datas"), ui::ModoDeAbertura::Frente);
    auto *data = teste::filho<QDateEdit>(*janela, "DateTimePicker1");
    data->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), data);
    QTest::keyClick(data, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), teste::filho<QLineEdit>(*janela, "Edit1"));
}

// Follows one key through two states of a window whose "&Salvar" and "&Sair" share a letter. While
// a new record is being entered Alt+S stores it; once it is stored, the save button is disabled
// and Alt+S reaches the exit button.
void TestPrincipal::altSGravaEmInclusaoESaiNaNavegacao()
{
    registrarJanelasDoSistema(*principal_);
    principal_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    // A QPointer turns null when the window is deleted, so the test can ask whether it still
    // exists without touching a dead object.
    QPointer<QWidget> janela = principal_->janelas().abrir(QStringLiteral("Form_Ocorrencia"), ui::ModoDeAbertura::Frente);
    teste::filho<QPushButton>(*janela, "SpeedButton_Novo")->click();
    auto *descricao = teste::filho<QLineEdit>(*janela, "DBEdit_Descricao");
    descricao->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), descricao);
    QTest::keyClicks(descricao, "falta");
    // "&Salvar" and "&Sair" both enabled: the first in the bar saves.
    QTest::keyClick(descricao, Qt::Key_S, Qt::AltModifier);
    // Typed as "falta" and looked up as "FALTA": the description is stored in capitals.
    QTRY_COMPARE(contar(QStringLiteral("Ocorrencia"), QStringLiteral("Descricao = 'FALTA'")), 1);
    QVERIFY(janela);
    QVERIFY(!teste::filho<QPushButton>(*janela, "SpeedButton_Gravar")->isEnabled());
    // Nothing to save: the same keys close the window.
    QTest::keyClick(descricao, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(!janela);
    // Still one record: the second Alt+S closed the window and did not save again.
    QCOMPARE(contar(QStringLiteral("Ocorrencia")), 1);
}

// "Entrada de Coletas" always holds an entry, so Alt+S is always "Salvar":
// Ctrl+F4 leaves it, through its own "Sair", and leaves the others open.
void TestPrincipal::ctrlF4FechaAJanelaAtivaPelaSuaSaida()
{
    registrarJanelasDoSistema(*principal_);
    principal_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    QPointer<QWidget> ocorrencias = principal_->janelas().abrir(QStringLiteral("Form_Ocorrencia"), ui::ModoDeAbertura::Frente);
    QPointer<QWidget> coletas = principal_->janelas().abrir(QStringLiteral("Form_Coletas"), ui::ModoDeAbertura::Frente);
    // The key is sent to whatever has the focus, so the test first waits until the focus is inside
    // the window opened last. Sent earlier, it could reach the other one.
    QTRY_VERIFY(QApplication::focusWidget() && coletas->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!coletas);
    QVERIFY(ocorrencias);
    // Ctrl+F4 must stop at the inner window and not close the program.
    QVERIFY(principal_->isVisible());
}

// Runs the first start on a database without users in a single entrar(): it asks for the
// administrator, creates the user, then asks for a login and repeats the question after a wrong
// password. An empty port at the end shows that all three queued answers were used.
void TestPrincipal::primeiraEntradaNumaBaseVazia()
{
    porta_.administrador(QStringLiteral("chefe"), QStringLiteral("O Chefe"), QStringLiteral("s3nha"), QStringLiteral("s3nha"))
        .login(QStringLiteral("chefe"), QStringLiteral("errada"))
        .login(QStringLiteral("chefe"), QStringLiteral("s3nha"));
    QVERIFY(principal_->entrar());
    QVERIFY(porta_.vazia());
    // The whole list is compared, so one more message, or the two in another order, fails the
    // test.
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{seguranca::texto::PrimeiroAdministrador, seguranca::texto::LoginInvalido}));
    // The login is kept in capitals whatever was typed, while the name stays as typed.
    QCOMPARE(s_->sessao.usuario().login, QStringLiteral("CHEFE"));
    QCOMPARE(s_->sessao.usuario().nome, QStringLiteral("O Chefe"));
    QCOMPARE(painelLogin(), QStringLiteral("CHEFE"));
    // Every right to the first administrator.
    QVERIFY(item("Administraodeusurios2")->isEnabled());
    QVERIFY(item("Empresas")->isEnabled());
}

// Cancels at both questions entrar() can ask. On an empty database it is the one for the
// administrator, and no user may be left behind; with a user present it is the login, and the
// session must stay without one.
void TestPrincipal::entradaCanceladaEncerra()
{
    porta_.cancelar();
    QVERIFY(!principal_->entrar());
    QVERIFY(!seguranca_->haUsuarios());

    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    porta_.cancelar();
    QVERIFY(!principal_->entrar());
    QVERIFY(s_->sessao.usuario().login.isEmpty());
}

// Checks how rights combine and how a new login replaces them. ANA gets "Empresas" from her
// profile and "Login1" as her own right, and both must work. BIA has only rights of her own. The
// profile's flag hides what ANA may not use, where BIA sees such items disabled.
void TestPrincipal::direitosAposLoginEAposNovoLogin()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    seguranca_->salvarPerfil({QStringLiteral("OCULTA"), true});
    seguranca_->incluirUsuario({QStringLiteral("ANA"), QStringLiteral("Ana"), QStringLiteral("OCULTA")}, QStringLiteral("a"));
    seguranca_->incluirUsuario({QStringLiteral("BIA"), QStringLiteral("Bia")}, QStringLiteral("b"));
    seguranca_->definirDireitosDoPerfil(QStringLiteral("OCULTA"), {QStringLiteral("Empresas")});
    seguranca_->definirDireitosDoUsuario(QStringLiteral("BIA"), {QStringLiteral("Veiculo"), QStringLiteral("Login1")});
    seguranca_->definirDireitosDoUsuario(QStringLiteral("ANA"), {QStringLiteral("Login1")});

    entrarComo(QStringLiteral("ANA"), QStringLiteral("a"));
    QVERIFY(item("Empresas")->isEnabled());
    QVERIFY(!item("Veiculo")->isEnabled());
    QVERIFY(!item("Veiculo")->isVisible());   // hidden by ANA's profile
    QVERIFY(!item("AcertarNumerao1")->isVisible());
    QVERIFY(!item("MapaCartoplam1")->isVisible());

    porta_.login(QStringLiteral("BIA"), QStringLiteral("b"));
    // ANA needs her right to "Login1" for this step, as the item would otherwise do nothing. No
    // window is open, so no confirmation has to be queued.
    item("Login1")->trigger();
    QCOMPARE(s_->sessao.usuario().login, QStringLiteral("BIA"));
    QCOMPARE(painelLogin(), QStringLiteral("BIA"));
    QVERIFY(item("Veiculo")->isEnabled());
    QVERIFY(!item("Empresas")->isEnabled());
    QVERIFY(item("Empresas")->isVisible());   // BIA has no hiding profile: disabled only
    // Hidden for BIA too, although she has no hiding profile: the menu itself keeps this item out
    // of sight, not the rights.
    QVERIFY(!item("MapaCartoplam1")->isVisible());
    // A window opened now works under the new login at once.
    QWidget *veiculo = nullptr;
    // Registering the name again replaces the blank window from preparar(). The label takes the
    // session's login when it is built, so its text tells which user the window was opened under.
    principal_->registrarJanela(QStringLiteral("Form_Veiculo"), [&](Sessao &sessao) {
        veiculo = new QLabel(sessao.usuario().login);
        return veiculo;
    });
    item("Veiculo")->trigger();
    QVERIFY(veiculo);
    QCOMPARE(static_cast<QLabel *>(veiculo)->text(), QStringLiteral("BIA"));
}

// Takes a change of user through its three outcomes in turn: refused, accepted but cancelled at
// the login, and completed. Each step starts from the state the one before it left, so their order
// matters.
void TestPrincipal::novoLoginFechaAsJanelasAntes()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    seguranca_->incluirUsuario({QStringLiteral("BIA"), QStringLiteral("Bia")}, QStringLiteral("b"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    item("Empresas")->trigger();
    QCOMPARE(abertas(QStringLiteral("Form_Empresa")), 1);

    // "No": nothing closes and no login is asked.
    s_->dialogos.nao();
    item("Login1")->trigger();
    QCOMPARE(s_->dialogos.mostrados.last(), texto::ConfirmaNovoLogin);
    QCOMPARE(abertas(QStringLiteral("Form_Empresa")), 1);
    QCOMPARE(s_->sessao.usuario().login, QStringLiteral("ADMIN"));

    // "Yes" closes the windows; a cancelled login keeps the current user.
    s_->dialogos.sim();
    porta_.cancelar();
    item("Login1")->trigger();
    // The window goes even though the login is then cancelled: closing comes first, and only the
    // user and the rights are kept.
    QTRY_COMPARE(abertas(QStringLiteral("Form_Empresa")), 0);
    QCOMPARE(s_->sessao.usuario().login, QStringLiteral("ADMIN"));
    QCOMPARE(painelLogin(), QStringLiteral("ADMIN"));
    QVERIFY(item("Empresas")->isEnabled());

    // With nothing open there is nothing to confirm.
    porta_.login(QStringLiteral("BIA"), QStringLiteral("b"));
    item("Login1")->trigger();
    // Both scripts must be used up, which shows that the two answers and the two login steps were
    // each asked for.
    QVERIFY(porta_.vazia() && s_->dialogos.roteiroVazio());
    QCOMPARE(s_->sessao.usuario().login, QStringLiteral("BIA"));
    QVERIFY(!item("Empresas")->isEnabled());
}

// Each menu item has its own way of opening. The delivery list opens another window at each use,
// so two triggers give 2; "Empresas" brings the open window to the front, so two triggers give 1.
void TestPrincipal::frenteENovaPeloMenu()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    item("Relaodeentrega1")->trigger();
    item("Relaodeentrega1")->trigger();
    item("Empresas")->trigger();
    item("Empresas")->trigger();
    QCOMPARE(abertas(QStringLiteral("Form_RelacaoDeEntrega")), 2);
    QCOMPARE(abertas(QStringLiteral("Form_Empresa")), 1);
}

// A right alone is not enough for this item. BIA has it, so the item is enabled, but she is no
// administrator: the trigger must end in the message without opening the window.
void TestPrincipal::limpezaRecusadaSemJanela()
{
    registrarJanelasDoSistema(*principal_);
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    seguranca_->incluirUsuario({QStringLiteral("BIA"), QStringLiteral("Bia")}, QStringLiteral("b"));
    seguranca_->definirDireitosDoUsuario(QStringLiteral("BIA"), {QStringLiteral("LimpezanoBancodeDadosKTRM1")});
    entrarComo(QStringLiteral("BIA"), QStringLiteral("b"));
    QVERIFY(item("LimpezanoBancodeDadosKTRM1")->isEnabled());
    item("LimpezanoBancodeDadosKTRM1")->trigger();
    QCOMPARE(s_->dialogos.mostrados.last(),
             QStringLiteral("Por medidas de segurança, esta opção somente é permitida usuários Administrador!"));
    QCOMPARE(abertas(QStringLiteral("Form_Limpesa")), 0);
}

// A toolbar button obeys the same opening rule as a menu item: the second click finds the window
// already open and adds none.
void TestPrincipal::botaoFichasAbreAConsulta()
{
    registrarJanelasDoSistema(*principal_);
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    QToolButton *fichas = principal_->botao(QStringLiteral("SpeedItem_ConsultarFichas"));
    QVERIFY(fichas->isEnabled());
    fichas->click();
    fichas->click();
    QCOMPARE(abertas(QStringLiteral("Form_ConsultarFicha")), 1);
}

void TestPrincipal::janelasDoSistemaPeloMenu_data()
{
    // Pairs a menu item's object name with the object name of the window it opens. The rows belong
    // to windows that exist once; one that opens anew at each use goes into the table of
    // ruasEUsuariosPeloMenuEPelaBarra, which also states the expected number.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    QTest::newRow("avisos de ocorrencia") << "InformarOcorrnciasparaClientesVenderes1" << "Form_Email";
    QTest::newRow("relatorio de ocorrencias") << "RelatriodeOcorrncias1" << "Form_RelatorioDeOcorrencia";
    QTest::newRow("baixar ocorrencia") << "BaixarOcorrnciasdoRelatrio1" << "Form_BaixaOcorrenciaRelatorio";
    QTest::newRow("resumo geral") << "ResumoGeral1" << "Form_Resumo";
    QTest::newRow("fichas embarcadas para analise") << "FichaEmbarcadasAnalitico1" << "Form_MovimentoRelatorioSelecao02Novo";
    QTest::newRow("supervisores") << "Supervisores1" << "Form_Supervisor";
    QTest::newRow("vendedores") << "Vendedores1" << "Form_Vendedores";
    QTest::newRow("ocorrencias") << "Ocorrencias" << "Form_Ocorrencia";
    // Not the window of the "Empresas" item, which is "Form_Empresa".
    QTest::newRow("dados da empresa") << "DadosdaEmpresa1" << "Form_EmpresaCliente";
    QTest::newRow("emitidas sintetico") << "FichasemitidasnoperiodoSinttico1" << "Form_MovimentoRelatorioSelecao04";
    QTest::newRow("emitidas analitico") << "Fichasemitidasnoperiodo1" << "Form_MovimentoRelatorioSelecao07";
    QTest::newRow("fichas em RE") << "QuantidadeFichasemREs1" << "Form_QuantidadeDasRE";
    QTest::newRow("acerto com motorista") << "OcorrenciasparaAcertocomMotorista1" << "Form_OcorrenciaAcertoMotorista";
    QTest::newRow("cestas") << "CadastrodeProdutos1" << "Form_Produto";
    QTest::newRow("coletas") << "EntradadeColetas1" << "Form_Coletas";
    QTest::newRow("acerto de estoque") << "AcertodeEstoque1" << "Form_AcertoEstoque";
    QTest::newRow("operadores externos") << "OperadoresExternosClientes1" << "Form_Operador";
    QTest::newRow("protocolo") << "ImpressodeProtocolodeLiberaodeCadasrtro1" << "Form_ImpressaoDeProtocolo";
    // Opens here because the test logs in as the administrator; limpezaRecusadaSemJanela covers
    // the refusal.
    QTest::newRow("limpeza") << "LimpezanoBancodeDadosKTRM1" << "Form_Limpesa";
    QTest::newRow("fichas aguardando embarque") << "Fichasaguardandoentrega1" << "Form_MovimentoRelatorioSelecao01";
    QTest::newRow("fichas embarcadas") << "Fichasentreguesporempresa1" << "Form_MovimentoRelatorioSelecao02";
    QTest::newRow("fichas com ocorrencia") << "Fichascomocorrncia1" << "Form_MovimentoRelatorioSelecao03";
    QTest::newRow("previsao de entregas") << "Fichascomdatadeentregavencendo1" << "Form_MovimentoRelatorioSelecao05";
    QTest::newRow("fichas com atraso") << "Fichascomatraso1" << "Form_MovimentoRelatorioSelecao06";
    QTest::newRow("atraso por pagina") << "Fichascomatrasopororderpgina1" << "Form_MovimentoRelatorioSelecao08";
    QTest::newRow("fichas individuais") << "Fichas1" << "Form_Ficha";
    QTest::newRow("fichas automatica") << "Lancamentodefichasautomtica" << "Form_FichaCadastroAutomatico";
    QTest::newRow("exclusao de fichas") << "ExclusodeFichas1" << "Form_FichaExclusao";
    QTest::newRow("impressao de fichas") << "ImpressodeFichas1" << "Form_FichaSelecionaImpressao";
    QTest::newRow("resumo ocorrencias para descarga") << "ResumoOcorrenciasparaDescarga1"
                                                      << "Form_ResumoOcorrenciasDescarga";
    QTest::newRow("roteiros") << "Roteiro1" << "Form_Roteiro";
    QTest::newRow("pre-relacao de entrega") << "PreRelaodeEntrega1" << "Form_RelacaoDeEntregaPre";
    QTest::newRow("fichas individuais") << "Fichas1" << "Form_Ficha";
    QTest::newRow("fichas automatica") << "Lancamentodefichasautomtica" << "Form_FichaCadastroAutomatico";
    QTest::newRow("exclusao de fichas") << "ExclusodeFichas1" << "Form_FichaExclusao";
    QTest::newRow("baixa individual") << "Baixarfichaindividual1" << "Form_MovimentoBaixarIndividual";
    QTest::newRow("estorno de entrega") << "Estornardatadeentrega1" << "Form_MovimentoEntregaEstorno";
    QTest::newRow("ativar relacao") << "Ativarrelaodeentrega2" << "Form_RelacaoEntregaAtivar";
    QTest::newRow("baixar relacao de entregas") << "Baixarrelaodeentregas1" << "Form_BaixarRelacaoDeEntregas";
    QTest::newRow("estorno de retornos") << "EstornoBoletimdeOcorrencia1" << "Form_Estorno";
    QTest::newRow("notas fiscais na RE") << "CadastrodeNotasFiscaisnaRE1" << "Form_RelacaoDeEntregaNf";
    QTest::newRow("gerar ocorrencia") << "Gerarocorrncia1" << "Form_MovimentoOcorrencia";
    QTest::newRow("liberar ocorrencia") << "LiberarFichascomocorrncia1" << "Form_MovimentoOcorrenciaLiberar";
}

// Opens each window of the table twice and then checks how the one that results is laid out. The
// fetched item hides the fixture's helper of the same name, which is why the body goes through
// principal_.
void TestPrincipal::janelasDoSistemaPeloMenu()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    registrarJanelasDoSistema(*principal_);
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    // A hidden item (Qt counts it disabled) still opens its window when triggered.
    QVERIFY(principal_->item(item)->isEnabled() || !principal_->item(item)->isVisible());
    principal_->item(item)->trigger();
    principal_->item(item)->trigger();
    QCOMPARE(abertas(janela), 1);

    // Opened at its own size, the window shows every field whole and fits
    // the main window.
    QWidget *aberta = principal_->janelas().abertas().constFirst();
    // Inside the main window's area a window is wrapped in a QMdiSubWindow, its parent widget. The
    // frame is what must fit, borders and title included.
    auto *moldura = qobject_cast<QMdiSubWindow *>(aberta->parentWidget());
    // Sizes settle only when the windows are really shown, so the geometry is read after both
    // waits.
    QVERIFY(QTest::qWaitForWindowExposed(principal_.get()));
    QTRY_VERIFY(moldura->isVisible());
    QVERIFY2(principal_->area()->viewport()->rect().contains(moldura->geometry()),
             qPrintable(QStringLiteral("%1x%2").arg(moldura->width()).arg(moldura->height())));
    // A field left at Qt's default length has no limit to measure against and is skipped, as are
    // password fields. The others must show their full length up to CaracteresVisiveis characters;
    // longer fields need to show only that many.
    for (QLineEdit *campo : aberta->findChildren<QLineEdit *>()) {
        if (campo->maxLength() >= QLineEdit().maxLength() || campo->echoMode() != QLineEdit::Normal)
            continue;
        QVERIFY2(campo->width() >= ui::larguraParaCaracteres(campo, qMin(campo->maxLength(), ui::CaracteresVisiveis)),
                 qPrintable(campo->objectName()));
    }
}

void TestPrincipal::ruasEUsuariosPeloMenuEPelaBarra_data()
{
    QTest::addColumn<QString>("item");   // a menu item, or "barra:" and a toolbar button
    QTest::addColumn<QString>("janela");
    QTest::addColumn<int>("abertas");    // after two clicks: 1 brought to the front, 2 new
    QTest::newRow("ruas") << "ConsultaEndereoCartoplam1" << "Form_Cartoplam" << 2;
    QTest::newRow("usuarios") << "Usurios1" << "Form_Usuario" << 2;
    QTest::newRow("relatorio de usuarios") << "UsuriosCompleto1" << "Form_RelatorioDeUsuarios" << 1;
    QTest::newRow("consulta de usuarios") << "barra:SpeedItem_Web" << "Form_UsuarioConsulta" << 2;
    QTest::newRow("relacao de entrega") << "Relaodeentrega1" << "Form_RelacaoDeEntrega" << 2;
}

void TestPrincipal::ruasEUsuariosPeloMenuEPelaBarra()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    // This local hides the counting helper of the same name, hence the this-> further down.
    QFETCH(int, abertas);
    registrarJanelasDoSistema(*principal_);
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    const auto abrir = [&] {
        // The prefix is six characters long, so mid(6) turns "barra:SpeedItem_Web" into
        // "SpeedItem_Web", the button's object name.
        if (item.startsWith(QLatin1String("barra:")))
            principal_->botao(item.mid(6))->click();
        else
            principal_->item(item)->trigger();
    };
    abrir();
    abrir();
    QCOMPARE(this->abertas(janela), abertas);
    QWidget *aberta = principal_->janelas().abertas().constFirst();
    auto *moldura = qobject_cast<QMdiSubWindow *>(aberta->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(principal_.get()));
    QTRY_VERIFY(moldura->isVisible());
    QVERIFY2(principal_->area()->viewport()->rect().contains(moldura->geometry()),
             qPrintable(QStringLiteral("%1x%2").arg(moldura->width()).arg(moldura->height())));
}

// Auditing goes by user and by use. The last flag in BIA's record turns it on for her; the
// administrator, created without it, leaves no trace.
void TestPrincipal::auditoriaPorUso()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    seguranca_->incluirUsuario({QStringLiteral("BIA"), QStringLiteral("Bia"), {}, false, true}, QStringLiteral("b"));
    seguranca_->definirDireitosDoUsuario(QStringLiteral("BIA"), {QStringLiteral("Empresas"), QStringLiteral("Veiculo")});

    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    item("Empresas")->trigger();
    QCOMPARE(contar(QStringLiteral("UCS_AUDIT")), 0);   // audit off

    entrarComo(QStringLiteral("BIA"), QStringLiteral("b"));
    item("Empresas")->trigger();
    // The window is already open and only comes to the front, yet this use is recorded as well: a
    // row stands for a use of the item, not for a new window.
    item("Empresas")->trigger();
    item("Veiculo")->trigger();
    item("AcertarNumerao1")->trigger();   // no right: neither run nor audited
    // Each row needs a start and an end, the end not before the start, so a use is recorded as
    // finished too.
    QCOMPARE(contar(QStringLiteral("UCS_AUDIT"), QStringLiteral("Login = 'BIA' AND Item = 'Empresas' AND AppKey = 'a' "
                                                             "AND Inicio IS NOT NULL AND Fim >= Inicio")),
             2);
    QCOMPARE(contar(QStringLiteral("UCS_AUDIT")), 3);
    // The message would show that the numbering action had run, so its absence covers the half of
    // the rule that the row count cannot.
    QVERIFY(!s_->dialogos.mostrados.contains(texto::NumeracaoCorrigida));
}

// The record is inserted by SQL, past the program's own numbering, so the counter knows nothing of
// it. The action must move the series beyond the number in use: 00000123 gives 00000124, kept at
// eight digits with leading zeros.
void TestPrincipal::acertarNumeracao()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    banco_->executar(QStringLiteral("INSERT INTO Usuario (Usuario, Nome) VALUES ('00000123', 'X')"));
    item("AcertarNumerao1")->trigger();
    QCOMPARE(s_->dialogos.mostrados.last(), texto::NumeracaoCorrigida);
    db::Comando c(*banco_, QStringLiteral("SELECT Numero FROM Numero WHERE Serie = 'USUARIO'"));
    QVERIFY(c.primeira());
    QCOMPARE(c.texto(0), QStringLiteral("00000124"));
}

// Tries both ways out, the menu item and the toolbar button. Closing only hides the main window
// here, as the fixture still owns it, so it can be shown again for the second try.
void TestPrincipal::sairFechaOPrograma()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    entrarComo(QStringLiteral("ADMIN"), QStringLiteral("x"));
    item("Sair1")->trigger();
    QVERIFY(!principal_->isVisible());
    principal_->show();
    principal_->botao(QStringLiteral("ExitBtn"))->click();
    QVERIFY(!principal_->isVisible());
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
