/*
 * Hands out A4 printers, either through the print dialog or as numbered PDF files, and turns the
 * outcome of the drawing into a PortResult. A caller runs setup(), stops on null, draws, and
 * passes the same printer to finish().
 */
#include "platform/print/graphic_printing.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace ktrm::print {

namespace {

std::unique_ptr<QPrinter> a4Printer()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true);
    return printer;
}

}  // namespace

std::unique_ptr<QPrinter> SystemPrinting::setup(const QString &title)
{
    std::unique_ptr<QPrinter> printer = a4Printer();
    // The dialog works on this very printer, so the operator's choices are already in it when it
    // is returned.
    QPrintDialog dialog(printer.get(), parent_);
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

PortResult SystemPrinting::finish(QPrinter &printer, bool drawn)
{
    if (!drawn || printer.printerState() == QPrinter::Error)
        return {false, GraphicPrintFailed};
    return {true, {}};
}

std::unique_ptr<QPrinter> PdfPrinting::setup(const QString &title)
{
    titlesShown << title;
    if (cancelNext_) {
        cancelNext_ = false;
        return nullptr;
    }
    std::unique_ptr<QPrinter> printer = a4Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    // Counted only past the cancel check: a cancelled setup uses no number, while a failed
    // document keeps its own.
    printer->setOutputFileName(QDir(folder_).filePath(QStringLiteral("documento-%1.pdf").arg(++made_)));
    return printer;
}

PortResult PdfPrinting::finish(QPrinter &printer, bool drawn)
{
    const QString path = printer.outputFileName();
    if (!failNext_.isEmpty() || !drawn) {
        const QString error = failNext_.isEmpty() ? GraphicPrintFailed : failNext_;
        failNext_.clear();
        // A failed document leaves no file behind and is not listed in `files`.
        QFile::remove(path);
        return {false, error};
    }
    files << path;
    return {true, {}};
}

}  // namespace ktrm::print
