/*
 * Tests the occurrence report from the selection of queue rows to the printed page, and the window
 * that takes an occurrence off the report. The layout tests need no database rows: bloco() makes
 * rows in memory, compor() prints them into a captured document and linhaCom() finds lines by
 * column. The selection and window tests write queue rows first and then read the result from the
 * query, the captured deliveries, the dialogs shown or the table itself. Scripted answers are
 * queued before the click that consumes them, as the click runs the whole action before it
 * returns.
 */
#include "deliveries/avisos/baixa_ocorrencia_relatorio.h"
#include "deliveries/avisos/relatorio_de_ocorrencia.h"
#include "fila_de_ocorrencias.h"
#include "platform/print/report_frame.h"
#include "support/caso_de_banco.h"
#include "support/golden.h"
#include "support/sessao_de_teste.h"
#include "platform/ui/escolha.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QtTest>

using namespace ktrm;

namespace {

// Prints through the real report path with a scripted confirmation, so paging and headings are
// tested along with the body. If nothing is delivered, value(0) yields a document without pages.
print::ReportDocument compor(const QList<LinhaDaFila> &linhas, const CabecalhoDeOcorrencias &cab)
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.confirmNext();
    print::printReport({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDoRelatorioDeOcorrencia(),
                       [&](print::TextReport &r) { ComporRelatorioDeOcorrencia(r, linhas, cab); });
    return destino.deliveries.value(0).document;
}

CabecalhoDeOcorrencias cabecalho()
{
    // A fixed date keeps the golden file stable. Period and company stay unset, and the tests that
    // need them fill them in.
    CabecalhoDeOcorrencias c;
    c.firma = QStringLiteral("FIRMA DE CESTAS");
    c.dataDoServidor = QDate(2026, 12, 17);
    return c;
}

// `n` rows of company `empresa`, numbered from `primeiro`.
QList<LinhaDaFila> bloco(const QString &empresa, int n, int primeiro = 1)
{
    // The rows of one block differ only in their numbers and in the employee's name. Starting a
    // second block at `primeiro` = 4 continues the numbering of a first block of three.
    QList<LinhaDaFila> r;
    for (int i = 0; i < n; ++i) {
        LinhaDaFila l;
        l.sequencial = QStringLiteral("%1").arg(primeiro + i, 12, 10, QLatin1Char('0'));
        // Four zeros plus eight padded digits give twelve characters, so for the same row this
        // equals the sequence number above: row 1 is 000000000001 in both.
        l.ficha = QStringLiteral("0000%1").arg(primeiro + i, 8, 10, QLatin1Char('0'));
        l.ocorrencia = QStringLiteral("001");
        l.descricao = QStringLiteral("AUSENTE NO ENDERECO DE ENTREGA INFORMADO");
        l.dataDaOcorrencia = QDateTime(QDate(2026, 12, 15), QTime(18, 0));
        l.empresa = empresa;
        l.razaoSocial = QStringLiteral("RAZAO SOCIAL DA EMPRESA ") + empresa + QStringLiteral(" COM NOME LONGO");
        l.nome = QStringLiteral("FUNCIONARIO %1").arg(primeiro + i);
        l.pagina = QStringLiteral("123-A45");
        l.dataEntregaInicial = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        l.dataEntregaFinal = QDateTime(QDate(2026, 12, 20), QTime(0, 0));
        r << l;
    }
    return r;
}

// The body line of page `pagina` (from 1) that holds `texto` at `coluna`, 0 when none.
int linhaCom(const print::ReportDocument &doc, int pagina, int coluna, const QString &texto)
{
    const print::TextPage &p = doc.pages.at(pagina - 1);
    for (int l = 8; l <= p.lineCount(); ++l)
        if (p.lineText(l).mid(coluna - 1, texto.size()) == texto)
            return l;
    return 0;
}

}  // namespace

class TestRelatorioDeOcorrencia : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestRelatorioDeOcorrencia()
        : CasoDeBanco(QStringLiteral("relatorio_de_ocorrencia"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Fixes the default locale, so text formatted through it does not vary with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void tresLinhasEAProximaEmpresa();
    void quebras_data();
    void quebras();
    void cabecalhos_data();
    void cabecalhos();
    void selecao();
    void janelaSemAjusteNadaSai();
    void clienteCanceladoVoltaATodos();
    void baixa_data();
    void baixa();
};

void TestRelatorioDeOcorrencia::tresLinhasEAProximaEmpresa()
{
    // Expected page: rows on 8 to 10, dashes on 11, count on 12, rule on 13; the second company on
    // 14, dashes on 15, count on 16, rule on 17; the grand total on 18.
    const print::ReportDocument doc = compor(bloco(QStringLiteral("00001"), 3) + bloco(QStringLiteral("00002"), 1, 4),
                                             cabecalho());
    const print::TextPage &p = doc.pages.at(0);
    QCOMPARE(doc.pages.size(), 1);
    QVERIFY(p.lineText(8).startsWith(QStringLiteral("00001 RAZAO SOCIAL")));
    // Columns 32 to 52 hold six digits, a space, twelve digits and two blanks. Both numbers are
    // twelve digits long in the row, so the first is printed shortened.
    QCOMPARE(p.lineText(8).mid(31, 21), QStringLiteral("000001 000000000001  "));
    // The company is printed only on the first row of its block, so the first 31 columns are blank
    // on the second row.
    QCOMPARE(p.lineText(9).left(31).trimmed(), QString());
    QCOMPARE(linhaCom(doc, 1, 137, QStringLiteral("----------------------")), 11);
    QCOMPARE(p.lineText(12).mid(136), QStringLiteral("QTDE FICHAS          3"));
    QCOMPARE(p.lineText(13), QString(158, QLatin1Char('-')));
    QVERIFY(p.lineText(14).startsWith(QStringLiteral("00002 ")));
    QCOMPARE(p.lineText(18).mid(136), QStringLiteral("TOTAL FICHAS         4"));
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/relatorio_de_ocorrencia.txt"));
}

void TestRelatorioDeOcorrencia::quebras_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("linhaDaQtde");   // on the last page
    QTest::addColumn<int>("linhaDoTotal");
    // Rows on 8 to 63: the dashes, count and rule on 64 to 66, the total on a new page.
    QTest::newRow("bloco termina na 63") << 56 << 2 << 65 << 8;
    // The rule on 64 passes 63: "TOTAL FICHAS" alone atop page 2.
    QTest::newRow("regua passa da 63") << 54 << 2 << 63 << 8;
    // The 57th row goes on page 2, under the company repeated.
    QTest::newRow("bloco continua") << 57 << 2 << 10 << 12;
}

void TestRelatorioDeOcorrencia::quebras()
{
    QFETCH(int, linhas);
    QFETCH(int, paginas);
    QFETCH(int, linhaDaQtde);
    QFETCH(int, linhaDoTotal);
    const print::ReportDocument doc = compor(bloco(QStringLiteral("00001"), linhas), cabecalho());
    QCOMPARE(int(doc.pages.size()), paginas);
    // The count is on the last page for 57 rows and one page earlier for 54 and 56, so the page is
    // looked up before the line is compared.
    const int qtdeNaPagina = linhaCom(doc, paginas, 137, QStringLiteral("QTDE FICHAS")) ? paginas : paginas - 1;
    QCOMPARE(linhaCom(doc, qtdeNaPagina, 137, QStringLiteral("QTDE FICHAS")), linhaDaQtde);
    QCOMPARE(linhaCom(doc, paginas, 137, QStringLiteral("TOTAL FICHAS")), linhaDoTotal);
    // The page number can be written out because all three cases end on page 2.
    QVERIFY(doc.pages.at(paginas - 1).lineText(4).endsWith(QStringLiteral("PAGINA   2")));
    // Only with 57 rows does a block run over the page, and there the company must be printed
    // again although it has not changed.
    if (linhas == 57)
        QVERIFY(doc.pages.at(1).lineText(8).startsWith(QStringLiteral("00001 RAZAO SOCIAL")));
}

void TestRelatorioDeOcorrencia::cabecalhos_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("texto");
    // The four rows cover each combination of a given and a missing date, because the heading has
    // a different wording for each.
    QTest::newRow("ambos") << QDate(2026, 12, 1) << QDate(2026, 12, 17) << "PERIODO DE 01/12/2026 A 17/12/2026";
    QTest::newRow("início") << QDate(2026, 12, 1) << QDate() << "PERIODO A PARTIR DE 01/12/2026";
    QTest::newRow("fim") << QDate() << QDate(2026, 12, 17) << "PERIODO ATE 17/12/2026";
    QTest::newRow("nenhum") << QDate() << QDate() << "PERIODO - NAO INFORMADO";
}

void TestRelatorioDeOcorrencia::cabecalhos()
{
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QString, texto);
    CabecalhoDeOcorrencias cab = cabecalho();
    // A null date in the table means "not given". The heading field is then left as it was instead
    // of receiving an invalid date.
    if (inicio.isValid())
        cab.inicio = inicio;
    if (fim.isValid())
        cab.fim = fim;
    cab.empresa = QStringLiteral("RAZAO SOCIAL MUITO LONGA DA EMPRESA CLIENTE");
    cab.resolvidas = true;
    // One row is enough, since only the heading is read here.
    const print::TextPage p = compor(bloco(QStringLiteral("00001"), 1), cab).pages.at(0);
    QCOMPARE(p.lineText(3), texto);
    // Requires the first 30 characters of the company name, which with "EMPRESA - " take up
    // columns 1 to 40. The status text must start at column 65 whatever the name is.
    QVERIFY(p.lineText(4).startsWith(QStringLiteral("EMPRESA - RAZAO SOCIAL MUITO LONGA DA EM")));
    QCOMPARE(p.lineText(4).mid(64, 23), QStringLiteral("OCORRENCIAS RESOLVIDAS "));
}

void TestRelatorioDeOcorrencia::selecao()
{
    teste::DadosDeTeste d = dados();
    teste::FilaDeOcorrencias fila_(*banco_);
    fila_.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const auto a = d.empresa();
    const auto b = d.empresa();
    const QStringList fa = d.fichas(a.periodo, d.usuarios(a, 2));
    const QString fb = d.ficha(b.periodo, d.usuario(b));
    // These two rows stand on either side of an end date of 17/12: 18:00 on that day must still be
    // included, and midnight of the 18th is the first moment outside.
    const QString noFim = fila_.enfileirar(fa[0], QStringLiteral("001"), QDateTime(QDate(2026, 12, 17), QTime(18, 0)));
    const QString depois = fila_.enfileirar(fa[1], QStringLiteral("001"), QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    // Same record, type and time as `deB` below, so only the two "SIM" values can explain why a
    // query returns one and not the other.
    const QString resolvida = fila_.enfileirar(fb, QStringLiteral("001"), QDateTime(QDate(2026, 12, 10), QTime(9, 0)),
                                               QStringLiteral("SIM"), QStringLiteral("SIM"));
    const QString deB = fila_.enfileirar(fb, QStringLiteral("001"), QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    const auto sequenciais = [](const QList<LinhaDaFila> &l) {
        QStringList r;
        for (const LinhaDaFila &x : l)
            r << x.sequencial;
        return r;
    };
    SelecaoDeOcorrencias s;
    s.fim = QDate(2026, 12, 17);
    // `depois` is past the end date and `resolvida` is left out by default. The order is checked
    // too: `noFim` comes first although `deB` is a week older.
    QCOMPARE(sequenciais(CarregarOcorrenciasDoRelatorio(*banco_, s)), (QStringList{noFim, deB}));
    // With a start of 11/12 and no end, `deB` from 10/12 drops out and `depois` comes in, so each
    // limit works without the other.
    s.inicio = QDate(2026, 12, 11);
    s.fim.reset();
    QCOMPARE(sequenciais(CarregarOcorrenciasDoRelatorio(*banco_, s)), (QStringList{noFim, depois}));
    // Resets the whole selection, so the dates set above cannot narrow the company test.
    s = {};
    s.empresa = b.codigo;
    QCOMPARE(sequenciais(CarregarOcorrenciasDoRelatorio(*banco_, s)), QStringList{deB});
    // Asking for "SIM" replaces the default and does not add to it: `deB` disappears and only
    // `resolvida` is returned.
    s.baixada = QStringLiteral("SIM");
    QCOMPARE(sequenciais(CarregarOcorrenciasDoRelatorio(*banco_, s)), QStringList{resolvida});
}

void TestRelatorioDeOcorrencia::janelaSemAjusteNadaSai()
{
    teste::DadosDeTeste d = dados();
    teste::FilaDeOcorrencias fila_(*banco_);
    fila_.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const auto a = d.empresa();
    fila_.enfileirar(d.ficha(a.periodo, d.usuario(a)), QStringLiteral("001"));
    TForm_RelatorioDeOcorrencia janela(s_->sessao);
    // A cancelled setup must leave nothing at the destination. The confirmation queued afterwards
    // shows that the same window can still print.
    s_->configuracaoDaImpressao.cancelNext();
    janela.findChild<QPushButton *>(QStringLiteral("SpeedButton_Imprimir"))->click();
    QVERIFY(s_->impressos.deliveries.isEmpty());
    s_->configuracaoDaImpressao.confirmNext();
    janela.SpeedButton_ImprimirClick();
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    // Empties the queue so that the next print finds no rows and ends in a message.
    teste::executarSql(*banco_, QStringLiteral("DELETE FROM EnvioEmailOcorrencia"));
    janela.SpeedButton_ImprimirClick();
    // Compared with all the dialogs since the start, which also proves that neither the cancelled
    // nor the successful print showed one.
    QCOMPARE(s_->dialogos.mostrados,
             QStringList{QStringLiteral("Não há Ocorrências Lançcadas para os dados Informado!")});
}

void TestRelatorioDeOcorrencia::clienteCanceladoVoltaATodos()
{
    dados().empresa();
    TForm_RelatorioDeOcorrencia janela(s_->sessao);
    auto *todos = janela.findChild<QCheckBox *>(QStringLiteral("CheckBox_Todos"));
    auto *picker = janela.findChild<ui::Escolha *>();
    QVERIFY(picker);
    // The click below does not return while the picker is open, so its cancellation is queued
    // first and runs inside the picker's event loop.
    QTimer::singleShot(0, picker, [picker] { picker->botaoCancelar()->click(); });
    todos->click();
    // No company was chosen: the report is again for every client.
    QVERIFY(todos->isChecked());
    // The window is never shown here, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the panel would appear if the window did.
    QVERIFY(!janela.findChild<QWidget *>(QStringLiteral("Panel_Cliente"))->isVisibleTo(&janela));
}

void TestRelatorioDeOcorrencia::baixa_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("antesDoClique");   // what another workstation does meanwhile
    QTest::addColumn<QStringList>("mostrados");
    QTest::addColumn<QString>("baixada");
    // The plain case: 42 is typed, found as 000000000042 and taken off the report.
    QTest::newRow("42") << "42" << "" << QStringList{} << "SIM";
    QTest::newRow("4a2") << "4a2" << "" << QStringList{"Utilize apenas números para este campo!"} << "NAO";
    // A sign is refused like a letter, although "-42" would convert to a number.
    QTest::newRow("sinal") << "-42" << "" << QStringList{"Utilize apenas números para este campo!"} << "NAO";
    QTest::newRow("desconhecida") << "77" << "" << QStringList{"Ocorrência não Localizada!"} << "NAO";
    // 43 is inserted already taken off the report. The last column is about 42, which has to stay
    // untouched.
    QTest::newRow("já baixada") << "43" << "" << QStringList{"Ocorrência já esta Baixada!"} << "NAO";
    // The row vanishes after the field accepted it, so the message can only come from a second
    // look at the time of the click. No row is left to read, hence the empty state.
    QTest::newRow("excluída no meio tempo") << "42" << "DELETE FROM EnvioEmailOcorrencia WHERE Sequencial = '000000000042'"
                                            << QStringList{"Ocorrência não Localizada!"} << "";
    // Again the field accepts 42 and the click has to notice the change. The "SIM" found at the
    // end is the one written by the other workstation.
    QTest::newRow("baixada por outra estação")
        << "42" << "UPDATE EnvioEmailOcorrencia SET BaixadaDoRelatorio = 'SIM' WHERE Sequencial = '000000000042'"
        << QStringList{"Ocorrência já esta Baixada!"} << "SIM";
}

void TestRelatorioDeOcorrencia::baixa()
{
    QFETCH(QString, digitado);
    QFETCH(QString, antesDoClique);
    QFETCH(QStringList, mostrados);
    QFETCH(QString, baixada);
    teste::DadosDeTeste d = dados();
    teste::FilaDeOcorrencias fila_(*banco_);
    fila_.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const auto a = d.empresa();
    const QString ficha = d.ficha(a.periodo, d.usuario(a));
    // Inserted directly so that the sequence numbers are known: the typed 42 and 43 must match
    // these two rows. Both use the same record, bound once as :F.
    teste::executarSql(*banco_, QStringLiteral("INSERT INTO EnvioEmailOcorrencia (Sequencial, Ficha, Ocorrencia, "
                                               "Enviado, BaixadaDoRelatorio) VALUES ('000000000042', :F, '001', "
                                               "'NAO', 'NAO'), ('000000000043', :F, '001', 'SIM', 'SIM')"),
                       {{QStringLiteral("F"), ficha}});
    TForm_BaixaOcorrenciaRelatorio janela(s_->sessao);
    janela.findChild<QLineEdit *>(QStringLiteral("Edit_Sequencia"))->setText(digitado);
    // Leaving the field validates it. When it refuses the input the button is not clicked, and the
    // message is already among the dialogs.
    if (janela.Edit_SequenciaExit()) {
        // The field must show the number padded to twelve digits, the form in which the table
        // stores it. In this table of cases only 42 gets this far.
        QCOMPARE(janela.findChild<QLineEdit *>(QStringLiteral("Edit_Sequencia"))->text(),
                 QStringLiteral("000000000042"));
        // Runs between the two steps on purpose: after the field has accepted the number and
        // before the button acts on it.
        if (!antesDoClique.isEmpty())
            teste::executarSql(*banco_, antesDoClique);
        s_->dialogos.sim();
        janela.findChild<QPushButton *>(QStringLiteral("BitBtn_Baixar"))->click();
    }
    QStringList vistos = s_->dialogos.mostrados;
    // The question is removed so that `mostrados` lists only errors. The comparison therefore does
    // not tell whether the question was asked.
    vistos.removeAll(QStringLiteral("Deseja Baixar esta Ocorrência do Relatório?"));
    QCOMPARE(vistos, mostrados);
    QCOMPARE(fila_.situacao(QStringLiteral("000000000042"), "BaixadaDoRelatorio"), baixada);
    // Without a column name, situacao() reads another state of the row. It must still be "NAO",
    // even where the row has been taken off the report.
    if (!baixada.isEmpty())
        QCOMPARE(fila_.situacao(QStringLiteral("000000000042")), QStringLiteral("NAO"));
}

// Supplies the QApplication for the windows. The moc output is included below it because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRelatorioDeOcorrencia)
#include "tst_relatorio_de_ocorrencia.moc"
