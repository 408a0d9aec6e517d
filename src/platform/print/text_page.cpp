#include "platform/print/text_page.h"

#include <QStringList>
#include <QtGlobal>

namespace ktrm::print {

namespace {

// A safety bound: a runaway layout should not eat the memory.
constexpr int maxLines = 999;

}  // namespace

TextPage::TextPage(int columns, int linesPerPage, TextStyle blankStyle)
    : columns_(qMax(1, columns)), linesPerPage_(qMax(1, linesPerPage)), blank_(blankStyle)
{
    const QList<Cell> blankLine(columns_, Cell{u' ', blank_});
    lines_ = QList<QList<Cell>>(linesPerPage_, blankLine);
}

void TextPage::put(int line, int column, QStringView text, TextStyle style)
{
    if (line < 1 || column < 1) {
        qWarning("print: text at line %d, column %d ignored", line, column);
        return;
    }
    if (line > maxLines || column > columns_)
        return;
    while (lines_.size() < line)
        lines_.append(QList<Cell>(columns_, Cell{u' ', blank_}));
    QList<Cell> &cells = lines_[line - 1];
    for (qsizetype i = 0; i < text.size() && column + i <= columns_; ++i) {
        const QChar c = text[i];
        cells[column - 1 + i] = Cell{c.unicode() < 0x20 ? QChar(u' ') : c, style};
    }
}

int TextPage::lastUsedLine() const
{
    for (int line = lineCount(); line >= 1; --line)
        if (!lineText(line).isEmpty())
            return line;
    return 0;
}

const Cell &TextPage::cell(int line, int column) const
{
    return lines_.at(line - 1).at(column - 1);
}

QString TextPage::lineText(int line) const
{
    if (line < 1 || line > lineCount())
        return {};
    QString text;
    text.reserve(columns_);
    for (const Cell &c : lines_.at(line - 1))
        text += c.ch;
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QList<TextRun> TextPage::runs(int line) const
{
    QList<TextRun> out;
    const qsizetype used = lineText(line).size();
    if (used == 0)
        return out;
    const QList<Cell> &cells = lines_.at(line - 1);
    for (int i = 0; i < used; ++i) {
        if (out.isEmpty() || !(out.last().style == cells[i].style))
            out.append(TextRun{i + 1, QString(), cells[i].style});
        out.last().text += cells[i].ch;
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
