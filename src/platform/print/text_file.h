#pragma once
// A text report written as a plain text file.

#include "platform/print/raw_port.h"
#include "platform/print/text_page.h"

namespace ktrm::print {

// Every page its full length, lines right-trimmed and ended by CR LF, in
// Latin-1, with accents dropped when the report transliterates; replaces an
// existing file, unless it is one of `databaseFiles`, the open database's
// (files::writeRefusal).
PortResult writeTextFile(const ReportDocument &document, const QString &path, const QStringList &databaseFiles);

}  // namespace ktrm::print
