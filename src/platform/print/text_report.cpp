/*
 * Composes a report page by page and hands it over once. Every write ends in TextPage::put on the
 * last page, with its style resolved first; the job is proposed at construction and delivered by
 * close. The cancelled and closed flags decide whether setup and close still act.
 */
#include "platform/print/text_report.h"

#include "platform/print/number_mask.h"
#include "platform/print/text_file.h"

namespace ktrm::print {

TextReport::TextReport(const Printing &printing, const ReportSettings &settings)
    : printing_(printing), job_(proposedJob(settings, printing.printer))
{
    // The settings must be in place before newPage, which sizes the page from them. Opening a page
    // here also guarantees that page() has one to return.
    document_.settings = settings;
    newPage();
}

bool TextReport::setup()
{
    if (closed_ || cancelled_)
        return false;
    // Without a dialog the proposed job stands and setup succeeds.
    if (printing_.setup && !printing_.setup->confirm(document_.settings.title, job_))
        cancelled_ = true;
    return !cancelled_;
}

void TextReport::write(int line, int column, QStringView text)
{
    write(line, column, text, document_.settings.defaultStyle);
}

void TextReport::write(int line, int column, QStringView text, TextStyle style)
{
    page().put(line, column, text, document_.settings.resolve(style));
}

void TextReport::writeRight(int line, int lastColumn, QStringView text)
{
    writeRight(line, lastColumn, text, document_.settings.defaultStyle);
}

// Four characters ending at column 10 start at column 7. Twelve would start at -1, so the first
// two are cut and the rest start at column 1.
void TextReport::writeRight(int line, int lastColumn, QStringView text, TextStyle style)
{
    // Characters that would fall left of column 1 are dropped.
    const int start = lastColumn + 1 - int(text.size());
    if (start >= 1)
        write(line, start, text, style);
    else if (lastColumn >= 1)
        write(line, 1, text.mid(1 - start), style);
}

void TextReport::writeNumber(int line, int column, double value, QStringView mask)
{
    writeNumber(line, column, value, mask, document_.settings.defaultStyle);
}

void TextReport::writeNumber(int line, int column, double value, QStringView mask, TextStyle style)
{
    // The padding blanks are part of the number's field: like any write,
    // they cover what was there before.
    write(line, column, formatNumber(value, mask, document_.settings.numbers), style);
}

// The finished page is squeezed before the append, which may move the stored pages; a reference
// from page() must not be kept across this call.
void TextReport::newPage()
{
    const ReportSettings &s = document_.settings;
    if (!document_.pages.isEmpty())
        page().squeeze();
    document_.pages.append(TextPage(s.columns, s.linesPerPage, s.resolvedDefaultStyle()));
}

PortResult TextReport::saveAsText(const QString &path, const QStringList &databaseFiles) const
{
    return writeTextFile(document_, path, databaseFiles);
}

bool TextReport::close()
{
    if (closed_)
        return false;
    // Set before delivery, so a second call returns false without delivering again, even if the
    // first delivery failed.
    closed_ = true;
    page().squeeze();
    if (cancelled_ || !printing_.destination)
        return false;
    return printing_.destination->deliver(document_, job_).ok;
}

}  // namespace ktrm::print
