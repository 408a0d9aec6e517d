// The dot-matrix printer's bytes and the ways they leave the program.

#include "report_layouts.h"

#include "platform/print/escp.h"
#include "platform/print/raw_port.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ktrm::print;
using layouts::Harness;
// Pins down the exact bytes meant for a dot-matrix printer and the ways they leave the program.
// The encoder tests lay out a small report through document(), which takes the delivered pages
// from a capture, and compare encodeEscP with streams built by hand. The sending tests work in a
// temporary folder, with a shell script in place of lp or a plain file in place of the device, so
// no printer is needed. The last test joins both halves, from setup to the bytes in the device
// file. The metatypes let styleCommands_data carry styles and models in its columns.
Q_DECLARE_METATYPE(ktrm::print::TextStyle)
Q_DECLARE_METATYPE(ktrm::print::PrinterModel)

namespace {

// setup() is not called, so the report goes to the capture with the job it would propose. The
// harness is declared first because the report gets pointers into it and must be destroyed before
// it. If nothing was delivered, value(0) gives an empty document.
ReportDocument document(const ReportSettings &settings, const std::function<void(TextReport &)> &layout)
{
    Harness h;
    TextReport report(h.printing(), settings);
    layout(report);
    report.close();
    return h.destination.deliveries.value(0).document;
}

// Twenty-two lines give the form length byte 0x16 in the expected streams.
ReportSettings small(int pitch = 10)
{
    ReportSettings s;
    s.linesPerPage = 22;
    s.columns = 80;
    s.defaultPitch = pitch;
    return s;
}

PrintJob jobFor(PrinterModel model)
{
    PrintJob job;
    job.model = model;
    return job;
}

// Writes an executable script standing in for lp: it keeps its arguments,
// one a line, and its standard input, then exits with `status`.
QString fakeLp(const QTemporaryDir &dir, int status)
{
    const QString path = dir.filePath(QStringLiteral("lp"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // cat reads until its input ends, so the sender must close the pipe before the script can
    // exit. The refusal goes to standard output, and queueFailureIsReported still expects to find
    // it in the error.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "printf '%s\\n' \"$@\" > '%1/args'\n"
                                "cat > '%1/data'\n"
                                "[ %2 -eq 0 ] || echo 'lp: The printer or class does not exist.'\n"
                                "exit %2\n")
                     .arg(dir.path())
                     .arg(status)
                     .toUtf8());
    // Closing flushes the script, which must be complete and no longer open for writing when it is
    // run.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TstPrintEscp : public QObject {
    Q_OBJECT

private slots:
    void smallPageByteForByte();
    void styleCommands_data();
    void styleCommands();
    void pageRangeAndCopies();
    void transliteration();

    void queueGetsTheBytesAndAnArgumentList();
    void queueFailureIsReported();
    void deviceFile();
    void desktopRouteWithoutPreviewWritesTheDevice();
};

void TstPrintEscp::smallPageByteForByte()
{
    const ReportDocument d = document(small(), [](TextReport &r) {
        r.write(1, 1, u"AB");
        r.write(1, 5, u"Ção", Bold);
        r.write(2, 3, u"x", withPitch(17));
        r.write(2, 10, u"y");
        r.newPage();
        r.write(1, 1, u"Z");
    });
    QByteArray expected;
    expected += "\x1b@";             // initialise
    // The literal is split because a hex escape swallows the hex digits after it: unsplit, the 2
    // would join the 1b.
    expected += "\x1b" "2";          // 1/6 inch lines
    expected += "\x1b" "C\x16";      // form of 22 lines
    expected += "AB  ";
    expected += "\x1b" "E" "Cao";    // bold on, transliterated
    expected += "\r\n";
    expected += "\x1b" "F" "  ";     // bold off for the blanks before column 3
    expected += "\x0f" "x";          // condensed: 17 cpi
    // One condensed letter is 7/120 in wide, not 12/120, so the next column has to be set
    // explicitly. The length 4 keeps the zero high byte.
    expected += QByteArray("\x1b$\x12\x00", 4);     // back on the grid: column 4 is 36/120 in = 18/60
    expected += "\x12" "      y";    // condensed off
    expected += "\r\n\x0c";          // end of page 1
    expected += "Z\r\n\x0c";
    QCOMPARE(encodeEscP(d, jobFor(PrinterModel::Epson)), expected);
}

void TstPrintEscp::styleCommands_data()
{
    QTest::addColumn<TextStyle>("style");
    QTest::addColumn<PrinterModel>("model");
    QTest::addColumn<QByteArray>("before");  // commands ahead of the letter
    QTest::addColumn<QByteArray>("after");   // commands ahead of the next plain letter

    const auto epson = PrinterModel::Epson;
    // Arrays with a zero byte state their length, or the command's argument would be cut off.
    QTest::newRow("pitch 5") << withPitch(5) << epson << QByteArray("\x1bW\x01") << QByteArray("\x1bW\x00", 3);
    QTest::newRow("pitch 12") << withPitch(12) << epson << QByteArray("\x1bM") << QByteArray("\x1bP");
    QTest::newRow("pitch 17") << withPitch(17) << epson << QByteArray("\x0f") << QByteArray("\x12");
    QTest::newRow("pitch 20 falls back to 17 on Epson") << withPitch(20) << epson << QByteArray("\x0f") << QByteArray("\x12");
    // Twenty cpi is the 12-cpi command plus condensed, so both have to be undone.
    QTest::newRow("pitch 20 on the 20-cpi model") << withPitch(20) << PrinterModel::Epson20Cpi
                                                  << QByteArray("\x1bM\x0f") << QByteArray("\x1bP\x12");
    QTest::newRow("expanded") << Expanded << epson << QByteArray("\x1bW\x01") << QByteArray("\x1bW\x00", 3);
    QTest::newRow("bold expanded") << BoldExpanded << epson << QByteArray("\x1bW\x01\x1b" "E")
                                   << QByteArray("\x1bW\x00\x1b" "F", 5);
}

void TstPrintEscp::styleCommands()
{
    QFETCH(TextStyle, style);
    QFETCH(PrinterModel, model);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // The plain letter starts a new line at column 1, so it needs no repositioning and only the
    // cancelling commands precede it.
    const ReportDocument d = document(small(), [&](TextReport &r) {
        r.write(1, 1, u"a", style);
        r.write(2, 1, u"b");
    });
    const QByteArray header = "\x1b@\x1b" "2\x1b" "C\x16";
    QCOMPARE(encodeEscP(d, jobFor(model)), header + before + "a\r\n" + after + "b\r\n\x0c");
}

// The range includes both ends, and each copy is a full stream with its own initialisation.
void TstPrintEscp::pageRangeAndCopies()
{
    const ReportDocument d = document(small(), [](TextReport &r) {
        r.write(1, 1, u"one");
        r.newPage();
        r.write(1, 1, u"two");
        r.newPage();
        r.write(1, 1, u"three");
    });
    PrintJob job = jobFor(PrinterModel::Epson);
    job.firstPage = 2;
    job.lastPage = 2;
    job.copies = 2;
    const QByteArray one = QByteArray("\x1b@\x1b" "2\x1b" "C\x16") + "two\r\n\x0c";
    QCOMPARE(encodeEscP(d, job), one + one);
}

void TstPrintEscp::transliteration()
{
    QCOMPARE(printerText(u"ÁÉÍÓÚ àèìòù âêô ãõ ç Ç ü ñ nº 1ª €", true),
             QByteArray("AEIOU aeiou aeo ao c C u n no 1a ?"));
    QCOMPARE(printerText(u"Ação €", false), QByteArray("A\xe7\xe3o ?"));
}

void TstPrintEscp::queueGetsTheBytesAndAnArgumentList()
{
    QTemporaryDir dir;
    const QString lp = fakeLp(dir, 0);
    // Quotes, blanks and a dollar sign reach lp as they are: no shell between.
    const QString title = QStringLiteral("Relatório 'de' $HOME; rm -rf x");
    const QByteArray bytes("\x1b@hello\r\n\x0c", 10);
    const PortResult result = sendToQueue(bytes, QStringLiteral("matricial"), title, lp);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("args")))),
             QStringLiteral("-d\nmatricial\n-o\nraw\n-t\n") + title + u'\n');
    QCOMPARE(readAll(dir.filePath(QStringLiteral("data"))), bytes);
}

void TstPrintEscp::queueFailureIsReported()
{
    QTemporaryDir dir;
    const PortResult refused = sendToQueue("x", QStringLiteral("nada"), {}, fakeLp(dir, 1));
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains(QStringLiteral("does not exist")), qPrintable(refused.error));

    // This script exits with 0 and replaces the refusing one, so only the blank queue name can
    // cause the failure.
    QVERIFY(!sendToQueue("x", QStringLiteral("  "), {}, fakeLp(dir, 0)).ok);
    QVERIFY(!sendToQueue("x", QStringLiteral("q"), {}, dir.filePath(QStringLiteral("missing"))).ok);
}

// Truncating the file would leave only "def" after the second job. A missing folder and an empty
// path are reported as failures.
void TstPrintEscp::deviceFile()
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    QVERIFY(writeToDevice("\x1b@abc", device, {}).ok);
    QCOMPARE(readAll(device), QByteArray("\x1b@abc"));
    QVERIFY(writeToDevice("def", device, {}).ok);   // a second job follows the first
    QCOMPARE(readAll(device), QByteArray("\x1b@abcdef"));
    QVERIFY(!writeToDevice("x", dir.filePath(QStringLiteral("no/such/lp0")), {}).ok);
    QVERIFY(!writeToDevice("x", QString(), {}).ok);
}

void TstPrintEscp::desktopRouteWithoutPreviewWritesTheDevice()
{
    QTemporaryDir dir;
    PrinterSettings installed;
    installed.kind = PrinterKind::Device;
    installed.device = dir.filePath(QStringLiteral("lp0"));
    ScriptedPrintSetup setup;
    setup.confirmNext();
    DesktopDestination desktop({});
    TextReport report(Printing{installed, &setup, &desktop}, layouts::receiptSettings());
    QVERIFY(report.setup());
    layouts::receipt(report);
    QVERIFY(report.close());
    QCOMPARE(readAll(installed.device), encodeEscP(report.document(), report.job()));
    // The comparison above has the same encoder on both sides; this literal shows that the text
    // itself arrived, without its accents.
    QVERIFY(readAll(installed.device).contains("JOAO DA CONCEICAO"));
}

QTEST_MAIN(TstPrintEscp)
#include "tst_print_escp.moc"
