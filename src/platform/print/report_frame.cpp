#include "platform/print/report_frame.h"

namespace ktrm::print {

QString pageNumberText(int page)
{
    return QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0'));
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
    return line_ - first;
}

}  // namespace ktrm::print
