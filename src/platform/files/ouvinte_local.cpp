/*
 * Joins the two ends of a local-socket conversation: free functions that connect, ask for a close
 * and poll until no one answers, and a listener that turns a received close line into a signal.
 * Both ends build the path through caminhoDoSocket, so equal names meet at one socket. The usual
 * order is pedirFechamento, then aguardarSaida, whose polls connect without sending anything.
 */
#include "ouvinte_local.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QDeadlineTimer>
#include <algorithm>
#include <QStandardPaths>
#include <QThread>

namespace ktrm::files {

QString caminhoDoSocket(const QString &nome)
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty())
        pasta = QDir::tempPath();
    return QDir(pasta).filePath(nome);
}

bool instanciaExiste(const QString &nome)
{
    QLocalSocket s;
    s.connectToServer(caminhoDoSocket(nome));
    return s.waitForConnected(1000);
}

bool pedirFechamento(const QString &nome)
{
    QLocalSocket s;
    s.connectToServer(caminhoDoSocket(nome));
    if (!s.waitForConnected(1000))
        return false;
    s.write(MensagemFechar + '\n');
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(1000);
    return true;
}

bool aguardarSaida(const QString &nome, std::chrono::milliseconds prazo)
{
    QDeadlineTimer limite(prazo);
    for (;;) {
        if (!instanciaExiste(nome))
            return true;
        // Tested after the probe, so even a zero deadline gets one try.
        if (limite.hasExpired())
            return false;
        QThread::msleep(std::min<qint64>(100, std::max<qint64>(1, limite.remainingTime())));
    }
}

OuvinteLocal::OuvinteLocal(const QString &nome, QObject *parent)
    : QObject(parent)
    , servidor_(new QLocalServer(this))
{
    const QString caminho = caminhoDoSocket(nome);
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!servidor_->listen(caminho)) {
        // A socket left by a program that ended abruptly answers no one.
        QLocalSocket teste;
        teste.connectToServer(caminho);
        if (!teste.waitForConnected(500)) {
            // Removed only after the probe got no answer, so a live instance keeps its socket and
            // this one stays without listening.
            QLocalServer::removeServer(caminho);
            servidor_->listen(caminho);
        }
    }
    connect(servidor_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *conexao = servidor_->nextPendingConnection()) {
            connect(conexao, &QLocalSocket::disconnected, conexao, &QObject::deleteLater);
            connect(conexao, &QLocalSocket::readyRead, this, [this, conexao] {
                // A line may arrive in pieces, "clo" then "se\n", so earlier bytes are kept on the
                // connection and joined here.
                const QByteArray recebido = conexao->property("recebido").toByteArray() + conexao->readAll();
                for (const QByteArray &linha : recebido.split('\n'))
                    if (linha.trimmed().toLower() == MensagemFechar) {
                        Q_EMIT fecharPedido();
                        return;
                    }
                // The tail of 64 bytes bounds what a talkative peer can make us hold.
                conexao->setProperty("recebido", recebido.right(64));
            });
        }
    });
}

bool OuvinteLocal::ouvindo() const
{
    return servidor_->isListening();
}

}  // namespace ktrm::files
