/*
 * Exercises the window that issues records for one employee: entry by company and employee,
 * saving, walking the issued records, searching employees and deleting the record shown. A company
 * and a window are set up in preparar and shared by the tests through empresa_ and janela_. Most
 * tests go through novaFicha, which opens an entry and fills company and then employee, and then
 * press a button and compare fields, dialogs and tables. Pick lists and questions block the call
 * that opens them, so their answers have to be arranged beforehand. Several tests change the
 * database behind the open window, to show that saving and deleting go by the stored state and not
 * by the screen.
 */
#include "records/gatilho_de_teste.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/ui/escolha.h"
#include "records/fichas/emissao_de_fichas.h"
#include "records/fichas/excluir_ficha.h"
#include "records/fichas/ficha_empresa.h"
#include "records/fichas/ficha_usuario.h"
#include "records/fichas/form_ficha.h"
#include "records/fichas/lancar_fichas_individuais.h"
#include "shell/ocorrencia_ficha.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace ktrm;
using teste::filho;

class TestFormFicha : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFormFicha()
        : CasoDeBanco(QStringLiteral("form_ficha"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void emiteAsFichasDoUsuario();
    void escolhasPelasListas_data();
    void escolhasPelasListas();
    void falhaNaEmissaoDeixaAEntradaAberta();
    void semPeriodoAtivoRecusa();
    void consultaDeUsuarios_data();
    void consultaDeUsuarios();
    void excluirAFichaMostrada_data();
    void excluirAFichaMostrada();

private:
    teste::EmpresaDeTeste empresa_;
    // The test object outlives the single test functions, so encerrar drops the window explicitly
    // and does not leave it to the destructor.
    std::unique_ptr<TForm_Ficha> janela_;

    void preparar() override
    {
        empresa_ = dados().empresa({.fantasia = "PADARIA REAL"});
        janela_ = std::make_unique<TForm_Ficha>(s_->sessao);
    }
    void encerrar() override { janela_.reset(); }

    static void digitarESair(QWidget &janela, const char *nome, const QString &texto)
    {
        // The old text is cleared first because keyClicks adds to what the field already holds.
        // The FocusOut sent at the end starts the search that belongs to the field.
        auto *campo = filho<QLineEdit>(janela, nome);
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    QString texto(const char *nome) { return filho<QLineEdit>(*janela_, nome)->text(); }
    QPushButton *botao(const char *nome) { return filho<QPushButton>(*janela_, nome); }
    void acesso(const char *acao) { filho<QAction>(*janela_, acao)->trigger(); }
    // Answers the next pick list shown: row `linha` and OK, or Cancel.
    static void responder(ui::Escolha *lista, int linha, bool ok)
    {
        // The list runs its own event loop inside the call that opens it, so the answer is left to
        // a zero timer that fires in that loop. Call this before the text is typed; afterwards the
        // test would already be stuck in the list. With the list as context object, the timer does
        // nothing if the list is gone.
        QTimer::singleShot(0, lista, [lista, linha, ok] {
            QVERIFY(lista->isVisible());
            lista->definirLinhaAtual(linha);
            (ok ? lista->botaoOk() : lista->botaoCancelar())->click();
        });
    }
    // "&Nova", the company by trade name and the employee by code.
    void novaFicha(const QString &usuario)
    {
        // The company goes first because the employee is searched within it. PADARIA must match a
        // single company here: with two, a pick list would open and nobody would answer it.
        botao("SpeedButton_Novo")->click();
        digitarESair(*janela_, "Edit_Empresa", QStringLiteral("PADARIA"));
        digitarESair(*janela_, "Edit_Usuario", usuario);
    }
};

void TestFormFicha::emiteAsFichasDoUsuario()
{
    auto d = dados();
    const QString usuario = d.usuario(empresa_, {.nome = "MARIA DA SILVA", .quantidadeDeFichas = 3});
    // With 001 taken, the three records to be issued become 002, 003 and 004.
    d.ficha(empresa_.periodo, usuario);   // her "001" of the month
    QVERIFY(!botao("SpeedButton_Gravar")->isEnabled());
    // The entry fields stay locked until a new entry is opened.
    QVERIFY(!filho<QLineEdit>(*janela_, "Edit_Empresa")->isEnabled());

    // Typed without leading zeros; DBEdit_Registro and the name below show that the employee was
    // found all the same.
    novaFicha(QString::number(usuario.toInt()));
    QCOMPARE(filho<QTabWidget>(*janela_, "PageControl")->currentIndex(), 1);
    QCOMPARE(texto("Edit_Empresa"), QStringLiteral("PADARIA REAL"));
    QCOMPARE(texto("Edit_Usuario"), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(texto("DBEdit_MesDeReferencia"), QStringLiteral("12/2026"));
    QCOMPARE(texto("DBEdit_MesReferencia"), QStringLiteral("12/2026"));
    QCOMPARE(texto("DBEdit_Ordem"), QStringLiteral("002"));
    QCOMPARE(texto("DBEdit_Cadastro"), QStringLiteral("17/12/2026"));
    QCOMPARE(texto("DBEdit_Login"), QStringLiteral("TESTE"));
    QCOMPARE(texto("DBEdit_Registro"), usuario);
    // The proposed count comes from the employee's own quantidadeDeFichas.
    QCOMPARE(filho<QSpinBox>(*janela_, "RxCalcEdit_Fichas")->value(), 3);
    QVERIFY(!botao("SpeedButton_Excluir")->isEnabled());

    botao("SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    // The record made beforehand carries the same login, so the list begins with its 001.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Ordem FROM Movimento WHERE Login = 'TESTE' AND Usuario = :u ORDER BY Controle"),
                       {{"u", usuario}}),
             (QStringList{"001", "002", "003", "004"}));
    const QString ultima = ler(QStringLiteral("SELECT MAX(Controle) FROM Movimento")).toString();
    // After the save the window rests on the last record of the run, not on the first.
    QCOMPARE(texto("DBEdit_Controle"), ultima);
    QCOMPARE(texto("DBEdit_Ordem"), QStringLiteral("004"));
    QVERIFY(botao("SpeedButton_Novo")->isEnabled());
    QVERIFY(botao("SpeedButton_Excluir")->isEnabled());
    QVERIFY(!botao("SpeedButton_Gravar")->isEnabled());

    // The navigator walks the records just issued.
    filho<QToolButton>(*janela_, "DBNavigator1_First")->click();
    // First goes to 002 and not to 001: the record made beforehand is not part of the walk.
    QCOMPARE(texto("DBEdit_Ordem"), QStringLiteral("002"));
    filho<QToolButton>(*janela_, "DBNavigator1_Next")->click();
    QCOMPARE(texto("DBEdit_Ordem"), QStringLiteral("003"));

    // The next "&Nova" keeps the company and asks for the employee again.
    botao("SpeedButton_Novo")->click();
    QCOMPARE(texto("Edit_Empresa"), QStringLiteral("PADARIA REAL"));
    QCOMPARE(texto("Edit_Usuario"), QString());
    QCOMPARE(texto("DBEdit_Controle"), QString());
    botao("SpeedButton_Cancelar")->click();
    // Cancel brings back the record shown before the new entry, which was 003, and not the last
    // one issued.
    QCOMPARE(texto("DBEdit_Ordem"), QStringLiteral("003"));
}

void TestFormFicha::escolhasPelasListas_data()
{
    QTest::addColumn<QString>("acessoUsuario");   // pop-up action
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("okEmpresa");
    QTest::addColumn<QString>("usuario");          // the employee field afterwards
    QTest::newRow("nome, duas empresas, a segunda") << "Acessopornomedousurio1" << "jo" << true << "JOANA";
    QTest::newRow("lista de empresas cancelada") << "Acessopornomedousurio1" << "jo" << false << "";
    // 77 is padded to the eight digits of the stored registration, 00000077.
    QTest::newRow("registro preenchido com zeros") << "Acessonmeroderegistro1" << "77" << true << "JOANA";
    QTest::newRow("codigo que nao e numero") << "Acessoporcdigodeusurio1" << "12A" << true << "12A";
}

void TestFormFicha::escolhasPelasListas()
{
    QFETCH(QString, acessoUsuario);
    QFETCH(QString, digitado);
    QFETCH(bool, okEmpresa);
    QFETCH(QString, usuario);
    auto d = dados();
    // Both trade names begin with PADARIA, so the typed text is ambiguous and opens the list of
    // companies.
    const auto outra = d.empresa({.fantasia = "PADARIA NOVA"});
    d.usuario(outra, {.nome = "JOANA", .registro = "00000077"});
    // JOAO also begins with "jo" but belongs to the other company. Finding JOANA without a second
    // list proves that the search is limited to the company chosen.
    d.usuario(empresa_, {.nome = "JOAO"});
    // Shown, so the focus comes back to the window after each pick list.
    janela_->show();
    QVERIFY(QTest::qWaitForWindowActive(janela_.get()));
    botao("SpeedButton_Novo")->click();
    // The pop-up action decides whether the employee field is read as a name, a registration or a
    // code.
    acesso(acessoUsuario.toLatin1().constData());
    // "PADARIA NOVA" comes before "PADARIA REAL".
    responder(janela_->findChild<TForm_FichaEmpresa *>(QStringLiteral("Form_FichaEmpresa")), 0, okEmpresa);
    // This call returns only after the list has opened, taken the queued answer and closed.
    digitarESair(*janela_, "Edit_Empresa", QStringLiteral("padaria"));
    QCOMPARE(texto("Edit_Empresa"), okEmpresa ? QStringLiteral("PADARIA NOVA") : QStringLiteral("PADARIA"));
    // A cancelled list leaves the typed text in capitals, with no period and no message. Without a
    // company there is nothing to search an employee in, so the row ends here.
    if (!okEmpresa) {
        QCOMPARE(texto("DBEdit_MesDeReferencia"), QString());
        QCOMPARE(s_->dialogos.mostrados, QStringList{});
        return;
    }
    // As the desktop does when a modal list closes.
    QApplication::setActiveWindow(janela_.get());
    // Activation arrives through the event loop, so the comparison is retried until it does.
    QTRY_COMPARE(QApplication::activeWindow(), janela_.get());
    digitarESair(*janela_, "Edit_Usuario", digitado);
    QCOMPARE(texto("Edit_Usuario"), usuario);
    // The text stays in the field for correction, but no employee is loaded.
    if (usuario == QLatin1String("12A")) {
        QCOMPARE(s_->dialogos.mostrados.size(), 1);   // the conversion message, no search
        QCOMPARE(texto("DBEdit_Nome"), QString());
    } else {
        QCOMPARE(s_->dialogos.mostrados, QStringList{});
        QCOMPARE(texto("DBEdit_Fantasia"), QStringLiteral("PADARIA NOVA"));
        // Her first record in the period, so the order starts at 001, and the count is 1 because
        // no other quantity was given.
        QCOMPARE(texto("DBEdit_Ordem"), QStringLiteral("001"));
        QCOMPARE(filho<QSpinBox>(*janela_, "RxCalcEdit_Fichas")->value(), 1);
    }
}

void TestFormFicha::falhaNaEmissaoDeixaAEntradaAberta()
{
    const QString usuario = dados().usuario(empresa_, {.quantidadeDeFichas = 3});
    novaFicha(usuario);
    // The trigger refuses the third of three inserts, when 001 and 002 have already gone in; only
    // a rollback of the whole run leaves the table empty.
    teste::RecusaDeInsercao gatilho(*banco_, QStringLiteral("NEW.Ordem = '003'"));
    botao("SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    // The window's own sentence comes first and the reason follows on a new line; only the first
    // part is fixed here.
    QVERIFY2(s_->dialogos.mostrados.first().startsWith(MensagemFichaNaoIncluida + QLatin1Char('\n')),
             qPrintable(s_->dialogos.mostrados.first()));
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    // No number that went back to the series stays on screen; the entry can be saved again.
    QCOMPARE(texto("DBEdit_Controle"), QString());
    // Gravar open and Excluir closed mean that the window is still in entry mode, with no stored
    // record behind it.
    QVERIFY(botao("SpeedButton_Gravar")->isEnabled());
    QVERIFY(!botao("SpeedButton_Excluir")->isEnabled());
}

void TestFormFicha::semPeriodoAtivoRecusa()
{
    const QString usuario = dados().usuario(empresa_);
    // The period is still active here, so the window has it on screen before it is ended
    // underneath.
    novaFicha(usuario);
    // Another workstation ends the period after the window showed it.
    db::atualizar(*banco_, QStringLiteral("EmpresaPeriodo"), {{QStringLiteral("PeriodoAtivo"), QStringLiteral("NAO")}},
                  QStringLiteral("CodigoDoPeriodo = :p"), {{QStringLiteral("p"), empresa_.periodo.codigo}});
    // The period on screen is stale by now; the save has to check the database again to refuse.
    botao("SpeedButton_Gravar")->click();
    // Chosen again now, the company shows no period at all.
    digitarESair(*janela_, "Edit_Empresa", QStringLiteral("PADARIA R"));
    QCOMPARE(texto("DBEdit_MesDeReferencia"), QString());
    botao("SpeedButton_Gravar")->click();
    // One refusal for each press of Gravar: first with the stale period, then with none.
    QCOMPARE(s_->dialogos.mostrados, (QStringList{MensagemEmpresaSemPeriodoAtivo, MensagemEmpresaSemPeriodoAtivo}));
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    // A refused save leaves no line in the history either.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 0);
}

void TestFormFicha::consultaDeUsuarios_data()
{
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("escrito");   // the search text afterwards
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("mensagem");
    // A code is padded to eight digits before the search, 123 becoming 00000123, and matches one
    // employee.
    QTest::newRow("por codigo 123") << 3 << "123" << "00000123" << 1 << "";
    // Names match by their beginning, in capitals: MAR finds MARIA and MARCOS but not PEDRO.
    QTest::newRow("por nome") << 0 << "mar" << "MAR" << 2 << "";
    // The company's trade name brings in all three of its employees.
    QTest::newRow("por empresa") << 4 << "PADARIA" << "PADARIA" << 3 << "";
    QTest::newRow("nenhum") << 0 << "ZE" << "ZE" << 0 << "Usuário não encontrado";
}

void TestFormFicha::consultaDeUsuarios()
{
    QFETCH(int, ordem);
    QFETCH(QString, digitado);
    QFETCH(QString, escrito);
    QFETCH(int, linhas);
    QFETCH(QString, mensagem);
    auto d = dados();
    d.usuario(empresa_, {.codigo = "00000123", .nome = "MARIA"});
    d.usuario(empresa_, {.nome = "MARCOS"});
    d.usuario(empresa_, {.nome = "PEDRO"});
    // The order by name is the one in force before anything is chosen.
    QCOMPARE(filho<QComboBox>(*janela_, "ComboBox_Ordem")->currentText(), QStringLiteral("Por Nome"));
    filho<QComboBox>(*janela_, "ComboBox_Ordem")->setCurrentIndex(ordem);
    digitarESair(*janela_, "Edit_Consultar", digitado);
    QCOMPARE(texto("Edit_Consultar"), escrito);
    QCOMPARE(filho<QTableView>(*janela_, "DBGrid_Consulta")->model()->rowCount(), linhas);
    // An empty result is the only row that raises a message.
    QCOMPARE(s_->dialogos.mostrados, mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
}

void TestFormFicha::excluirAFichaMostrada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");   // empty: deleted
    QTest::newRow("livre") << "livre" << "";
    QTest::newRow("numa relacao") << "relacao" << MensagemFichaComMovimento;
    QTest::newRow("entregue") << "entregue" << MensagemFichaJaEntregue;
}

void TestFormFicha::excluirAFichaMostrada()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    const QString usuario = dados().usuario(empresa_);
    novaFicha(usuario);
    // Issued through the window and not by the test data, so that the history gets its inclusion
    // event, which is compared at the end.
    botao("SpeedButton_Gravar")->click();
    const QString ficha = texto("DBEdit_Controle");
    QVERIFY(!ficha.isEmpty());
    if (caso == QLatin1String("relacao")) {
        // The record is tied to a delivery list after the window has loaded it, so the refusal
        // must come from the database.
        dados().relacao(dados().veiculo(), {.fichas = {ficha}});
    } else if (caso == QLatin1String("entregue")) {
        // Likewise the delivery date is written behind the window, which still shows the record as
        // undelivered.
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("Entrega"), QDate(2026, 12, 18)}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    }
    s_->dialogos.sim();
    botao("SpeedButton_Excluir")->click();
    QStringList esperados{QStringLiteral("Confirma a exclusão desta ficha ?")};
    if (!mensagem.isEmpty())
        esperados << mensagem;
    // The refusal follows the confirmation: the operator is asked first and told afterwards.
    QCOMPARE(s_->dialogos.mostrados, esperados);
    const bool excluida = mensagem.isEmpty();
    QCOMPARE(contar(QStringLiteral("Movimento")), excluida ? 0 : 1);
    QCOMPARE(texto("DBEdit_Controle"), excluida ? QString() : ficha);
    QCOMPARE(botao("SpeedButton_Excluir")->isEnabled(), !excluida);
    // The history outlives the record: after a delete both its inclusion and its deletion can
    // still be read by number.
    const QStringList eventos = excluida ? QStringList{evento::InclusaoIndividual, evento::FichaExcluida}
                                         : QStringList{evento::InclusaoIndividual};
    // Both events may carry the same date, so the event text in descending order settles which
    // comes first.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE Ficha = :f "
                                      "ORDER BY DataMovimento, HistoricoMovimento DESC"),
                       {{"f", ficha}}),
             eventos);
}

QTEST_MAIN(TestFormFicha)
#include "tst_form_ficha.moc"
