// The report frame: page heads on every page, the body cursor's page break,
// and the grouped listing, from rows in memory.

#include "report_layouts.h"

#include "platform/print/report_frame.h"
#include "support/golden.h"

#include <QTest>

using namespace ktrm::print;
using layouts::Harness;

namespace {

struct Ficha {
    QString empresa;
    QString razaoSocial;
    QString nome;
    bool conta = true;
};

// Groups A (3 rows, one left out by the report's own test), B (14 rows: a
// page end falls inside it) and C (1 row, whose head lands on the break line).
QList<Ficha> fichas()
{
    QList<Ficha> f;
    for (int i = 1; i <= 3; ++i)
        f.append({QStringLiteral("00001"), QStringLiteral("ALFA LTDA"), QStringLiteral("FUNCIONARIO A%1").arg(i), i != 2});
    for (int i = 1; i <= 14; ++i)
        f.append({QStringLiteral("00002"), QStringLiteral("BETA S/A"), QStringLiteral("FUNCIONARIO B%1").arg(i)});
    f.append({QStringLiteral("00003"), QStringLiteral("GAMA ME"), QStringLiteral("FUNCIONARIO C1")});
    return f;
}

// 24 lines of 60 columns; head on lines 2 to 5, groups from line 7, body
// lines up to 18.
struct Listagem {
    ReportDocument document;
    int total = 0;
};

Listagem listagem(bool analitico)
{
    ReportSettings s;
    s.linesPerPage = 24;
    s.columns = 60;
    Harness h;
    TextReport r(h.printing(), s);
    ReportFrame frame(r, [](TextReport &p, int pagina) {
        p.write(2, 1, u"Data: 17/12/2026");
        p.write(2, 22, u"LISTAGEM");
        p.write(2, 48, QStringLiteral("Pagina:") + pageNumberText(pagina));
        p.write(3, 1, QString(60, u'-'));
        p.write(4, 1, u"Funcionario");
        p.write(5, 1, QString(60, u'-'));
        return 7;
    }, 18);
    GroupedListing<Ficha> listing;
    listing.key = [](const Ficha &f) { return f.empresa; };
    listing.groupHead = [](ReportLine l, const Ficha &f) {
        l.write(1, QStringLiteral("Empresa: ") + f.empresa + QString(7, u' ') + f.razaoSocial);
    };
    listing.detail = [](ReportLine l, const Ficha &f) { l.write(3, f.nome); };
    listing.counts = [](const Ficha &f) { return f.conta; };
    listing.subTotal = countLine(QStringLiteral("Sub-Total:"), 17);
    listing.total = countLine(QStringLiteral("Total    :"), 17);
    listing.details = analitico;
    const QList<Ficha> rows = fichas();
    const int total = listing.compose(frame, rows);
    frame.next().write(1, QString(60, u'='));  // a foot under the total
    return {r.document(), total};
}

}  // namespace

class TstReportFrame : public QObject {
    Q_OBJECT

private slots:
    void groupedListing_data();
    void groupedListing();
    void pageNumbers_data();
    void pageNumbers();
    void dates_data();
    void dates();
    void bodyBreaksUnderEveryHead();
};

void TstReportFrame::groupedListing_data()
{
    QTest::addColumn<bool>("analitico");
    QTest::addColumn<int>("pages");
    QTest::newRow("analitico") << true << 3;
    QTest::newRow("sintetico") << false << 1;
}

void TstReportFrame::groupedListing()
{
    QFETCH(bool, analitico);
    QFETCH(int, pages);
    const auto [d, total] = listagem(analitico);
    QCOMPARE(total, 17);
    QCOMPARE(d.pages.size(), pages);
    if (analitico) {
        // B goes on over the page end: its head again on page 2, one
        // sub-total at its end counting all 14; C's head left alone on the
        // break line comes back on page 3 above its row.
        QCOMPARE(d.pages[0].lineText(12), QStringLiteral("Empresa: 00002       BETA S/A"));
        QCOMPARE(d.pages[0].lineText(19), QString());
        QCOMPARE(d.pages[1].lineText(7), d.pages[0].lineText(12));
        QCOMPARE(d.pages[1].lineText(16), QStringLiteral("Sub-Total:     14"));
        QCOMPARE(d.pages[1].lineText(18), QStringLiteral("Empresa: 00003       GAMA ME"));
        QCOMPARE(d.pages[2].lineText(7), d.pages[1].lineText(18));
    }
    QVERIFY(plainText(d).count(QStringLiteral("Sub-Total:")) == 3);
    ktrm::teste::compararComGolden(goldenText(d), QStringLiteral(KTRM_PRINT_GOLDEN_DIR "/agrupada_%1.txt")
                                                      .arg(QString::fromLatin1(QTest::currentDataTag())));
}

void TstReportFrame::pageNumbers_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << QStringLiteral("001");
    QTest::newRow("7") << 7 << QStringLiteral("007");
    QTest::newRow("999") << 999 << QStringLiteral("999");
    QTest::newRow("1000") << 1000 << QStringLiteral("1000");
    QTest::newRow("12345") << 12345 << QStringLiteral("12345");
}

void TstReportFrame::pageNumbers()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    QCOMPARE(pageNumberText(page), text);
}

// The digit-by-digit writer against the format parser it replaces, at the
// edges where a short year or a missing date could come out differently.
void TstReportFrame::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("ordinary") << QDate(2026, 12, 7);
    QTest::newRow("first day") << QDate(2000, 1, 1);
    QTest::newRow("short year") << QDate(999, 3, 4);
    QTest::newRow("year 9999") << QDate(9999, 12, 31);
    QTest::newRow("before year 1") << QDate(-44, 3, 15);
    QTest::newRow("none") << QDate();
}

void TstReportFrame::dates()
{
    QFETCH(QDate, date);
    QCOMPARE(dateText(date), date.toString(QStringLiteral("dd/MM/yyyy")));
    const QDateTime dateTime = date.isValid() ? QDateTime(date, QTime(23, 59, 59)) : QDateTime();
    QCOMPARE(dateText(dateTime), date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// 1,000 pages of one body line each: every page has its head with its own
// number, the body starts under it.
void TstReportFrame::bodyBreaksUnderEveryHead()
{
    ReportSettings s;
    s.linesPerPage = 3;
    s.columns = 20;
    Harness h;
    TextReport r(h.printing(), s);
    ReportFrame frame(r, [](TextReport &p, int pagina) {
        p.write(1, 1, QStringLiteral("Pagina: ") + pageNumberText(pagina));
        return 2;
    }, 2);
    for (int i = 1; i <= 1000; ++i)
        frame.body().write(1, QString::number(i));
    frame.next().write(1, u"fim");
    const ReportDocument &d = r.document();
    QCOMPARE(d.pages.size(), 1000);
    QCOMPARE(d.pages[6].lineText(1), QStringLiteral("Pagina: 007"));
    QCOMPARE(d.pages[6].lineText(2), QStringLiteral("7"));
    QCOMPARE(d.pages[999].lineText(1), QStringLiteral("Pagina: 1000"));
    QCOMPARE(d.pages[999].lineText(3), QStringLiteral("fim"));
}

QTEST_MAIN(TstReportFrame)
#include "tst_report_frame.moc"
