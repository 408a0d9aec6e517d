/*
 * Stores a page's characters and styles and reads them back for painting, export and dumps.
 * Writing goes through put, which lengthens the page as needed, copies the characters and has
 * setStyle rebuild the line's spans. Readers go through written, which stops at the line's `used`
 * count, because the places after it may hold uninitialised characters. plainText and goldenText
 * walk a whole document through these readers.
 */
#include "platform/print/text_page.h"

#include <QStringList>
#include <algorithm>
#include <QtGlobal>

namespace ktrm::print {

namespace {

// A safety bound: a runaway layout should not eat the memory.
constexpr int maxLines = 999;

}  // namespace

// Both sizes are held to at least 1, so the block offsets and the clipping in put always have a
// real line width to work with.
TextPage::TextPage(int columns, int linesPerPage, TextStyle blankStyle)
    : columns_(qMax(1, columns)), linesPerPage_(qMax(1, linesPerPage)), blank_(blankStyle)
{
}

// Relies on the spans being sorted by start: the last one starting at or before `index` wins, and
// the blank style applies before the first.
TextStyle TextPage::styleAt(const Line &line, int index) const
{
    TextStyle style = blank_;
    for (const StyleSpan &span : line.spans) {
        if (span.start > index)
            break;
        style = span.style;
    }
    return style;
}

// Gives [from, to) of `line` the style `style`, keeping the spans sorted and
// free of neighbours of one style.
void TextPage::setStyle(Line &line, int from, int to, TextStyle style) const
{
    if (line.spans.isEmpty() && style == blank_)
        return;  // most writes: a line all in the default style stays so
    // Taken before the spans are rebuilt, since the style in force at `to` may come from a span
    // that starts before `from` and is about to be cut. On a blank line of 10 cells, making [3, 6)
    // bold gives the spans 3 bold and 6 blank; without the second, bold would run on to the end of
    // the line.
    const TextStyle after = styleAt(line, to);
    QList<StyleSpan> out;
    out.reserve(line.spans.size() + 2);
    // Appends a span only where the style really changes, which keeps equal neighbours merged.
    // Anything already starting at or after `start` is dropped first, so starts stay strictly
    // increasing.
    const auto add = [&](int start, TextStyle s) {
        while (!out.isEmpty() && out.last().start >= start)
            out.removeLast();
        if (!((out.isEmpty() ? blank_ : out.last().style) == s))
            out.append(StyleSpan{start, s});
    };
    for (const StyleSpan &span : line.spans)
        if (span.start < from)
            add(span.start, span.style);
    add(from, style);
    // When the range reaches the end of the written cells there is nothing after it to restore.
    if (to < line.used) {
        add(to, after);
        for (const StyleSpan &span : line.spans)
            if (span.start > to)
                add(span.start, span.style);
    }
    line.spans = out;
}

void TextPage::put(int line, int column, QStringView text, TextStyle style)
{
    if (line < 1 || column < 1) {
        qWarning("print: text at line %d, column %d ignored", line, column);
        return;
    }
    // Past the right edge or the line bound the text is dropped without a warning, unlike
    // positions below 1.
    if (line > maxLines || column > columns_)
        return;
    if (lines_.size() < line) {
        // The page's length at once: a page is written line after line.
        if (lines_.capacity() < line) {
            lines_.reserve(qMax(line, linesPerPage_));
            cells_.reserve(qsizetype(qMax(line, linesPerPage_)) * columns_);
        }
        lines_.resize(line);
        // New places need no blanks: nothing past a line's `used` is read.
        cells_.resize(qsizetype(line) * columns_);
    }
    Line &l = lines_[line - 1];
    const int from = column - 1;
    // The length is clipped before it is narrowed to int. With 80 columns, five characters at
    // column 78 give from 77 and to 80, so three are kept.
    const int to = from + int(qMin<qsizetype>(text.size(), columns_ - from));
    if (to == from)
        return;
    char16_t *cells = reinterpret_cast<char16_t *>(cells_.data()) + qsizetype(line - 1) * columns_;
    const int used = l.used;
    if (used < to) {
        // Only the gap before the text needs blanks; the text fills the rest.
        if (used < from)
            std::fill(cells + used, cells + from, u' ');
        l.used = to;
        // The newly used cells start out blank-styled. Otherwise the last span would stretch over
        // the gap: after bold text in columns 1 to 5, a write at column 9 would leave columns 6 to
        // 8 bold. `used` is raised first, so setStyle sees `to` as the end of the line.
        setStyle(l, used, to, blank_);
    }
    const char16_t *source = text.utf16();
    for (int i = 0; i < to - from; ++i)
        cells[from + i] = source[i] < 0x20 ? u' ' : source[i];
    setStyle(l, from, to, style);
}

void TextPage::squeeze()
{
    // A page that ended early gives back the lines it kept room for.
    if (cells_.capacity() - cells_.size() > cells_.capacity() / 8)
        cells_.squeeze();
    for (Line &l : lines_)
        l.spans.squeeze();
    lines_.squeeze();
}

// The view points into `cells_`, so it must not be kept across a put or squeeze that can move the
// block.
QStringView TextPage::written(int line) const
{
    return QStringView(cells_).mid(qsizetype(line - 1) * columns_, lines_.at(line - 1).used);
}

int TextPage::lastUsedLine() const
{
    for (int line = int(lines_.size()); line >= 1; --line) {
        const QStringView w = written(line);
        if (std::any_of(w.begin(), w.end(), [](QChar c) { return c != u' '; }))
            return line;
    }
    return 0;
}

// Positions outside the written cells answer with a blank in the page's blank style, so callers
// need no bounds check.
Cell TextPage::cell(int line, int column) const
{
    if (line < 1 || line > lines_.size() || column < 1)
        return Cell{u' ', blank_};
    const Line &l = lines_.at(line - 1);
    if (column > l.used)
        return Cell{u' ', blank_};
    return Cell{written(line).at(column - 1), styleAt(l, column - 1)};
}

QString TextPage::lineText(int line) const
{
    if (line < 1 || line > lines_.size())
        return {};
    QStringView text = written(line);
    qsizetype used = text.size();
    while (used > 0 && text.at(used - 1) == u' ')
        --used;
    return text.left(used).toString();
}

QList<TextRun> TextPage::runs(int line) const
{
    QList<TextRun> out;
    const QString text = lineText(line);
    const int used = int(text.size());
    if (used == 0)
        return out;
    const QList<StyleSpan> &spans = lines_.at(line - 1).spans;
    int start = 0;
    TextStyle style = blank_;
    // Goes one step past the last span to emit the final run. With 10 characters used and spans at
    // 3 and 6, the runs start at columns 1, 4 and 7 with lengths 3, 3 and 4. A span at 0 yields no
    // empty run before it, and spans within the trimmed tail end the loop.
    for (qsizetype i = 0; i <= spans.size(); ++i) {
        const int end = i < spans.size() ? qMin(spans[i].start, used) : used;
        if (end > start)
            out.append(TextRun{start + 1, text.mid(start, end - start), style});
        if (i == spans.size() || spans[i].start >= used)
            break;
        start = spans[i].start;
        style = spans[i].style;
    }
    return out;
}

QString plainText(const ReportDocument &document)
{
    QString out;
    for (const TextPage &page : document.pages)
        for (int line = 1; line <= page.lineCount(); ++line)
            out += page.lineText(line) + QStringLiteral("\r\n");
    return out;
}

namespace {

QString describeStyle(TextStyle style, TextStyle base)
{
    QStringList words;
    if (style.bold)
        words << QStringLiteral("bold");
    if (style.expanded)
        words << QStringLiteral("expanded");
    if (style.pitch != base.pitch)
        words << QStringLiteral("%1cpi").arg(style.pitch);
    if (words.isEmpty())
        words << QStringLiteral("plain");
    return words.join(u' ');
}

}  // namespace

QString goldenText(const ReportDocument &document)
{
    const TextStyle base = document.settings.resolvedDefaultStyle();
    QString out;
    const int pageCount = int(document.pages.size());
    for (int p = 0; p < pageCount; ++p) {
        const TextPage &page = document.pages[p];
        out += QStringLiteral("=== page %1 of %2 (%3 lines x %4 columns) ===\n")
                   .arg(p + 1).arg(pageCount).arg(page.linesPerPage()).arg(page.columns());
        const int last = page.lastUsedLine();
        // The number column widens to three digits for the whole page once its last used line
        // reaches 100, keeping the bars aligned.
        const int width = last >= 100 ? 3 : 2;
        for (int line = 1; line <= last; ++line) {
            out += QStringLiteral("%1|").arg(line, width) + page.lineText(line) + u'\n';
            for (const TextRun &run : page.runs(line)) {
                if (run.style == base)
                    continue;
                out += QString(width, u' ')
                       + QStringLiteral("|@%1-%2 ").arg(run.column).arg(run.column + run.text.size() - 1)
                       + describeStyle(run.style, base) + u'\n';
            }
        }
    }
    return out;
}

}  // namespace ktrm::print
