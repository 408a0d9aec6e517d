/*
 * Builds a window caption from a timestamp, with the date in the locale's short format and the
 * time in 24-hour form, and reads the running executable's modification time.
 */
#include "compilacao.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ktrm::files {

QString legendaComCompilacao(const QString &legenda, const QDateTime &compilacao, const QLocale &local)
{
    return legenda + QStringLiteral(" - Compilação em ")
           + local.toString(compilacao.date(), local.dateFormat(QLocale::ShortFormat)) + QLatin1Char(' ')
           + compilacao.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime dataDoExecutavel()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

}  // namespace ktrm::files
