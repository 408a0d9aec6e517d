#pragma once
// A dot-matrix text report: one per print run. The print opens it with its
// settings, shows the setup dialog, composes its pages by line and column,
// and closes it, which shows the preview or prints.
//
//     TextReport report(printing, settings);
//     if (!report.setup())
//         return;                       // cancelled: nothing printed, nothing marked
//     report.write(1, 1, "Data: " + hoje);
//     report.write(2, 65, "RELATORIO", Bold);
//     report.writeNumber(4, 156, report.pageNumber(), u"###", Bold);
//     report.newPage();
//     ...
//     report.close();

#include "platform/print/print_setup.h"
#include "platform/print/raw_port.h"
#include "platform/print/report_destination.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_page.h"

#include <QString>
#include <QStringView>

namespace ktrm::print {

class GraphicPrinting;

// What a report needs from the workstation: the installation's printer, the
// setup dialog and where closed reports go, and the printer of drawn
// documents (laser sheets). The session hands one out.
struct Printing {
    PrinterSettings printer;
    PrintSetup *setup = nullptr;
    ReportDestination *destination = nullptr;
    GraphicPrinting *graphic = nullptr;
};

class TextReport {
public:
    // Opens the report on its first page.
    TextReport(const Printing &printing, const ReportSettings &settings);

    // The setup dialog. false when it was cancelled: the report is then
    // finished and closing it prints nothing.
    bool setup();
    bool cancelled() const { return cancelled_; }

    // Text at (line, column), both from 1, in the default style or `style`.
    void write(int line, int column, QStringView text);
    void write(int line, int column, QStringView text, TextStyle style);
    // Text ending at `lastColumn`: it starts at lastColumn + 1 - its length.
    void writeRight(int line, int lastColumn, QStringView text);
    void writeRight(int line, int lastColumn, QStringView text, TextStyle style);
    // A number by a mask (see formatNumber), right-aligned in the mask's
    // width from `column` on.
    void writeNumber(int line, int column, double value, QStringView mask);
    void writeNumber(int line, int column, double value, QStringView mask, TextStyle style);

    void newPage();
    // The page being written, from 1.
    int pageNumber() const { return int(document_.pages.size()); }

    // The pages written so far, as a plain text file (never one of
    // `databaseFiles`, see writeTextFile).
    PortResult saveAsText(const QString &path, const QStringList &databaseFiles) const;

    // Shows the preview or prints, as the job says, unless the setup was
    // cancelled. Returns whether the report went out; later calls do nothing.
    bool close();

    const ReportDocument &document() const { return document_; }
    const PrintJob &job() const { return job_; }

private:
    TextPage &page() { return document_.pages.last(); }

    Printing printing_;
    ReportDocument document_;
    PrintJob job_;
    bool cancelled_ = false;
    bool closed_ = false;
};

}  // namespace ktrm::print
