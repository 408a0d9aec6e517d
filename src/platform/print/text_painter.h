#pragma once
// Draws text pages as the dot-matrix printer would print them: a monospace
// font scaled into exact character cells. Used by the preview and by the
// graphic printer.

#include "platform/print/raw_port.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_page.h"

#include <QPointF>
#include <QSizeF>

class QPainter;
class QPrinter;

namespace ktrm::print {

// The printed size of a page, in inches.
QSizeF pageSizeInches(const TextPage &page, const ReportSettings &settings, PrinterModel model);

// Paints the page's text with its top-left corner at `origin` (device
// pixels), `dpi` device pixels to the inch. Paints no background.
void paintTextPage(QPainter &painter, const TextPage &page, const ReportSettings &settings,
                   PrinterModel model, QPointF origin, double dpi);

// Prints the job's pages on a QPrinter, each shrunk to fit the printable
// area when it is larger.
PortResult printOnPrinter(const ReportDocument &document, const PrintJob &job, QPrinter &printer);

}  // namespace ktrm::print
