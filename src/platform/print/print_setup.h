#pragma once
// The setup dialog every text report shows before it prints, and the
// installation's printer settings dialog behind the main window's
// "Impressora" button.

#include "platform/print/report_settings.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSettings;
class QSpinBox;

namespace ktrm::print {

class PrintSetup {
public:
    virtual ~PrintSetup() = default;
    // Lets the operator change `job`; false when the dialog is cancelled,
    // and then nothing may be printed.
    virtual bool confirm(const QString &title, PrintJob &job) = 0;
};

// For tests: answers from a queue of decisions and records the titles shown.
// An unexpected dialog (empty queue) counts as a cancel and is recorded.
class ScriptedPrintSetup final : public PrintSetup {
public:
    struct Answer {
        bool confirm = true;
        // Applied to the job before confirming, e.g. turning the preview off.
        std::function<void(PrintJob &)> change;
    };

    void confirmNext(std::function<void(PrintJob &)> change = {});
    void cancelNext();
    bool confirm(const QString &title, PrintJob &job) override;

    QStringList titlesShown;
    QList<PrintJob> jobsShown;   // as proposed, before any change
    int unexpected = 0;

private:
    QList<Answer> answers_;
};

// The editor of a printer: destination, queue, device, system printer,
// model and preview. Shared by both dialogs below.
class PrinterSettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit PrinterSettingsForm(QWidget *parent = nullptr);
    void setSettings(const PrinterSettings &settings);
    PrinterSettings settings() const;

private:
    void updateEnabled();

    QComboBox *kind_;
    QComboBox *queue_;
    QLineEdit *device_;
    QComboBox *graphic_;
    QComboBox *model_;
    QCheckBox *preview_;
};

// The setup dialog of one print: the printer plus copies and page range.
class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintSetupDialog(QWidget *parent = nullptr);
    void setJob(const PrintJob &job);
    PrintJob job() const;

private:
    PrinterSettingsForm *printer_;
    QSpinBox *copies_;
    QSpinBox *firstPage_;
    QSpinBox *lastPage_;
};

// The Qt setup: shows PrintSetupDialog modally over `parent`, with the
// focus on OK so Enter prints at once. Given the installation's settings,
// each report (by its title) opens with the printer, model and preview
// chosen at its last print, and keeps the new choice when confirmed.
class QtPrintSetup final : public PrintSetup {
public:
    explicit QtPrintSetup(QWidget *parent = nullptr, QSettings *lembranca = nullptr)
        : parent_(parent), lembranca_(lembranca)
    {
    }
    bool confirm(const QString &title, PrintJob &job) override;

    // Where a report's last choices are kept.
    static QString grupoDoRelatorio(const QString &title);
    // `job` with the last choices of the report, when there are any.
    static void lembrar(QSettings &settings, const QString &title, PrintJob &job);
    static void guardar(QSettings &settings, const QString &title, const PrintJob &job);

private:
    QWidget *parent_;
    QSettings *lembranca_;
};

// The installation's printer ("Impressora"): the caller loads the settings
// from its QSettings, shows this dialog and saves them when it is accepted.
class PrinterSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterSettingsDialog(QWidget *parent = nullptr);
    void setSettings(const PrinterSettings &settings) { form_->setSettings(settings); }
    PrinterSettings settings() const { return form_->settings(); }

private:
    PrinterSettingsForm *form_;
};

}  // namespace ktrm::print
