#pragma once
// Sends a dot-matrix printer's bytes to a CUPS queue or a device file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ktrm::print {

struct PortResult {
    bool ok = false;
    QString error;  // for the operator when !ok
};

// Runs `lp -d QUEUE -o raw -t TITLE` with the bytes on its standard input.
// The arguments go to the program as a list, never through a shell;
// `program` is there for tests.
PortResult sendToQueue(const QByteArray &bytes, const QString &queue, const QString &title,
                       const QString &program = QStringLiteral("lp"), int timeoutMs = 30000);

// Writes the bytes to a device file such as /dev/usb/lp0, after what it holds;
// never to one of `databaseFiles`, the open database's (files::writeRefusal).
PortResult writeToDevice(const QByteArray &bytes, const QString &device, const QStringList &databaseFiles);

}  // namespace ktrm::print
