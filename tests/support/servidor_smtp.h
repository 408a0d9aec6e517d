#pragma once
// The mail server of the tests: tests/support/servidor_smtp.py through
// /usr/bin/python3 on 127.0.0.1, stopped by its pid when the object goes.
// It counts connections and logins, can refuse one recipient or the DATA of
// messages to one address, and keeps every message it accepted both as the
// bytes received and as Python's email package decoded it.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ktrm::teste {

class ServidorSmtpDeTeste {
public:
    struct Opcoes {
        bool tls = false;        // offers STARTTLS with a self-signed certificate
        QString recusarRcpt;     // this recipient gets 550
        QString recusarData;     // messages to this address get 554 after DATA
    };
    static inline const QString Usuario = QStringLiteral("avisos@firma.test");
    static inline const QString Senha = QStringLiteral("S3nh@-Secreta-Smtp");

    ServidorSmtpDeTeste();
    explicit ServidorSmtpDeTeste(Opcoes opcoes);
    ~ServidorSmtpDeTeste();

    bool iniciado() const { return porta_ > 0; }
    int porta() const { return porta_; }
    // The self-signed certificate (with tls), to be trusted by the client.
    QString certificado() const;

    int conexoes() const;
    // "LOGIN tls ok", "LOGIN plano falhou", ...
    QStringList autenticacoes() const;
    // Accepted messages in arrival order, decoded.
    QList<QJsonObject> mensagens() const;
    QByteArray bruto(int indice) const;
    // An attachment's bytes of a decoded message.
    static QByteArray bytesDoAnexo(const QJsonObject &mensagem, int indice = 0);

private:
    QString arquivo(const QString &nome) const;
    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
};

}  // namespace ktrm::teste
