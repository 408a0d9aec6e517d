/*
 * Hands finished printer bytes on unchanged, through the standard input of a spooler program or by
 * writing to a device path. Both functions block until they are done, refuse a blank target first,
 * and report a failure as text in PortResult.
 */
#include "platform/print/raw_port.h"

#include "platform/files/database_files.h"

#include <QFile>
#include <QProcess>

namespace ktrm::print {

PortResult sendToQueue(const QByteArray &bytes, const QString &queue, const QString &title,
                       const QString &program, int timeoutMs)
{
    if (queue.trimmed().isEmpty())
        return {false, QStringLiteral("Nenhuma fila de impressão configurada.")};
    QStringList args{QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")};
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;

    QProcess lp;
    // Merged, so that what the program says on standard error is in the readAll() that builds the
    // failure text.
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(program, args);
    if (!lp.waitForStarted(timeoutMs))
        return {false, QStringLiteral("Não foi possível executar %1: %2").arg(program, lp.errorString())};
    lp.write(bytes);
    // Marks the end of the input; a program that reads to the end would otherwise wait for more
    // until the timeout.
    lp.closeWriteChannel();
    // The timeout counts separately for starting and for finishing, so at 30000 the call can block
    // for nearly a minute before kill().
    if (!lp.waitForFinished(timeoutMs)) {
        lp.kill();
        lp.waitForFinished();
        return {false, QStringLiteral("A fila %1 não respondeu.").arg(queue)};
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
        return {false, QStringLiteral("Falha ao enviar para a fila %1: %2").arg(queue, said)};
    }
    return {true, {}};
}

PortResult writeToDevice(const QByteArray &bytes, const QString &device, const QStringList &databaseFiles)
{
    if (device.trimmed().isEmpty())
        return {false, QStringLiteral("Nenhum dispositivo de impressão configurado.")};
    if (const QString refusal = files::writeRefusal(device, databaseFiles); !refusal.isEmpty())
        return {false, refusal};
    // Appended, as paper is: a device that is a plain file keeps every job
    // sent to it, never only the last one.
    QFile file(device);
    // QFile buffers, so a full count from write() does not yet mean the system took the bytes.
    // flush() brings a late error out while it can still be returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        return {false, QStringLiteral("Falha ao gravar em %1: %2").arg(device, file.errorString())};
    return {true, {}};
}

}  // namespace ktrm::print
