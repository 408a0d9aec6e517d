#pragma once
// Drawn pages on a QPrinter, for the laser sheets and printed lists:
// positions and sizes in inches from the paper's top-left corner.

#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

class QPrinter;

namespace ktrm::print {

// The element widths of an Interleaved 2 of 5 bar code, in narrow units,
// alternating bar and space from the first bar: start, the digit pairs
// (first digit in the bars, second in the spaces), stop. An odd count of
// digits gets a leading 0; anything but digits gives an empty list.
QList<int> interleaved2of5(QStringView digits, int ratio = 3);

// Paints the bar code with its top-left corner at `topLeft`, `narrow` device
// units per narrow element. False when `digits` cannot be coded.
bool paintInterleaved2of5(QPainter &painter, QPointF topLeft, double height, QStringView digits,
                          double narrow, int ratio = 3);

class GraphicPages {
public:
    explicit GraphicPages(QPrinter &printer);
    ~GraphicPages();

    // Starts the first page; false when the printer cannot be opened.
    bool begin();
    void newPage();
    // Finishes the document; false when the printer reported a failure.
    bool end();

    QPainter &painter() { return painter_; }
    double dpi() const { return dpi_; }
    QPointF at(double left, double top) const;
    QRectF box(double left, double top, double width, double height) const;

    // One line of text whose box is `width` inches wide with its top at
    // `top`; what does not fit the width is cut.
    void text(double left, double top, double width, const QString &text, const QFont &font,
              Qt::Alignment alignment = Qt::AlignLeft);
    void line(double x1, double y1, double x2, double y2, double penWidth = 0.01);
    void rectangle(double left, double top, double width, double height, double penWidth = 0.01);
    bool barcode(double left, double top, double height, QStringView digits,
                 double narrow = 0.01, int ratio = 3);

private:
    QPrinter &printer_;
    QPainter painter_;
    double dpi_ = 72;
};

}  // namespace ktrm::print
