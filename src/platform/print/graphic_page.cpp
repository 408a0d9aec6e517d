/*
 * Turns digit strings into Interleaved 2 of 5 element widths and draws text, lines, boxes and
 * those bars on a QPrinter. Callers give inches, which at() and box() multiply by the resolution
 * that begin() reads from the printer, so begin() has to come before any drawing. One painter
 * stays open from begin() to end(), with newPage() between sheets.
 */
#include "platform/print/graphic_page.h"

#include <QFontMetricsF>
#include <QPrinter>

namespace ktrm::print {

namespace {

// Wide elements of each digit, as five flags: n n w w n for 0 and so on.
constexpr const char *patterns[10] = {
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn",
};

}  // namespace

QList<int> interleaved2of5(QStringView digits, int ratio)
{
    QString code = digits.toString();
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return {};
    if (code.isEmpty())
        return {};
    // The loop below takes two digits at a time and would read past the end of an odd count: "123"
    // is coded as "0123".
    if (code.size() % 2)
        code.prepend(u'0');

    auto width = [ratio](char element) { return element == 'w' ? ratio : 1; };
    QList<int> out{1, 1, 1, 1};
    for (qsizetype i = 0; i < code.size(); i += 2) {
        const char *bars = patterns[code[i].unicode() - '0'];
        const char *spaces = patterns[code[i + 1].unicode() - '0'];
        // The code "12" at ratio 3 takes its bars from "wnnnw" and its spaces from "nwnnw", which
        // gives 3 1 1 3 1 1 1 1 3 3.
        for (int k = 0; k < 5; ++k) {
            out << width(bars[k]);
            out << width(spaces[k]);
        }
    }
    out << ratio << 1 << 1;
    return out;
}

bool paintInterleaved2of5(QPainter &painter, QPointF topLeft, double height, QStringView digits,
                          double narrow, int ratio)
{
    const QList<int> widths = interleaved2of5(digits, ratio);
    if (widths.isEmpty())
        return false;
    double x = topLeft.x();
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const double w = widths[i] * narrow;
        // The start has four elements and each digit pair ten, so even indexes stay bars right
        // through the stop; odd ones only move x.
        if (i % 2 == 0)
            painter.fillRect(QRectF(x, topLeft.y(), w, height), Qt::black);
        x += w;
    }
    return true;
}

GraphicPages::GraphicPages(QPrinter &printer) : printer_(printer) {}

GraphicPages::~GraphicPages()
{
    // Closes a document left open by an early return. The printer is held by reference and must
    // still exist here.
    if (painter_.isActive())
        painter_.end();
}

bool GraphicPages::begin()
{
    printer_.setFullPage(true);
    if (!painter_.begin(&printer_))
        return false;
    dpi_ = printer_.resolution();
    return true;
}

void GraphicPages::newPage()
{
    printer_.newPage();
}

bool GraphicPages::end()
{
    return painter_.end();
}

QPointF GraphicPages::at(double left, double top) const
{
    return QPointF(left * dpi_, top * dpi_);
}

QRectF GraphicPages::box(double left, double top, double width, double height) const
{
    return QRectF(at(left, top), QSizeF(width * dpi_, height * dpi_));
}

void GraphicPages::text(double left, double top, double width, const QString &text,
                        const QFont &font, Qt::Alignment alignment)
{
    painter_.setFont(font);
    // Measured for the printer, so the advance is in the same device units as `room`.
    const QFontMetricsF metrics(font, &printer_);
    QString shown = text;
    const double room = width * dpi_;
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room)
        shown.chop(1);
    const QRectF rect(at(left, top), QSizeF(room, metrics.height()));
    painter_.setPen(Qt::black);
    painter_.drawText(rect, int(alignment | Qt::AlignTop) | Qt::TextSingleLine, shown);
}

void GraphicPages::line(double x1, double y1, double x2, double y2, double penWidth)
{
    painter_.setPen(QPen(Qt::black, penWidth * dpi_));
    painter_.drawLine(at(x1, y1), at(x2, y2));
}

void GraphicPages::rectangle(double left, double top, double width, double height, double penWidth)
{
    painter_.setPen(QPen(Qt::black, penWidth * dpi_));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(box(left, top, width, height));
}

bool GraphicPages::barcode(double left, double top, double height, QStringView digits,
                           double narrow, int ratio)
{
    // At 600 dpi a narrow element of 0.01 inch becomes 6 device units.
    return paintInterleaved2of5(painter_, at(left, top), height * dpi_, digits, narrow * dpi_, ratio);
}

}  // namespace ktrm::print
