/*
 * Draws pages with QPainter and sends a job's page range to a QPrinter. Both the page size and the
 * drawing take their column width from the report's default style and the job's model, so the fit
 * computed by printOnPrinter matches what paintTextPage draws. Coordinates are in 1/120 inch until
 * the painter's scale turns them into device pixels.
 */
#include "platform/print/text_painter.h"

#include "platform/print/escp.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace ktrm::print {

namespace {

// Units of the drawing: 1/120 inch, the printer's own horizontal unit.
constexpr double unitsPerInch = 120.0;

QFont cellFont(double lineHeight, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(qMax(1, qRound(lineHeight * 0.8)));
    font.setBold(bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

QSizeF pageSizeInches(const TextPage &page, const ReportSettings &settings, PrinterModel model)
{
    const int column = characterWidth120(settings.resolvedDefaultStyle(), model);
    const int lpi = settings.linesPerInch > 0 ? settings.linesPerInch : 6;
    // A page of 66 lines at 6 to the inch is 11 inches high. lineCount is used, so a page that ran
    // past its length measures taller and is shrunk accordingly when printed.
    return QSizeF(page.columns() * column / unitsPerInch, double(page.lineCount()) / lpi);
}

void paintTextPage(QPainter &painter, const TextPage &page, const ReportSettings &settings,
                   PrinterModel model, QPointF origin, double dpi)
{
    const int column = characterWidth120(settings.resolvedDefaultStyle(), model);
    const int lpi = settings.linesPerInch > 0 ? settings.linesPerInch : 6;
    const double lineHeight = unitsPerInch / lpi;
    const QFont plain = cellFont(lineHeight, false);
    const QFont bold = cellFont(lineHeight, true);
    const double natural = QFontMetricsF(plain).horizontalAdvance(QLatin1Char('M'));
    const QFontMetricsF metrics(plain);
    // Centres the font's height within the line, then goes down by the ascent, because drawText
    // places text by its baseline.
    const double baseline = (lineHeight - metrics.height()) / 2 + metrics.ascent();

    painter.save();
    painter.translate(origin);
    painter.scale(dpi / unitsPerInch, dpi / unitsPerInch);
    painter.setPen(Qt::black);
    for (int line = 1; line <= page.lineCount(); ++line) {
        for (const TextRun &run : page.runs(line)) {
            if (run.text.trimmed().isEmpty())
                continue;
            const double width = characterWidth120(run.style, model);
            painter.save();
            // The start is counted in default-width columns while the glyphs take the run's own
            // width. A run in another pitch or expanded therefore never shifts the runs after it,
            // though it may cover more or less than its own columns.
            painter.translate((run.column - 1) * column, (line - 1) * lineHeight + baseline);
            // Stretches the font's natural advance to the cell width, horizontally only; the save
            // and restore around each run keep this from adding up.
            painter.scale(width / natural, 1.0);
            painter.setFont(run.style.bold ? bold : plain);
            painter.drawText(QPointF(0, 0), run.text);
            painter.restore();
        }
    }
    painter.restore();
}

PortResult printOnPrinter(const ReportDocument &document, const PrintJob &job, QPrinter &printer)
{
    const int first = qMax(1, job.firstPage);
    // The default last page of 9999 is cut to the page count here. A range left empty counts as
    // success and never opens the printer.
    const int last = qMin(int(document.pages.size()), job.lastPage);
    if (first > last)
        return {true, {}};
    printer.setDocName(document.settings.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return {false, QStringLiteral("Não foi possível abrir a impressora.")};
    const double dpi = printer.resolution();
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    bool firstSheet = true;
    for (int copy = 0; copy < qMax(1, job.copies); ++copy) {
        for (int p = first; p <= last; ++p) {
            // Beginning the painter already provides the first sheet, so a new one is asked for
            // only before the later ones. Copies come out as whole sets: 1, 2, 1, 2.
            if (!firstSheet)
                printer.newPage();
            firstSheet = false;
            const TextPage &page = document.pages[p - 1];
            const QSizeF inches = pageSizeInches(page, document.settings, job.model);
            // Capped at 1, so small pages are not enlarged. A page of 8 x 11 inches on an area of
            // 8 x 10 gets 10/11, about 0.91, in both directions.
            const double fit = qMin(1.0, qMin(area.width() / (inches.width() * dpi),
                                              area.height() / (inches.height() * dpi)));
            paintTextPage(painter, page, document.settings, job.model, QPointF(0, 0), dpi * fit);
        }
    }
    if (!painter.end())
        return {false, QStringLiteral("A impressão não foi concluída.")};
    return {true, {}};
}

}  // namespace ktrm::print
