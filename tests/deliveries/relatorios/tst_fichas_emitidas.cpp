/*
 * Checks the two reports of issued records, one with a line for each period and one with a line
 * for each record of a period, and the windows that print them. Periods and records are loaded
 * from the database, then handed to the composing functions, and the second report also needs a
 * heading filled in by its caller. Page limits are tested on lists built in memory, the layout
 * against golden texts, and the loading rules on the fixture. The window tests go from the typed
 * company to the captured page, including the empty period that is passed over with a message.
 */
#include "deliveries/relatorios/fichas_emitidas.h"
#include "deliveries/relatorios/movimento_relatorio_selecao04.h"
#include "deliveries/relatorios/movimento_relatorio_selecao07.h"
#include "deliveries/relatorios/relatorio_de_fichas_emitidas.h"
#include "platform/db/banco.h"
#include "platform/print/report_frame.h"
#include "platform/ui/escolha.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/golden.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace ktrm;

namespace {

// Both reports share this path. The composition runs inside printReport, before this function
// returns, so the lambdas passed in may refer to locals of their caller.
print::ReportDocument compor(const std::function<void(print::TextReport &)> &composicao)
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.confirmNext();
    print::printReport({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDeFichasEmitidas(), composicao);
    // With nothing delivered this is a document without pages, so a caller's page count fails
    // instead of the access here.
    return destino.deliveries.value(0).document;
}

// Printed in the headings, so it must not follow the real date or the golden texts would change
// daily.
const QDate Hoje(2026, 12, 17);

}  // namespace

// Fixture: ALFA (00001) with a December period of 3 records (one of an
// employee since moved to BETA, one of November on the same period) and an
// empty December period; BETA (00002) with a December period of 1 record.
class TestFichasEmitidas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichasEmitidas()
        : CasoDeBanco(QStringLiteral("fichas_emitidas"), ComSessao::Sim)
    {
    }

protected:
    void preparar() override
    {
        auto d = dados();
        alfa_ = d.empresa({.codigo = "00001", .fantasia = "ALFA", .razaoSocial = "ALFA ALIMENTOS LTDA",
                           .periodo = {.nomeDaCesta = "CESTA NATAL"}});
        beta_ = d.empresa({.codigo = "00002", .fantasia = "BETA", .razaoSocial = "BETA BEBIDAS SA"});
        // Created after ALFA's first period, which makes it the newest one. The tests count on
        // that order: it is the period the window for one company starts on.
        vazio_ = d.periodo(alfa_, {.nomeDaCesta = "CESTA VAZIA"});
        // The records are numbered in the order CARLA, ANA, BRUNO, which differs from the order by
        // name. CARLA's registration starts with letters and sorts after "1" and "2".
        fichas_ = d.fichas(alfa_.periodo, {d.usuario(alfa_, {.nome = "CARLA", .registro = "REG-0000000000003"}),
                                           d.usuario(alfa_, {.nome = "ANA", .registro = "1"}),
                                           d.usuario(alfa_, {.nome = "BRUNO", .registro = "2"})});
        // Carla moved to BETA after her record was issued.
        db::Comando(*banco_, QStringLiteral("UPDATE Usuario SET Empresa = '00002' WHERE Nome = 'CARLA'")).executar();
        // fichas_[2] is BRUNO. His record now says November while its period stays in December,
        // which separates counting by period from counting by month.
        db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET MesReferencia = '11/2026' WHERE Controle = :C"))
            .bind(QStringLiteral("C"), fichas_[2])
            .executar();
        // ANA alone gets a delivery and a pending occurrence, so the report by record has both
        // filled and blank fields to show.
        db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET Entrega = :E, OcorrenciaPendente = 'SIM' WHERE Controle = :C"))
            .bind(QStringLiteral("E"), QDateTime(QDate(2026, 12, 12), QTime(15, 30)))
            .bind(QStringLiteral("C"), fichas_[1])
            .executar();
        d.ficha(beta_.periodo, d.usuario(beta_, {.nome = "DIANA"}));
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void periodosDoMes();
    void sinteticoGolden();
    void sinteticoPaginas_data();
    void sinteticoPaginas();
    void analiticoGolden();
    void analitico52FichasNumaPagina();
    void primeiraEUltimaEmQualquerOrdem_data();
    void primeiraEUltimaEmQualquerOrdem();
    void janelaSinteticaTodasEmpresas();
    void janelaAnaliticaPesquisa();

private:
    // Runs the field's exit handler at once, without moving the focus to another widget.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }

    teste::EmpresaDeTeste alfa_, beta_;
    teste::PeriodoDeTeste vazio_;
    QStringList fichas_;
};

void TestFichasEmitidas::periodosDoMes()
{
    const QList<PeriodoEmitido> todos = CarregarPeriodosDoMes(*banco_, QStringLiteral("12/2026"), std::nullopt);
    QCOMPARE(todos.size(), 3);
    // The period's own company names it, whatever its employees' company now.
    QCOMPARE(todos[0].razaoSocial, QStringLiteral("ALFA ALIMENTOS LTDA"));
    QCOMPARE(todos[0].codigoDoPeriodo, alfa_.periodo.codigo);
    // Every record of the period counts, whatever its month; two are of December.
    QCOMPARE(todos[0].fichas, 3);
    QCOMPARE(todos[0].fichasDoMes, 2);
    // A period without records is still loaded, with a count of 0. Leaving it out is up to the
    // window, which also has to give its message.
    QCOMPARE(todos[1].codigoDoPeriodo, vazio_.codigo);
    QCOMPARE(todos[1].fichas, 0);
    QCOMPARE(todos[2].razaoSocial, QStringLiteral("BETA BEBIDAS SA"));

    // The filter goes by the company of the period. CARLA, now in BETA, does not bring ALFA's
    // period along, so one period is found.
    QCOMPARE(CarregarPeriodosDoMes(*banco_, QStringLiteral("12/2026"), QStringLiteral("00002")).size(), 1);
    // A filter that is present but names no company finds nothing, whereas nullopt means all
    // companies.
    QCOMPARE(CarregarPeriodosDoMes(*banco_, QStringLiteral("12/2026"), QString()).size(), 0);
    // BRUNO's November record does not count here: the month of the period decides, not that of
    // its records.
    QCOMPARE(CarregarPeriodosDoMes(*banco_, QStringLiteral("11/2026"), std::nullopt).size(), 0);
}

void TestFichasEmitidas::sinteticoGolden()
{
    const auto periodos = CarregarPeriodosDoMes(*banco_, QStringLiteral("12/2026"), std::nullopt);
    const auto doc = compor([&](print::TextReport &r) {
        ComporFichasEmitidasSintetico(r, periodos, QStringLiteral("12/2026"), Hoje);
    });
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/fichas_emitidas_sintetico.txt"));
}

void TestFichasEmitidas::sinteticoPaginas_data()
{
    QTest::addColumn<int>("periodos");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("linhaDoTotal");   // on the last page
    QTest::newRow("nenhum periodo") << 0 << 1 << 8;
    QTest::newRow("55 periodos") << 55 << 1 << 63;
    QTest::newRow("56 periodos") << 56 << 2 << 9;
}

void TestFichasEmitidas::sinteticoPaginas()
{
    QFETCH(int, periodos);
    QFETCH(int, paginas);
    QFETCH(int, linhaDoTotal);
    QList<PeriodoEmitido> lista;
    // The last two values are different counts, 2 and 1, so the expected total of 2 for each
    // period also shows which of them is added up.
    for (int i = 1; i <= periodos; ++i)
        lista.append({QString::number(i), {}, QStringLiteral("EMPRESA %1").arg(i), QStringLiteral("CESTA"), {}, {}, {}, {},
                      {}, 2, 1});
    const auto doc = compor([&](print::TextReport &r) {
        ComporFichasEmitidasSintetico(r, lista, QStringLiteral("12/2026"), Hoje);
    });
    QCOMPARE(int(doc.pages.size()), paginas);
    const print::TextPage &ultima = doc.pages.last();
    // Only the case with a second page has a period at the top of its last page that is worth
    // checking; it must be the 56th, neither lost nor repeated at the break.
    if (periodos > 55)
        QCOMPARE(ultima.lineText(6).left(10), QStringLiteral("EMPRESA 56"));
    QCOMPARE(ultima.lineText(linhaDoTotal - 1), QString(136, QLatin1Char('-')));
    // The total covers all pages, not just the last: 56 periods give 112, right-aligned in 10
    // columns.
    QCOMPARE(ultima.lineText(linhaDoTotal).mid(99),
             QStringLiteral("Total Geral de Fichas:     ") + QString::number(2 * periodos).rightJustified(10));
}

void TestFichasEmitidas::analiticoGolden()
{
    // This loader takes every period of the company, newest first, while the one by month puts the
    // older period ahead of the empty one.
    const QList<PeriodoEmitido> periodos = CarregarPeriodosDaEmpresa(*banco_, QStringLiteral("00001"));
    QCOMPARE(periodos.size(), 2);
    QCOMPARE(periodos[0].codigoDoPeriodo, vazio_.codigo);   // newest first
    const QList<FichaEmitida> fichas = CarregarFichasDoPeriodo(*banco_, alfa_.periodo.codigo, OrdemDasFichas::Nome);
    CabecalhoDoPeriodo cab;
    cab.dataDoServidor = Hoje;
    // Index 1 is the older period, the one whose records were loaded above. Heading and records
    // must belong to the same period.
    cab.periodo = periodos[1];
    cab.razaoSocial = cab.periodo.razaoSocial;
    cab.ordem = QStringLiteral("Nome");
    // The first and last numbers are worked out from the loaded records and put in the heading by
    // the caller; the composing function receives them ready.
    std::tie(cab.primeira, cab.ultima) = PrimeiraEUltimaFicha(fichas);
    const auto doc = compor([&](print::TextReport &r) { ComporFichasEmitidasAnalitico(r, fichas, cab); });
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/fichas_emitidas_analitico.txt"));
}

void TestFichasEmitidas::analitico52FichasNumaPagina()
{
    QList<FichaEmitida> fichas;
    // One record more than fits on a page. The number is built from four zeros and i padded to 8
    // digits, so record 53 becomes 000000000053.
    for (int i = 1; i <= 53; ++i)
        fichas.append({QStringLiteral("0000%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("00000001"), {}, {}, {},
                       QString::number(i), QStringLiteral("NOME %1").arg(i)});
    CabecalhoDoPeriodo cab;
    cab.dataDoServidor = Hoje;
    const auto doc52 = compor([&](print::TextReport &r) { ComporFichasEmitidasAnalitico(r, fichas.mid(0, 52), cab); });
    QCOMPARE(doc52.pages.size(), 1);
    QVERIFY(doc52.pages[0].lineText(60).contains(QStringLiteral("NOME 52")));
    QCOMPARE(doc52.pages[0].lineText(61), QStringLiteral("Total de Fichas:      52"));
    const auto doc53 = compor([&](print::TextReport &r) { ComporFichasEmitidasAnalitico(r, fichas, cab); });
    QCOMPARE(doc53.pages.size(), 2);
    QCOMPARE(doc53.pages[1].lineText(2).mid(126), QStringLiteral("Pagina:002"));
    QVERIFY(doc53.pages[1].lineText(9).contains(QStringLiteral("NOME 53")));
    QCOMPARE(doc53.pages[1].lineText(10), QStringLiteral("Total de Fichas:      53"));
}

void TestFichasEmitidas::primeiraEUltimaEmQualquerOrdem_data()
{
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("nome") << int(OrdemDasFichas::Nome) << QStringList{"ANA", "BRUNO", "CARLA"};
    // Order by number is the order of creation in preparar, with CARLA first.
    QTest::newRow("controle") << int(OrdemDasFichas::Controle) << QStringList{"CARLA", "ANA", "BRUNO"};
    // Registrations are compared as text, so "REG-0000000000003" comes after "1" and "2".
    QTest::newRow("registro") << int(OrdemDasFichas::Registro) << QStringList{"ANA", "BRUNO", "CARLA"};
}

void TestFichasEmitidas::primeiraEUltimaEmQualquerOrdem()
{
    QFETCH(int, ordem);
    QFETCH(QStringList, nomes);
    const QList<FichaEmitida> fichas = CarregarFichasDoPeriodo(*banco_, alfa_.periodo.codigo, OrdemDasFichas(ordem));
    QStringList obtidos;
    for (const FichaEmitida &f : fichas)
        obtidos << f.nome;
    QCOMPARE(obtidos, nomes);
    // The result goes by record number, not by position in the list. Sorted by name the list runs
    // from ANA to CARLA, yet the first number is CARLA's and the last is BRUNO's.
    QCOMPARE(PrimeiraEUltimaFicha(fichas), std::make_pair(fichas_.first(), fichas_.last()));
}

void TestFichasEmitidas::janelaSinteticaTodasEmpresas()
{
    TForm_MovimentoRelatorioSelecao04 janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Relatório de Fichas Emitidas num Período"));
    auto *mes = teste::filho<QLineEdit>(janela, "MaskEdit_MesDeReferencia");
    mes->setText(QStringLiteral("122026"));
    auto *todas = teste::filho<QCheckBox>(janela, "CheckBox_Totdas");
    QCOMPARE(todas->text(), QStringLiteral("Todas Emrepsas"));
    // click() is used and not setChecked so that the handler of a user's click runs as well; it
    // loads the periods and disables the company field.
    todas->click();
    QVERIFY(!teste::filho<QLineEdit>(janela, "Edit_Empresa")->isEnabled());
    // The grid lists all three periods, the empty one among them, although it will not be printed.
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid1")->model()->rowCount(), 3);

    // The empty period is passed over with its message; setup cancelled: nothing.
    s_->configuracaoDaImpressao.cancelNext();
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    // The message about the empty period comes even when the setup is cancelled, and only once,
    // for the one period without records.
    QCOMPARE(s_->dialogos.mostrados, QStringList{"Empresa sem movimento neste periodo"});
    QVERIFY(s_->impressos.deliveries.isEmpty());
    // The progress bar must be put away on the cancelled path too, not only after a finished
    // print.
    QVERIFY(teste::filho<QWidget>(janela, "Gauge_Processo")->isHidden());

    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown.last(), QStringLiteral("Relatório de Fichas Emitidas num Período"));
    const print::TextPage &p = s_->impressos.deliveries.last().document.pages[0];
    QCOMPARE(p.lineText(6).left(19), QStringLiteral("ALFA ALIMENTOS LTDA"));
    // BETA follows ALFA on the next line, so the empty period leaves no gap in the report.
    QCOMPARE(p.lineText(7).left(15), QStringLiteral("BETA BEBIDAS SA"));

    // One company, by its trade name.
    todas->click();
    auto *empresa = teste::filho<QLineEdit>(janela, "Edit_Empresa");
    // The start of the trade name is enough: leaving the field finds BETA, shows its full name and
    // loads its single period.
    QTest::keyClicks(empresa, QStringLiteral("BET"));
    sair(empresa);
    QCOMPARE(teste::filho<QLineEdit>(janela, "DBEdit_Razao")->text(), QStringLiteral("BETA BEBIDAS SA"));
    QCOMPARE(janela.periodos().size(), 1);
}

void TestFichasEmitidas::janelaAnaliticaPesquisa()
{
    TForm_MovimentoRelatorioSelecao07 janela(s_->sessao);
    auto *empresa = teste::filho<QLineEdit>(janela, "Edit_Empresa");
    QTest::keyClicks(empresa, QStringLiteral("ZULU"));
    sair(empresa);
    // Not found: the typed text stays; a print finds no period.
    QCOMPARE(empresa->text(), QStringLiteral("ZULU"));
    // The failed search left no company selected, so the print ends with its own message and no
    // page.
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{"Empresa não encontrada", "Empresa sem movimento neste periodo"}));

    // keyClicks adds to what is already in the field, so the old text must go first.
    empresa->clear();
    QTest::keyClicks(empresa, QStringLiteral("ALF"));
    sair(empresa);
    QCOMPARE(teste::filho<QLineEdit>(janela, "DBEdit1")->text(), QStringLiteral("ALFA ALIMENTOS LTDA"));
    // The newest period is the empty one.
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Empresa sem movimento neste periodo"));
    // Index 1 is ALFA's older period, the one with three records.
    janela.selecionarPeriodo(1);
    teste::filho<QComboBox>(janela, "ComboBox_Ordem")->setCurrentIndex(1);
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    const print::TextPage &p = s_->impressos.deliveries.last().document.pages[0];
    QCOMPARE(p.lineText(5).mid(39, 18), QStringLiteral("Ordem de  Controle"));
    QVERIFY(p.lineText(9).endsWith(QStringLiteral("CARLA")));

    // Text changed to a company with no period, then print at once.
    db::Comando(*banco_, QStringLiteral("DELETE FROM EmpresaPeriodo WHERE Empresa = '00002'")).executar();
    empresa->clear();
    QTest::keyClicks(empresa, QStringLiteral("BETA"));
    // The field was not left, so ALFA's period could still be the loaded one. Printing has to go
    // by the new text, find BETA without periods and deliver nothing more.
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Empresa sem movimento neste periodo"));
    QCOMPARE(s_->impressos.deliveries.size(), 1);
}

QTEST_MAIN(TestFichasEmitidas)
#include "tst_fichas_emitidas.moc"
