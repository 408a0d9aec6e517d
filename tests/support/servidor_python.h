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

// A self-signed certificate for 127.0.0.1 and localhost, valid two days.
inline bool gerarCertificado(const QString &certificado, const QString &chave)
{
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), chave, QStringLiteral("-out"), certificado,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

inline void pararServidorPython(QProcess &processo)
{
    if (processo.state() != QProcess::NotRunning) {
        processo.kill();
        processo.waitForFinished(5000);
    }
}

}  // namespace ktrm::teste
