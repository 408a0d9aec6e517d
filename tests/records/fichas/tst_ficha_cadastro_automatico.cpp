/*
 * Tests the window that issues records for all employees of a company in one run. Each test sets
 * up a company, builds the window on the stack and leaves the company field through digitarESair,
 * which makes the window load the employees and enable the button. The later tests break a run on
 * purpose, by a trigger or by a cut connection, and check the counts shown, the offer to go on
 * from the first employee not done, and that nobody ends up with two records.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "records/gatilho_de_teste.h"
#include "records/fichas/emissao_de_fichas.h"
#include "records/fichas/ficha_cadastro_automatico.h"
#include "records/fichas/gerar_fichas_automaticas.h"
#include "support/caso_de_banco.h"
#include "shell/tabelas.h"
#include "support/controles.h"
#include "support/proxy_de_corte.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ktrm;

class TestFichaCadastroAutomatico : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichaCadastroAutomatico()
        : CasoDeBanco(QStringLiteral("ficha_cadastro_automatico"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void geraAsFichasDaEmpresa();
    void empresaSemUsuariosNaoGera();
    void empresaNaoEncontrada();
    void cadastroNaoConfirmado();
    void falhaDaConfirmacaoMostraAsContagens();
    void interrompidaOfereceContinuar();
    void respostaDoCommitPerdida_data();
    void respostaDoCommitPerdida();

private:
    // Clears, types and then sends the focus-out event by hand, since these windows are never
    // shown and the company is looked up only when its field is left.
    static void digitarESair(QWidget &janela, const QString &texto)
    {
        auto *campo = teste::filho<QLineEdit>(janela, "Edit_Empresa");
        campo->clear();
        QTest::keyClicks(campo, texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    static QString texto(QWidget &janela, const char *campo) { return teste::filho<QLineEdit>(janela, campo)->text(); }
};

void TestFichaCadastroAutomatico::geraAsFichasDaEmpresa()
{
    auto d = dados();
    const auto empresa = d.empresa({.fantasia = "PADARIA REAL"});
    // The total of 5 below comes from here: a count of 0 still issues one record, so 1 + 1 + 3.
    for (int fichas : {0, 1, 3})
        d.usuario(empresa, {.quantidadeDeFichas = fichas});
    // Inactive, so left out altogether: the grid shows 3 rows and these 2 records are not in the
    // total.
    d.usuario(empresa, {.ativo = "NAO", .quantidadeDeFichas = 2});
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    auto *gerar = teste::filho<QPushButton>(janela, "BitBtn_Ok");
    // Stays disabled until a company with employees has been loaded.
    QVERIFY(!gerar->isEnabled());

    // Part of the name in lower case is enough; the field is then filled with the full name.
    digitarESair(janela, QStringLiteral("padaria"));
    QCOMPARE(texto(janela, "Edit_Empresa"), QStringLiteral("PADARIA REAL"));
    QCOMPARE(texto(janela, "DBEdit_MesDeReferencia"), QStringLiteral("12/2026"));
    QCOMPARE(texto(janela, "DBEdit_DataEntregaInicial"), QStringLiteral("01/12/2026"));
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid_Usuario")->model()->rowCount(), 3);
    QCOMPARE(texto(janela, "RxCalcEdit_Usuarios"), QStringLiteral("5"));
    QVERIFY(gerar->isEnabled());

    gerar->click();
    QVERIFY(s_->dialogos.mostrados.isEmpty());
    QCOMPARE(texto(janela, "RxCalcEdit_FichasLancadas"), QStringLiteral("5"));
    QCOMPARE(texto(janela, "RxCalcEdit_FichasRecusadas"), QStringLiteral("0"));
    auto *barra = teste::filho<QProgressBar>(janela, "ProgressBar");
    // Progress is measured in employees, 3, and not in the 5 records issued.
    QCOMPARE(barra->maximum(), 3);
    QCOMPARE(barra->value(), 3);
    // The bound is exclusive: a registration at any time on the 17th counts, one on the 18th does
    // not. The login is that of the test session.
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Login = 'TESTE' AND Cadastro < :amanha"),
                    {{"amanha", QDate(2026, 12, 18)}}),
             5);
    // The counts went back to zero: the next run would issue one each.
    QCOMPARE(texto(janela, "RxCalcEdit_Usuarios"), QStringLiteral("3"));
    QVERIFY(teste::filho<QLineEdit>(janela, "Edit_Empresa")->isEnabled());
}

void TestFichaCadastroAutomatico::empresaSemUsuariosNaoGera()
{
    dados().empresa({.fantasia = "VAZIA LTDA"});
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    digitarESair(janela, QStringLiteral("VAZIA"));
    QCOMPARE(texto(janela, "Edit_Empresa"), QStringLiteral("VAZIA LTDA"));
    QVERIFY(!teste::filho<QPushButton>(janela, "BitBtn_Ok")->isEnabled());
    // isHidden asks whether the field was hidden explicitly. The window is never shown, so
    // isVisible would be false for every field and would prove nothing.
    QVERIFY(teste::filho<QLineEdit>(janela, "RxCalcEdit_Usuarios")->isHidden());
}

void TestFichaCadastroAutomatico::empresaNaoEncontrada()
{
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    digitarESair(janela, QStringLiteral("NINGUEM"));
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Empresa não encontrada")});
    // A failed search empties the field, so the text of an unknown company does not stay there.
    QCOMPARE(texto(janela, "Edit_Empresa"), QString());
    QVERIFY(!teste::filho<QPushButton>(janela, "BitBtn_Ok")->isEnabled());
}

void TestFichaCadastroAutomatico::cadastroNaoConfirmado()
{
    auto d = dados();
    const auto empresa = d.empresa({.codigo = "00042"});
    d.usuario(empresa);
    // The company's row says 'NAO', and that blocks issuing; the earlier tests have no such row
    // and issue freely or never get that far.
    db::Comando c(*banco_, QStringLiteral("INSERT INTO ConfirmacaoCesta (Empresa, CadastroConfirmado) VALUES ('00042', 'NAO')"));
    c.executar();
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    // Switches the field from searching by name to searching by code; the label checked next shows
    // the change.
    janela.findChild<QAction *>(QStringLiteral("Acessoporcdigodaempresa1"))->trigger();
    QCOMPARE(teste::filho<QLabel>(janela, "Label_Empresa")->text(), QStringLiteral("Código da empresa"));
    digitarESair(janela, QStringLiteral("00042"));
    // The confirmation is checked when issuing and not when the company is loaded, so the button
    // can be pressed and stays enabled after the refusal.
    teste::filho<QPushButton>(janela, "BitBtn_Ok")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemCadastroNaoConfirmado});
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    QVERIFY(teste::filho<QPushButton>(janela, "BitBtn_Ok")->isEnabled());
}

// The records are committed when marking the company's confirmation fails:
// the window says how many and why.
void TestFichaCadastroAutomatico::falhaDaConfirmacaoMostraAsContagens()
{
    auto d = dados();
    const auto empresa = d.empresa({.fantasia = "PADARIA REAL"});
    d.usuario(empresa);
    d.usuario(empresa, {.quantidadeDeFichas = 2});
    // Starts as "NAO" so that the run has a mark to change, which is the update the trigger
    // refuses.
    d.confirmacaoCesta(empresa, {.fichaImpressa = QStringLiteral("NAO")});
    // Refuses only the change to 'SIM', so inserting the records goes through and the failure
    // comes afterwards. The object has to stay alive until the run is over.
    teste::RecusaDeInsercao gatilho(*banco_, QStringLiteral("NEW.FichaImpressa = 'SIM'"),
                                    QStringLiteral("ConfirmacaoCesta"), QStringLiteral("UPDATE"));
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    digitarESair(janela, QStringLiteral("padaria"));
    auto *gerar = teste::filho<QPushButton>(janela, "BitBtn_Ok");
    gerar->setFocus();
    QTest::keyClick(gerar, Qt::Key_Space);
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    const QString mostrado = s_->dialogos.mostrados.first();
    // The counts come first, then the cause: 1 record for the first employee and 2 for the second
    // make 3.
    QVERIFY2(mostrado.startsWith(QStringLiteral("Fichas lançadas: 3\nFichas recusadas: 0\n")), qPrintable(mostrado));
    QVERIFY2(mostrado.contains(QStringLiteral("alteracao recusada pelo teste")), qPrintable(mostrado));
    QCOMPARE(texto(janela, "RxCalcEdit_FichasLancadas"), QStringLiteral("3"));
    QCOMPARE(texto(janela, "RxCalcEdit_FichasRecusadas"), QStringLiteral("0"));
    QCOMPARE(contar(QStringLiteral("Movimento")), 3);
    // The mark was not set although the 3 records stayed, so the two are not undone together.
    QCOMPARE(ler(QStringLiteral("SELECT FichaImpressa FROM ConfirmacaoCesta")).toString(), QStringLiteral("NAO"));
}

// The period closes after the first employee: the window says how far the
// run went and offers to go on; declined, the next "Gerar Fichas" offers it
// again, and accepted it issues only for the employees not reached.
void TestFichaCadastroAutomatico::interrompidaOfereceContinuar()
{
    auto d = dados();
    const auto empresa = d.empresa({.fantasia = "PADARIA REAL"});
    const QString ana = d.usuario(empresa, {.nome = QStringLiteral("ANA")});
    const QString bruno = d.usuario(empresa, {.nome = QStringLiteral("BRUNO")});
    const QString carlos = d.usuario(empresa, {.nome = QStringLiteral("CARLOS")});
    // Run by the trigger inside the insert of Ana's record, so it is committed along with it: Ana
    // gets her record and the next employee finds no active period.
    const QString encerrar = QStringLiteral("UPDATE EmpresaPeriodo SET PeriodoAtivo = 'NAO' WHERE CodigoDoPeriodo = '%1'")
                                 .arg(empresa.periodo.codigo);
    const bool sqlite = banco_->motor() == db::Motor::SQLite;
    if (sqlite) {
        banco_->executar(QStringLiteral("CREATE TRIGGER encerra_de_teste AFTER INSERT ON Movimento "
                                        "WHEN NEW.Usuario = '%1' BEGIN %2; END")
                             .arg(ana, encerrar));
    } else {
        // PostgreSQL triggers call a function, so one is created first; SQLite takes the
        // statements in the trigger itself.
        banco_->executar(QStringLiteral("CREATE OR REPLACE FUNCTION encerra_de_teste() RETURNS trigger AS $$ BEGIN "
                                        "IF NEW.Usuario = '%1' THEN %2; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                             .arg(ana, encerrar));
        banco_->executar(QStringLiteral("CREATE TRIGGER encerra_de_teste AFTER INSERT ON Movimento "
                                        "FOR EACH ROW EXECUTE FUNCTION encerra_de_teste()"));
    }
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    digitarESair(janela, QStringLiteral("padaria"));
    auto *gerar = teste::filho<QPushButton>(janela, "BitBtn_Ok");
    // Bruno is the first employee not reached, and the 2 counts him and Carlos.
    const QString continuar =
        QStringLiteral("Continuar a partir do funcionário %1 - BRUNO (2 funcionário(s) sem fichas)?").arg(bruno);
    // The answer is queued before the key press, because the question is asked and answered while
    // that key is being handled.
    s_->dialogos.nao();
    gerar->setFocus();
    QTest::keyClick(gerar, Qt::Key_Space);
    // Two dialogs in this order: the report of what was done, then the offer to go on.
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{QStringLiteral("Geração interrompida: ") + MensagemEmpresaSemPeriodoAtivo
                              + QStringLiteral("\nFichas lançadas: 1\nFichas recusadas: 0"),
                          continuar}));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Usuario FROM Movimento")), QStringList{ana});

    // Both causes have to go before the second attempt: the trigger, which would close the period
    // again, and the closed period itself. PostgreSQL also wants the table's name to drop a
    // trigger.
    banco_->executar(sqlite ? QStringLiteral("DROP TRIGGER encerra_de_teste")
                            : QStringLiteral("DROP TRIGGER encerra_de_teste ON Movimento"));
    db::atualizar(*banco_, QStringLiteral("EmpresaPeriodo"), {{QStringLiteral("PeriodoAtivo"), QStringLiteral("SIM")}},
                  QStringLiteral("CodigoDoPeriodo = :p"), {{QStringLiteral("p"), empresa.periodo.codigo}});
    // The list keeps growing through a test, so it is emptied to compare the second run alone.
    s_->dialogos.mostrados.clear();
    s_->dialogos.sim();
    QVERIFY(gerar->isEnabled());
    gerar->setFocus();
    QTest::keyClick(gerar, Qt::Key_Space);
    // The offer made later has an extra line at each end, since here "Não" means issuing again for
    // everyone instead of just stopping.
    QCOMPARE(s_->dialogos.mostrados,
             QStringList{QStringLiteral("A última geração desta empresa foi interrompida.\n") + continuar
                         + QStringLiteral("\nNão: gerar novamente para todos os funcionários.")});
    // Counts this run only: 2 now, although the table holds 3 with Ana's.
    QCOMPARE(texto(janela, "RxCalcEdit_FichasLancadas"), QStringLiteral("2"));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Usuario FROM Movimento ORDER BY Usuario")),
             (QStringList{ana, bruno, carlos}));
    // Possible only once the trigger that uses the function has been dropped.
    if (!sqlite)
        banco_->executar(QStringLiteral("DROP FUNCTION encerra_de_teste()"));
}

void TestFichaCadastroAutomatico::respostaDoCommitPerdida_data()
{
    QTest::addColumn<int>("foraMs");   // how long the server seems away after the cut
    QTest::newRow("servidor de volta") << 0;
    QTest::newRow("servidor fora por um momento") << 1500;
    // The run stops with the second employee in doubt; going on is accepted
    // while the server is still away and fails; once it is back, "Gerar
    // Fichas" offers to go on again rather than issue for everyone.
    QTest::newRow("continuação aceita com o servidor fora") << teste::ProxyDeCorte::ForaAteReligar;
}

// The connection drops after the second employee's COMMIT reached the
// server and before its reply: the window tells what was done, and nobody
// gets records twice.
void TestFichaCadastroAutomatico::respostaDoCommitPerdida()
{
    // Skipped on other engines, as the cut is made on the network path to the server.
    KTRM_SO_NO_MOTOR(PostgreSQL, "a resposta do COMMIT se perde no caminho do servidor");
    QFETCH(int, foraMs);
    // The data is written over the fixture's direct connection, so it does not count towards the
    // commits that the proxy watches.
    auto d = dados();
    const auto empresa = d.empresa({.fantasia = "PADARIA REAL"});
    const QString ana = d.usuario(empresa, {.nome = QStringLiteral("ANA")});
    const QString bruno = d.usuario(empresa, {.nome = QStringLiteral("BRUNO")});
    const QString carlos = d.usuario(empresa, {.nome = QStringLiteral("CARLOS")});
    // The 2 picks the commit whose reply is lost, Bruno's, as Ana's is the first.
    teste::ProxyDeCorte proxy(base_.configuracao(), 2, foraMs);
    QVERIFY(proxy.iniciado());
    const bool alemDaEspera = foraMs == teste::ProxyDeCorte::ForaAteReligar;
    // The longer limit outlasts the 1500 ms outage, so the run recovers by itself. The short one
    // only serves the row where the server stays away and waiting longer would gain nothing.
    const auto conexao = proxy.conectar(alemDaEspera ? 1000 : 8000);
    db::Banco &estacao = *conexao;
    // The window works over the proxied connection, so it needs a session of its own; its dialogs
    // are in s and not in s_.
    teste::SessaoDeTeste s(estacao);
    TForm_FichaCadastroAutomatico janela(s.sessao);
    digitarESair(janela, QStringLiteral("padaria"));
    auto *gerar = teste::filho<QPushButton>(janela, "BitBtn_Ok");
    // Queued only for the row that asks; in the others no question may appear.
    if (alemDaEspera)
        s.dialogos.sim();
    gerar->setFocus();
    QTest::keyClick(gerar, Qt::Key_Space);
    QVERIFY(proxy.cortou());
    const QStringList fichasUmaCada{ana, bruno, carlos};
    if (!alemDaEspera) {
        // With the server back in time the run finds out how Bruno's commit ended and carries on
        // without a word: 3 issued, one for each employee.
        QCOMPARE(s.dialogos.mostrados, QStringList());
        QCOMPARE(texto(janela, "RxCalcEdit_FichasLancadas"), QStringLiteral("3"));
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Usuario FROM Movimento ORDER BY Usuario")), fichasUmaCada);
        return;
    }
    const QString continuar =
        QStringLiteral("Continuar a partir do funcionário %1 - BRUNO (2 funcionário(s) sem fichas)?").arg(bruno);
    QCOMPARE(s.dialogos.mostrados.size(), 3);
    // Only Ana's record is counted, because Bruno's is still in doubt, and so he is also the one
    // to go on from.
    QCOMPARE(s.dialogos.mostrados[0], db::MensagemResultadoIncerto + QStringLiteral("\nFichas lançadas: 1\nFichas recusadas: 0"));
    QCOMPARE(s.dialogos.mostrados[1], continuar);
    // The accepted continuation fails at once for lack of a connection. The message may go on
    // after that text, so only its start is compared.
    QVERIFY2(s.dialogos.mostrados[2].startsWith(db::SemConexao), qPrintable(s.dialogos.mostrados[2]));

    // The proxy lets connections through again; the same window is used from here on, so it must
    // have kept where the run stopped.
    QVERIFY(proxy.religar());
    s.dialogos.mostrados.clear();
    s.dialogos.sim();
    QVERIFY(gerar->isEnabled());
    gerar->setFocus();
    QTest::keyClick(gerar, Qt::Key_Space);
    QCOMPARE(s.dialogos.mostrados,
             QStringList{QStringLiteral("A última geração desta empresa foi interrompida.\n") + continuar
                         + QStringLiteral("\nNão: gerar novamente para todos os funcionários.")});
    // Bruno's commit had reached the server, so his record already exists. Going on counts him and
    // Carlos, 2, but must not insert a second record for him, which the next check proves.
    QCOMPARE(texto(janela, "RxCalcEdit_FichasLancadas"), QStringLiteral("2"));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Usuario FROM Movimento ORDER BY Usuario")), fichasUmaCada);
}

// The tests build widgets, so they need a full QApplication, which this macro provides.
QTEST_MAIN(TestFichaCadastroAutomatico)
#include "tst_ficha_cadastro_automatico.moc"
