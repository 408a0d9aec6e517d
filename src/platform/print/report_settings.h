#pragma once
// Settings of a text report, of the installation's printer, and of one print
// job as the setup dialog leaves them.

#include "platform/print/number_mask.h"
#include "platform/print/text_style.h"

#include <QString>
#include <optional>

class QSettings;

namespace ktrm::print {

// Set by each print before it opens its report.
struct ReportSettings {
    QString title;               // caption of the setup dialog and the preview
    int linesPerPage = 66;       // 66, 33, 25 or 22
    int linesPerInch = 6;        // 6 or 8
    int columns = 80;            // 80 to 158
    int defaultPitch = 10;       // pitch of writes without one of their own
    TextStyle defaultStyle;      // style of writes without one
    bool transliterate = true;   // accented letters printed as their plain letter
    std::optional<PrinterModel> model;  // unset: the installation's model
    std::optional<bool> preview;        // unset: the installation's default
    NumberFormat numbers = NumberFormat::fromLocale(QLocale());

    // The default style with its pitch filled in.
    TextStyle resolvedDefaultStyle() const;
    // `style` with a pitch of 0 replaced by the default pitch.
    TextStyle resolve(TextStyle style) const;
};

// Where the dot-matrix prints of this workstation go.
enum class PrinterKind {
    Queue,    // raw bytes to a CUPS queue through lp
    Device,   // raw bytes written to a device file
    Graphic,  // pages drawn on a system printer through QPrinter
};

// The installation's printer, kept in the settings group "Impressora".
struct PrinterSettings {
    PrinterKind kind = PrinterKind::Graphic;
    QString queue;               // CUPS queue for PrinterKind::Queue
    QString device;              // e.g. /dev/usb/lp0 for PrinterKind::Device
    QString graphicPrinter;      // system printer name; empty: the default one
    PrinterModel model = PrinterModel::Epson;
    bool preview = true;

    // Kept in the group `grupo` of the installation's settings.
    static PrinterSettings load(QSettings &settings, const QString &grupo = QStringLiteral("Impressora"));
    void save(QSettings &settings, const QString &grupo = QStringLiteral("Impressora")) const;
    bool operator==(const PrinterSettings &) const = default;
};

// One print run as confirmed in the setup dialog.
struct PrintJob {
    PrinterSettings printer;
    PrinterModel model = PrinterModel::Epson;
    bool preview = false;
    int copies = 1;
    int firstPage = 1;
    int lastPage = 9999;

    bool operator==(const PrintJob &) const = default;
};

// The job a report proposes before the operator changes anything.
PrintJob proposedJob(const ReportSettings &report, const PrinterSettings &installed);

QString modelName(PrinterModel model);
QString kindName(PrinterKind kind);

}  // namespace ktrm::print
