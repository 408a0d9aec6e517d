#pragma once
// Where drawn documents (laser sheets) are printed: the system printer the
// operator picks in the print dialog on the desktop, a PDF file in tests.
//
//     std::unique_ptr<QPrinter> printer = printing.setup(title);
//     if (!printer)
//         return;                        // cancelled: nothing printed, nothing marked
//     GraphicPages pages(*printer);
//     ... draw ...
//     const PortResult out = printing.finish(*printer, pages.begin() && pages.end());

#include "platform/print/raw_port.h"

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

namespace ktrm::print {

class GraphicPrinting {
public:
    virtual ~GraphicPrinting() = default;
    // The setup dialog titled `title`; the printer to draw one document on
    // (A4), or none when the dialog was cancelled.
    virtual std::unique_ptr<QPrinter> setup(const QString &title) = 0;
    // Called once the document was drawn; `drawn` is whether the painter
    // finished without error. Whether the document went out.
    virtual PortResult finish(QPrinter &printer, bool drawn) = 0;
};

// The text of a drawn document that could not be printed.
inline const QString GraphicPrintFailed = QStringLiteral("Não foi possível imprimir o documento.");

// The system printers, through the system's print dialog.
class SystemPrinting final : public GraphicPrinting {
public:
    explicit SystemPrinting(QWidget *parent = nullptr) : parent_(parent) {}
    std::unique_ptr<QPrinter> setup(const QString &title) override;
    PortResult finish(QPrinter &printer, bool drawn) override;

private:
    QWidget *parent_;
};

// Each document to a new PDF file in a folder, with no dialog; told to, it
// answers the next setup as a cancel or fails the next document. For tests,
// and for whoever wants the sheets as files.
class PdfPrinting final : public GraphicPrinting {
public:
    explicit PdfPrinting(QString folder) : folder_(std::move(folder)) {}
    void cancelNextSetup() { cancelNext_ = true; }
    void failNextDocument(const QString &error = GraphicPrintFailed) { failNext_ = error; }

    std::unique_ptr<QPrinter> setup(const QString &title) override;
    PortResult finish(QPrinter &printer, bool drawn) override;

    QStringList titlesShown;
    QStringList files;   // the documents that went out, in order

private:
    QString folder_;
    bool cancelNext_ = false;
    QString failNext_;
    int made_ = 0;
};

}  // namespace ktrm::print
