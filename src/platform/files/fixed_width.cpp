/*
 * Reads and writes text files of fixed-width records in Windows-1252. On the way in, LineReader
 * hands out one line at a time and RecordLayout cuts fields from it by position and converts them,
 * throwing FieldError for a bad value. On the way out, values are cut and padded to their widths,
 * encoded and given to FileWriter, which needs open, then the writes, then commit. Write failures
 * are remembered, not thrown, so the result of commit must be checked. The last functions build
 * paths inside a folder from separate names.
 */
#include "fixed_width.h"

#include "database_files.h"

#include <cerrno>
#include <cstring>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ktrm::files {

namespace {

// 0x80..0x9F; the unassigned ones keep their own number.
constexpr char16_t Tabela80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Built once from Tabela80, so both directions share one table. Unassigned numbers map to
// themselves, so byte 0x81 survives decoding and encoding unchanged.
const QHash<char16_t, char> &reverso()
{
    static const QHash<char16_t, char> tabela = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(Tabela80[i], char(0x80 + i));
        return t;
    }();
    return tabela;
}

}  // namespace

QString decodeCp1252(QByteArrayView bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *saida = texto.data();
    // Each byte gives exactly one character, so columns counted in the text are the file's
    // columns. 0x80 becomes the euro sign through the table, while 0xE7 is already the code of
    // "ç".
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        saida[i] = (b >= 0x80 && b < 0xA0) ? QChar(Tabela80[b - 0x80]) : QChar(char16_t(b));
    }
    return texto;
}

QByteArray encodeCp1252(QStringView text)
{
    QByteArray bytes;
    // No UTF-16 unit yields more than one byte, so this is enough room.
    bytes.reserve(text.size());
    appendCp1252(bytes, text);
    return bytes;
}

void appendCp1252(QByteArray &bytes, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // In these ranges the Unicode number is the byte itself; only 0x80 to 0x9F needs the
        // table.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(char(c));
        } else if (const auto it = reverso().constFind(c); it != reverso().constEnd()) {
            bytes.append(*it);
        } else {
            // One "?" per character, not per half of a surrogate pair.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            bytes.append('?');
        }
    }
}

// The base class is built before the members, so the message reads field and reason while they are
// still whole; they are moved only afterwards.
FieldError::FieldError(qint64 line, int column, QString field, QString reason)
    : std::runtime_error(QStringLiteral("Linha %1, coluna %2, campo %3: %4")
                             .arg(line)
                             .arg(column)
                             .arg(field, reason)
                             .toStdString())
    , line_(line)
    , column_(column)
    , field_(std::move(field))
    , reason_(std::move(reason))
{
}

QString FieldError::text() const
{
    // The last two go in one call, so a "%1" inside the field name or the reason is not taken for
    // a placeholder.
    return QStringLiteral("Linha %1, coluna %2, campo %3: %4").arg(line_).arg(column_).arg(field_, reason_);
}

QString extract(const QString &line, int start, int width)
{
    // Columns count from 1: start 3 and width 4 over "ABCDEFGH" give "CDEF". A line that ends
    // inside the field gives the part that exists, and one that ends before it gives empty text.
    if (start <= 0 || width <= 0 || start > line.size())
        return {};
    return line.mid(start - 1, width);
}

QString formatField(const QString &value, const Field &field)
{
    // A long value loses its right end whatever the alignment. With width 5, right-aligned and
    // zero-padded, "42" becomes "00042" and "1234567" becomes "12345".
    const QString cortado = value.left(field.width);
    const QChar enchimento = field.padding == Padding::Zero ? QLatin1Char('0') : QLatin1Char(' ');
    return field.align == Align::Left ? cortado.leftJustified(field.width, enchimento)
                                      : cortado.rightJustified(field.width, enchimento);
}

void appendField(QByteArray &line, QStringView value, const Field &field)
{
    // Padded by characters before encoding, as formatField does.
    const QStringView cortado = value.left(field.width);
    const qsizetype enchimento = field.width - cortado.size();
    const char c = field.padding == Padding::Zero ? '0' : ' ';
    if (field.align == Align::Right)
        line.append(enchimento, c);
    appendCp1252(line, cortado);
    if (field.align == Align::Left)
        line.append(enchimento, c);
}

RecordLayout::RecordLayout(QList<Field> fields)
    : fields_(std::move(fields))
{
}

int RecordLayout::indexOf(const QString &name) const
{
    // The match is exact, letter case included. If a name is repeated the first field wins, and so
    // it does in field(), text() and value().
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name)
            return int(i);
    return -1;
}

const Field &RecordLayout::field(const QString &name) const
{
    const int i = indexOf(name);
    // An unknown name throws out_of_range, which a handler for FieldError or runtime_error does
    // not catch: it concerns the layout asked for, not the file's contents.
    if (i < 0)
        throw std::out_of_range(("campo desconhecido: " + name).toStdString());
    return fields_[i];
}

int RecordLayout::lineWidth() const
{
    // Takes the farthest end, not the sum of the widths, so gaps and the order of the fields do
    // not matter.
    int largura = 0;
    for (const Field &f : fields_)
        largura = std::max(largura, f.width > 0 ? f.end() : 0);
    return largura;
}

QString RecordLayout::text(const QString &line, const QString &name) const
{
    const Field &f = field(name);
    return extract(line, f.start, f.width);
}

QVariant RecordLayout::value(const QString &line, const QString &name, qint64 lineNumber) const
{
    const Field &f = field(name);
    const QString bruto = extract(line, f.start, f.width);
    // Text keeps its padding blanks. Numbers and dates are trimmed, and a blank one gives an
    // invalid QVariant instead of an error.
    if (f.type == FieldType::Text)
        return bruto;
    const QString texto = bruto.trimmed();
    if (texto.isEmpty())
        return {};
    if (f.type == FieldType::Number) {
        bool ok = false;
        // Read in base 10, so zero padding is harmless: "00042" gives 42.
        const qlonglong n = texto.toLongLong(&ok);
        if (!ok)
            throw FieldError(lineNumber, f.start, f.name, QStringLiteral("\"%1\" não é um número").arg(texto));
        return n;
    }
    const QDate data = QDate::fromString(texto, f.dateFormat);
    if (!data.isValid())
        throw FieldError(lineNumber, f.start, f.name, QStringLiteral("\"%1\" não é uma data").arg(texto));
    return data;
}

QString RecordLayout::format(const QStringList &values) const
{
    QString linha;
    linha.reserve(lineWidth());
    // Fields are joined in list order without looking at their start, so a line reads back
    // correctly only if the layout lists them by position and without gaps. Missing values become
    // padding, and surplus ones are ignored.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        linha += formatField(i < values.size() ? values[i] : QString(), fields_[i]);
    return linha;
}

LineReader::LineReader(const QString &path, QStringList databaseFiles)
    : file_(path), databaseFiles_(std::move(databaseFiles))
{
}

bool LineReader::open()
{
    error_ = readRefusal(file_.fileName(), databaseFiles_);
    return error_.isEmpty() && file_.open(QIODevice::ReadOnly);
}

bool LineReader::next(QByteArray &line)
{
    if (file_.atEnd())
        return false;
    line = file_.readLine();
    // A blank line still brings its "\n" at this point, so an empty read together with an error is
    // a failure and not data.
    if (line.isEmpty() && file_.error() != QFileDevice::NoError)
        throw std::runtime_error(file_.errorString().toStdString());
    // Hash and position cover the raw bytes, line ending included: "AB\r\n" adds 4 to position_
    // but returns "AB".
    hash_.addData(line);
    position_ += line.size();
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    ++lineNumber_;
    return true;
}

bool LineReader::next(QString &line)
{
    QByteArray bytes;
    if (!next(bytes))
        return false;
    line = decodeCp1252(bytes);
    return true;
}

FileWriter::FileWriter(const QString &path, QStringList databaseFiles)
    : path_(path), databaseFiles_(std::move(databaseFiles))
{
}

FileWriter::~FileWriter()
{
    // A writer destroyed without a commit leaves the old file as it was.
    cancel();
}

// The operator's words for a failed write, naming the file: the system's
// "No space left on device" or Qt's "Unknown error" say nothing to them.
static QString falhaAoGravar(const QString &caminho, const QFileDevice &arquivo, int erroDoSistema)
{
    // A cause of zero means the system reported none, and Qt's own text is used instead.
    QString motivo;
    if (arquivo.error() == QFileDevice::ResourceError || erroDoSistema == ENOSPC || erroDoSistema == EDQUOT)
        motivo = QStringLiteral("Disco cheio");
    else if (erroDoSistema != 0)
        motivo = QString::fromLocal8Bit(std::strerror(erroDoSistema));
    else
        motivo = arquivo.errorString();
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(caminho), motivo);
}

bool FileWriter::open()
{
    // Before the folder is made or anything opened: the check itself only looks.
    if (const QString refusal = writeRefusal(path_, databaseFiles_); !refusal.isEmpty()) {
        error_ = refusal;
        failed_ = true;
        return false;
    }
    const QFileInfo info(path_);
    // Asked before mkpath, after which the folder would exist either way.
    const bool pastaNova = !info.absoluteDir().exists();
    if (!QDir().mkpath(info.absolutePath())) {
        error_ = QStringLiteral("Não foi possível criar a pasta %1").arg(info.absolutePath());
        failed_ = true;
        return false;
    }
    // The files carry employees' data: their owner's only, and so is a folder made for them.
    if (pastaNova)
        QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    file_ = std::make_unique<QSaveFile>(path_);
    // Never write straight over the old file, even where no rename is possible.
    file_->setDirectWriteFallback(false);
    // A successful call does not reset errno, so a value left by earlier work could be blamed on
    // this one.
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = falhaAoGravar(path_, *file_, errno);
        failed_ = true;
        file_.reset();
        return false;
    }
    // Applied to the temporary file before any data goes in, so the contents are never written
    // under wider permissions.
    file_->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void FileWriter::writeLine(const QString &text)
{
    writeLineBytes(encodeCp1252(text));
}

void FileWriter::writeLineBytes(const QByteArray &bytes)
{
    // After a failure further writes do nothing, so error_ keeps the first cause and a caller may
    // write every line and check only commit().
    if (!file_ || failed_)
        return;
    errno = 0;
    if (file_->write(bytes) != bytes.size() || file_->write("\r\n", 2) != 2) {
        error_ = falhaAoGravar(path_, *file_, errno);
        failed_ = true;
    }
}

void FileWriter::writeLinesBytes(const QByteArray &bytes)
{
    // The bytes must already carry the "\r\n" of each line, since only writeLineBytes adds it.
    if (!file_ || failed_)
        return;
    errno = 0;
    if (file_->write(bytes) != bytes.size()) {
        error_ = falhaAoGravar(path_, *file_, errno);
        failed_ = true;
    }
}

bool FileWriter::commit()
{
    if (!file_ || failed_) {
        cancel();
        return false;
    }
    errno = 0;
    // This is the step that puts the new file in the old one's place.
    const bool ok = file_->commit();
    if (!ok) {
        error_ = falhaAoGravar(path_, *file_, errno);
        failed_ = true;
    }
    // With file_ gone, later writes are ignored and a second commit returns false.
    file_.reset();
    return ok;
}

void FileWriter::cancel()
{
    // An uncommitted save file removes its temporary file.
    file_.reset();
}

QString FileWriter::errorString() const
{
    return error_;
}

bool validNamePart(const QString &part)
{
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    for (const QChar c : part) {
        // Separators and the drive colon are refused on every platform. The category test adds the
        // control characters from 0x80 to 0x9F.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<QString> pathInFolder(const QString &folder, const QStringList &parts)
{
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString &p : parts)
        if (!validNamePart(p))
            return std::nullopt;
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString caminho = QDir::cleanPath(base + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    // The slash matters: without it "/dados2/x" would count as inside "/dados".
    if (!caminho.startsWith(base + QLatin1Char('/')))
        return std::nullopt;
    return caminho;
}

}  // namespace ktrm::files
