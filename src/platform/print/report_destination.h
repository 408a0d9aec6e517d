#pragma once
// Where a closed text report goes: the preview or straight to the printer on
// the desktop, a capture in tests.

#include "platform/print/raw_port.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_page.h"

#include <QHash>
#include <QList>
#include <QStringList>

class QWidget;

namespace ktrm::print {

// Who tells the operator about a job that did not go out: the destination
// itself, or the caller (a run that stops on it and says so once).
enum class Failures { Shown, Returned };

class ReportDestination {
public:
    virtual ~ReportDestination() = default;
    // Whether the job went out, with the port's error when it did not; a
    // preview closed without printing went out nowhere (and has no error).
    PortResult deliver(const ReportDocument &document, const PrintJob &job, Failures failures = Failures::Shown)
    {
        return send(document, job, failures);
    }

protected:
    virtual PortResult send(const ReportDocument &document, const PrintJob &job, Failures failures) = 0;
};

// Prints the job now, on the printer the job names: raw ESC/P bytes to the
// queue or the device (never one of `databaseFiles`), or drawn pages on the
// graphic printer.
PortResult printDocument(const ReportDocument &document, const PrintJob &job, const QStringList &databaseFiles);

// Shows the preview when the job asks for it (printing from its button),
// else prints at once; failures are shown in a message box unless the
// caller reports them. `databaseFiles`: the open database's files
// (`db::Banco::arquivos()`), which neither a device printer nor the
// preview's "Salvar como texto" may write.
class DesktopDestination final : public ReportDestination {
public:
    explicit DesktopDestination(QStringList databaseFiles, QWidget *parent = nullptr)
        : databaseFiles_(std::move(databaseFiles)), parent_(parent)
    {
    }

protected:
    PortResult send(const ReportDocument &document, const PrintJob &job, Failures failures) override;

private:
    QStringList databaseFiles_;
    QWidget *parent_;
};

// For tests: keeps every report that went out with its job, and fails the
// deliveries it was told to, as a printer that is not ready.
class CapturingDestination final : public ReportDestination {
public:
    struct Delivery {
        ReportDocument document;
        PrintJob job;
    };
    // The `attempt`-th delivery (counted from 1 over this destination's
    // life) does not go out and answers `error`.
    void failAttempt(int attempt, const QString &error = QStringLiteral("A impressora não está pronta."))
    {
        failing_.insert(attempt, error);
    }

    QList<Delivery> deliveries;   // those that went out
    int attempts = 0;

protected:
    PortResult send(const ReportDocument &document, const PrintJob &job, Failures) override
    {
        ++attempts;
        if (failing_.contains(attempts))
            return {false, failing_.value(attempts)};
        deliveries.append(Delivery{document, job});
        return {true, {}};
    }

private:
    QHash<int, QString> failing_;
};

}  // namespace ktrm::print
