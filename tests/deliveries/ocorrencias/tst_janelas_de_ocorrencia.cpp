/*
 * Drives the occurrence window and the release window through their real widgets, found by object
 * name, and checks what reaches the dialogs, the database tables and the printer double. The usual
 * path is a number entered in MaskEdit_Controle, a row made current in DBGrid2 and a click on a
 * button. Answers to dialogs and print setup are queued on s_ before the click that needs them.
 * The list of dialogs shown keeps growing until a test clears it, so some checks cover several
 * clicks at once. The tests share the record and occurrence types made in preparar.
 */
#include "deliveries/ocorrencias/liberacao_de_ocorrencia.h"
#include "deliveries/ocorrencias/movimento_ocorrencia.h"
#include "deliveries/ocorrencias/movimento_ocorrencia_liberar.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "platform/ui/navegador_de_teclas.h"
#include "records/fichas/conferir_numero_da_ficha.h"
#include "records/fichas/excluir_ficha.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/programa_de_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ktrm;

// Each test builds its own window on s_->sessao, so a loaded record or a selected row does not
// pass from one test to the next. What the window does is read back through banco_ and the doubles
// in s_, not through the window alone.
class TestJanelasDeOcorrencia : public teste::CasoDeBanco {
    Q_OBJECT

public:
    // The session is asked for because both windows, and QuemDaSessao, are given s_->sessao.
    TestJanelasDeOcorrencia()
        : CasoDeBanco(QStringLiteral("janelas_de_ocorrencia"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Qt Test runs each private slot as a test and pairs it with the slot of the same name ending
    // in _data, which supplies its rows. A renamed test must keep its _data slot in step.
    void confirmar_data();
    void confirmar();
    void numeroDaFicha_data();
    void numeroDaFicha();
    void numeroPeloTecladoSoNaFichaMostrada();
    void somenteEmail();
    void liberarEExcluir();
    void liberarPorTeclas();
    void descricaoInteira();

private:
    // The record under test, its bar code as stored, and the codes of the two occurrence types:
    // retem_ holds the record back, livre_ leaves it free.
    QString ficha_, codigoBarra_, retem_, livre_;

    // Makes one record, on a printed delivery list, and two occurrence types. The order matters:
    // the record needs its company, period and user first, and the list is made last because it
    // names the record.
    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        ficha_ = d.ficha(empresa.periodo, d.usuario(empresa, {.nome = "MARIA DA SILVA"}));
        // Stored with twelve digits, while the tests type only 12345678, so finding the record
        // also shows that the missing leading zeros are made up for.
        codigoBarra_ = QStringLiteral("000012345678");
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("CodigoBarra"), codigoBarra_}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha_}});
        // The tests pick types by grid row: AUSENTE is expected at row 0 and ENDERECO ERRADO at
        // row 1. A type added here, or a description that changes the order, would shift those
        // numbers.
        retem_ = d.tipoDeOcorrencia({.descricao = "AUSENTE", .estornar = "SIM"});
        livre_ = d.tipoDeOcorrencia({.descricao = "ENDERECO ERRADO", .reterFicha = "NAO"});
        d.relacao(d.veiculo(), {.impresso = true, .fichas = {ficha_}});
    }

    // Enters a number without showing the window. With no real focus to lose, the focus-out event
    // is sent by hand to set off the lookup. An empty text types nothing, so the lookup runs on a
    // cleared field.
    static void digitarESair(QWidget &janela, const QString &texto)
    {
        auto *campo = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
        campo->clear();
        QTest::keyClicks(campo, texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    // Makes the row current, as a click on it would. The windows act on the current row, so this
    // must come after the lookup when the grid depends on the record.
    static void escolher(QWidget &janela, const char *grade, int linha)
    {
        auto *g = teste::filho<QTableView>(janela, grade);
        g->setCurrentIndex(g->model()->index(linha, 0));
    }
    static QString mostrado(QWidget &janela, const char *campo) { return teste::filho<QLineEdit>(janela, campo)->text(); }
    // The cell under the column of that title.
    static QString celula(QWidget &janela, const char *grade, int linha, const QString &titulo)
    {
        const QAbstractItemModel *m = teste::filho<QTableView>(janela, grade)->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo)
                return m->index(linha, c).data().toString();
        // Ends the whole run instead of failing one test: a missing title means the test names a
        // column the grid does not have. As qFatal does not return, no value is needed after it.
        qFatal("coluna ausente: %s", qPrintable(titulo));
    }
};

// The rows separate two outcomes, the occurrence saved and the sheet printed. With the printer
// failing, the row expects 0 sheets but the same saved data as the first row.
void TestJanelasDeOcorrencia::confirmar_data()
{
    QTest::addColumn<int>("tipo");          // row of the types grid: 0 retaining, 1 free
    QTest::addColumn<bool>("impressoraFalha");
    QTest::addColumn<int>("folhas");
    QTest::newRow("retem imprime a folha") << 0 << false << 1;
    QTest::newRow("impressora falha, a ocorrencia fica") << 0 << true << 0;
    QTest::newRow("livre nao imprime") << 1 << false << 0;
}

void TestJanelasDeOcorrencia::confirmar()
{
    QFETCH(int, tipo);
    QFETCH(bool, impressoraFalha);
    QFETCH(int, folhas);
    // Both settings must be in place before the click, since printing happens inside it. The print
    // setup is answered only for the retaining type; the free one is expected not to print at all.
    if (impressoraFalha)
        s_->impressos.failAttempt(1);
    if (tipo == 0)
        s_->configuracaoDaImpressao.confirmNext();
    TForm_MovimentoOcorrencia janela(s_->sessao);
    QCOMPARE(teste::filho<QComboBox>(janela, "ComboBox_Tipo")->currentText(), QStringLiteral("Controle"));
    // Passing through a number drops any leading zeros, so the next check shows that the field
    // fills the number out again to its stored form.
    digitarESair(janela, QString::number(ficha_.toLongLong()));
    QCOMPARE(mostrado(janela, "MaskEdit_Controle"), ficha_);
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(celula(janela, "DBGrid2", 1, QStringLiteral("Descricao")), QStringLiteral("ENDERECO ERRADO"));
    escolher(janela, "DBGrid2", tipo);
    teste::filho<QPlainTextEdit>(janela, "Memo_Historico")->setPlainText(QStringLiteral("NINGUEM EM CASA\nVOLTAR"));
    s_->dialogos.sim();
    teste::filho<QPushButton>(janela, "Button1")->click();

    // The message of success is expected even when the printer fails: the printing does not undo
    // or hide the occurrence.
    QCOMPARE(s_->dialogos.mostrados, (QStringList{PerguntaOcorrencia, MensagemOcorrenciaIncluida}));
    QCOMPARE(s_->impressos.deliveries.size(), folhas);
    if (tipo == 0) {
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Controle, Situacao FROM MovimentoOcorrencia")),
                 (QStringList{ficha_, SituacaoFichaRetida}));
        // The text typed has two lines and three rows are expected, so one row is stored besides
        // the operator's own lines.
        QCOMPARE(contar(QStringLiteral("MovimentoOcorrenciaDescricao")), 3);
        // One attempt is expected in the failing case too, which tells a sheet that was tried and
        // failed from one never sent, and rules out a second try.
        QCOMPARE(s_->impressos.attempts, 1);
        QCOMPARE(contar(QStringLiteral("Retorno")), 1);
    } else {
        // A free type leaves no occurrence that holds the record; its trace is in the history
        // tables instead, with the type's description in the text.
        QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia")), 0);
        QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 4);
        QCOMPARE(ler(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE HistoricoMovimento LIKE 'Ocorr%'"))
                     .toString(),
                 QStringLiteral("Ocorrencia Gerada ->ENDERECO ERRADO"));
        QCOMPARE(s_->impressos.attempts, 0);
    }
    QCOMPARE(s_->configuracaoDaImpressao.unexpected, 0);
    if (folhas) {
        const QString texto = print::goldenText(s_->impressos.deliveries.first().document);
        QVERIFY2(texto.contains(QStringLiteral("USUARIO:    MARIA DA SILVA")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("NINGUEM EM CASA")), qPrintable(texto));
    }
    // The text stays for the next occurrence.
    QCOMPARE(teste::filho<QPlainTextEdit>(janela, "Memo_Historico")->toPlainText(),
             QStringLiteral("NINGUEM EM CASA\nVOLTAR"));
}

// Here carregada says whether the record's data shows after the lookup, apart from any message: a
// delivered record gives a message and is still loaded.
void TestJanelasDeOcorrencia::numeroDaFicha_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("numero");   // "ficha", "barra" or digits
    QTest::addColumn<bool>("entregue");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("carregada");
    // 12345 and 12343 differ only in the last digit and lead to different messages: the first
    // fails the digit check, the second passes it but belongs to no record.
    QTest::newRow("digito errado") << "Controle" << "12345" << false << MensagemNumeroDaFichaErradoOcorrencia << false;
    QTest::newRow("nao encontrada") << "Controle" << "12343" << false << MensagemFichaNaoEncontradaOcorrencia << false;
    QTest::newRow("codigo de barra") << "Codigo de Barra" << "barra" << false << "" << true;
    // The employee's records share the bar code month after month: the
    // oldest one not delivered is the one to act on, neither the delivered
    // one before it nor the newer one after it.
    QTest::newRow("barra apos ficha entregue") << "Codigo de Barra" << "barra-nova" << false << "" << true;
    QTest::newRow("barra nao encontrada") << "Codigo de Barra" << "999" << false << MensagemFichaNaoEncontradaOcorrencia
                                          << false;
    QTest::newRow("entregue") << "Controle" << "ficha" << true << MensagemFichaEntregue << true;
}

// A refused number writes nothing; a delivered record cannot be confirmed.
void TestJanelasDeOcorrencia::numeroDaFicha()
{
    QFETCH(QString, modo);
    QFETCH(QString, numero);
    QFETCH(bool, entregue);
    QFETCH(QString, mensagem);
    QFETCH(bool, carregada);
    if (entregue)
        db::atualizar(*banco_, QStringLiteral("Movimento"),
                      {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 16), QTime(10, 0))}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha_}});
    const bool mesesDepois = numero == QLatin1String("barra-nova");
    if (mesesDepois) {
        // The record from preparar, order 001, becomes the delivered one. The copies below leave
        // Entrega out of their columns, so the delivery date is not carried over to them.
        db::atualizar(*banco_, QStringLiteral("Movimento"),
                      {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 16), QTime(10, 0))}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha_}});
        // Inserted newest first, so neither the engine's order nor the
        // rows' order stands in for the oldest.
        for (const auto &[controle, ordem] : {std::pair{"999999999999", "003"}, {"500000000005", "002"}})
            db::Comando(*banco_, QStringLiteral("INSERT INTO Movimento (Controle, Cadastro, Empresa, Usuario, MesReferencia, "
                                                "Ordem, CodigoDoPeriodo, DataEntregaInicial, DataEntregaFinal, CodigoBarra) "
                                                "SELECT :n, Cadastro, Empresa, Usuario, MesReferencia, :o, "
                                                "CodigoDoPeriodo, DataEntregaInicial, DataEntregaFinal, CodigoBarra "
                                                "FROM Movimento WHERE Controle = :c"))
                .bind(QStringLiteral("n"), QString::fromLatin1(controle))
                .bind(QStringLiteral("o"), QString::fromLatin1(ordem))
                .bind(QStringLiteral("c"), ficha_)
                .executar();
        // From here the row is an ordinary bar code lookup; mesesDepois keeps the difference for
        // the check of the order.
        numero = QStringLiteral("barra");
    }
    TForm_MovimentoOcorrencia janela(s_->sessao);
    teste::filho<QComboBox>(janela, "ComboBox_Tipo")->setCurrentText(modo);
    digitarESair(janela, numero == QLatin1String("ficha") ? ficha_ : numero == QLatin1String("barra") ? QStringLiteral("12345678") : numero);
    QCOMPARE(s_->dialogos.mostrados, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), carregada ? QStringLiteral("MARIA DA SILVA") : QString());
    // With the later months added, 001 is delivered and 002 and 003 are open, so 002 must show.
    // Without them 001 is the only record and is still open. The empty delivery date confirms that
    // an open record was chosen.
    if (modo == QLatin1String("Codigo de Barra") && carregada) {
        QCOMPARE(mostrado(janela, "DBEdit_Entrega"), QString());
        QCOMPARE(mostrado(janela, "DBEdit_Ordem"), mesesDepois ? QStringLiteral("002") : QStringLiteral("001"));
    }

    // The confirm is tried on each number that must not go through. With no record loaded it stays
    // silent; with a delivered one it repeats the message, so the list is cleared first to count
    // only this click.
    if (!carregada || entregue) {
        s_->dialogos.mostrados.clear();
        teste::filho<QPushButton>(janela, "Button1")->click();
        QCOMPARE(s_->dialogos.mostrados, entregue ? QStringList{MensagemFichaEntregue} : QStringList());
    }
    // Holds for the accepted numbers too: they are only looked up here, and a lookup by itself
    // writes nothing.
    for (const char *tabela : {"MovimentoOcorrencia", "MovimentoHistorico", "OcorrenciaFicha", "EnvioEmailOcorrencia"})
        QCOMPARE(contar(QString::fromLatin1(tabela)), 0);
}

// The operator's keys: after each confirm or refusal the number is selected
// whole, so the next number typed replaces it; a refused number leaves no
// record loaded for the next confirm.
void TestJanelasDeOcorrencia::numeroPeloTecladoSoNaFichaMostrada()
{
    ui::NavegadorDeTeclas navegador;
    TForm_MovimentoOcorrencia janela(s_->sessao);
    janela.show();
    // Qt reports a focus widget only while a window of the program is active, so the focus checks
    // below would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto *campo = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, ficha_);
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), QStringLiteral("MARIA DA SILVA"));
    escolher(janela, "DBGrid2", 1);
    s_->dialogos.sim();
    teste::filho<QPushButton>(janela, "Button1")->click();
    QCOMPARE(s_->dialogos.mostrados, (QStringList{PerguntaOcorrencia, MensagemOcorrenciaIncluida}));
    // Kept as a base for the rest of the test: a refused number must leave this count as it is,
    // and the last confirm must raise it.
    const int historico = contar(QStringLiteral("MovimentoHistorico"));
    QCOMPARE(QApplication::focusWidget(), campo);
    QCOMPARE(campo->selectedText(), ficha_);

    // A short number typed over it, refused: nothing of the earlier record stays.
    s_->dialogos.mostrados.clear();
    QTest::keyClicks(campo, QStringLiteral("12343"));
    QCOMPARE(campo->text(), QStringLiteral("12343"));
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemFichaNaoEncontradaOcorrencia});
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), QString());
    QCOMPARE(QApplication::focusWidget(), campo);
    // Compared with the field's own text, not with 12343, so the check is on the whole number
    // being selected, whatever form the field gives it after the refusal.
    QCOMPARE(campo->selectedText(), campo->displayText());
    teste::filho<QPushButton>(janela, "Button1")->click();
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), historico);

    // Still the one message from the lookup: the click on confirm asked nothing and added no
    // dialog.
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemFichaNaoEncontradaOcorrencia});

    // Typed but not yet looked up: the confirm looks it up first, and the
    // occurrence goes to that record.
    s_->dialogos.mostrados.clear();
    // No Return follows, and click() does not move the focus, so the field gets no focus-out. The
    // lookup can only come from the confirm itself.
    QTest::keyClicks(campo, ficha_);
    s_->dialogos.sim();
    teste::filho<QPushButton>(janela, "Button1")->click();
    QCOMPARE(s_->dialogos.mostrados, (QStringList{PerguntaOcorrencia, MensagemOcorrenciaIncluida}));
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), QStringLiteral("MARIA DA SILVA"));
    QVERIFY(contar(QStringLiteral("MovimentoHistorico")) > historico);
}

// The e-mail box replaces the occurrence instead of adding to it: one row is queued for sending,
// under the first number of an empty table, and the occurrence, history and return tables stay
// empty.
void TestJanelasDeOcorrencia::somenteEmail()
{
    TForm_MovimentoOcorrencia janela(s_->sessao);
    digitarESair(janela, ficha_);
    escolher(janela, "DBGrid2", 1);   // its EnviaEmail is "NAO"
    teste::filho<QCheckBox>(janela, "CheckBox_Email")->setChecked(true);
    s_->dialogos.sim();
    teste::filho<QPushButton>(janela, "Button1")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{PerguntaSomenteEmail});
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Sequencial, Ficha, Ocorrencia FROM EnvioEmailOcorrencia")),
             (QStringList{QStringLiteral("000000000001"), ficha_, livre_}));
    for (const char *tabela : {"MovimentoOcorrencia", "MovimentoHistorico", "OcorrenciaFicha", "Retorno"})
        QCOMPARE(contar(QString::fromLatin1(tabela)), 0);
}

// Two occurrences on one record, the second released and then deleted, to show that each step
// touches only the current row.
void TestJanelasDeOcorrencia::liberarEExcluir()
{
    const QuemLanca quem = QuemDaSessao(s_->sessao);
    QString codigos[2];
    for (QString &codigo : codigos) {
        // Each occurrence is confirmed in its own transaction, before the window opens, so that
        // the window reads both as saved data.
        db::Transacao t(*banco_);
        codigo = LancarOcorrencia(*banco_, quem, {ficha_, *LerTipoDeOcorrencia(*banco_, retem_), {"NAO ESTAVA"}}).value();
        t.confirmar();
    }
    TForm_MovimentoOcorrenciaLiberar janela(s_->sessao);
    // An empty number is filled out to twelve zeros and looked up like the others, which ends in
    // the not found message.
    digitarESair(janela, QString());
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemFichaNaoEncontrada});
    QCOMPARE(mostrado(janela, "MaskEdit_Controle"), QStringLiteral("000000000000"));

    digitarESair(janela, ficha_);
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid2")->model()->rowCount(), 2);
    // Row 1 is the occurrence whose code is in codigos[1]; the check after the deletion relies on
    // this match.
    escolher(janela, "DBGrid2", 1);
    QCOMPARE(celula(janela, "DBGrid1", 1, QStringLiteral("Histórico")), QStringLiteral("NAO ESTAVA"));
    teste::filho<QPlainTextEdit>(janela, "Memo_Historico")->setPlainText(QStringLiteral("ENTREGAR AMANHA"));
    s_->dialogos.mostrados.clear();
    s_->dialogos.sim();
    teste::filho<QPushButton>(janela, "Button1")->click();
    QCOMPARE(celula(janela, "DBGrid2", 1, QStringLiteral("Situacao")), SituacaoFichaLiberada);
    // The release writes its own line first, with the name of the session's user, and the
    // operator's text after it. These are the table's only rows, so entering the retaining
    // occurrences added none.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Historico FROM MovimentoHistorico ORDER BY Linha")),
             (QStringList{QStringLiteral("Liberado por: USUARIO DE TESTE"), QStringLiteral("ENTREGAR AMANHA")}));
    // The other occurrence still holds the record.
    QCOMPARE(ler(QStringLiteral("SELECT OcorrenciaPendente FROM Movimento")).toString(), QStringLiteral("SIM"));

    // A second release is refused without a question, so the yes for the deletion is queued only
    // after this click. The dialogs checked below run from the first release on, as the list is
    // not cleared in between.
    teste::filho<QPushButton>(janela, "Button1")->click();   // the row released stays current
    s_->dialogos.sim();
    teste::filho<QPushButton>(janela, "SpeedButton_ExcluirOcorrencia")->click();
    QCOMPARE(s_->dialogos.mostrados, (QStringList{PerguntaLiberacao, MensagemFichaJaLiberada,
                                                  PerguntaExclusaoDeOcorrencia, MensagemOcorrenciaExcluida}));
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid2")->model()->rowCount(), 1);
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia"), QStringLiteral("Codigo = :k"), {{"k", codigos[1]}}), 0);
}

// Records released one after another, by keys: after a release the focus
// is back in the number, whole, so the next number read replaces it; a
// number read and not looked up yet is looked up before a deletion, which
// takes that record's occurrence, not the one shown before.
void TestJanelasDeOcorrencia::liberarPorTeclas()
{
    // The second record belongs to another user and company, so the name shown tells which of the
    // two is loaded.
    auto d = dados();
    const auto empresa = d.empresa();
    const QString outra = d.ficha(empresa.periodo, d.usuario(empresa, {.nome = "JOSE"}));
    const QuemLanca quem = QuemDaSessao(s_->sessao);
    for (const QString &ficha : {ficha_, outra}) {
        db::Transacao t(*banco_);
        LancarOcorrencia(*banco_, quem, {ficha, *LerTipoDeOcorrencia(*banco_, retem_), {}});
        t.confirmar();
    }
    ui::NavegadorDeTeclas navegador;
    TForm_MovimentoOcorrenciaLiberar janela(s_->sessao);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto *campo = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
    auto *liberar = teste::filho<QPushButton>(janela, "Button1");
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, ficha_);
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), QStringLiteral("MARIA DA SILVA"));
    // Return on the focused button presses it, so the release is done without the mouse, and the
    // later check shows the focus going back to the number.
    liberar->setFocus();
    s_->dialogos.sim();
    QTest::keyClick(liberar, Qt::Key_Return);
    QCOMPARE(s_->dialogos.mostrados, QStringList{PerguntaLiberacao});
    QCOMPARE(celula(janela, "DBGrid2", 0, QStringLiteral("Situacao")), SituacaoFichaLiberada);
    QCOMPARE(QApplication::focusWidget(), campo);
    QCOMPARE(campo->selectedText(), campo->displayText());

    QTest::keyClicks(campo, outra);
    QCOMPARE(campo->text(), outra);
    s_->dialogos.sim();
    // The number of the second record is typed but not looked up, and click() leaves the focus
    // where it is. Were the deletion to use the record still shown, it would take the first one's
    // occurrence.
    teste::filho<QPushButton>(janela, "SpeedButton_ExcluirOcorrencia")->click();
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), QStringLiteral("JOSE"));
    const QString porFicha = QStringLiteral("Controle = :c");
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia"), porFicha, {{"c", outra}}), 0);
    // The first record keeps its occurrence, now released: a release changes the situation and
    // does not remove the row.
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia"), porFicha, {{"c", ficha_}}), 1);
    QCOMPARE(QApplication::focusWidget(), campo);
}

// As the program opens it, at its size on an 800 x 600 screen: the type's
// description, what the operator picks it by, shows whole.
void TestJanelasDeOcorrencia::descricaoInteira()
{
    const QString descricao = QStringLiteral("AUSENTE - RETORNAR NO DIA SEGUINTE PELA MANHA CEDO");
    // Guards the sample itself: a shorter text could fit a narrow column and the test would pass
    // without proving anything.
    QCOMPARE(descricao.size(), 50);
    dados().tipoDeOcorrencia({.descricao = descricao});
    teste::ProgramaDeTeste programa;
    QWidget *janela = programa.abrir(QStringLiteral("Form_MovimentoOcorrencia"),
                                     [this] { return new TForm_MovimentoOcorrencia(s_->sessao); });
    QVERIFY(janela);
    QTRY_COMPARE(QApplication::focusWidget(), teste::filho<QLineEdit>(*janela, "MaskEdit_Controle"));
    auto *tipos = teste::filho<QTableView>(*janela, "DBGrid2");
    // The two types from preparar and the long one added here, which must be in place before the
    // window opens and reads them.
    QCOMPARE(tipos->model()->rowCount(), 3);
    QVERIFY(teste::colunaInteira(*tipos, QStringLiteral("Descricao")));
    QVERIFY(teste::colunaInteira(*tipos, QStringLiteral("Codigo")));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestJanelasDeOcorrencia)
#include "tst_janelas_de_ocorrencia.moc"
