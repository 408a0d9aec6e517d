#pragma once
// The settings most dot-matrix listings share: the Epson command set, 66
// lines of 6 per inch and the preview shown before anything is printed.

#include "platform/print/report_settings.h"

#include <QString>

namespace ktrm::print {

inline ReportSettings dotMatrixSettings(const QString &title, int columns, int pitch)
{
    ReportSettings s;
    s.title = title;
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = columns;
    s.defaultPitch = pitch;
    s.model = PrinterModel::Epson;
    s.preview = true;
    return s;
}

}  // namespace ktrm::print
