/*
 * Turns printer settings into stored names and back, fills in text styles, and merges a report's
 * wishes with the installed printer into a job. Loading and saving mirror each other through the
 * same keys and the name functions, so a stored name must read back as the value that wrote it.
 * Unknown names and pitches fall back to a usable value instead of failing.
 */
#include "platform/print/report_settings.h"

#include <QSettings>

namespace ktrm::print {

namespace {

// A missing key arrives here as an empty string and, like any unknown name, gives Graphic. The two
// names tested must stay equal to what kindName writes, or a saved choice is lost on the next
// load.
PrinterKind kindFromName(const QString &name)
{
    if (name == u"fila")
        return PrinterKind::Queue;
    if (name == u"dispositivo")
        return PrinterKind::Device;
    return PrinterKind::Graphic;
}

PrinterModel modelFromName(const QString &name)
{
    return name == modelName(PrinterModel::Epson20Cpi) ? PrinterModel::Epson20Cpi
                                                       : PrinterModel::Epson;
}

}  // namespace

bool isKnownPitch(int pitch)
{
    return pitch == 5 || pitch == 10 || pitch == 12 || pitch == 17 || pitch == 20;
}

// The result's pitch is always one that isKnownPitch accepts. With a default of 12, a pitch of 0
// or 15 becomes 12; if the default itself is 15, the result is 10. Bold and expanded pass through
// unchanged.
TextStyle ReportSettings::resolve(TextStyle style) const
{
    if (!isKnownPitch(style.pitch))
        style.pitch = isKnownPitch(defaultPitch) ? defaultPitch : 10;
    return style;
}

TextStyle ReportSettings::resolvedDefaultStyle() const
{
    return resolve(defaultStyle);
}

QString modelName(PrinterModel model)
{
    return model == PrinterModel::Epson20Cpi ? QStringLiteral("Epson 20cpi")
                                             : QStringLiteral("Epson");
}

QString kindName(PrinterKind kind)
{
    switch (kind) {
    case PrinterKind::Queue:
        return QStringLiteral("fila");
    case PrinterKind::Device:
        return QStringLiteral("dispositivo");
    case PrinterKind::Graphic:
        break;
    }
    return QStringLiteral("grafica");
}

PrinterSettings PrinterSettings::load(QSettings &settings, const QString &grupo)
{
    PrinterSettings p;
    // The group is opened on the caller's object, so it has to be ended before returning, or the
    // caller's later keys would land inside it.
    settings.beginGroup(grupo);
    p.kind = kindFromName(settings.value(QStringLiteral("Destino")).toString());
    p.queue = settings.value(QStringLiteral("Fila")).toString();
    p.device = settings.value(QStringLiteral("Dispositivo")).toString();
    p.graphicPrinter = settings.value(QStringLiteral("ImpressoraGrafica")).toString();
    p.model = modelFromName(settings.value(QStringLiteral("Modelo")).toString());
    p.preview = settings.value(QStringLiteral("Visualizar"), true).toBool();
    settings.endGroup();
    return p;
}

void PrinterSettings::save(QSettings &settings, const QString &grupo) const
{
    settings.beginGroup(grupo);
    settings.setValue(QStringLiteral("Destino"), kindName(kind));
    settings.setValue(QStringLiteral("Fila"), queue);
    settings.setValue(QStringLiteral("Dispositivo"), device);
    settings.setValue(QStringLiteral("ImpressoraGrafica"), graphicPrinter);
    settings.setValue(QStringLiteral("Modelo"), modelName(model));
    settings.setValue(QStringLiteral("Visualizar"), preview);
    settings.endGroup();
}

PrintJob proposedJob(const ReportSettings &report, const PrinterSettings &installed)
{
    PrintJob job;
    job.printer = installed;
    // Only an unset option falls back: a report that sets preview to false keeps it even when the
    // installation's is true. Copies and page range stay at PrintJob's defaults.
    job.model = report.model.value_or(installed.model);
    job.preview = report.preview.value_or(installed.preview);
    return job;
}

}  // namespace ktrm::print
