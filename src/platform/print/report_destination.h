#pragma once
// Where a closed text report goes: the preview or straight to the printer on
// the desktop, a capture in tests.

#include "platform/print/raw_port.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_page.h"

#include <QList>

class QWidget;

namespace ktrm::print {

class ReportDestination {
public:
    virtual ~ReportDestination() = default;
    virtual void deliver(const ReportDocument &document, const PrintJob &job) = 0;
};

// Prints the job now, on the printer the job names: raw ESC/P bytes to the
// queue or the device, or drawn pages on the graphic printer.
PortResult printDocument(const ReportDocument &document, const PrintJob &job);

// Shows the preview when the job asks for it (printing from its button),
// else prints at once; failures are shown in a message box.
class DesktopDestination final : public ReportDestination {
public:
    explicit DesktopDestination(QWidget *parent = nullptr) : parent_(parent) {}
    void deliver(const ReportDocument &document, const PrintJob &job) override;

private:
    QWidget *parent_;
};

// For tests: keeps every delivered report with its job.
class CapturingDestination final : public ReportDestination {
public:
    struct Delivery {
        ReportDocument document;
        PrintJob job;
    };
    void deliver(const ReportDocument &document, const PrintJob &job) override
    {
        deliveries.append(Delivery{document, job});
    }
    QList<Delivery> deliveries;
};

}  // namespace ktrm::print
