/*
 * Checks the printed list of baskets and their balances, from the database query through the page
 * layout to the print dialog and the delivery. One test composes sixty baskets straight into a
 * report and compares the pages with a golden text. The other two write baskets to the test
 * database and print through the session, where a scripted dialog confirms or cancels and a
 * capturing destination keeps what was delivered.
 */
#include "platform/db/banco.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "stock/produto_impressao.h"
#include "support/caso_de_banco.h"
#include "support/golden.h"

#include <QtTest>

using namespace ktrm;

class TestCestasParaConferencia : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestCestasParaConferencia()
        : CasoDeBanco(QStringLiteral("cestas_para_conferencia"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void sessentaCestasEmDuasPaginas();
    void saldoNegativoZeroEVazio();
    void cancelarOuNadaNaoImprime();

private:
    // Prints through the test session into a capturing destination.
    int imprimir(bool confirmar, print::CapturingDestination &destino)
    {
        print::ScriptedPrintSetup setup;
        // The answer has to be queued before ImprimirCestas runs, since the scripted dialog gives
        // it back when it is shown.
        confirmar ? setup.confirmNext() : setup.cancelNext();
        s_->sessao.definirImpressao({print::PrinterSettings{}, &setup, &destino});
        TForm_ProdutoImpressao(s_->sessao).ImprimirCestas();
        // The count of dialogs shown is 0 when there was nothing to print and 1 whether the dialog
        // was confirmed or cancelled.
        return setup.titlesShown.size();
    }
};

void TestCestasParaConferencia::sessentaCestasEmDuasPaginas()
{
    QList<CestaParaConferencia> cestas;
    for (int i = 1; i <= 60; ++i)
        cestas.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("CESTA %1").arg(i, 2, 10, QLatin1Char('0')),
                       i * 1.5});
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    print::TextReport relatorio({print::PrinterSettings{}, &setup, &destino}, TForm_ProdutoImpressao::configuracao());
    // compor is called directly, so no dialog takes part, and the date is fixed because the golden
    // text must not change with the day.
    TForm_ProdutoImpressao::compor(relatorio, cestas, QDate(2026, 12, 17));
    const print::ReportDocument &doc = relatorio.document();
    QCOMPARE(doc.pages.size(), 2);
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/cestas_60.txt"));
}

void TestCestasParaConferencia::saldoNegativoZeroEVazio()
{
    auto d = dados();
    d.cesta({.codigo = "00001", .descricao = "CESTA B", .saldo = 3});
    d.cesta({.codigo = "00002", .descricao = "CESTA A"});
    // Basket 00002 starts without a balance, so taking 2 out leaves it at -2.
    d.movimentar(QStringLiteral("00002"), Sentido::Saida, 2, tipo_estoque::AcertoDeSaida);
    d.cesta({.codigo = "00003", .descricao = "CESTA ZERO"});
    banco_->executar(QStringLiteral("INSERT INTO Produto (CodigoDaCesta, Descricao) VALUES ('00004', 'CESTA VAZIA')"));
    const auto cestas = CarregarCestasParaConferencia(*banco_);
    QCOMPARE(cestas.size(), 2);
    // 00002 comes ahead of 00001, so the list does not follow the code.
    QCOMPARE(cestas[0].codigo, QStringLiteral("00002"));
    print::CapturingDestination destino;
    QCOMPARE(imprimir(true, destino), 1);
    QCOMPARE(destino.deliveries.size(), 1);
    const QString texto = print::goldenText(destino.deliveries[0].document);
    QVERIFY2(texto.contains(QStringLiteral("  -2,000")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("   3,000")));
    QVERIFY(!texto.contains(QStringLiteral("CESTA ZERO")));
    QVERIFY(!texto.contains(QStringLiteral("CESTA VAZIA")));
}

void TestCestasParaConferencia::cancelarOuNadaNaoImprime()
{
    print::CapturingDestination destino;
    // No basket with a balance: no dialog at all.
    QCOMPARE(imprimir(true, destino), 0);
    dados().cesta({.codigo = "00001", .saldo = 3});
    QCOMPARE(imprimir(false, destino), 1);
    // Both calls used this destination, so its being empty covers the run without a balance and
    // the cancelled one.
    QVERIFY(destino.deliveries.isEmpty());
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
}

QTEST_MAIN(TestCestasParaConferencia)
#include "tst_cestas_para_conferencia.moc"
