#include "platform/print/escp.h"

#include <QtGlobal>
#include <cmath>

namespace ktrm::print {

namespace {

constexpr char ESC = 0x1B;
constexpr char SI = 0x0F;   // condensed on
constexpr char DC2 = 0x12;  // condensed off
constexpr char FF = 0x0C;

char plainLetter(QChar c)
{
    switch (c.unicode()) {
    case 0x00BA:  // º
    case 0x00B0:  // °
        return 'o';
    case 0x00AA:  // ª
        return 'a';
    default:
        break;
    }
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    const QChar base = decomposed.isEmpty() ? c : decomposed[0];
    return base.unicode() < 0x80 ? char(base.unicode()) : '?';
}

// The printer's mode: its base pitch (pica 10 or elite 12), condensed and
// double width as separate switches, and emphasis.
struct Mode {
    bool elite = false;
    bool condensed = false;
    bool doubleWidth = false;
    bool bold = false;

    bool operator==(const Mode &) const = default;

    // Width of one character in 1/120 inch.
    int charWidth() const
    {
        const int w = elite ? (condensed ? 6 : 10) : (condensed ? 7 : 12);
        return doubleWidth ? 2 * w : w;
    }
};

Mode modeOf(TextStyle style, PrinterModel model)
{
    Mode m;
    m.bold = style.bold;
    m.doubleWidth = style.expanded || style.pitch == 5;
    switch (style.pitch) {
    case 12:
        m.elite = true;
        break;
    case 17:
        m.condensed = true;
        break;
    case 20:
        m.condensed = true;
        m.elite = model == PrinterModel::Epson20Cpi;
        break;
    default:
        break;
    }
    return m;
}

void switchMode(QByteArray &out, Mode &current, const Mode &wanted)
{
    if (current.elite != wanted.elite)
        out += wanted.elite ? QByteArray("\x1bM") : QByteArray("\x1bP");
    if (current.condensed != wanted.condensed)
        out += wanted.condensed ? SI : DC2;
    if (current.doubleWidth != wanted.doubleWidth)
        out += QByteArray("\x1bW") + char(wanted.doubleWidth ? 1 : 0);
    if (current.bold != wanted.bold)
        out += wanted.bold ? QByteArray("\x1b" "E") : QByteArray("\x1b" "F");
    current = wanted;
}

// ESC $: absolute horizontal position in 1/60 inch from the left margin.
void moveTo(QByteArray &out, int position120)
{
    const int units = (position120 + 1) / 2;
    out += ESC;
    out += '$';
    out += char(units % 256);
    out += char(units / 256);
}

void encodePage(QByteArray &out, const TextPage &page, const ReportSettings &settings,
                PrinterModel model, Mode &mode)
{
    const int column120 = modeOf(settings.resolvedDefaultStyle(), model).charWidth();
    const int last = page.lastUsedLine();
    for (int line = 1; line <= last; ++line) {
        // Blanks keep the head on the column grid while every run so far
        // had the default width; after a wider or narrower run the next one
        // is placed by absolute position.
        int head = 0;
        for (const TextRun &run : page.runs(line)) {
            const int target = (run.column - 1) * column120;
            const Mode wanted = modeOf(run.style, model);
            if (head != target)
                moveTo(out, target);
            switchMode(out, mode, wanted);
            out += printerText(run.text, settings.transliterate);
            head = target + int(run.text.size()) * wanted.charWidth();
        }
        out += "\r\n";
    }
    out += FF;
}

}  // namespace

QByteArray printerText(QStringView text, bool transliterate)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else if (transliterate)
            out += plainLetter(c);
        else
            out += c.unicode() <= 0xFF ? char(c.unicode()) : '?';
    }
    return out;
}

QByteArray encodeEscP(const ReportDocument &document, const PrintJob &job)
{
    const ReportSettings &settings = document.settings;
    QByteArray one;
    one += "\x1b@";                                          // initialise
    one += settings.linesPerInch == 8 ? "\x1b" "0" : "\x1b" "2";  // 1/8 or 1/6 inch
    one += QByteArray("\x1b" "C") + char(qBound(1, settings.linesPerPage, 127));
    Mode mode;  // the printer's state right after initialising
    const int first = qMax(1, job.firstPage);
    const int last = qMin(int(document.pages.size()), job.lastPage);
    for (int p = first; p <= last; ++p)
        encodePage(one, document.pages[p - 1], settings, job.model, mode);
    return one.repeated(qMax(1, job.copies));
}

int characterWidth120(TextStyle style, PrinterModel model)
{
    return modeOf(style, model).charWidth();
}

}  // namespace ktrm::print
