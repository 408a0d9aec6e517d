/*
 * Drives three shell windows (operator logins, protocol printing and database purge) against a
 * test database, and checks what the user sees as well as the rows left behind. A test seeds rows,
 * opens a window on the session in `s_`, then calls its click handlers directly or sends key
 * presses. Dialogs, print setup and printed documents are captured by fakes in `s_`, so an answer
 * has to be prepared before the action that asks for it. Messages pile up in `dialogos.mostrados`,
 * which is why some tests take or clear them before counting again.
 */
#include "platform/db/gravador.h"
#include "platform/print/text_page.h"
#include "records/gatilho_de_teste.h"
#include "shell/impressao_de_protocolo.h"
#include "shell/limpesa.h"
#include "shell/operador.h"
#include "shell/operadores.h"
#include "support/caso_de_banco.h"
#include "support/golden.h"
#include "support/programa_de_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace ktrm;

class TestJanelasDeOperador : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestJanelasDeOperador()
        : CasoDeBanco(QStringLiteral("janelas_de_operador"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void operadorNovoEHabilitacao();
    void abreComOFocoNaLista();
    void protocoloImpressoEOutraEmpresaRecarrega();
    void imprimirSemProtocoloNaoImprime();
    void limpezaSoParaOAdministrador_data();
    void limpezaSoParaOAdministrador();
    void limpezaPelaJanela();
    void limpezaDataRecusadaVoltaInteira();
    void limpezaInterrompidaTerminaNaSeguinte();

private:
    // Finds a child by object name and type together, so a widget of the right name but another
    // class counts as missing. qFatal ends the whole program instead of failing one test, which
    // lets callers use the result without a null check.
    template <typename T> T *filho(QWidget *janela, const char *nome)
    {
        auto *w = janela->findChild<T *>(QString::fromLatin1(nome));
        if (!w)
            qFatal("sem %s", nome);
        return w;
    }
    // Writes the protocol row straight to the table, without the confirmation that would normally
    // precede it. The inactive count is fixed at 3, so 40 active users give a total of 43, and the
    // final delivery date is left null. `ativos` is the value by which a test can tell one row
    // from another.
    void protocolo(const QString &empresa, const QString &periodo, const QDate &confirmacao, int ativos)
    {
        db::inserir(*banco_, QStringLiteral("ConfirmacaoCestaProtocolo"),
                    {{QStringLiteral("Empresa"), empresa},
                     {QStringLiteral("DataConfirmacao"), QDateTime(confirmacao, QTime(14, 5))},
                     {QStringLiteral("UsuariosAtivos"), ativos},
                     {QStringLiteral("UsuariosInativos"), 3},
                     {QStringLiteral("TotalUsuarios"), ativos + 3},
                     {QStringLiteral("TotalCestaConfirmado"), ativos},
                     {QStringLiteral("Login"), QStringLiteral("RH.CLIENTE")},
                     {QStringLiteral("Periodo"), periodo},
                     {QStringLiteral("DataInicialEntrega"), confirmacao.addDays(10)},
                     {QStringLiteral("DataFinalEntrega"), QVariant()}});
    }
};

void TestJanelasDeOperador::operadorNovoEHabilitacao()
{
    // The company has to exist before the window opens: its row is the one picked further down to
    // be linked to the operator.
    const QString empresa = dados().empresa({.fantasia = QStringLiteral("ALFA")}).codigo;
    TForm_Operador janela(s_->sessao);
    janela.show();
    QCOMPARE(janela.windowTitle(), QStringLiteral("Cadastro de Senha (Clientes Externos)"));
    QCOMPARE(filho<QTabWidget>(&janela, "PageControl")->currentIndex(), 0);
    QVERIFY(janela.width() >= 560 && janela.height() >= 357);
    // No operator yet: nothing to add a company to.
    QVERIFY(!filho<QToolButton>(&janela, "SpeedButton_Adiciona")->isEnabled());
    QVERIFY(!filho<QPushButton>(&janela, "BitBtn_Salvar")->isEnabled());

    // The handler is called directly, so it runs whether or not the button is enabled. That is why
    // the enabled state is checked separately before and after.
    janela.BitBtn_NovoClick();
    QCOMPARE(filho<QTabWidget>(&janela, "PageControl")->currentIndex(), 1);
    QVERIFY(!filho<QLineEdit>(&janela, "DBEdit_LoginDoOperador")->isReadOnly());
    QVERIFY(!filho<QPushButton>(&janela, "BitBtn_Novo")->isEnabled());
    QVERIFY(filho<QPushButton>(&janela, "BitBtn_Salvar")->isEnabled());
    QCOMPARE(filho<QLineEdit>(&janela, "DBEdit_SenhaDoOperador")->echoMode(), QLineEdit::Password);
    // This default is what ends up as Nivel "N" in the row read back after the save, since the
    // test never touches the combo box.
    QCOMPARE(filho<QComboBox>(&janela, "DBComboBox_Altera")->currentText(), QStringLiteral("N"));

    // Empty login: refused, still inserting.
    janela.BitBtn_SalvarClick();
    QCOMPARE(janela.estado(), TForm_Operador::Estado::Inserindo);
    QVERIFY(s_->dialogos.mostrados.last().startsWith(QStringLiteral("Não foi possível Incluir o Registro\n")));

    // Typed in lower case on purpose: the row is expected as MARIA and ABC, so the conversion to
    // capitals must happen between the keyboard and the table.
    QTest::keyClicks(filho<QLineEdit>(&janela, "DBEdit_LoginDoOperador"), QStringLiteral("maria"));
    QTest::keyClicks(filho<QLineEdit>(&janela, "DBEdit_SenhaDoOperador"), QStringLiteral("abc"));
    janela.BitBtn_SalvarClick();
    QCOMPARE(janela.estado(), TForm_Operador::Estado::Navegando);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT LoginDoOperador, SenhaDoOperador, Nivel FROM Operador")),
             QStringList({"MARIA", "ABC", "N"}));
    QVERIFY(filho<QLineEdit>(&janela, "DBEdit_LoginDoOperador")->isReadOnly());
    auto *operadores = filho<QTableView>(&janela, "DBGrid_Operador");
    // The mask is in the delegate of column 1, so it changes what is drawn and not the model's
    // data. Asking the delegate for its display text checks exactly what the user would see for
    // the stored ABC.
    auto *mascara = qobject_cast<QStyledItemDelegate *>(operadores->itemDelegateForColumn(1));
    QVERIFY(mascara);
    QCOMPARE(mascara->displayText(operadores->model()->index(0, 1).data(), QLocale()), QStringLiteral("***"));

    QVERIFY(filho<QToolButton>(&janela, "SpeedButton_Adiciona")->isEnabled());
    auto *todas = filho<QTableView>(&janela, "DBGrid_Empresas");
    // The add handler takes its company from the grid's current row, so a row must be made current
    // first. ALFA is the company this test created.
    todas->setCurrentIndex(todas->model()->index(0, 0));
    janela.SpeedButton_AdicionaClick();
    QCOMPARE(filho<QTableView>(&janela, "DBGrid_EmpresasControladas")->model()->rowCount(), 1);
    QCOMPARE(contar(QStringLiteral("ConfirmacaoCesta"), QStringLiteral("Empresa = :E"), {{"E", empresa}}), 1);

    // Editing the password: only save and cancel.
    QTest::keyClicks(filho<QLineEdit>(&janela, "DBEdit_SenhaDoOperador"), QStringLiteral("d"));
    QCOMPARE(janela.estado(), TForm_Operador::Estado::Editando);
    QVERIFY(!filho<QToolButton>(&janela, "SpeedButton_Adiciona")->isEnabled());
    QVERIFY(!filho<QPushButton>(&janela, "BitBtn_Excluir")->isEnabled());
    janela.BitBtn_SalvarClick();
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SenhaDoOperador, EmpresaPadrao FROM Operador")),
             QStringList({"ABCD", "-"}));

    // The answer must be ready before the click, because the confirmation is asked and answered
    // inside the handler.
    s_->dialogos.sim();
    janela.BitBtn_ExcluirClick();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Confirma a Exclusão deste Operador? "));
    QCOMPARE(contar(QStringLiteral("Operador")), 0);
    // Deleting the operator must also take the company link made above, or the link would point to
    // a login that no longer exists.
    QCOMPARE(contar(QStringLiteral("ConfirmacaoCesta")), 0);
}

// As the program opens it: the focus in its list of operators, so the
// window's keys work at once; Ctrl+F4 closes it.
void TestJanelasDeOperador::abreComOFocoNaLista()
{
    teste::ProgramaDeTeste programa;
    // QPointer turns null when the widget is destroyed, so the last check proves that closing
    // really deletes the window and does not just hide it. The window is created with new and the
    // test never deletes it itself.
    QPointer<QWidget> janela =
        programa.abrir(QStringLiteral("Form_Operador"), [this] { return new TForm_Operador(s_->sessao); });
    QVERIFY(janela);
    // Focus arrives through the event loop after the window is shown, so the check is retried for
    // a while instead of made once.
    QTRY_COMPARE(QApplication::focusWidget(), filho<QTableView>(janela.data(), "DBGrid_Operador"));
    // The key goes to the focused grid, not to the window, so this also proves that the grid does
    // not swallow the shortcut.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(janela.isNull());
}

void TestJanelasDeOperador::protocoloImpressoEOutraEmpresaRecarrega()
{
    auto d = dados();
    const auto alfa = d.empresa({.fantasia = QStringLiteral("Alfa Alimentos"), .cgc = QStringLiteral("11.222.333/0001-81")});
    const auto beta = d.empresa({.fantasia = QStringLiteral("BETA")});
    const auto novo = d.periodo(alfa, {.mesDeReferencia = QStringLiteral("01/2027")});
    // The older protocol is inserted first. If the grid showed plain insertion order, row 0 would
    // be this one and the check for "01/2027" below would fail.
    protocolo(alfa.codigo, alfa.periodo.codigo, QDate(2026, 11, 20), 40);
    protocolo(alfa.codigo, novo.codigo, QDate(2026, 12, 15), 42);
    // No period with this code is created here, so the month looked up through the period has
    // nothing to show.
    protocolo(beta.codigo, QStringLiteral("99999"), QDate(2026, 10, 1), 7);

    TForm_ImpressaoDeProtocolo janela(s_->sessao);
    janela.show();
    QCOMPARE(filho<QComboBox>(&janela, "ComboBox_Tipo")->currentText(), QStringLiteral("Nome Fantasia"));
    // The text is taken from the middle of "Alfa Alimentos" and differs in case, so the search
    // must match inside the name and ignore case.
    filho<QLineEdit>(&janela, "Edit_Pesquisa")->setText(QStringLiteral("ALIMENT"));
    // setText moves no focus, so the handler that runs the search on leaving the field is called
    // by hand.
    janela.Edit_PesquisaExit();
    auto *empresas = filho<QTableView>(&janela, "DBGrid_Empresa");
    QCOMPARE(empresas->model()->rowCount(), 1);
    auto *protocolos = filho<QTableView>(&janela, "DBGrid_Protocolo");
    QCOMPARE(protocolos->model()->rowCount(), 2);
    // Newest period first, its month through the period.
    QCOMPARE(protocolos->model()->index(0, 6).data().toString(), QStringLiteral("01/2027"));
    QCOMPARE(protocolos->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Período"));

    // Accepts the next print setup in advance; the print call below asks for it before delivering
    // anything.
    s_->configuracaoDaImpressao.confirmNext();
    QVERIFY(janela.BitBtn_ImprimirClick());
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{QStringLiteral("Protocolo de Liberação de Cesta")});
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    // A reference into the list of deliveries: it stays valid only while nothing else is printed,
    // so read it before any further print.
    const print::ReportDocument &doc = s_->impressos.deliveries[0].document;
    QCOMPARE(doc.pages.size(), 1);
    // The page is compared as text with a stored file, so a deliberate change of layout needs that
    // file updated too. KTRM_GOLDEN_DIR must be defined as a string literal by the build, as it is
    // joined to the file name at compile time.
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/protocolo.txt"));

    // Another company: its protocols only; a period gone prints empty.
    filho<QLineEdit>(&janela, "Edit_Pesquisa")->setText(QStringLiteral("bet"));
    janela.Edit_PesquisaExit();
    QCOMPARE(protocolos->model()->rowCount(), 1);
    QCOMPARE(protocolos->model()->index(0, 6).data().toString(), QString());
    // 7 is the active count given only to BETA's protocol; ALFA's rows carry 40 and 42, so a grid
    // that was not reloaded would show here.
    QCOMPARE(protocolos->model()->index(0, 1).data().toString(), QStringLiteral("7"));
}

// With a company found but no protocol under it, printing must stop before the setup dialog:
// neither a document nor a setup title may be recorded.
void TestJanelasDeOperador::imprimirSemProtocoloNaoImprime()
{
    dados().empresa({.fantasia = QStringLiteral("GAMA")});
    TForm_ImpressaoDeProtocolo janela(s_->sessao);
    filho<QLineEdit>(&janela, "Edit_Pesquisa")->setText(QStringLiteral("GAMA"));
    janela.Edit_PesquisaExit();
    QCOMPARE(filho<QTableView>(&janela, "DBGrid_Empresa")->model()->rowCount(), 1);
    QVERIFY(!janela.BitBtn_ImprimirClick());
    QVERIFY(s_->impressos.deliveries.isEmpty());
    QVERIFY(s_->configuracaoDaImpressao.titlesShown.isEmpty());
}

// In each row an empty `recusa` means access is granted; otherwise it is the exact message
// expected. A configured login decides alone, and the user's own flag counts only when none is
// configured.
void TestJanelasDeOperador::limpezaSoParaOAdministrador_data()
{
    QTest::addColumn<QString>("configurado");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("marcado");   // administrator flag of the user
    QTest::addColumn<QString>("recusa");
    const QString texto = QStringLiteral("Por medidas de segurança, esta opção somente é permitida usuários ");
    // The blanks around the login must not matter, and neither must the missing administrator
    // flag, because the login equals the configured one once trimmed.
    QTest::newRow("login configurado") << QStringLiteral("CHEFE") << QStringLiteral(" CHEFE ") << false << QString();
    // This user does carry the administrator flag and is still refused, which proves that the
    // configured login takes precedence over it.
    QTest::newRow("outro login") << QStringLiteral("CHEFE") << QStringLiteral("JOAO") << true
                                 << texto + QStringLiteral("CHEFE!");
    QTest::newRow("caixa conta") << QStringLiteral("CHEFE") << QStringLiteral("chefe") << false
                                 << texto + QStringLiteral("CHEFE!");
    QTest::newRow("sem configuracao, administrador") << QString() << QStringLiteral("ANA") << true << QString();
    // Without a configured login there is no name to quote, so the message ends in the general
    // word instead.
    QTest::newRow("sem configuracao, outro") << QString() << QStringLiteral("JOAO") << false
                                             << texto + QStringLiteral("Administrador!");
}

void TestJanelasDeOperador::limpezaSoParaOAdministrador()
{
    QFETCH(QString, configurado);
    QFETCH(QString, login);
    QFETCH(bool, marcado);
    QFETCH(QString, recusa);
    // The key is left unset for an empty value, so those rows run with no setting at all and not
    // with a blank one.
    if (!configurado.isEmpty())
        s_->configuracao.definir(QStringLiteral("Seguranca/Administrador"), configurado);
    // The table gets the trimmed login while the session below keeps the blanks, so the two differ
    // for " CHEFE ".
    db::inserir(*banco_, QStringLiteral("UCS_USERS"),
                {{QStringLiteral("Login"), login.trimmed()},
                 {QStringLiteral("Administrador"), marcado ? QStringLiteral("SIM") : QStringLiteral("NAO")}});
    s_->sessao.definirUsuario({login, QStringLiteral("NOME")});
    QCOMPARE(LimpezanoBancodeDadosKTRM1Click(s_->sessao), recusa.isEmpty());
    // Comparing the whole list also proves that a permitted user sees no dialog and a refused one
    // sees exactly one.
    QCOMPARE(s_->dialogos.mostrados, recusa.isEmpty() ? QStringList() : QStringList{recusa});
}

void TestJanelasDeOperador::limpezaPelaJanela()
{
    auto d = dados();
    const auto empresa = d.empresa();
    // The record's date falls inside the range the window proposes, so the default dates are
    // enough to find it.
    d.ficha(empresa.periodo, d.usuario(empresa), {.cadastro = QDate(2010, 5, 5)});
    TForm_Limpesa janela(s_->sessao);
    auto *inicio = filho<QDateEdit>(&janela, "DateTimePicker_Inicio");
    auto *fim = filho<QDateEdit>(&janela, "DateTimePicker_Fim");
    auto *processar = filho<QPushButton>(&janela, "SpeedButton_Processar");
    const QDate servidor = s_->sessao.dataServidor();
    QCOMPARE(inicio->date(), QDate(2002, 1, 1));
    // The proposed end is the newest date still allowed: 731 days before the server's date passes,
    // 730 is refused just below. The date comes from the session and not from the local clock.
    QCOMPARE(fim->date(), servidor.addDays(-731));
    QVERIFY(!filho<QPushButton>(&janela, "SpeedButton_Cancelar")->isEnabled());

    // One day later: refused.
    fim->setDate(servidor.addDays(-730));
    janela.SpeedButton_OkClick();
    // takeLast removes the message as well as reading it, so the later checks for an empty list
    // and for two dialogs count from zero.
    QCOMPARE(s_->dialogos.mostrados.takeLast(), LimpezaDoBanco::mensagemDeIntervaloRecusado());
    QVERIFY(!processar->isEnabled());

    fim->setDate(servidor.addDays(-731));
    janela.SpeedButton_OkClick();
    QVERIFY(processar->isEnabled());
    QCOMPARE(filho<QLineEdit>(&janela, "Edit_Empresas")->text(), QStringLiteral("1"));
    // A date changed after "OK" needs "OK" again.
    fim->setDate(servidor.addDays(-700));
    QVERIFY(!processar->isEnabled());
    // Called although its button is disabled: the handler itself must refuse to run on dates that
    // were not confirmed. The record is still there and not even a question was asked.
    janela.SpeedButton_ProcessarClick();
    QCOMPARE(contar(QStringLiteral("Movimento")), 1);
    QVERIFY(s_->dialogos.mostrados.isEmpty());

    fim->setDate(servidor.addDays(-731));
    janela.SpeedButton_OkClick();
    s_->dialogos.sim();
    janela.SpeedButton_ProcessarClick();
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    // Two dialogs make one complete run: the confirmation at index 0 and the result at index 1.
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
    QVERIFY(s_->dialogos.mostrados[0].contains(QStringLiteral("entre 01/01/2002 e ")
                                               + servidor.addDays(-731).toString(QStringLiteral("dd/MM/yyyy"))));
    // section with 0 and 1 keeps the first two lines, so counts listed further down do not affect
    // this check.
    QCOMPARE(s_->dialogos.mostrados[1].section(QLatin1Char('\n'), 0, 1),
             QStringLiteral("Processo Concluido com Sucesso...\nFichas apagadas: 1"));
    QVERIFY(filho<QPushButton>(&janela, "SpeedButton_Ok")->isEnabled());
    QVERIFY(processar->isEnabled());
}

// By keys: an end date within two years, typed and then "OK", is given
// back from its day, so the date typed at once replaces it whole.
void TestJanelasDeOperador::limpezaDataRecusadaVoltaInteira()
{
    ui::NavegadorDeTeclas navegador;
    TForm_Limpesa janela(s_->sessao);
    janela.show();
    // Qt reports a focus widget only for the active window, so the focus and key checks below need
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto *fim = filho<QDateEdit>(&janela, "DateTimePicker_Fim");
    const QDate servidor = s_->sessao.dataServidor();
    // Eight digits without separators, so 5 March 2024 is typed as 05032024 and the field itself
    // has to move from day to month to year.
    const auto digitos = [](const QDate &d) { return d.toString(QStringLiteral("ddMMyyyy")); };
    fim->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), fim);
    // 700 days back is newer than the 731-day limit, so "OK" must refuse it.
    QTest::keyClicks(fim, digitos(servidor.addDays(-700)));
    QCOMPARE(fim->date(), servidor.addDays(-700));
    filho<QPushButton>(&janela, "SpeedButton_Ok")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{LimpezaDoBanco::mensagemDeIntervaloRecusado()});
    // Checked without a retry: the focus has to be back in the date field by the time the click
    // returns.
    QCOMPARE(QApplication::focusWidget(), fim);
    // Nothing is selected or moved by the test before typing. If the cursor had stayed in the
    // year, these digits would fill the wrong sections and the date would not come out as 800 days
    // back.
    QTest::keyClicks(fim, digitos(servidor.addDays(-800)));
    QCOMPARE(fim->date(), servidor.addDays(-800));
}

// A run that stops after the records went (the employees' delete refused)
// names no record and leaves only "Sair"; the next run lists the company
// again, finishes it and gives "Processar" back. By keyboard: Space on the
// focused button.
void TestJanelasDeOperador::limpezaInterrompidaTerminaNaSeguinte()
{
    auto d = dados();
    const auto empresa = d.empresa();
    d.ficha(empresa.periodo, d.usuario(empresa), {.cadastro = QDate(2010, 5, 5)});
    // Checks that the button is enabled first, since a disabled one ignores the key. QVERIFY
    // returns from the lambda alone: a failure is recorded, but the calling test carries on to its
    // next line.
    const auto apertar = [](QPushButton *botao) {
        QVERIFY(botao->isEnabled());
        botao->setFocus();
        QTest::keyClick(botao, Qt::Key_Space);
    };
    {
        // Refuses each delete on Usuario while it is in scope. The inner block ends its life
        // before the second run, which needs those deletes to succeed; the window, declared after
        // it, is destroyed first.
        teste::RecusaDeInsercao recusa(*banco_, QStringLiteral("1 = 1"), QStringLiteral("Usuario"),
                                       QStringLiteral("DELETE"));
        TForm_Limpesa janela(s_->sessao);
        apertar(filho<QPushButton>(&janela, "SpeedButton_Ok"));
        s_->dialogos.sim();
        apertar(filho<QPushButton>(&janela, "SpeedButton_Processar"));
        QCOMPARE(s_->dialogos.mostrados.size(), 2);
        const QString mostrado = s_->dialogos.mostrados[1];
        QVERIFY2(mostrado.startsWith(QStringLiteral("Processo Interrompido por Divergência nos Dados...\n"))
                     && mostrado.contains(QStringLiteral("exclusao recusada pelo teste"))
                     && !mostrado.contains(QStringLiteral("CONTROLE")),
                 qPrintable(mostrado));
        // The object name doubles as the failure message, so a failing run tells which of the
        // three buttons was left enabled.
        for (const char *nome : {"SpeedButton_Ok", "SpeedButton_Processar", "SpeedButton_Cancelar"})
            QVERIFY2(!filho<QPushButton>(&janela, nome)->isEnabled(), nome);
        QVERIFY(filho<QPushButton>(&janela, "SpeedButton_Sair")->isEnabled());
    }
    // The records were deleted for good before the refusal, while the company is still there: this
    // is the half-finished state the next run must pick up.
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    QCOMPARE(contar(QStringLiteral("Empresa")), 1);

    // Starts the dialog count afresh, so the second run's messages are again at index 0 and 1.
    s_->dialogos.mostrados.clear();
    TForm_Limpesa janela(s_->sessao);
    apertar(filho<QPushButton>(&janela, "SpeedButton_Ok"));
    // The company is listed although it has no records left, so the listing cannot depend on
    // records alone.
    QCOMPARE(filho<QLineEdit>(&janela, "Edit_Empresas")->text(), QStringLiteral("1"));
    s_->dialogos.sim();
    apertar(filho<QPushButton>(&janela, "SpeedButton_Processar"));
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
    // Zero records is right here: the first run already deleted the only one, and counts cover a
    // single run.
    QVERIFY2(s_->dialogos.mostrados[1].startsWith(QStringLiteral("Processo Concluido com Sucesso...\nFichas apagadas: 0")),
             qPrintable(s_->dialogos.mostrados[1]));
    QVERIFY(s_->dialogos.mostrados[1].contains(QStringLiteral("Empresas apagadas: 1")));
    QCOMPARE(contar(QStringLiteral("Empresa")), 0);
    QCOMPARE(contar(QStringLiteral("Usuario")), 0);
    QVERIFY(filho<QPushButton>(&janela, "SpeedButton_Processar")->isEnabled());
}

// Builds a full QApplication, which widgets need. The .moc include after it is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestJanelasDeOperador)
#include "tst_janelas_de_operador.moc"
