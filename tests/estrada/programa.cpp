/*
 * Runs a copy of the program in a temporary folder and talks over a local socket to the probe
 * preloaded into it. iniciar copies and starts it, then dials until the probe accepts; after that
 * perguntar sends a line and reads back a line of JSON, and esperar repeats this until a condition
 * holds. The socket is shared state: before iniciar connects it, or after encerrar drops it,
 * perguntar gives an empty object. The waits block the calling thread.
 */
#include "programa.h"

#include "tela.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace ktrm::estrada {

Programa::Programa(const QString &display)
    : display_(display)
{
    // The modifier runs in the child process, so it has to be installed before start().
    morrerComOPai(processo_);
    caminhoDaSonda_ = QDir(pasta_.path()).filePath(QStringLiteral("sonda"));
}

Programa::~Programa()
{
    encerrar(0);
}

bool Programa::iniciar()
{
    const QString destino = QDir(pasta_.path()).filePath(QStringLiteral("KTRM"));
    // Another build of the program may be driven instead (an older tree, to
    // see a fault the road should catch).
    const QString origem = qEnvironmentVariable("KTRM_ESTRADA_PROGRAMA", QStringLiteral(KTRM_PROGRAMA));
    // QFile::copy does not overwrite, so a copy already in the folder is kept and started again.
    if (!QFile::exists(destino) && !QFile::copy(origem, destino))
        return false;
    QDir(pasta_.path()).mkpath(QStringLiteral("casa"));
    QDir(pasta_.path()).mkpath(QStringLiteral("xdg"));
    QFile::setPermissions(QDir(pasta_.path()).filePath(QStringLiteral("xdg")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DISPLAY"), display_);
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("HOME"), QDir(pasta_.path()).filePath(QStringLiteral("casa")));
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(pasta_.path()).filePath(QStringLiteral("xdg")));
    ambiente.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KTRM_SONDA));
    ambiente.insert(QStringLiteral("KTRM_SONDA"), caminhoDaSonda_);
    processo_.setProcessEnvironment(ambiente);
    processo_.setWorkingDirectory(pasta_.path());
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.start(destino, {});
    if (!processo_.waitForStarted(10000))
        return false;
    QElapsedTimer relogio;
    relogio.start();
    // The socket is there only once the probe listens, so refused connections are retried; the
    // loop ends early when the program dies.
    while (relogio.elapsed() < 20000 && processo_.state() == QProcess::Running) {
        sonda_.connectToServer(caminhoDaSonda_);
        if (sonda_.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void Programa::encerrar(int ms)
{
    sonda_.abort();
    if (processo_.state() == QProcess::NotRunning)
        return;
    // With ms at 0 there is no wait and the program is killed at once.
    if (ms > 0 && processo_.waitForFinished(ms))
        return;
    processo_.kill();
    processo_.waitForFinished(5000);
}

QString Programa::saida()
{
    // readAll empties the process's buffer, so what was read before is kept in saida_.
    saida_ += processo_.readAll();
    return QString::fromLocal8Bit(saida_);
}

QJsonObject Programa::perguntar(const QString &pergunta)
{
    if (sonda_.state() != QLocalSocket::ConnectedState)
        return {};
    sonda_.write(pergunta.toUtf8() + '\n');
    sonda_.flush();
    QByteArray linha;
    QElapsedTimer relogio;
    relogio.start();
    while (!linha.endsWith('\n') && relogio.elapsed() < 10000) {
        if (!sonda_.canReadLine() && !sonda_.waitForReadyRead(500)) {
            if (sonda_.state() != QLocalSocket::ConnectedState)
                return {};
            continue;
        }
        linha += sonda_.readLine();
    }
    if (!linha.endsWith('\n')) {
        // A late answer must not be read as the next question's: a new
        // connection leaves it behind.
        sonda_.abort();
        sonda_.connectToServer(caminhoDaSonda_);
        sonda_.waitForConnected(2000);
        return {};
    }
    return QJsonDocument::fromJson(linha).object();
}

QJsonObject Programa::esperar(const std::function<bool(const QJsonObject &)> &condicao, bool &ok, int ms)
{
    QElapsedTimer relogio;
    relogio.start();
    QJsonObject estado;
    int seguidas = 0;
    ok = false;
    while (relogio.elapsed() < ms) {
        estado = perguntar(QStringLiteral("estado"));
        // An empty answer also breaks the row: held, no answer, held, held succeeds at the fourth
        // question.
        seguidas = !estado.isEmpty() && condicao(estado) ? seguidas + 1 : 0;
        if (seguidas == 2) {
            ok = true;
            return estado;
        }
        QThread::msleep(100);
    }
    return estado;
}

}  // namespace ktrm::estrada
