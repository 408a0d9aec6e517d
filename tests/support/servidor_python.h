#pragma once
// A test server written in Python: started with its arguments, it prints
// the loopback port it listens on as its first line.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

namespace ktrm::teste {

// The port, or 0 when the server did not start or said nothing in time.
inline int iniciarServidorPython(QProcess &processo, const QStringList &argumentos)
{
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo.start(QStringLiteral("/usr/bin/python3"), argumentos);
    if (!processo.waitForStarted(10000))
        return 0;
    QDeadlineTimer limite(20000);
    while (!processo.canReadLine() && !limite.hasExpired() && processo.state() == QProcess::Running)
        processo.waitForReadyRead(200);
    return processo.readLine().trimmed().toInt();
}

inline void pararServidorPython(QProcess &processo)
{
    if (processo.state() != QProcess::NotRunning) {
        processo.kill();
        processo.waitForFinished(5000);
    }
}

}  // namespace ktrm::teste
