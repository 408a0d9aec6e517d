/*
 * Checks the basket statement from both ends: how it is printed and which movements are loaded for
 * a period. The printing tests need no database or printer, since extratoDe builds the statement
 * in memory, a scripted setup answers the print dialog and a capturing destination keeps the
 * document. The period test writes its own rows through base_ and reads them back with
 * CarregarExtrato.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "stock/estoque.h"
#include "stock/extrato_produto_impressao.h"
#include "support/banco_de_teste.h"
#include "support/golden.h"

#include <QtTest>

using namespace ktrm;

class TestExtrato : public QObject {
    Q_OBJECT

public:
    TestExtrato()
        : base_(QStringLiteral("extrato"))
    {
    }

private Q_SLOTS:
    // Runs once before the tests and fixes the locale, so that numbers and dates formatted by it
    // do not vary with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void duasPaginasCom54Linhas();
    void cancelarNaoImprime();
    void periodoIncluiAsDuasPontas();

private:
    teste::BaseDeTeste base_;
};

// Everything depends on the row index alone, so the same count gives the same statement each time,
// as the golden text requires. Rows go two entries of 2.5 and one exit of 1: the balance runs 2.5,
// 5, 4, gains 4 per three rows and ends at 72 after 54.
static Extrato extratoDe(int linhas)
{
    Extrato e{QStringLiteral("00001"), QStringLiteral("CESTA BASICA"), 41.5,
              QDateTime(QDate(2026, 11, 17), QTime(9, 30)), QDateTime(QDate(2026, 12, 18), QTime(9, 30)), {}};
    double saldo = 0;
    for (int i = 0; i < linhas; ++i) {
        const bool entrada = i % 3 != 2;
        const double q = entrada ? 2.5 : 1;
        saldo += entrada ? q : -q;
        // Dates start again at 1 December every 15 rows, so they are not in ascending order; the
        // balance follows the order of the rows. The side that does not apply gets an invalid
        // QVariant and not a zero.
        e.linhas.append({QStringLiteral("ANA"), QDateTime(QDate(2026, 12, 1).addDays(i % 15), QTime(8, 0)),
                         entrada ? QStringLiteral("ENTRADA DE COLETA") : QStringLiteral("RE - SAIDA"),
                         entrada ? QStringLiteral("EC %1").arg(i, 6, 10, QLatin1Char('0')) : QStringLiteral("RE 000001"),
                         QStringLiteral("Descricao do movimento numero %1 que passa de cinquenta caracteres").arg(i),
                         entrada ? QVariant(q) : QVariant(), entrada ? QVariant() : QVariant(q), saldo});
    }
    return e;
}

void TestExtrato::duasPaginasCom54Linhas()
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    // The answer has to be queued before ImprimirExtrato, which asks for it during the call.
    setup.confirmNext();
    TForm_ExtratoProdutoImpressao impressao({print::PrinterSettings{}, &setup, &destino});
    QVERIFY(impressao.ImprimirExtrato(extratoDe(54), QDate(2026, 12, 17)));
    QCOMPARE(setup.titlesShown, QStringList{QStringLiteral("Relatório de Extrato de Cestas")});
    QCOMPARE(destino.deliveries.size(), 1);
    const print::ReportDocument &doc = destino.deliveries[0].document;
    QCOMPARE(doc.pages.size(), 2);
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/extrato_54_linhas.txt"));
}

void TestExtrato::cancelarNaoImprime()
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.cancelNext();
    TForm_ExtratoProdutoImpressao impressao({print::PrinterSettings{}, &setup, &destino});
    QVERIFY(!impressao.ImprimirExtrato(extratoDe(3), QDate(2026, 12, 17)));
    QVERIFY(destino.deliveries.isEmpty());
}

void TestExtrato::periodoIncluiAsDuasPontas()
{
    KTRM_EXIGE_BASE(base_);
    base_.limpar();
    auto banco = base_.conectar();
    db::inserir(*banco, QStringLiteral("Produto"), {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}});
    // One second before the start, the start, the end and one second after it. An exclusive
    // comparison at either end would lose a row, and one by date alone would let all four in.
    const QStringList momentos{QStringLiteral("2026-11-17 09:29:59"), QStringLiteral("2026-11-17 09:30:00"),
                               QStringLiteral("2026-12-18 09:30:00"), QStringLiteral("2026-12-18 09:30:01")};
    int n = 0;
    for (const QString &m : momentos)
        db::inserir(*banco, QStringLiteral("ProdutoItem"),
                    {{QStringLiteral("Controle"), QStringLiteral("%1").arg(++n, 10, 10, QLatin1Char('0'))},
                     {QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")},
                     {QStringLiteral("Movimento"), QDateTime::fromString(m, QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                     {QStringLiteral("Entrada"), 1.0}, {QStringLiteral("Saldo"), double(n)}});
    const auto linhas = CarregarExtrato(*banco, QStringLiteral("00001"), QDateTime(QDate(2026, 11, 17), QTime(9, 30)),
                                        QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas[0].saldo.toDouble(), 2.0);
    QCOMPARE(linhas[1].movimento, QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
}

QTEST_MAIN(TestExtrato)
#include "tst_extrato.moc"
