#pragma once
// Numbers written by a mask, as the text reports print counts, page numbers
// and quantities.

#include <QLocale>
#include <QString>
#include <QStringView>

namespace ktrm::print {

struct NumberFormat {
    QString decimalPoint = QStringLiteral(",");
    QString groupSeparator = QStringLiteral(".");

    static NumberFormat fromLocale(const QLocale &locale);
};

// Formats `value` by `mask` and pads it on the left with blanks to the mask's
// width, so a caller writing it at column c fills c .. c + width - 1 with
// the number right-aligned. Two kinds of mask:
//  - a picture of '#' (optional digit), '0' (required digit), ',' (group
//    thousands) and '.' (decimal point), with literal text before or after:
//    "###" of 0 gives blanks only, "##0" of 0 gives "  0", "000" of 7 gives
//    "007", "#,##0.00" of 1234.5 gives "1.234,50" in Brazilian notation;
//  - a printf-like "%W.Pf" or "%Wd": width W, P decimals.
// A number wider than the mask is never cut.
QString formatNumber(double value, QStringView mask, const NumberFormat &format = {});

// The number of columns a mask fills.
int maskWidth(QStringView mask);

}  // namespace ktrm::print
