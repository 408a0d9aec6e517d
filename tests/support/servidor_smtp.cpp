/*
 * Starts the Python mail server on a temporary folder and reads back the files it leaves there.
 * The constructor makes a certificate first when TLS is asked for, then starts the process and
 * keeps its port. The readers open the files afresh on each call, so a result shows what the
 * server had written by then.
 */
#include "servidor_smtp.h"
#include "servidor_python.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace ktrm::teste {

namespace {

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    // A file not written yet reads as empty, which the callers turn into zero connections or an
    // empty list.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

ServidorSmtpDeTeste::ServidorSmtpDeTeste()
    : ServidorSmtpDeTeste(Opcoes{})
{
}

ServidorSmtpDeTeste::ServidorSmtpDeTeste(Opcoes opcoes)
{
    QStringList argumentos{QStringLiteral(KTRM_TESTS_SUPPORT_DIR "/servidor_smtp.py"), pasta_.path(), Usuario, Senha};
    if (opcoes.tls) {
        const QString chave = arquivo(QStringLiteral("chave.pem"));
        // Without a certificate the server is not started; porta_ stays 0 and iniciado() answers
        // false.
        if (!gerarCertificado(certificado(), chave))
            return;
        argumentos << QStringLiteral("--tls") << certificado() << chave;
    }
    if (!opcoes.recusarRcpt.isEmpty())
        argumentos << QStringLiteral("--recusar-rcpt") << opcoes.recusarRcpt;
    if (!opcoes.recusarData.isEmpty())
        argumentos << QStringLiteral("--recusar-data") << opcoes.recusarData;
    porta_ = iniciarServidorPython(processo_, argumentos);
}

ServidorSmtpDeTeste::~ServidorSmtpDeTeste()
{
    // Runs before the members are destroyed, so the process is killed while its folder still
    // exists.
    pararServidorPython(processo_);
}

QString ServidorSmtpDeTeste::arquivo(const QString &nome) const
{
    return pasta_.path() + QLatin1Char('/') + nome;
}

QString ServidorSmtpDeTeste::certificado() const
{
    return arquivo(QStringLiteral("certificado.pem"));
}

int ServidorSmtpDeTeste::conexoes() const
{
    return int(ler(arquivo(QStringLiteral("conexoes"))).count('\n'));
}

QStringList ServidorSmtpDeTeste::autenticacoes() const
{
    return QString::fromUtf8(ler(arquivo(QStringLiteral("autenticacoes")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<QJsonObject> ServidorSmtpDeTeste::mensagens() const
{
    QList<QJsonObject> todas;
    const QStringList nomes = QDir(pasta_.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &nome : nomes)
        todas += QJsonDocument::fromJson(ler(arquivo(nome))).object();
    return todas;
}

QByteArray ServidorSmtpDeTeste::bruto(int indice) const
{
    // Indices count from zero and file names from one: index 0 reads 0001.eml.
    return ler(arquivo(QStringLiteral("%1.eml").arg(indice + 1, 4, 10, QLatin1Char('0'))));
}

QByteArray ServidorSmtpDeTeste::bytesDoAnexo(const QJsonObject &mensagem, int indice)
{
    // A missing attachment gives empty bytes, since Qt's JSON lookups fall back to empty values.
    return QByteArray::fromBase64(
        mensagem.value(QStringLiteral("anexos")).toArray().at(indice).toObject().value(QStringLiteral("bytes")).toString().toLatin1());
}

}  // namespace ktrm::teste
