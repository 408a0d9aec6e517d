#pragma once
// The frame every dot-matrix listing is written on: a page head on every
// page, a body cursor that starts a new page past the break line, and the
// grouped listing (group head, detail lines, sub-total, total).
//
// A report is a loader (one statement), a `compor` on this frame (rows in,
// pages out, testable without a database) and its window:
//
//     ReportFrame frame(report, [&](TextReport &r, int page) {
//         r.write(1, 1, u"Data: " + hoje);
//         r.write(1, 122, u"Pagina:  " + pageNumberText(page));
//         return 8;                       // the first body line
//     }, 60);                            // body lines up to 60
//     for (const Linha &l : linhas)
//         frame.body().write(1, l.login); // a new page with its head when full
//     frame.next().write(1, regua);      // a foot: never starts a page

#include "platform/print/text_report.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <iterator>

namespace ktrm::print {

// A page number as the reports print it: three digits with leading zeros,
// more from page 1000 on ("007", "1000").
QString pageNumberText(int page);

// A date as the reports print it, dd/MM/yyyy whatever the locale; empty when
// there is none. Written digit by digit: a listing prints two or three dates
// a line, and the format parser cost more than the rest of the line.
QString dateText(const QDate &date);
QString dateText(const QDateTime &dateTime);
// The same "dd/MM/yyyy" into ten cells, for a line laid out in place; false,
// with nothing written, for a date that has no such form.
bool dateCells(const QDate &date, char16_t *cells);

// Shows the setup dialog, composes the report and sends it out. false when
// the setup was cancelled (nothing composed, nothing printed).
bool printReport(const Printing &printing, const ReportSettings &settings,
                 const std::function<void(TextReport &)> &compose);

// One line of the current page, as the frame hands it to a layout.
class ReportLine {
public:
    ReportLine(TextReport &report, int line) : report_(&report), line_(line) {}

    int number() const { return line_; }
    void write(int column, QStringView text) { report_->write(line_, column, text); }
    void write(int column, QStringView text, TextStyle style) { report_->write(line_, column, text, style); }
    void writeRight(int lastColumn, QStringView text) { report_->writeRight(line_, lastColumn, text); }
    void writeRight(int lastColumn, QStringView text, TextStyle style)
    {
        report_->writeRight(line_, lastColumn, text, style);
    }
    void writeNumber(int column, double value, QStringView mask) { report_->writeNumber(line_, column, value, mask); }
    void writeNumber(int column, double value, QStringView mask, TextStyle style)
    {
        report_->writeNumber(line_, column, value, mask, style);
    }

private:
    TextReport *report_;
    int line_;
};

class ReportFrame {
public:
    // Writes the page's head and returns its first body line.
    using PageHead = std::function<int(TextReport &report, int page)>;

    // Writes the head of the report's current page. Body lines go up to
    // `breakLine`; the next body line after it starts a new page.
    ReportFrame(TextReport &report, PageHead head, int breakLine);

    TextReport &report() { return report_; }
    int pageNumber() const { return report_.pageNumber(); }
    // The next line the cursor gives.
    int line() const { return line_; }
    int breakLine() const { return breakLine_; }

    // The next body line: on a new page, under its head, when the cursor
    // passed the break line.
    ReportLine body();
    // The next line whatever the break line says: sub-totals, totals, feet.
    ReportLine next() { return ReportLine(report_, line_++); }
    // A line of the current page away from the cursor.
    ReportLine at(int line) { return ReportLine(report_, line); }
    void skip(int lines = 1) { line_ += lines; }
    void moveTo(int line) { line_ = line; }
    // Ends the page: the next one gets its head and the cursor its first body line.
    void newPage();
    // A block laid out at fixed distances from `anchor` (lines anchor + first
    // to anchor + last, such as a foot under its grand total) kept within the
    // page: `anchor` when its last line fits, else the anchor on a new page
    // (under its head) that puts the block's first line on the first body line.
    int keepOnPage(int anchor, int first, int last);

private:
    void startPage();

    TextReport &report_;
    PageHead head_;
    int breakLine_;
    int line_ = 1;
};

// A sub-total or total line: `label` from column 1, the count ending at
// `lastColumn` ("Sub-Total:" and 17 give "Sub-Total:     14").
std::function<void(ReportLine, int count)> countLine(const QString &label, int lastColumn);

// Rows listed by group, the rows of one group next to each other. Per page:
// the head, then per group a blank line (none at the top of a page), the
// group head, the detail lines while the cursor is at most the break line,
// and at the group's end its sub-total. A group that goes on past a page
// end gets its head again on the next page and no sub-total there; its
// count goes on. After the last group a blank line and the total.
//
// So with a head ending at line 6 and break line 60: group heads stand on
// 7 to 61, detail lines on 8 to 60, a sub-total on 61 at the latest and the
// total on 63 at the latest.
template <typename Row>
struct GroupedListing {
    std::function<QString(const Row &)> key;
    std::function<void(ReportLine, const Row &)> groupHead;
    std::function<void(ReportLine, const Row &)> detail;
    std::function<void(ReportLine, int count)> subTotal;
    std::function<void(ReportLine, int count)> total;
    // Rows it refuses are neither counted nor printed; empty: every row counts.
    std::function<bool(const Row &)> counts;
    // Off, a group is its head and its sub-total only.
    bool details = true;

    // Lists the rows from the frame's cursor on; returns the total count and
    // leaves the cursor on the line after the total.
    template <typename It>
    int compose(ReportFrame &frame, It row, It end) const;
    template <typename Rows>
    int compose(ReportFrame &frame, const Rows &rows) const
    {
        return compose(frame, std::begin(rows), std::end(rows));
    }
};

template <typename Row>
template <typename It>
int GroupedListing<Row>::compose(ReportFrame &frame, It row, It end) const
{
    const auto write = [&frame](const auto &layout, int line, const auto &value) {
        if (layout)
            layout(frame.at(line), value);
    };
    const int breakLine = frame.breakLine();
    int groupCount = 0;
    int totalCount = 0;
    // One line above the next group head; from the second group of a page
    // on, that leaves a blank line between a sub-total and the next head.
    int line = frame.line() - 1;
    if (row == end)
        write(total, ++line, 0);
    while (row != end) {
        while (row != end && line <= breakLine) {
            const QString group = key(*row);
            write(groupHead, ++line, *row);
            ++line;
            while (row != end && line <= breakLine && key(*row) == group) {
                if (!counts || counts(*row)) {
                    ++groupCount;
                    ++totalCount;
                    if (details && detail)
                        write(detail, line++, *row);
                }
                ++row;
            }
            if (row == end || key(*row) != group) {
                write(subTotal, line++, groupCount);
                groupCount = 0;
            }
            if (row == end)
                write(total, ++line, totalCount);
        }
        if (row != end) {
            frame.newPage();
            line = frame.line() - 1;
        }
    }
    frame.moveTo(line + 1);
    return totalCount;
}

}  // namespace ktrm::print
