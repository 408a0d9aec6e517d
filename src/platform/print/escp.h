#pragma once
// Raw ESC/P bytes of a text report for the dot-matrix printers.

#include "platform/print/report_settings.h"
#include "platform/print/text_page.h"

#include <QByteArray>
#include <QStringView>

namespace ktrm::print {

// The printer's bytes of a text: with `transliterate`, accented letters lose
// their accents ("ç" -> "c", "º" -> "o"); other characters outside ASCII, and
// everything outside Latin-1 without it, print as "?".
QByteArray printerText(QStringView text, bool transliterate);

// The whole job: initialise, line spacing, form length, then every page of
// `job`'s range, each ended by a form feed, repeated for each copy.
QByteArray encodeEscP(const ReportDocument &document, const PrintJob &job);

// How wide one character of `style` prints on `model`, in 1/120 inch; the
// preview and the graphic printer use the same widths.
int characterWidth120(TextStyle style, PrinterModel model);

}  // namespace ktrm::print
