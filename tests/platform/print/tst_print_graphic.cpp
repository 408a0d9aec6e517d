// Drawn pages on a QPrinter: the graphic page helper, the bar code, and a
// text report on the graphic printer, all read back from PDF.

#include "report_layouts.h"

#include "platform/print/graphic_page.h"
#include "platform/print/text_painter.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ktrm::print;

namespace {

QPrinter *pdfPrinter(const QString &path)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

QString pdfToText(const QString &pdf, const QStringList &options = {QStringLiteral("-layout")})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Left edges, in points, of the words pdftotext finds on the first page.
QMultiMap<QString, double> wordLefts(const QString &pdf)
{
    const QString html = pdfToText(pdf, {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1")});
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QMultiMap<QString, double> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.insert(m.captured(2), m.captured(1).toDouble());
    }
    return out;
}

// Lengths of the dark and light runs along one pixel row.
QList<int> runsAlong(const QImage &image, int y)
{
    QList<int> runs;
    bool dark = qGray(image.pixel(0, y)) < 128;
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        if (d != dark) {
            runs << length;
            length = 0;
            dark = d;
        }
        ++length;
    }
    runs << length;
    return runs;
}

}  // namespace

class TstPrintGraphic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void barcodeOfTwelveDigits();
    void barcodeOfAPairByHand();
    void barcodeRefusesWhatItCannotCode();
    void barcodePaintsItsWidths();
    void graphicPagesReadBackFromPdf();
    void textReportOnTheGraphicPrinterKeepsItsColumns();
};

void TstPrintGraphic::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed");
}

void TstPrintGraphic::barcodeOfTwelveDigits()
{
    const QList<int> w = interleaved2of5(u"000000012345");
    QCOMPARE(w.size(), 4 + 12 * 5 + 3);
    QCOMPARE(w.mid(0, 4), (QList<int>{1, 1, 1, 1}));    // start: narrow bar, space, bar, space
    QCOMPARE(w.mid(w.size() - 3), (QList<int>{3, 1, 1}));  // stop: wide bar, narrow space, narrow bar
    // Every digit has two wide elements of five: 2 x 3 + 3 x 1 = 9 units.
    for (int digit = 0; digit < 12; ++digit) {
        const int pairStart = 4 + (digit / 2) * 10 + (digit % 2);
        int wide = 0, units = 0;
        for (int k = 0; k < 5; ++k) {
            const int e = w[pairStart + 2 * k];
            wide += e == 3;
            units += e;
        }
        QCOMPARE(wide, 2);
        QCOMPARE(units, 9);
    }
    int total = 0;
    for (int e : w)
        total += e;
    QCOMPARE(total, 117);  // 1.17 in at a narrow bar of 0.01 in
}

void TstPrintGraphic::barcodeOfAPairByHand()
{
    // "12": 1 = w n n n w in the bars, 2 = n w n n w in the spaces.
    QCOMPARE(interleaved2of5(u"12"),
             (QList<int>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1, 1}));
    // "90": 9 = n w n w n, 0 = n n w w n.
    QCOMPARE(interleaved2of5(u"90").mid(4, 10), (QList<int>{1, 1, 3, 1, 1, 3, 3, 3, 1, 1}));
    QCOMPARE(interleaved2of5(u"123"), interleaved2of5(u"0123"));  // odd count: a leading zero
}

void TstPrintGraphic::barcodeRefusesWhatItCannotCode()
{
    QVERIFY(interleaved2of5(u"12a4").isEmpty());
    QVERIFY(interleaved2of5(u"").isEmpty());
    QImage image(50, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVERIFY(!paintInterleaved2of5(painter, QPointF(0, 0), 10, u"12-34", 1));
}

void TstPrintGraphic::barcodePaintsItsWidths()
{
    const QString digits = QStringLiteral("000000012345");
    const int narrow = 2;
    QImage image(5 + 117 * narrow + 5, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QVERIFY(paintInterleaved2of5(painter, QPointF(5, 2), 16, digits, narrow));
    }
    QList<int> runs = runsAlong(image, 10);
    QCOMPARE(runs.takeFirst(), 5);  // quiet space before the start
    QCOMPARE(runs.takeLast(), 5);   // and after the stop
    QList<int> expected;
    for (int e : interleaved2of5(digits))
        expected << e * narrow;
    QCOMPARE(runs, expected);
    QCOMPARE(runsAlong(image, 0), QList<int>{image.width()});  // nothing above its top
}

void TstPrintGraphic::graphicPagesReadBackFromPdf()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fichas.pdf"));
    std::unique_ptr<QPrinter> printer(pdfPrinter(pdf));
    GraphicPages pages(*printer);
    QVERIFY(pages.begin());
    QFont bold(QStringLiteral("DejaVu Sans"), 8);
    bold.setBold(true);
    const double region = 0.3;
    for (int band = 0; band < 3; ++band) {
        const double top = region + band * 3.66;
        QVERIFY(pages.barcode(region + 5.77, top - 0.08 + 0.1, 0.46, u"000000012345"));
        pages.text(region + 5.77, top + 0.40, 0.38, QStringLiteral("FICHA"), bold);
        pages.text(region + 6.22, top + 0.40, 1.0, QStringLiteral("00000001234%1").arg(band), bold);
        pages.text(region + 0.95, top + 0.69, 2.80, QStringLiteral("METALURGICA AÇO FORTE LTDA"), bold);
    }
    // A text wider than its box is cut, not spilled over its neighbour.
    pages.text(region + 0.95, region + 1.18, 0.5, QStringLiteral("REFERENCIAMUITOCOMPRIDA"), bold);
    pages.newPage();
    pages.text(1, 1, 4, QStringLiteral("RELAÇÃO DE EMPRESAS"), bold);
    pages.line(1, 1.3, 7, 1.3);
    QVERIFY(pages.end());

    const QString text = pdfToText(pdf);
    const QStringList sheets = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].count(QStringLiteral("FICHA")), 3);
    QVERIFY(sheets[0].contains(QStringLiteral("000000012342")));
    QVERIFY(sheets[0].contains(QStringLiteral("METALURGICA AÇO FORTE LTDA")));
    QVERIFY(!sheets[0].contains(QStringLiteral("REFERENCIAMUITOCOMPRIDA")));
    QVERIFY(sheets[1].contains(QStringLiteral("RELAÇÃO DE EMPRESAS")));
}

void TstPrintGraphic::textReportOnTheGraphicPrinterKeepsItsColumns()
{
    layouts::Harness h;
    TextReport report(h.printing(), layouts::protocolSettings());
    layouts::protocol(report);
    report.newPage();
    report.write(1, 1, u"SEGUNDA");

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("protocolo.pdf"));
    std::unique_ptr<QPrinter> printer(pdfPrinter(pdf));
    PrintJob job;
    job.model = PrinterModel::Epson;
    const PortResult result = printOnPrinter(report.document(), job, *printer);
    QVERIFY2(result.ok, qPrintable(result.error));

    const QString text = pdfToText(pdf);
    QCOMPARE(text.split(u'\f', Qt::SkipEmptyParts).size(), 2);
    QVERIFY(text.contains(QStringLiteral("PROTOLOCO DE LIBERACAO DE CESTA")));
    QVERIFY(text.contains(QStringLiteral("Qtde Usários Ativos..: 120")));

    // At 17 cpi a column is 7/120 in = 4.2 pt: column 28 starts 27 columns
    // right of column 1, column 69 sixty-eight columns right.
    const auto words = wordLefts(pdf);
    QVERIFY2(words.contains(QStringLiteral("Data:")), qPrintable(QStringList(words.keys()).join(u' ')));
    const double origin = words.value(QStringLiteral("Data:"));
    QVERIFY(qAbs(words.value(QStringLiteral("PROTOLOCO")) - origin - 27 * 4.2) < 1.0);
    QVERIFY(qAbs(words.value(QStringLiteral("Pagina.:")) - origin - 68 * 4.2) < 1.0);
    QVERIFY(qAbs(words.value(QStringLiteral("001")) - origin - 77 * 4.2) < 1.0);
}

QTEST_MAIN(TstPrintGraphic)
#include "tst_print_graphic.moc"
