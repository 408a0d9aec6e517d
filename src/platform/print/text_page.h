#pragma once
// The page model of the text reports: lines x columns of styled cells. The
// preview, the printers and the text file all read this model, so they show
// the same thing.
//
// A long report holds thousands of pages until it is previewed, so a page
// keeps each line as its characters plus the spans where the style changes,
// not one object per cell: 2,000 pages of 66 x 140 take tens of MB, not
// hundreds. The characters of all its lines lie in one block, a line's
// width apiece, so a page of sixty lines is one allocation, not sixty.

#include "platform/print/report_settings.h"
#include "platform/print/text_style.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace ktrm::print {

struct Cell {
    QChar ch = u' ';
    TextStyle style;  // pitch always filled in
};

// A run of neighbouring cells of one style on a line.
struct TextRun {
    int column = 1;
    QString text;
    TextStyle style;
};

class TextPage {
public:
    TextPage(int columns, int linesPerPage, TextStyle blankStyle);

    // Writes `text` from (line, column), both counted from 1. Later writes
    // overwrite earlier cells; what passes the last column is cut. A line
    // past the page length makes the page longer, as a layout that writes
    // past its form runs on into the paper. Control characters print as blanks.
    void put(int line, int column, QStringView text, TextStyle style);

    int columns() const { return columns_; }
    int linesPerPage() const { return linesPerPage_; }
    // Lines the page holds: its length, or more when a write ran past it.
    int lineCount() const { return qMax(linesPerPage_, int(lines_.size())); }
    // The last line holding a non-blank character; 0 for an empty page.
    int lastUsedLine() const;

    Cell cell(int line, int column) const;
    // The line's characters without trailing blanks.
    QString lineText(int line) const;
    // The line cut into runs of one style, trailing blanks left out.
    QList<TextRun> runs(int line) const;

    // Gives back the room the page kept for lines it did not write; called
    // once a page is finished.
    void squeeze();

private:
    // Where a style starts on a line; it lasts up to the next span.
    struct StyleSpan {
        int start;  // from 0
        TextStyle style;
    };
    // A line: its cells up to the last written one (`used`), blanks where
    // nothing was written, in its place of `cells_`. No spans: the whole
    // line is in the blank style.
    struct Line {
        int used = 0;
        QList<StyleSpan> spans;
    };

    TextStyle styleAt(const Line &line, int index) const;
    void setStyle(Line &line, int from, int to, TextStyle style) const;
    // The line's written cells (line from 1, within lines_).
    QStringView written(int line) const;

    int columns_;
    int linesPerPage_;
    TextStyle blank_;
    QList<Line> lines_;  // only up to the last line written
    QString cells_;      // line n's cells from (n - 1) * columns_, up to its `used`
};

struct ReportDocument {
    ReportSettings settings;
    QList<TextPage> pages;
};

// The document as a plain text: every page its full length (or more when a
// layout ran past it), lines right-trimmed, lines ended by CR LF.
QString plainText(const ReportDocument &document);

// A readable dump for golden files: each line numbered, and under a line
// every run whose style differs from the report's default, e.g.
// " 5|          P R O T O C O L O" then "  |@11-27 bold expanded".
QString goldenText(const ReportDocument &document);

}  // namespace ktrm::print
