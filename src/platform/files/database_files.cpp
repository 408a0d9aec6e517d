#include "platform/files/database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ktrm::files {

namespace {

// The folder with its links resolved, then the name: the same for every way
// of writing one place, existing or not (a log SQLite has not made yet).
QString canonicalPlace(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

bool sameFile(const QString &a, const QString &b)
{
    // stat follows links: a link to the database is the database to whoever writes through it.
    struct stat sa {}, sb {};
    const bool aExists = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool bExists = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (aExists && bExists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return canonicalPlace(a) == canonicalPlace(b);
}

}  // namespace

bool isDatabaseFile(const QString &path, const QStringList &databaseFiles)
{
    if (path.isEmpty())
        return false;
    for (const QString &databaseFile : databaseFiles)
        if (!databaseFile.isEmpty() && sameFile(path, databaseFile))
            return true;
    return false;
}

QString writeRefusal(const QString &path, const QStringList &databaseFiles)
{
    if (!isDatabaseFile(path, databaseFiles))
        return {};
    return QStringLiteral("Não foi possível gravar o arquivo %1: é um arquivo do banco de dados em uso")
        .arg(QDir::toNativeSeparators(path));
}

QString readRefusal(const QString &path, const QStringList &databaseFiles)
{
    if (!isDatabaseFile(path, databaseFiles))
        return {};
    return QStringLiteral("Não foi possível ler o arquivo %1: é um arquivo do banco de dados em uso")
        .arg(QDir::toNativeSeparators(path));
}

}  // namespace ktrm::files
