/*
 * Carries a finished report to the printer its job names, directly or by way of the preview.
 * DesktopDestination::send wraps printDocument() in one lambda used by both ways, so failures are
 * shown or returned alike, and the PortResult travels back to the caller.
 */
#include "platform/print/report_destination.h"

#include "platform/print/escp.h"
#include "platform/print/preview_window.h"
#include "platform/print/text_painter.h"

#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

namespace ktrm::print {

PortResult printDocument(const ReportDocument &document, const PrintJob &job, const QStringList &databaseFiles)
{
    switch (job.printer.kind) {
    case PrinterKind::Queue:
        return sendToQueue(encodeEscP(document, job), job.printer.queue, document.settings.title);
    case PrinterKind::Device:
        return writeToDevice(encodeEscP(document, job), job.printer.device, databaseFiles);
    case PrinterKind::Graphic:
        // Graphic printing leaves the switch and goes on below; the two raw kinds have already
        // returned with ESC/P bytes sent.
        break;
    }
    const QPrinterInfo info = job.printer.graphicPrinter.isEmpty()
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(job.printer.graphicPrinter);
    if (info.isNull())
        return {false, QStringLiteral("Impressora não encontrada.")};
    QPrinter printer(info, QPrinter::HighResolution);
    return printOnPrinter(document, job, printer);
}

PortResult DesktopDestination::send(const ReportDocument &document, const PrintJob &job, Failures failures)
{
    // `over` is the window the warning stands on: the parent for a direct print, the preview
    // itself when its button was pressed.
    auto print = [&](QWidget *over) {
        const PortResult result = printDocument(document, job, databaseFiles_);
        if (!result.ok && failures == Failures::Shown)
            QMessageBox::warning(over, document.settings.title, result.error);
        return result;
    };
    if (!job.preview)
        return print(parent_);
    // Only a print from the preview's button sends the job, once; the
    // preview closes with its answer.
    PortResult outcome;
    // Until the button is pressed `outcome` stays not ok with an empty error, which is how a
    // caller tells a closed preview from a failed print. The callback holds references to locals;
    // exec() blocks, so they outlive its use.
    PreviewWindow preview(document, job.model, databaseFiles_, parent_);
    preview.onPrint = [&] { outcome = print(&preview); };
    preview.showMaximized();
    preview.exec();
    return outcome;
}

}  // namespace ktrm::print
