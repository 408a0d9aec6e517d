#include "platform/print/text_file.h"

#include "platform/print/escp.h"

#include <QSaveFile>

namespace ktrm::print {

PortResult writeTextFile(const ReportDocument &document, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(printerText(plainText(document), document.settings.transliterate)) < 0
        || !file.commit())
        return {false, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString())};
    return {true, {}};
}

}  // namespace ktrm::print
