/*
 * Checks the rules on users, profiles, passwords and rights against a database, both through
 * Seguranca directly and through the dialogs and the administration window. The tests share one
 * Seguranca, built by preparar(), and most begin by creating ADMIN, which is refused once users
 * exist, so they need an empty user table at the start. Scripted conversations supply the
 * operator's answers and collect the messages shown, and the order of those messages is part of
 * what is checked. Two tests drive the real Qt dialogs, and one sets two stations against each
 * other on separate connections.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/security/administracao_de_usuarios.h"
#include "platform/security/dialogos_de_login.h"
#include "platform/security/login.h"
#include "platform/security/seguranca.h"
#include "platform/ui/navegador_de_teclas.h"
#include "porta_de_login_roteirizada.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/dialogos_roteirizados.h"
#include "support/estacoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>

using namespace ktrm;
using namespace ktrm::seguranca;

class TestSeguranca : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestSeguranca()
        : CasoDeBanco(QStringLiteral("seguranca"))
    {
    }

private Q_SLOTS:
    void primeiroAdministrador();
    void primeiroAdministradorCanceladoOuComUsuarios();
    void login();
    void loginDesisteDepoisDeTresRecusas();
    void dialogoDeLoginSelecionaOUsuarioOferecido();
    void dialogoDoAdministradorMantemOQueFoiDigitado();
    void direitosDoUsuarioEDoPerfil();
    void mudancaDeSenha();
    void sempreHaUmAdministrador();
    void ultimosAdministradoresAoMesmoTempo_data();
    void ultimosAdministradoresAoMesmoTempo();
    void administracaoIncluiUsuarioEPerfil();
    void soAdministradorAlargaDireitos_data();
    void soAdministradorAlargaDireitos();
    void gestorNaoMarcaAdministradorNaJanela();
    void administracaoPorTeclas();

private:
    // The station name given here is the one login() expects to read back from the Computador
    // column of the history.
    void preparar() override
    {
        seguranca_ = std::make_unique<Seguranca>(*banco_, QStringLiteral("a"), QStringLiteral("ESTACAO1"));
    }

    std::unique_ptr<Seguranca> seguranca_;
};

void TestSeguranca::primeiroAdministrador()
{
    teste::DialogosRoteirizados dialogos;
    teste::PortaDeLoginRoteirizada porta;
    // The first answer fails because "abc" and "abd" differ; the second has blanks around the
    // login and must still yield the user found below as ADMIN.
    porta.administrador(QStringLiteral("admin"), QStringLiteral("Administrador"), QStringLiteral("abc"),
                        QStringLiteral("abd"))
        .administrador(QStringLiteral(" admin "), QStringLiteral("Administrador"), QStringLiteral("segredo"),
                       QStringLiteral("segredo"));
    QVERIFY(prepararPrimeiroAdministrador(*seguranca_, porta, dialogos));
    // The introduction is shown once, before the first dialog, and is not repeated after the
    // refusal.
    QCOMPARE(dialogos.mostrados, (QStringList{texto::PrimeiroAdministrador, texto::SenhasDiferentes}));
    // After the refusal the login and name typed come back; the passwords do not.
    QCOMPARE(porta.oferecidos.size(), 2);
    QVERIFY(porta.oferecidos[0].login.isEmpty() && porta.oferecidos[0].nome.isEmpty());
    QCOMPARE(porta.oferecidos[1].login, QStringLiteral("admin"));
    QCOMPARE(porta.oferecidos[1].nome, QStringLiteral("Administrador"));
    QVERIFY(porta.oferecidos[1].senha.isEmpty() && porta.oferecidos[1].confirmacao.isEmpty());

    const auto admin = seguranca_->usuario(QStringLiteral("ADMIN"));
    QVERIFY(admin);
    QVERIFY(admin->administrador);
    // Every right, including items registered after the administrator.
    seguranca_->registrarItens({{QStringLiteral("Empresas"), QStringLiteral("Empresas")}});
    QVERIFY(seguranca_->acesso(QStringLiteral("admin")).permite(QStringLiteral("Empresas")));

    // Reads the stored column directly, past Seguranca, to see that it holds an Argon2id hash and
    // no trace of the typed password. Only one user exists, so the query needs no condition.
    db::Comando senha(*banco_, QStringLiteral("SELECT Senha FROM UCS_USERS"));
    QVERIFY(senha.primeira());
    QVERIFY(senha.texto(0).startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!senha.texto(0).contains(QStringLiteral("segredo")));
}

void TestSeguranca::primeiroAdministradorCanceladoOuComUsuarios()
{
    teste::DialogosRoteirizados dialogos;
    teste::PortaDeLoginRoteirizada porta;
    porta.cancelar();
    QVERIFY(!prepararPrimeiroAdministrador(*seguranca_, porta, dialogos));
    QVERIFY(!seguranca_->haUsuarios());
    // The program ends, and says why.
    QCOMPARE(dialogos.mostrados, (QStringList{texto::PrimeiroAdministrador, texto::SemAdministrador}));

    // The script is empty by now, so if the next call opened a dialog, the scripted port would
    // throw instead of letting it pass.
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    // Users exist: nothing is asked, and no second "first" administrator.
    QVERIFY(prepararPrimeiroAdministrador(*seguranca_, porta, dialogos));
    QVERIFY_THROWS_EXCEPTION(ErroSeguranca,
                             seguranca_->criarPrimeiroAdministrador(QStringLiteral("OUTRO"), {}, QStringLiteral("y")));
}

void TestSeguranca::login()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), QStringLiteral("Adm"), QStringLiteral("certa"));
    // Three ways to fail: wrong password, unknown login and null password. The last is treated as
    // a wrong password, not as a missing entry, and the history below shows it.
    QVERIFY(!seguranca_->autenticar(QStringLiteral("ADMIN"), QStringLiteral("errada")));
    QVERIFY(!seguranca_->autenticar(QStringLiteral("NINGUEM"), QStringLiteral("certa")));
    QVERIFY(!seguranca_->autenticar(QStringLiteral("ADMIN"), QString()));
    // The login is matched without regard to case, and the user comes back with it as stored,
    // ADMIN.
    const auto u = seguranca_->autenticar(QStringLiteral("admin"), QStringLiteral("certa"));
    QVERIFY(u);
    QCOMPARE(u->login, QStringLiteral("ADMIN"));
    QCOMPARE(u->nome, QStringLiteral("Adm"));

    // Rows written close together can carry the same time, so the checks below count and search
    // the events instead of relying on their positions.
    db::Comando h(*banco_, QStringLiteral("SELECT Login, Evento, Computador FROM UCS_HISTORY ORDER BY DataHora, Evento"));
    h.executar();
    QStringList eventos;
    while (h.proxima()) {
        eventos << h.texto(0) + QLatin1Char('/') + h.texto(1);
        QCOMPARE(h.texto(2), QStringLiteral("ESTACAO1"));
    }
    // Four attempts leave four rows: two wrong passwords for ADMIN ("errada" and the null one),
    // one unknown user and one entry. Refused logins are recorded as well as the accepted one.
    QCOMPARE(eventos.size(), 4);
    QCOMPARE(eventos.count(QStringLiteral("ADMIN/") + evento::SenhaIncorreta), 2);
    QVERIFY(eventos.contains(QStringLiteral("NINGUEM/") + evento::UsuarioDesconhecido));
    QVERIFY(eventos.contains(QStringLiteral("ADMIN/") + evento::Entrada));
}

void TestSeguranca::loginDesisteDepoisDeTresRecusas()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("certa"));
    teste::DialogosRoteirizados dialogos;
    teste::PortaDeLoginRoteirizada porta;
    // The fourth answer is correct on purpose: if entrar() asked once more after three refusals,
    // it would succeed and the check below would fail.
    porta.login(QStringLiteral("ADMIN"), QStringLiteral("1"))
        .login(QStringLiteral("ADMIN"), QStringLiteral("2"))
        .login(QStringLiteral("ADMIN"), QStringLiteral("3"))
        .login(QStringLiteral("ADMIN"), QStringLiteral("certa"));
    QVERIFY(!entrar(*seguranca_, porta, dialogos));
    QCOMPARE(dialogos.mostrados.count(texto::LoginInvalido), 3);
    // The login typed is offered again after a refusal.
    QCOMPARE(porta.sugeridos, (QStringList{QString(), QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}));

    // The correct answer is still queued and is used here. A new call starts its count of refusals
    // again, so the earlier three do not lock the user out.
    QVERIFY(entrar(*seguranca_, porta, dialogos));
}

// Runs `operador` on the modal dialog once it is up; a dialog it leaves open
// (a failed check) is cancelled, so the test never hangs.
static void noDialogo(const std::function<void(QDialog &)> &operador)
{
    // The timer fires only once an event loop runs, and that is the loop of the modal dialog
    // itself. So this has to be called before the blocking call that opens the dialog.
    QTimer::singleShot(0, [operador] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        operador(*dialogo);
        // A failed QCOMPARE inside `operador` returns only from that lambda, leaving the dialog
        // up. After accept() or reject() the dialog is already hidden, and its result is left as
        // it is.
        if (dialogo->isVisible())
            dialogo->reject();
    });
}

void TestSeguranca::dialogoDeLoginSelecionaOUsuarioOferecido()
{
    PortaDeLoginQt porta;
    // The operator types another user's name over the one offered.
    noDialogo([](QDialog &d) {
        auto *login = teste::filho<QLineEdit>(d, "Edit_Login");
        // Focus arrives through events after the dialog is shown, so the check waits for it before
        // looking at the selection.
        QTRY_COMPARE(QApplication::focusWidget(), login);
        // The whole offered name must be selected for typing to replace it; otherwise the keys
        // would add to it and give something like ADMINBIA.
        QCOMPARE(login->selectedText(), QStringLiteral("ADMIN"));
        QTest::keyClicks(login, "BIA");
        QTest::keyClicks(teste::filho<QLineEdit>(d, "Edit_Senha"), "b");
        d.accept();
    });
    const auto credencial = porta.pedeLogin(QStringLiteral("ADMIN"));
    QVERIFY(credencial);
    QCOMPARE(credencial->login, QStringLiteral("BIA"));
    QCOMPARE(credencial->senha, QStringLiteral("b"));
}

void TestSeguranca::dialogoDoAdministradorMantemOQueFoiDigitado()
{
    PortaDeLoginQt porta;
    noDialogo([](QDialog &d) {
        QCOMPARE(teste::filho<QLineEdit>(d, "Edit_Login")->text(), QStringLiteral("chefe"));
        QCOMPARE(teste::filho<QLineEdit>(d, "Edit_Nome")->text(), QStringLiteral("O Chefe"));
        // The typing goes on where the refusal left it: the password.
        QTRY_COMPARE(QApplication::focusWidget(), teste::filho<QLineEdit>(d, "Edit_Senha"));
        d.reject();
    });
    // The dialog is given the login and name of an earlier attempt with both passwords empty.
    // Rejecting it must give no value at all, not the data it was opened with.
    QVERIFY(!porta.pedePrimeiroAdministrador({QStringLiteral("chefe"), QStringLiteral("O Chefe"), {}, {}}));
}

void TestSeguranca::direitosDoUsuarioEDoPerfil()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    // Saved in lower case and referred to as BALCAO from here on, so the test also covers profile
    // names being matched without regard to case.
    seguranca_->salvarPerfil({QStringLiteral("balcao"), true});
    seguranca_->incluirUsuario({QStringLiteral("ana"), QStringLiteral("Ana"), QStringLiteral("BALCAO"), false, false},
                               QStringLiteral("a1"));
    seguranca_->incluirUsuario({QStringLiteral("BIA"), QStringLiteral("Bia"), {}, false, false}, QStringLiteral("b1"));
    // The rights are split so that their source can be told apart: Empresas comes to ANA only
    // through the profile, Veiculo only as her own, and Ocorrencias belongs to BIA alone.
    seguranca_->definirDireitosDoPerfil(QStringLiteral("BALCAO"), {QStringLiteral("Empresas")});
    seguranca_->definirDireitosDoUsuario(QStringLiteral("ANA"), {QStringLiteral("Veiculo")});
    seguranca_->definirDireitosDoUsuario(QStringLiteral("BIA"), {QStringLiteral("Ocorrencias")});

    // A user's access is the union of the profile's rights and the user's own. The `ocultar`
    // setting comes from the profile, so BIA, who has none, gets false.
    const Acesso ana = seguranca_->acesso(QStringLiteral("ANA"));
    QVERIFY(ana.ocultar);
    QVERIFY(ana.permite(QStringLiteral("Empresas")));
    QVERIFY(ana.permite(QStringLiteral("Veiculo")));
    QVERIFY(!ana.permite(QStringLiteral("Ocorrencias")));

    const Acesso bia = seguranca_->acesso(QStringLiteral("BIA"));
    QVERIFY(!bia.ocultar);
    QCOMPARE(bia.permitidos, (QSet<QString>{QStringLiteral("Ocorrencias")}));

    // Rights replaced, not added to.
    seguranca_->definirDireitosDoUsuario(QStringLiteral("BIA"), {QStringLiteral("Empresas")});
    QCOMPARE(seguranca_->acesso(QStringLiteral("BIA")).permitidos, (QSet<QString>{QStringLiteral("Empresas")}));

    // ANA still belongs to the profile, so it cannot be deleted. The next line is refused because
    // "Ana" is the same login as the existing ANA, whatever the case.
    QVERIFY_THROWS_EXCEPTION(ErroSeguranca, seguranca_->excluirPerfil(QStringLiteral("BALCAO")));
    QVERIFY_THROWS_EXCEPTION(ErroSeguranca, seguranca_->incluirUsuario({QStringLiteral("Ana")}, QStringLiteral("z")));
    seguranca_->excluirUsuario(QStringLiteral("ANA"));
    // Deleting the user must take the rights rows along; rows left behind would pass to a later
    // user given the same login.
    QCOMPARE(contar(QStringLiteral("UCS_UACCESS"), QStringLiteral("Login = :Login"), {{QStringLiteral("Login"), QStringLiteral("ANA")}}), 0);
    // Asking for the access of a login that no longer exists does not throw; it gives an access
    // that permits nothing.
    QVERIFY(!seguranca_->acesso(QStringLiteral("ANA")).permite(QStringLiteral("Veiculo")));
}

void TestSeguranca::mudancaDeSenha()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("velha"));
    teste::DialogosRoteirizados dialogos;
    teste::PortaDeLoginRoteirizada porta;
    // Each answer gets one step further: a wrong current password, then a right one with a
    // mistyped confirmation, then a valid change. A refusal opens the dialog again, so all three
    // are used in a single call.
    porta.troca(QStringLiteral("errada"), QStringLiteral("nova"), QStringLiteral("nova"))
        .troca(QStringLiteral("velha"), QStringLiteral("nova"), QStringLiteral("nvoa"))
        .troca(QStringLiteral("velha"), QStringLiteral("nova"), QStringLiteral("nova"));
    QVERIFY(mudarSenha(*seguranca_, porta, dialogos, QStringLiteral("ADMIN")));
    // The wrong current password is reported on its own in the first round, and the difference
    // between the new ones only in the second, where the current one is right.
    QCOMPARE(dialogos.mostrados,
             (QStringList{texto::SenhaAtualIncorreta, texto::SenhasDiferentes, texto::SenhaAlterada}));
    // The two calls together prove a replacement: the old password stops working, and the new one
    // is accepted.
    QVERIFY(!seguranca_->autenticar(QStringLiteral("ADMIN"), QStringLiteral("velha")));
    QVERIFY(seguranca_->autenticar(QStringLiteral("ADMIN"), QStringLiteral("nova")));
}

void TestSeguranca::sempreHaUmAdministrador()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    // This is a copy, so clearing the flag changes nothing in the database until alterarUsuario()
    // is called. The same copy is used again below.
    Usuario admin = *seguranca_->usuario(QStringLiteral("ADMIN"));
    admin.administrador = false;
    // ADMIN is the only administrator, so both ways of losing the last one, demotion and deletion,
    // are refused.
    QVERIFY_THROWS_EXCEPTION(ErroSeguranca, seguranca_->alterarUsuario(admin));
    QVERIFY_THROWS_EXCEPTION(ErroSeguranca, seguranca_->excluirUsuario(QStringLiteral("ADMIN")));

    // With CHEFE as a second administrator, the very change refused above goes through, which
    // shows that the refusal depended on the number left and not on ADMIN itself.
    seguranca_->incluirUsuario({QStringLiteral("CHEFE"), {}, {}, true, false}, QStringLiteral("y"));
    seguranca_->alterarUsuario(admin);
    QVERIFY(!seguranca_->usuario(QStringLiteral("ADMIN"))->administrador);
}

void TestSeguranca::administracaoIncluiUsuarioEPerfil()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    teste::DialogosRoteirizados dialogos;
    AdministracaoDeUsuarios janela(*seguranca_, dialogos, QStringLiteral("ADMIN"));

    // The profile is saved first, through its own fields and button; the user is a separate
    // record, started with SpeedButton_Novo before its fields are filled.
    teste::filho<QLineEdit>(janela, "Edit_Perfil")->setText(QStringLiteral("CAIXA"));
    teste::filho<QCheckBox>(janela, "CheckBox_Ocultar")->setChecked(true);
    teste::filho<QPushButton>(janela, "SpeedButton_GravarPerfil")->click();

    teste::filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    teste::filho<QLineEdit>(janela, "Edit_Login")->setText(QStringLiteral("maria"));
    teste::filho<QLineEdit>(janela, "Edit_Nome")->setText(QStringLiteral("Maria"));
    teste::filho<QLineEdit>(janela, "Edit_Senha")->setText(QStringLiteral("s1"));
    teste::filho<QLineEdit>(janela, "Edit_Confirmacao")->setText(QStringLiteral("s1"));
    teste::filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    // A refusal by the window would appear as a message, so an empty list means both saves went
    // through. If there are any, their text becomes the failure message.
    QVERIFY2(dialogos.mostrados.isEmpty(), qPrintable(dialogos.mostrados.join(QLatin1Char('\n'))));
    QStringList perfis;
    for (const Perfil &p : seguranca_->perfis())
        perfis << p.nome;
    QCOMPARE(perfis, QStringList{QStringLiteral("CAIXA")});
    QStringList logins;
    for (const Usuario &u : seguranca_->usuarios())
        logins << u.login;
    // The login was typed in lower case and must be listed in upper case. ADMIN is in the list
    // too, hence the search instead of an exact comparison.
    QVERIFY(logins.contains(QStringLiteral("MARIA")));
}

void TestSeguranca::ultimosAdministradoresAoMesmoTempo_data()
{
    // Demotion and deletion take different calls, and each must hold on its own when two stations
    // compete.
    QTest::addColumn<bool>("excluir");
    QTest::newRow("rebaixados") << false;
    QTest::newRow("excluídos") << true;
}

void TestSeguranca::ultimosAdministradoresAoMesmoTempo()
{
    // Two workstations take away the only two administrators at the same
    // moment: one of them is refused, and one administrator is left.
    QFETCH(bool, excluir);
    const QStringList logins{QStringLiteral("ANA"), QStringLiteral("BIA")};
    // Whether the two stations really collide depends on timing, so one round could pass by luck;
    // repeating it gives a faulty check more chances to show itself.
    for (int rodada = 0; rodada < 6; ++rodada) {
        // The same two logins are inserted again in every round, and the final count expects
        // exactly one administrator, so nothing of the previous round may remain.
        base_.limpar();
        // Written straight into the table because criarPrimeiroAdministrador() refuses a second
        // user. The "-" is no password hash, which does not matter here since nobody logs in.
        for (const QString &login : logins)
            db::inserir(*banco_, QStringLiteral("UCS_USERS"),
                        {{QStringLiteral("Login"), login}, {QStringLiteral("Nome"), login},
                         {QStringLiteral("Senha"), QStringLiteral("-")}, {QStringLiteral("Perfil"), QString()},
                         {QStringLiteral("Administrador"), QStringLiteral("SIM")},
                         {QStringLiteral("Auditar"), QStringLiteral("NAO")}});
        // Both stations may add to this at the same moment, so it has to be atomic.
        std::atomic<int> recusas{0};
        const QStringList erros = teste::emEstacoesSimultaneas(
            2, [&] { return base_.conectar(); },
            [&](int e, db::Banco &banco) {
                // Each station works through its own connection and its own Seguranca, never the
                // shared seguranca_. Station 0 takes ANA and station 1 takes BIA, so they touch
                // different rows and only the rule on the last administrator sets them against
                // each other.
                Seguranca estacao(banco, QStringLiteral("a"), QStringLiteral("E%1").arg(e));
                try {
                    if (excluir)
                        estacao.excluirUsuario(logins[e]);
                    else
                        estacao.alterarUsuario({logins[e], logins[e], {}, false, false});
                } catch (const ErroSeguranca &) {
                    ++recusas;
                }
            });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        // No refusal would mean that both administrators are gone, and two would mean that neither
        // station could act. Only ErroSeguranca counts as a refusal.
        QCOMPARE(recusas.load(), 1);
        QCOMPARE(contar(QStringLiteral("UCS_USERS"), QStringLiteral("Administrador = 'SIM'")), 1);
    }
}

namespace {
// The ways in which someone could gain or hand out more than they hold. They travel through the
// data table as int and are cast back in the switch.
enum class Acao { TornarSeAdministrador, TornarOutroAdministrador, ConcederDireitoQueNaoTem, AlargarOsProprios,
                  SenhaDeAdministrador, PerfilComDireitoAMais };
}

void TestSeguranca::soAdministradorAlargaDireitos_data()
{
    QTest::addColumn<QString>("quemAge");
    QTest::addColumn<int>("acao");
    QTest::addColumn<bool>("permitido");
    const struct {
        const char *nome;
        Acao acao;
    } acoes[] = {{"torna-se administrador", Acao::TornarSeAdministrador},
                 {"torna outro administrador", Acao::TornarOutroAdministrador},
                 {"concede direito que não tem", Acao::ConcederDireitoQueNaoTem},
                 {"alarga os próprios direitos", Acao::AlargarOsProprios},
                 {"troca a senha de um administrador", Acao::SenhaDeAdministrador},
                 {"dá um perfil com direito a mais", Acao::PerfilComDireitoAMais}};
    // Every action is tried by both people, giving twelve rows: allowed for ADMIN, refused for
    // GESTOR.
    for (const auto &a : acoes) {
        QTest::addRow("administrador %s", a.nome) << QStringLiteral("ADMIN") << int(a.acao) << true;
        QTest::addRow("gestor de usuários %s", a.nome) << QStringLiteral("GESTOR") << int(a.acao) << false;
    }
}

void TestSeguranca::soAdministradorAlargaDireitos()
{
    QFETCH(QString, quemAge);
    QFETCH(int, acao);
    QFETCH(bool, permitido);
    // GESTOR holds the users' administration and "Empresas"; OUTRO only "Empresas".
    const QString administracao = QStringLiteral("Administraodeusurios2");
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    seguranca_->incluirUsuario({QStringLiteral("GESTOR"), QStringLiteral("Gestor")}, QStringLiteral("g"));
    seguranca_->incluirUsuario({QStringLiteral("OUTRO"), QStringLiteral("Outro")}, QStringLiteral("o"));
    // GESTOR may administer users but is no administrator, which is the position the rule has to
    // limit.
    seguranca_->definirDireitosDoUsuario(QStringLiteral("GESTOR"), {administracao, QStringLiteral("Empresas")});
    seguranca_->definirDireitosDoUsuario(QStringLiteral("OUTRO"), {QStringLiteral("Empresas")});
    seguranca_->salvarPerfil({QStringLiteral("FROTA"), false});
    // Veiculo is held by neither GESTOR nor OUTRO, so granting it, directly or by way of FROTA,
    // always widens someone's rights.
    seguranca_->definirDireitosDoPerfil(QStringLiteral("FROTA"), {QStringLiteral("Veiculo")});

    // The two actions on oneself aim at the person acting, the others at OUTRO. The password case
    // acts on ADMIN instead, and for it `alvo` only serves the checks that nothing else changed.
    const QString alvo = acao == int(Acao::TornarSeAdministrador) || acao == int(Acao::AlargarOsProprios)
                             ? quemAge
                             : QStringLiteral("OUTRO");
    // Taken before the action, both to build the enlarged set of rights and to compare with
    // afterwards.
    const Acesso antes = seguranca_->acesso(alvo);
    // Kept as one lambda so the same action can run plainly for ADMIN and inside the exception
    // check for GESTOR. The calls name who is acting, unlike those of the preparation above, and
    // that is what the rule is judged by.
    const auto agir = [&] {
        switch (Acao(acao)) {
        case Acao::TornarSeAdministrador:
        case Acao::TornarOutroAdministrador: {
            Usuario u = *seguranca_->usuario(alvo);
            u.administrador = true;
            seguranca_->alterarUsuario(quemAge, u);
            break;
        }
        case Acao::ConcederDireitoQueNaoTem:
        case Acao::AlargarOsProprios:
            // Setting rights replaces the old ones, so the present set is passed along with the
            // addition. For OUTRO, {Empresas} becomes {Empresas, Veiculo}, and the only difference
            // is the right that GESTOR lacks.
            seguranca_->definirDireitosDoUsuario(quemAge, alvo, antes.permitidos + QSet<QString>{QStringLiteral("Veiculo")});
            break;
        case Acao::SenhaDeAdministrador:
            seguranca_->definirSenha(quemAge, QStringLiteral("ADMIN"), QStringLiteral("tomada"));
            break;
        case Acao::PerfilComDireitoAMais: {
            Usuario u = *seguranca_->usuario(alvo);
            u.perfil = QStringLiteral("FROTA");
            seguranca_->alterarUsuario(quemAge, u);
            break;
        }
        }
    };
    // For ADMIN it is enough that no exception escapes; one that did would fail the test.
    if (permitido) {
        agir();
        return;
    }
    QVERIFY_THROWS_EXCEPTION(ErroSeguranca, agir());
    // Nothing written: the same standing, the same rights, the same password.
    const Acesso depois = seguranca_->acesso(alvo);
    QCOMPARE(depois.administrador, antes.administrador);
    QCOMPARE(depois.permitidos, antes.permitidos);
    // Nobody starts with a profile, so an empty one here means that FROTA was not assigned. The
    // password check after it covers the attempt to set "tomada".
    QCOMPARE(seguranca_->usuario(alvo)->perfil, QString());
    QVERIFY(seguranca_->autenticar(QStringLiteral("ADMIN"), QStringLiteral("x")));
}

void TestSeguranca::gestorNaoMarcaAdministradorNaJanela()
{
    // The box is off for a non-administrator; ticked anyway, the rule refuses the save.
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    seguranca_->incluirUsuario({QStringLiteral("GESTOR"), QStringLiteral("Gestor")}, QStringLiteral("g"));
    teste::DialogosRoteirizados dialogos;
    AdministracaoDeUsuarios janela(*seguranca_, dialogos, QStringLiteral("gestor"));
    auto *lista = teste::filho<QListWidget>(janela, "ListBox_Usuarios");
    // Matched by its beginning, so any text the row shows after the login does not matter. The
    // count is checked before first(), which needs a list that is not empty.
    const auto linhas = lista->findItems(QStringLiteral("GESTOR"), Qt::MatchStartsWith);
    QCOMPARE(linhas.size(), 1);
    lista->setCurrentItem(linhas.first());
    auto *caixa = teste::filho<QCheckBox>(janela, "CheckBox_Administrador");
    QVERIFY(!caixa->isEnabled());
    // Being disabled stops only the operator's input; code can still tick the box. That lets the
    // save carry the flag past the window and reach the rule beneath it.
    caixa->setChecked(true);
    teste::filho<QPushButton>(janela, "SpeedButton_Gravar")->click();
    // The refusal must reach the operator as exactly one message, and the stored user must stay as
    // it was.
    QCOMPARE(dialogos.mostrados.size(), 1);
    QVERIFY(!seguranca_->usuario(QStringLiteral("GESTOR"))->administrador);
}

// By keys: a confirmation that differs is given back selected, so the
// password typed again replaces it; in the rights list the arrows move from
// item to item and Enter saves nothing.
void TestSeguranca::administracaoPorTeclas()
{
    seguranca_->criarPrimeiroAdministrador(QStringLiteral("ADMIN"), {}, QStringLiteral("x"));
    teste::DialogosRoteirizados dialogos;
    ui::NavegadorDeTeclas navegador;
    AdministracaoDeUsuarios janela(*seguranca_, dialogos, QStringLiteral("admin"));
    janela.show();
    janela.activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks below would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&janela));

    teste::filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    auto *login = teste::filho<QLineEdit>(janela, "Edit_Login");
    QTRY_COMPARE(QApplication::focusWidget(), login);
    QTest::keyClicks(login, QStringLiteral("JOAO"));
    auto *senha = teste::filho<QLineEdit>(janela, "Edit_Senha");
    auto *confirmacao = teste::filho<QLineEdit>(janela, "Edit_Confirmacao");
    senha->setFocus();
    QTest::keyClicks(senha, QStringLiteral("abc"));
    // Enter in the password field moves on to the confirmation; it does not save, as the first
    // message appears only after the button is clicked.
    QTest::keyClick(senha, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), confirmacao);
    QTest::keyClicks(confirmacao, QStringLiteral("abd"));
    auto *gravar = teste::filho<QPushButton>(janela, "SpeedButton_Gravar");
    gravar->click();
    QCOMPARE(dialogos.mostrados, QStringList{texto::SenhasDiferentes});
    // No waiting here: the focus must already be back on the confirmation when click() returns.
    QCOMPARE(QApplication::focusWidget(), confirmacao);
    // Typing replaces the selected "abd". Had the text come back unselected, the field would now
    // hold both attempts, such as "abdabc", and the second save would be refused too.
    QTest::keyClicks(confirmacao, QStringLiteral("abc"));
    QCOMPARE(confirmacao->text(), QStringLiteral("abc"));
    gravar->click();
    // The count is still the one message from the first attempt, so the second save was accepted
    // without a word.
    QCOMPARE(dialogos.mostrados.size(), 1);
    QVERIFY(seguranca_->autenticar(QStringLiteral("JOAO"), QStringLiteral("abc")));

    // The rights list sits on this tab, and a widget on a hidden page cannot take the keyboard
    // focus.
    janela.findChild<QTabWidget *>()->setCurrentIndex(2);
    auto *itens = teste::filho<QListWidget>(janela, "ListBox_Itens");
    // The menu's items, as the program registers them.
    for (const char *nome : {"Empresas", "Fichas", "Veículos"}) {
        // Giving the list as parent both adds the item to it and hands over its ownership, so
        // nothing is deleted here.
        auto *item = new QListWidgetItem(QString::fromUtf8(nome), itens);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    itens->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), itens);
    // From row 0, two presses of Down lead to row 2 and one of Up back to row 1. The focus check
    // in between makes sure that the arrows did not jump to another field.
    itens->setCurrentRow(0);
    QTest::keyClick(itens, Qt::Key_Down);
    QTest::keyClick(itens, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), itens);
    QCOMPARE(itens->currentRow(), 2);
    QTest::keyClick(itens, Qt::Key_Up);
    QCOMPARE(itens->currentRow(), 1);
    // Sent to whichever widget has the focus, as a real key press would be. The message count
    // staying at one shows that Enter set off no save that had something to report.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogos.mostrados.size(), 1);
}

// Creates the QApplication that the dialogs and windows need, then runs the slots. The .moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSeguranca)
#include "tst_seguranca.moc"
