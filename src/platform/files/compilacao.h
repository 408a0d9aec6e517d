#pragma once
// Window captions that carry the build's date: both programs show when their
// executable was made, so the operator can tell versions apart.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace ktrm::files {

// `legenda` + " - Compilação em " + date (workstation format) and time.
QString legendaComCompilacao(const QString &legenda, const QDateTime &compilacao, const QLocale &local = QLocale());

// Date and time of the running executable's file.
QDateTime dataDoExecutavel();

}  // namespace ktrm::files
