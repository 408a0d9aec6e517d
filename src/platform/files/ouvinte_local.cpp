#include "ouvinte_local.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace ktrm::files {

QString caminhoDoSocket(const QString &nome)
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty())
        pasta = QDir::tempPath();
    return QDir(pasta).filePath(nome);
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
            QLocalServer::removeServer(caminho);
            servidor_->listen(caminho);
        }
    }
    connect(servidor_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *conexao = servidor_->nextPendingConnection()) {
            connect(conexao, &QLocalSocket::disconnected, conexao, &QObject::deleteLater);
            connect(conexao, &QLocalSocket::readyRead, this, [this, conexao] {
                const QByteArray recebido = conexao->property("recebido").toByteArray() + conexao->readAll();
                for (const QByteArray &linha : recebido.split('\n'))
                    if (linha.trimmed().toLower() == MensagemFechar) {
                        Q_EMIT fecharPedido();
                        return;
                    }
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
