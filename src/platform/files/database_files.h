#pragma once
// The open database's own files are SQLite's alone. SQLite keeps POSIX
// record locks on them, and the kernel drops all of a process's locks on a
// file as soon as any descriptor of that file in the process is closed: a
// write by the program (or a read, a type guess) over one of them would let
// another process take the database for unused, checkpoint it and delete its
// log while the program goes on writing into it. Every file the program
// writes or reads is checked here first.

#include <QString>
#include <QStringList>

namespace ktrm::files {

// Whether `path` is one of `databaseFiles`, the open connection's files
// (`db::Banco::arquivos()`): the same file (device and inode, whatever the
// name it was reached by), or, for one not there yet, the same name in the
// same folder once links are resolved.
bool isDatabaseFile(const QString &path, const QStringList &databaseFiles);

// Why `path` may not be written or read, in the operator's words and naming
// the file; empty when it may.
QString writeRefusal(const QString &path, const QStringList &databaseFiles);
QString readRefusal(const QString &path, const QStringList &databaseFiles);

}  // namespace ktrm::files
