/*
 * Asks the operator how a report should be printed and turns the answer into a PrintJob.
 * QtPrintSetup::confirm works on a copy of the proposed job: it lays the choices stored under the
 * report's title over it, shows the result in PrintSetupDialog, and on OK stores the new choices
 * and writes the job back. The printer part of that dialog is a PrinterSettingsForm, which the
 * installation's settings dialog embeds too. Model and preview stand both in the job and in its
 * printer settings, so they are copied across on the way into and out of the form and the store.
 * ScriptedPrintSetup answers the same call from a queue, without a window.
 */
#include "platform/print/print_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ktrm::print {

void ScriptedPrintSetup::confirmNext(std::function<void(PrintJob &)> change)
{
    answers_.append(Answer{true, std::move(change)});
}

void ScriptedPrintSetup::cancelNext()
{
    answers_.append(Answer{false, {}});
}

// Title and job are recorded before the queue is looked at, so an unexpected call leaves its trace
// too. Answers are used up in the order they were queued, one a call, and `change` edits the
// caller's job only when the answer confirms.
bool ScriptedPrintSetup::confirm(const QString &title, PrintJob &job)
{
    titlesShown.append(title);
    jobsShown.append(job);
    if (answers_.isEmpty()) {
        qWarning("print: unexpected setup dialog \"%s\"", qPrintable(title));
        ++unexpected;
        return false;
    }
    const Answer answer = answers_.takeFirst();
    if (answer.confirm && answer.change)
        answer.change(job);
    return answer.confirm;
}

PrinterSettingsForm::PrinterSettingsForm(QWidget *parent)
    : QWidget(parent),
      kind_(new QComboBox(this)),
      queue_(new QComboBox(this)),
      device_(new QLineEdit(this)),
      graphic_(new QComboBox(this)),
      model_(new QComboBox(this)),
      preview_(new QCheckBox(QStringLiteral("Visualizar antes de imprimir"), this))
{
    kind_->setObjectName(QStringLiteral("ComboBox_Destino"));
    // The entries carry their enum value as item data. settings() and setSettings() go by that
    // data, so neither depends on an entry's text or position.
    kind_->addItem(QStringLiteral("Impressora matricial (fila de impressão)"), int(PrinterKind::Queue));
    kind_->addItem(QStringLiteral("Impressora matricial (dispositivo)"), int(PrinterKind::Device));
    kind_->addItem(QStringLiteral("Impressora gráfica"), int(PrinterKind::Graphic));

    const QStringList printers = QPrinterInfo::availablePrinterNames();
    queue_->setObjectName(QStringLiteral("ComboBox_Fila"));
    // Editable, so a queue missing from the names Qt reports can still be typed in; settings()
    // reads the text, not the selected entry.
    queue_->setEditable(true);
    queue_->addItems(printers);
    device_->setObjectName(QStringLiteral("Edit_Dispositivo"));
    device_->setPlaceholderText(QStringLiteral("/dev/usb/lp0"));
    graphic_->setObjectName(QStringLiteral("ComboBox_ImpressoraGrafica"));
    graphic_->addItem(QStringLiteral("(padrão do sistema)"), QString());
    for (const QString &name : printers)
        graphic_->addItem(name, name);
    model_->setObjectName(QStringLiteral("ComboBox_Modelo"));
    model_->addItem(modelName(PrinterModel::Epson), int(PrinterModel::Epson));
    model_->addItem(modelName(PrinterModel::Epson20Cpi), int(PrinterModel::Epson20Cpi));
    preview_->setObjectName(QStringLiteral("CheckBox_Visualizar"));

    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Destino"), kind_);
    form->addRow(QStringLiteral("Fila"), queue_);
    form->addRow(QStringLiteral("Dispositivo"), device_);
    form->addRow(QStringLiteral("Impressora gráfica"), graphic_);
    form->addRow(QStringLiteral("Modelo"), model_);
    form->addRow(preview_);
    connect(kind_, &QComboBox::currentIndexChanged, this, &PrinterSettingsForm::updateEnabled);
    // The first addItem() selected an entry before the signal was connected, so the fields have to
    // be matched to it once by hand.
    updateEnabled();
}

// Opens the field of the chosen destination and greys out the other two. Those keep what they
// hold, and settings() still reads them, so changing the destination loses no queue, device or
// printer name.
void PrinterSettingsForm::updateEnabled()
{
    const auto kind = PrinterKind(kind_->currentData().toInt());
    queue_->setEnabled(kind == PrinterKind::Queue);
    device_->setEnabled(kind == PrinterKind::Device);
    graphic_->setEnabled(kind == PrinterKind::Graphic);
}

void PrinterSettingsForm::setSettings(const PrinterSettings &s)
{
    kind_->setCurrentIndex(kind_->findData(int(s.kind)));
    queue_->setCurrentText(s.queue);
    device_->setText(s.device);
    // A stored printer the system does not list gets an entry of its own. Without it findData()
    // would give -1, the box would stand empty, and settings() would return a blank name in place
    // of the stored one.
    const int graphic = graphic_->findData(s.graphicPrinter);
    if (graphic < 0)
        graphic_->addItem(s.graphicPrinter, s.graphicPrinter);
    graphic_->setCurrentIndex(graphic_->findData(s.graphicPrinter));
    model_->setCurrentIndex(model_->findData(int(s.model)));
    preview_->setChecked(s.preview);
    updateEnabled();
}

PrinterSettings PrinterSettingsForm::settings() const
{
    PrinterSettings s;
    s.kind = PrinterKind(kind_->currentData().toInt());
    s.queue = queue_->currentText().trimmed();
    s.device = device_->text().trimmed();
    s.graphicPrinter = graphic_->currentData().toString();
    s.model = PrinterModel(model_->currentData().toInt());
    s.preview = preview_->isChecked();
    return s;
}

namespace {

// The button box belongs to `dialog`, which deletes it. OK and Cancel end exec() with Accepted or
// Rejected, the result QtPrintSetup::confirm tests.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

PrintSetupDialog::PrintSetupDialog(QWidget *parent)
    : QDialog(parent),
      printer_(new PrinterSettingsForm(this)),
      copies_(new QSpinBox(this)),
      firstPage_(new QSpinBox(this)),
      lastPage_(new QSpinBox(this))
{
    copies_->setObjectName(QStringLiteral("SpinBox_Copias"));
    // The ranges also bound what setJob() passes in, because a spin box clamps: 0 copies show as
    // 1, and a last page of 12000 as 9999.
    copies_->setRange(1, 99);
    firstPage_->setObjectName(QStringLiteral("SpinBox_PaginaInicial"));
    firstPage_->setRange(1, 9999);
    lastPage_->setObjectName(QStringLiteral("SpinBox_PaginaFinal"));
    lastPage_->setRange(1, 9999);

    auto *pages = new QFormLayout;
    pages->addRow(QStringLiteral("Cópias"), copies_);
    pages->addRow(QStringLiteral("Da página"), firstPage_);
    pages->addRow(QStringLiteral("Até a página"), lastPage_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printer_);
    layout->addLayout(pages);
    auto *buttons = okCancel(this);
    layout->addWidget(buttons);
    // Enter prints as set: the choices are already the last ones.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void PrintSetupDialog::setJob(const PrintJob &job)
{
    // The form knows one model and one preview flag, those inside PrinterSettings, while this
    // dialog is about the job's. They are laid over a copy, which leaves `job` as it is.
    PrinterSettings shown = job.printer;
    shown.model = job.model;
    shown.preview = job.preview;
    printer_->setSettings(shown);
    copies_->setValue(job.copies);
    firstPage_->setValue(job.firstPage);
    lastPage_->setValue(job.lastPage);
}

PrintJob PrintSetupDialog::job() const
{
    PrintJob job;
    job.printer = printer_->settings();
    job.model = job.printer.model;
    job.preview = job.printer.preview;
    job.copies = copies_->value();
    job.firstPage = firstPage_->value();
    // A range typed backwards becomes a single page: from 5 to 3 gives 5 to 5.
    job.lastPage = qMax(firstPage_->value(), lastPage_->value());
    return job;
}

// The slash in the prefix is the only level wanted: "Vendas/Mensal" gives
// "UltimaImpressao/Vendas_Mensal". Blank titles all share the name "_".
QString QtPrintSetup::grupoDoRelatorio(const QString &title)
{
    QString chave = title.trimmed();
    // A group name must not open further groups.
    chave.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("UltimaImpressao/") + (chave.isEmpty() ? QStringLiteral("_") : chave);
}

void QtPrintSetup::lembrar(QSettings &settings, const QString &title, PrintJob &job)
{
    const QString grupo = grupoDoRelatorio(title);
    settings.beginGroup(grupo);
    // "Destino" marks a report whose choices were saved before; without it the job goes back as it
    // came. The group is closed again before load(), which is given the full group name: QSettings
    // would resolve that name inside a group still open.
    const bool guardada = settings.contains(QStringLiteral("Destino"));
    settings.endGroup();
    if (!guardada)
        return;
    // Printer, model and preview are replaced; copies and page range stay as proposed, since
    // guardar() does not store them.
    job.printer = PrinterSettings::load(settings, grupo);
    job.model = job.printer.model;
    job.preview = job.printer.preview;
}

void QtPrintSetup::guardar(QSettings &settings, const QString &title, const PrintJob &job)
{
    PrinterSettings escolhida = job.printer;
    escolhida.model = job.model;
    escolhida.preview = job.preview;
    escolhida.save(settings, grupoDoRelatorio(title));
    // QSettings would otherwise write some time later; sync() puts the choice in the store before
    // confirm() returns and the print begins.
    settings.sync();
}

bool QtPrintSetup::confirm(const QString &title, PrintJob &job)
{
    PrintSetupDialog dialog(parent_);
    dialog.setWindowTitle(title);
    // The stored choices and the dialog work on this copy, so a cancel leaves the caller's `job`
    // untouched.
    PrintJob proposto = job;
    if (lembranca_)
        lembrar(*lembranca_, title, proposto);
    dialog.setJob(proposto);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (lembranca_)
        guardar(*lembranca_, title, dialog.job());
    // The installation's own model and preview default stay as they were;
    // the operator's choice holds for this job only.
    PrintJob chosen = dialog.job();
    // With Epson as the installation's model and Epson20Cpi picked in the dialog, the job leaves
    // with model Epson20Cpi and printer.model Epson. The model to print with is therefore
    // job.model, not the one inside job.printer.
    chosen.printer.model = job.printer.model;
    chosen.printer.preview = job.printer.preview;
    job = chosen;
    return true;
}

PrinterSettingsDialog::PrinterSettingsDialog(QWidget *parent)
    : QDialog(parent), form_(new PrinterSettingsForm(this))
{
    setWindowTitle(QStringLiteral("Impressora"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addWidget(okCancel(this));
}

}  // namespace ktrm::print
