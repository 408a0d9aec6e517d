#pragma once
// Fixed-width text files as other systems exchange them: Windows-1252 bytes,
// one record per line, fields at fixed columns. Reading streams line by line
// (a file is never held whole); writing goes to a temporary file renamed into
// place, so a failed or cancelled write leaves the old file as it was.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>

namespace ktrm::files {

// Windows-1252 with its own table: the five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number and back, so every byte read is written back unchanged.
QString decodeCp1252(QByteArrayView bytes);
// Characters outside the code page are written as "?".
QByteArray encodeCp1252(QStringView text);
// The same appended to `bytes`, for a line built field by field in one buffer.
void appendCp1252(QByteArray &bytes, QStringView text);

enum class Align { Left, Right };
enum class Padding { Blank, Zero };
enum class FieldType { Text, Number, Date };

struct Field {
    QString name;
    int start = 0;   // first column, from 1; 0 = the record has no such field
    int width = 0;
    Align align = Align::Left;
    Padding padding = Padding::Blank;
    FieldType type = FieldType::Text;
    QString dateFormat = QStringLiteral("yyyyMMdd");

    int end() const { return start + width - 1; }   // last column
};

// A field whose text does not fit its type, or a line the layout refuses.
class FieldError : public std::runtime_error {
public:
    FieldError(qint64 line, int column, QString field, QString reason);
    qint64 line() const { return line_; }
    int column() const { return column_; }
    QString field() const { return field_; }
    QString reason() const { return reason_; }
    // "Linha 3, coluna 77, campo Quantidade: <reason>"
    QString text() const;

private:
    qint64 line_;
    int column_;
    QString field_;
    QString reason_;
};

// The text of columns start..start+width-1 of a line; past the line's end it
// is shortened or empty. start or width 0: empty.
QString extract(const QString &line, int start, int width);
// Cut to the width, then padded by the alignment and padding.
QString formatField(const QString &value, const Field &field);
// formatField's text encoded as Windows-1252 and appended to `line`: a
// batch export writes each line from one reused buffer.
void appendField(QByteArray &line, QStringView value, const Field &field);

class RecordLayout {
public:
    RecordLayout() = default;
    explicit RecordLayout(QList<Field> fields);

    const QList<Field> &fields() const { return fields_; }
    int indexOf(const QString &name) const;   // -1 when absent
    const Field &field(const QString &name) const;   // throws std::out_of_range
    // Last column any field reaches.
    int lineWidth() const;

    QString text(const QString &line, const QString &name) const;
    // The field converted by its type (qlonglong for numbers, QDate for
    // dates; an empty field is a null QVariant); FieldError when it does not fit.
    QVariant value(const QString &line, const QString &name, qint64 lineNumber) const;
    // One value per field, in order, each cut and padded, joined without separators.
    QString format(const QStringList &values) const;

private:
    QList<Field> fields_;
};

// Reads a file line by line: lines end at LF, a CR just before it is dropped;
// a last line without terminator counts, and a final CR LF adds no empty line.
// Keeps a BLAKE2b hash of the bytes read, so two passes can tell the file
// changed: as strong as SHA-256 here and some six times faster, which a
// million-line import reading its file twice feels.
class LineReader {
public:
    // `databaseFiles`: the open database's (`db::Banco::arquivos()`), which
    // are never opened (database_files.h).
    LineReader(const QString &path, QStringList databaseFiles);
    // false with errorString() when the file cannot be opened.
    bool open();
    QString errorString() const { return error_.isEmpty() ? file_.errorString() : error_; }

    // The next line's bytes without terminator; false at the end.
    bool next(QByteArray &line);
    // The next line decoded from Windows-1252.
    bool next(QString &line);

    qint64 lineNumber() const { return lineNumber_; }   // of the line last read, from 1
    qint64 position() const { return position_; }       // bytes read so far
    qint64 size() const { return file_.size(); }
    // The hash of everything read so far.
    QByteArray hash() const { return hash_.result(); }

private:
    QFile file_;
    QStringList databaseFiles_;
    QString error_;
    QCryptographicHash hash_{QCryptographicHash::Blake2b_256};
    qint64 lineNumber_ = 0;
    qint64 position_ = 0;
};

// Writes a file through a temporary file in the same folder: nothing reaches
// the path until commit(); cancel(), a failure or the destructor without
// commit leave the old file (or none) in place. Lines end with CR LF.
// `databaseFiles` are the open database's (`db::Banco::arquivos()`): a path
// that is one of them is refused by open(), naming the file
// (database_files.h); every file the program writes goes through here.
class FileWriter {
public:
    FileWriter(const QString &path, QStringList databaseFiles);
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    bool open();   // creates the folder when missing
    void writeLine(const QString &text);          // encoded as Windows-1252
    void writeLineBytes(const QByteArray &bytes); // as they are
    // Bytes that already hold whole lines ended by CR LF: a batch export
    // gathers many lines and hands them over at once.
    void writeLinesBytes(const QByteArray &bytes);
    bool commit();
    void cancel();
    QString path() const { return path_; }
    QString errorString() const;

private:
    QString path_;
    QStringList databaseFiles_;
    std::unique_ptr<QSaveFile> file_;
    QString error_;
    bool failed_ = false;
};

// A name part that may become a file or folder name: not empty, not "." or
// "..", and free of "/", "\", ":" and control characters.
bool validNamePart(const QString &part);
// The folder followed by the parts, or nothing when a part is refused or the
// result would leave the folder.
std::optional<QString> pathInFolder(const QString &folder, const QStringList &parts);

}  // namespace ktrm::files
