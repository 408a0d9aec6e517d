/*
 * Keeps a listing's cursor on the page: body() hands out lines and, past the break line, has
 * newPage() advance the report and startPage() write the head, which sets the cursor again. The
 * date and number helpers format the cells such lines carry.
 */
#include "platform/print/report_frame.h"

namespace ktrm::print {

QString pageNumberText(int page)
{
    return QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0'));
}

bool dateCells(const QDate &date, char16_t *c)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1 || year > 9999)
        return false;
    const auto digit = [](int n) { return char16_t(u'0' + n % 10); };
    // digit() keeps the last decimal, so each division moves the wanted one there: for 2024, 2024
    // / 100 is 20 and gives '0'. No terminator is written, hence the explicit length in
    // dateText().
    c[0] = digit(day / 10);
    c[1] = digit(day);
    c[2] = u'/';
    c[3] = digit(month / 10);
    c[4] = digit(month);
    c[5] = u'/';
    c[6] = digit(year / 1000);
    c[7] = digit(year / 100);
    c[8] = digit(year / 10);
    c[9] = digit(year);
    return true;
}

QString dateText(const QDate &date)
{
    char16_t cells[10];
    if (!dateCells(date, cells))
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return QString(reinterpret_cast<const QChar *>(cells), 10);
}

QString dateText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateText(dateTime.date()) : QString();
}

std::function<void(ReportLine, int count)> countLine(const QString &label, int lastColumn)
{
    return [label, lastColumn](ReportLine line, int count) {
        line.write(1, label);
        line.writeRight(lastColumn, QString::number(count));
    };
}

bool printReport(const Printing &printing, const ReportSettings &settings,
                 const std::function<void(TextReport &)> &compose)
{
    TextReport report(printing, settings);
    if (!report.setup())
        return false;
    compose(report);
    report.close();
    return true;
}

ReportFrame::ReportFrame(TextReport &report, PageHead head, int breakLine)
    : report_(report), head_(std::move(head)), breakLine_(breakLine)
{
    startPage();
}

void ReportFrame::startPage()
{
    line_ = head_ ? head_(report_, report_.pageNumber()) : 1;
}

ReportLine ReportFrame::body()
{
    if (line_ > breakLine_)
        newPage();
    return next();
}

void ReportFrame::newPage()
{
    report_.newPage();
    startPage();
}

int ReportFrame::keepOnPage(int anchor, int first, int last)
{
    if (anchor + last <= report_.document().settings.linesPerPage)
        return anchor;
    newPage();
    // With a first body line of 8 and `first` 2 the anchor is 6, so the block starts on 6 + 2 = 8.
    // The cursor is not moved past the block.
    return line_ - first;
}

}  // namespace ktrm::print
