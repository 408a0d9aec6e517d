// The text report: masks, the page model, golden pages of a few layouts,
// the setup dialog's cancel, the text file, the settings and the preview.

#include "report_layouts.h"

#include "platform/print/escp.h"
#include "platform/print/preview_window.h"
#include "platform/print/text_painter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QApplication>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace ktrm::print;
using layouts::Harness;
using Layout = std::function<void(TextReport &)>;
// Checks the text report from number masks and page cells up to the setup dialog, the saved text
// file, the stored settings and the preview. Page tests pass a layout to written(), which confirms
// a scripted setup, runs the layout and hands back the document that reached the capturing
// destination; the assertions then read lines, cells and style runs from it. Whole layouts are
// compared with stored text pages instead. The dialog tests queue their answers before opening the
// dialog, since confirm() blocks until it closes. The metatypes let goldenPages_data carry
// settings and layout functions in its columns.
Q_DECLARE_METATYPE(ktrm::print::ReportSettings)
Q_DECLARE_METATYPE(Layout)

namespace {

// Compares with golden/<name>.txt, or rewrites it under KTRM_UPDATE_GOLDEN.
void compareGolden(const QString &actual, const QString &name)
{
    // The folder macro must expand to a string literal, since it is joined to the file pattern at
    // compile time.
    const QString path = QStringLiteral(KTRM_PRINT_GOLDEN_DIR "/%1.txt").arg(name);
    QFile file(path);
    // In this mode nothing is compared: whatever the layouts produce now becomes the new
    // reference, and the test passes.
    if (qEnvironmentVariableIsSet("KTRM_UPDATE_GOLDEN")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(actual.toUtf8());
        qWarning("golden %s rewritten", qPrintable(path));
        return;
    }
    // A failed check returns from this helper only; Qt Test records the failure and the calling
    // test carries on.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList got = actual.split(u'\n');
    // Going line by line names the first line that differs; the count check afterwards catches
    // missing or extra lines at the end. Both texts are filled in by a single arg call, so a
    // percent sign inside a page cannot be taken for a place marker.
    for (qsizetype i = 0; i < qMin(expected.size(), got.size()); ++i)
        QVERIFY2(got[i] == expected[i],
                 qPrintable(QStringLiteral("%1 line %2\n got: %3\nwant: %4").arg(name).arg(i + 1).arg(got[i], expected[i])));
    QCOMPARE(got.size(), expected.size());
}

// Returns the document as delivered, not the report's own, so close() and the delivery are
// exercised too. The confirmation has to be queued before setup() asks for it. A refused setup
// gives a document without pages, which goldenPages checks for before comparing.
ReportDocument written(const ReportSettings &settings, const std::function<void(TextReport &)> &layout)
{
    Harness h;
    h.setup.confirmNext();
    TextReport report(h.printing(), settings);
    if (!report.setup())
        return {};
    layout(report);
    report.close();
    return h.destination.deliveries.value(0).document;
}

// Model, preview and pitch stay unset, so tests built on this also show the defaults: the pitch
// comes out as 10, and proposedJob falls back to the installation's model and preview.
ReportSettings small(int lines = 10, int columns = 20)
{
    ReportSettings s;
    s.linesPerPage = lines;
    s.columns = columns;
    s.numbers = layouts::brazil();
    return s;
}

}  // namespace

// Qt Test pairs each _data slot with the test of the same name and runs that test once per row.
// Each test builds its own harness, folder and reports, so none depends on another having run.
class TstPrintText : public QObject {
    Q_OBJECT

private slots:
    void masks_data();
    void masks();
    void maskSeparatorsFollowTheFormat();

    void goldenPages_data();
    void goldenPages();

    void laterWritesOverwriteAndTextIsCut();
    void stylesFollowTheLastWriteOfEachCell();
    void positionsBeforeLineOrColumnOneAreIgnored();
    void writeRightEndsAtItsColumn();
    void writingPastThePageLengthLengthensThatPage();

    void cancelledSetupPrintsNothing();
    void setupDecidesTheJob();
    void closeWithoutSetupStillPrints();
    void qtSetupDialogConfirmsOrCancels();
    void qtSetupRemembersEachReportAndEnterPrints();

    void textFileHoldsFullPages();
    void printerSettingsRoundTrip();

    void previewPagesAndZoom();
    void paintedCharactersStayInTheirCells();
};

// A "#" place stays blank when there is no digit for it, while a "0" place is always filled. The
// mask's length is a minimum width: short results are padded on the left, long ones grow past it.
// Values are written as 0.0 or 7.0 because a row's types must match its columns exactly, and an
// int is refused for a double column.
void TstPrintText::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("### of 0 prints nothing") << "###" << 0.0 << "   ";
    QTest::newRow("### of 7") << "###" << 7.0 << "  7";
    QTest::newRow("##0 of 0") << "##0" << 0.0 << "  0";
    // 2.5 tells the two rounding rules apart: half to even would give 2.
    QTest::newRow("##0 rounds half away") << "##0" << 2.5 << "  3";
    // The minus sign takes one of the three places, so a single blank is left before it.
    QTest::newRow("##0 negative") << "##0" << -7.0 << " -7";
    QTest::newRow("####0") << "####0" << 42.0 << "   42";
    QTest::newRow("wider than the mask is not cut") << "####0" << 123456.0 << "123456";
    QTest::newRow("000 pads with zeros") << "000" << 7.0 << "007";
    QTest::newRow("000 grows past 999") << "000" << 1000.0 << "1000";
    QTest::newRow("######0") << "######0" << 1234.0 << "   1234";
    QTest::newRow("%8.3f") << "%8.3f" << 3.14159 << "   3,142";
    // The value rounds to zero at three decimals, and the sign is dropped with it, so no "-0,000"
    // is printed.
    QTest::newRow("%8.3f of a tiny negative") << "%8.3f" << -0.0004 << "   0,000";
    QTest::newRow("%8.3f negative") << "%8.3f" << -12.5 << " -12,500";
    QTest::newRow("%8.3f wider") << "%8.3f" << 12345.6789 << "12345,679";
    QTest::newRow("%2d") << "%2d" << 5.0 << " 5";
    // In the mask the comma means grouping and the point means decimals, whatever the output uses.
    // The mask asks for 8 characters; 1.234.567,89 takes 12 and keeps all its groups.
    QTest::newRow("grouped with decimals") << "#,##0.00" << 1234567.891 << "1.234.567,89";
    // Six digits fill two groups exactly, the case where a stray separator could appear in front.
    QTest::newRow("grouped, whole groups") << "#,##0.00" << 123456.0 << "123.456,00";
    QTest::newRow("grouped below a thousand") << "#,##0.00" << 0.5 << "    0,50";
    // Neither side has a "0", so the leading zero and the second decimal both vanish: ",5" is
    // padded to the mask's four characters.
    QTest::newRow("optional decimals") << "#.##" << 0.5 << "  ,5";
    QTest::newRow("literal prefix") << "R$ #,##0.00" << 1234.5 << "R$ 1.234,50";
}

void TstPrintText::masks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(value, mask, layouts::brazil()), expected);
}

// The masks are the same as in the Brazilian rows; only the NumberFormat decides which characters
// come out, for the "%" form as well.
void TstPrintText::maskSeparatorsFollowTheFormat()
{
    const NumberFormat us{QStringLiteral("."), QStringLiteral(",")};
    QCOMPARE(formatNumber(1234.5, u"#,##0.00", us), QStringLiteral("1,234.50"));
    QCOMPARE(formatNumber(3.14159, u"%8.3f", us), QStringLiteral("   3.142"));
}

void TstPrintText::goldenPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReportSettings>("settings");
    QTest::addColumn<Layout>("layout");

    // Layout(...) is spelled out because the column holds a std::function, and a bare function
    // pointer or lambda would not match its type.
    QTest::newRow("protocol") << "protocol" << layouts::protocolSettings()
                              << Layout(layouts::protocol);
    QTest::newRow("receipt") << "receipt" << layouts::receiptSettings()
                             << Layout(layouts::receipt);
    QTest::newRow("occurrences over two pages")
        << "occurrences" << layouts::occurrenceSettings()
        << Layout([](TextReport &r) { layouts::occurrences(r, 60); });
}

void TstPrintText::goldenPages()
{
    QFETCH(QString, name);
    QFETCH(ReportSettings, settings);
    QFETCH(Layout, layout);
    const ReportDocument document = written(settings, layout);
    QVERIFY(!document.pages.isEmpty());
    compareGolden(goldenText(document), name);
}

void TstPrintText::laterWritesOverwriteAndTextIsCut()
{
    const ReportDocument d = written(small(5, 10), [](TextReport &r) {
        r.write(1, 1, u"AAAAAAAAAA");
        r.write(1, 3, u"bb", Bold);
        r.write(2, 8, u"123456");      // only 123 fits
        r.write(3, 11, u"gone");       // starts past the last column
        r.write(4, 1, u"tab\there");   // control characters print as blanks
    });
    const TextPage &page = d.pages.at(0);
    QCOMPARE(page.lineText(1), QStringLiteral("AAbbAAAAAA"));
    QVERIFY(page.cell(1, 3).style.bold);
    QVERIFY(!page.cell(1, 5).style.bold);
    QCOMPARE(page.lineText(2), QStringLiteral("       123"));
    QCOMPARE(page.lineText(3), QString());
    QCOMPARE(page.lineText(4), QStringLiteral("tab here"));
    QCOMPARE(page.cell(1, 3).style.pitch, 10);  // the default pitch filled in
}

void TstPrintText::stylesFollowTheLastWriteOfEachCell()
{
    const ReportDocument d = written(small(5, 20), [](TextReport &r) {
        r.write(1, 1, u"aaaaaaaaaa", Bold);
        r.write(1, 4, u"pp");                // splits the bold run
        r.write(1, 9, u"EEEEEE", Expanded);  // covers its end, runs past it
        r.write(1, 2, u"bbbbbb", Bold);      // joins the first run, covers "pp"
        r.write(2, 5, u"x", Bold);           // blanks before it stay plain
        r.write(3, 1, u"kept  ", Bold);      // trailing blanks are no run
    });
    const TextPage &page = d.pages.at(0);
    QCOMPARE(page.lineText(1), QStringLiteral("abbbbbbaEEEEEE"));
    const QList<TextRun> runs = page.runs(1);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].text, QStringLiteral("abbbbbba"));
    QVERIFY(runs[0].style.bold);
    QCOMPARE(runs[1].column, 9);
    QVERIFY(runs[1].style.expanded && !runs[1].style.bold);
    const QList<TextRun> second = page.runs(2);
    QCOMPARE(second.size(), 2);
    // The blanks in front of a later text form a plain run of their own, so their style is not
    // taken from the text after them.
    QCOMPARE(second[0].text, QStringLiteral("    "));
    QVERIFY(!second[0].style.bold);
    QCOMPARE(second[1].column, 5);
    QCOMPARE(page.runs(3).size(), 1);
    QCOMPARE(page.runs(3)[0].text, QStringLiteral("kept"));
    QVERIFY(!page.cell(1, 15).style.expanded);  // never written: the blank style
    QCOMPARE(page.cell(4, 1).ch, QChar(u' '));
}

// ignoreMessage must come before the writes, and it also fails the test if a warning never
// arrives. An empty report still has one page, whose last used line is 0.
void TstPrintText::positionsBeforeLineOrColumnOneAreIgnored()
{
    QTest::ignoreMessage(QtWarningMsg, "print: text at line 0, column 1 ignored");
    QTest::ignoreMessage(QtWarningMsg, "print: text at line 1, column 0 ignored");
    const ReportDocument d = written(small(), [](TextReport &r) {
        r.write(0, 1, u"x");
        r.write(1, 0, u"y");
    });
    QCOMPARE(d.pages.at(0).lastUsedLine(), 0);
}

// The column given to writeRight is where the text ends: "42" at 17 fills columns 16 and 17.
// "12345" ending at 3 would start at column -1, so its first two characters are lost. writeNumber
// instead starts at its column: "  7" from column 5 puts the digit in column 7.
void TstPrintText::writeRightEndsAtItsColumn()
{
    const ReportDocument d = written(small(), [](TextReport &r) {
        r.writeRight(1, 17, u"42");
        r.writeRight(2, 3, u"12345");  // what falls left of column 1 is lost
        r.writeNumber(3, 5, 7, u"##0");
    });
    const TextPage &page = d.pages.at(0);
    QCOMPARE(page.lineText(1), QStringLiteral("               42"));
    QCOMPARE(page.lineText(2), QStringLiteral("345"));
    QCOMPARE(page.lineText(3), QStringLiteral("      7"));
}

// The extra lines belong to the page that was written past its end; the next page starts again at
// the 10 lines of the settings.
void TstPrintText::writingPastThePageLengthLengthensThatPage()
{
    const ReportDocument d = written(small(10), [](TextReport &r) {
        r.write(12, 1, u"foot");
        r.newPage();
        r.write(1, 1, u"next");
    });
    QCOMPARE(d.pages.size(), 2);
    QCOMPARE(d.pages[0].lineCount(), 12);
    QCOMPARE(d.pages[0].lineText(12), QStringLiteral("foot"));
    QCOMPARE(d.pages[1].lineCount(), 10);
}

// Cancelling is remembered by the report: later writes do no harm, close() returns false, and the
// destination is never called.
void TstPrintText::cancelledSetupPrintsNothing()
{
    QTemporaryDir dir;
    Harness h;
    h.setup.cancelNext();
    TextReport report(h.printing(), layouts::protocolSettings());
    QVERIFY(!report.setup());
    QVERIFY(report.cancelled());
    layouts::protocol(report);  // a careless caller goes on writing
    QVERIFY(!report.close());
    QVERIFY(h.destination.deliveries.isEmpty());
    QCOMPARE(h.setup.titlesShown, QStringList{QStringLiteral("Protocolo de Liberação de Cesta")});

    // The desktop route with a device printer leaves no file either.
    ScriptedPrintSetup setup;
    setup.cancelNext();
    DesktopDestination desktop({});
    PrinterSettings device;
    device.kind = PrinterKind::Device;
    device.device = dir.filePath(QStringLiteral("lp0"));
    // The preview is off here and in receiptSettings, so a confirmed report would write the device
    // file at once; its absence therefore shows the effect of the cancel.
    device.preview = false;
    TextReport onDevice(Printing{device, &setup, &desktop}, layouts::receiptSettings());
    QVERIFY(!onDevice.setup());
    layouts::receipt(onDevice);
    QVERIFY(!onDevice.close());
    QVERIFY(!QFile::exists(device.device));
}

// Three sources meet in the job: the installation gives the printer, the report overrides model
// and preview where it sets them, and the operator's changes in the dialog come last. The
// installation and the report disagree on both model and preview, so each assertion shows which
// one won.
void TstPrintText::setupDecidesTheJob()
{
    Harness h;
    h.installed.kind = PrinterKind::Queue;
    h.installed.queue = QStringLiteral("matricial");
    h.installed.model = PrinterModel::Epson;
    h.installed.preview = false;
    h.setup.confirmNext([](PrintJob &job) { job.preview = false; job.copies = 2; });

    TextReport report(h.printing(), layouts::occurrenceSettings());
    QVERIFY(report.setup());
    // The report's own model and preview are what the dialog proposes.
    QCOMPARE(h.setup.jobsShown.at(0).model, PrinterModel::Epson20Cpi);
    QVERIFY(h.setup.jobsShown.at(0).preview);
    QCOMPARE(h.setup.jobsShown.at(0).printer.queue, QStringLiteral("matricial"));
    report.write(1, 1, u"x");
    QVERIFY(report.close());
    QVERIFY(!report.close());  // a second close sends nothing more
    QCOMPARE(h.destination.deliveries.size(), 1);
    const PrintJob job = h.destination.deliveries[0].job;
    QVERIFY(!job.preview);
    QCOMPARE(job.copies, 2);
    QCOMPARE(job.model, PrinterModel::Epson20Cpi);

    // A report that leaves model and preview unset takes the installation's.
    ReportSettings unset = small();
    QCOMPARE(proposedJob(unset, h.installed).model, PrinterModel::Epson);
    QVERIFY(!proposedJob(unset, h.installed).preview);
}

// The dialog is optional: without setup() the report is delivered all the same, and no title is
// ever shown.
void TstPrintText::closeWithoutSetupStillPrints()
{
    Harness h;
    TextReport report(h.printing(), small());
    report.write(1, 1, u"x");
    QVERIFY(report.close());
    QCOMPARE(h.destination.deliveries.size(), 1);
    QVERIFY(h.setup.titlesShown.isEmpty());
}

// The printer's own model and preview contradict those of the job, so a dialog that showed the
// wrong pair would change the job and fail the final comparison.
void TstPrintText::qtSetupDialogConfirmsOrCancels()
{
    PrintJob proposed;
    proposed.printer.kind = PrinterKind::Device;
    proposed.printer.device = QStringLiteral("/dev/usb/lp0");
    proposed.printer.model = PrinterModel::Epson;
    proposed.printer.preview = true;
    proposed.model = PrinterModel::Epson20Cpi;
    proposed.preview = false;

    // Answers the dialog once it is up: `accept` after setting two copies, or cancel.
    auto answer = [](bool accept) {
        // The timer is queued before confirm() and fires inside the dialog's own event loop, the
        // only moment when a modal dialog can be reached.
        QTimer::singleShot(0, [accept] {
            auto *dialog = qobject_cast<PrintSetupDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Relatório"));
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->findChild<QSpinBox *>(QStringLiteral("SpinBox_Copias"))->setValue(2);
            dialog->accept();
        });
    };

    QtPrintSetup setup;
    PrintJob job = proposed;
    answer(false);
    QVERIFY(!setup.confirm(QStringLiteral("Relatório"), job));
    // Cancelling must leave the caller's job untouched, which also lets the same variable be used
    // for the next round.
    QCOMPARE(job, proposed);

    answer(true);
    QVERIFY(setup.confirm(QStringLiteral("Relatório"), job));
    PrintJob expected = proposed;
    expected.copies = 2;
    QCOMPARE(job, expected);  // the report's model and preview shown and kept
}

// Keys on the dialog once it is up: the focus must be on OK.
static void whenSetupShows(std::function<void(PrintSetupDialog *)> keys)
{
    // The keys are captured by value because the timer fires after this function has returned.
    QTimer::singleShot(0, [keys] {
        auto *dialog = qobject_cast<PrintSetupDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Focus can arrive a little after the dialog opens, so it is waited for; sending keys
        // earlier would lose them.
        QTRY_VERIFY(QApplication::focusWidget());
        auto *ok = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        keys(dialog);
    });
}

// Choices are remembered under the report's title and override the proposal the next time that
// title is shown. Each round starts again from the same graphic, previewed job, so a device
// printer in the second round can only come from what was remembered.
void TstPrintText::qtSetupRemembersEachReportAndEnterPrints()
{
    QTemporaryDir dir;
    // A settings file in the temporary folder keeps the test away from the user's own settings.
    QSettings ini(dir.filePath(QStringLiteral("KTRM.Ini")), QSettings::IniFormat);
    QtPrintSetup setup(nullptr, &ini);
    PrintJob proposed;   // graphic printer, preview
    proposed.preview = true;

    // First print: the operator picks the device and leaves the preview.
    PrintJob job = proposed;
    whenSetupShows([](PrintSetupDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("ComboBox_Destino"))->setCurrentIndex(1);
        dialog->findChild<QLineEdit *>(QStringLiteral("Edit_Dispositivo"))->setText(QStringLiteral("/dev/usb/lp1"));
        dialog->findChild<QCheckBox *>(QStringLiteral("CheckBox_Visualizar"))->setChecked(false);
        // Enter goes to the focused widget, so focus is put back on OK after the fields are filled
        // in.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(setup.confirm(QStringLiteral("Relação de Entrega"), job));
    QCOMPARE(job.printer.kind, PrinterKind::Device);

    // Next print of that report: Enter alone prints as last time.
    job = proposed;
    whenSetupShows([](PrintSetupDialog *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QVERIFY(setup.confirm(QStringLiteral("Relação de Entrega"), job));
    QCOMPARE(job.printer.kind, PrinterKind::Device);
    QCOMPARE(job.printer.device, QStringLiteral("/dev/usb/lp1"));
    QCOMPARE(job.preview, false);

    // Another report keeps its own (none yet); Alt+C cancels.
    job = proposed;
    whenSetupShows([](PrintSetupDialog *dialog) {
        // Index 2 is the graphic printer of the proposal; index 1, picked for the other report,
        // has not leaked into this one.
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("ComboBox_Destino"))->currentIndex(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    });
    QVERIFY(!setup.confirm(QStringLiteral("Resumo Geral"), job));
    QCOMPARE(job, proposed);
}

void TstPrintText::textFileHoldsFullPages()
{
    QTemporaryDir dir;
    Harness h;
    ReportSettings s = small(22, 40);
    TextReport report(h.printing(), s);
    report.write(3, 5, u"Relação Geral", Bold);
    report.newPage();
    report.write(24, 1, u"past the form");
    const QString path = dir.filePath(QStringLiteral("ResumoGeral.txt"));
    QVERIFY(report.saveAsText(path, {}).ok);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 22 + 24 + 1);  // the split leaves an empty tail
    QCOMPARE(lines[2], QByteArray("    Relacao Geral\r"));
    QCOMPARE(lines[21 + 24], QByteArray("past the form\r"));
    QCOMPARE(lines[0], QByteArray("\r"));

    // Without transliteration the accents stay, in Latin-1.
    s.transliterate = false;
    TextReport latin(h.printing(), s);
    latin.write(1, 1, u"Ação");
    // Written to the same path, and the new text stands at the start, so saving replaces the old
    // file instead of appending to it.
    QVERIFY(latin.saveAsText(path, {}).ok);
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY(again.readAll().startsWith(QByteArray("A\xe7\xe3o\r\n")));

    QVERIFY(!report.saveAsText(dir.filePath(QStringLiteral("no/such/folder/x.txt")), {}).ok);
}

// Each QSettings sits in its own scope so that its destructor writes the file before the next one
// reads it.
void TstPrintText::printerSettingsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ktrm.ini"));
    {
        QSettings empty(path, QSettings::IniFormat);
        const PrinterSettings defaults = PrinterSettings::load(empty);
        QCOMPARE(defaults, PrinterSettings{});
        QVERIFY(defaults.preview);
    }
    PrinterSettings p;
    p.kind = PrinterKind::Device;
    p.queue = QStringLiteral("matricial");
    p.device = QStringLiteral("/dev/usb/lp0");
    p.model = PrinterModel::Epson20Cpi;
    p.preview = false;
    {
        QSettings settings(path, QSettings::IniFormat);
        p.save(settings);
    }
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(PrinterSettings::load(settings), p);
    // Checks the key by name: a round trip alone would still pass if save and load were renamed
    // together, and existing settings files would then no longer be read.
    QCOMPARE(settings.value(QStringLiteral("Impressora/Dispositivo")).toString(),
             QStringLiteral("/dev/usb/lp0"));
}

// Widgets are looked up by object name, so renaming one in the window breaks these lookups. 120
// rows fill two pages of 56 and leave 8 for the third.
void TstPrintText::previewPagesAndZoom()
{
    const ReportDocument d = written(layouts::occurrenceSettings(),
                                     [](TextReport &r) { layouts::occurrences(r, 120); });
    QCOMPARE(d.pages.size(), 3);
    PreviewWindow preview(d, PrinterModel::Epson20Cpi, {});
    int printed = 0;
    preview.onPrint = [&] { ++printed; };
    preview.show();

    auto button = [&](const char *name) { return preview.findChild<QToolButton *>(QLatin1String(name)); };
    auto label = preview.findChild<QLabel *>(QStringLiteral("Label_Pagina"));
    QCOMPARE(label->text(), QStringLiteral("Página 1 de 3"));
    QVERIFY(!button("ToolButton_Anterior")->isEnabled());
    button("ToolButton_Proxima")->click();
    QCOMPARE(preview.currentPage(), 2);
    button("ToolButton_Ultima")->click();
    QCOMPARE(label->text(), QStringLiteral("Página 3 de 3"));
    QVERIFY(!button("ToolButton_Proxima")->isEnabled());
    // A number past the end leaves the preview on its last page.
    preview.showPage(99);
    QCOMPARE(preview.currentPage(), 3);

    preview.setZoom(1.0);
    const QSize normal = preview.pageViewSize();
    preview.setZoom(2.0);
    const QSize doubled = preview.pageViewSize();
    // The margin of 30 pixels allows for rounding and for any part of the view that does not grow
    // with the zoom.
    QVERIFY2(qAbs(doubled.width() - 2 * normal.width()) < 30,
             qPrintable(QStringLiteral("%1 vs %2").arg(doubled.width()).arg(normal.width())));
    QVERIFY(!preview.grab().isNull());

    auto *print = preview.findChild<QPushButton *>(QStringLiteral("Button_Imprimir"));
    print->click();
    QCOMPARE(printed, 1);
    QVERIFY(!preview.isVisible());
    QCOMPARE(preview.result(), int(QDialog::Accepted));
    // The window has closed as accepted by now; another click must not print a second time.
    print->click();
    QCOMPARE(printed, 1);
}

void TstPrintText::paintedCharactersStayInTheirCells()
{
    // At 120 dpi a 10-cpi cell is 12 pixels wide and a 6-lpi line 20 high.
    const ReportDocument d = written(small(4, 20), [](TextReport &r) {
        r.write(2, 10, u"X");
        // The model keeps one cell per character, but double width doubles the space on paper: the
        // second W covers pixels 24 to 47.
        r.write(4, 1, u"WW", Expanded);
    });
    // Twenty columns of 12 pixels and four lines of 20 give exactly 240 by 80.
    QImage image(240, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        paintTextPage(painter, d.pages[0], d.settings, PrinterModel::Epson, QPointF(0, 0), 120);
    }
    auto inkIn = [&](QRect r) {
        // QRect's bottom() and right() are the last pixels inside it, so the loops include them.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    QVERIFY(inkIn(QRect(108, 20, 12, 20)));                      // line 2, column 10
    // Column 10 starts at 9 x 12 = 108. One pixel on each side of the cell is left out, so a
    // softened edge does not count as spilling over.
    QVERIFY(!inkIn(QRect(0, 0, 107, 40)));                       // nothing left of it
    QVERIFY(!inkIn(QRect(121, 0, 119, 40)));                     // nor right of it
    // Looks at the right half of the second W, where text at normal width, ending at pixel 24,
    // would leave no ink.
    QVERIFY(inkIn(QRect(36, 60, 12, 20)));                       // double width: the second W
    QVERIFY(!inkIn(QRect(50, 60, 190, 20)));                     // ends by column 4
}

// The dialogs and the preview are widgets, so the guiless variant of this macro would not do.
QTEST_MAIN(TstPrintText)
#include "tst_print_text.moc"
