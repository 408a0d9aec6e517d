/*
 * Writes a report to disk through plainText and printerText, asking files::writeRefusal first so
 * that a refused path is never opened.
 */
#include "platform/print/text_file.h"

#include "platform/files/database_files.h"
#include "platform/print/escp.h"

#include <QSaveFile>

namespace ktrm::print {

PortResult writeTextFile(const ReportDocument &document, const QString &path, const QStringList &databaseFiles)
{
    if (const QString refusal = files::writeRefusal(path, databaseFiles); !refusal.isEmpty())
        return {false, refusal};
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed open or write leaves an existing
    // file as it was.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(printerText(plainText(document), document.settings.transliterate)) < 0
        || !file.commit())
        return {false, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString())};
    return {true, {}};
}

}  // namespace ktrm::print
