/*
 * Supplies what the update tests work on: zip archives, shell scripts that log each start, a
 * Python FTP server in a child process and a thread that answers close requests. Files are
 * published by writing them into the folder the server serves, not by uploading. The server and
 * the running module start in their constructors and stop in their destructors, so a test checks
 * iniciado() or ouvindo() before relying on them.
 */
#include "atualizacao_de_teste.h"
#include "servidor_python.h"

#include "platform/files/ouvinte_local.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <filesystem>
#include <zip.h>

namespace ktrm::teste {

int modo(const QString &arquivo)
{
    // With an error_code, status() reports a failure instead of throwing, and the caller gets -1.
    std::error_code erro;
    const auto p = std::filesystem::status(std::filesystem::path(arquivo.toStdU16String()), erro).permissions();
    return erro ? -1 : int(p & std::filesystem::perms::mask);
}

bool criarZip(const QString &arquivo, const EntradasZip &entradas)
{
    QFile::remove(arquivo);
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const auto &[nome, dados] : entradas) {
        // The final 0 leaves the bytes with the caller: libzip reads them only in zip_close(), so
        // entradas must stay alive until then.
        zip_source_t *fonte = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        const zip_int64_t i = fonte ? zip_file_add(z, nome.constData(), fonte, ZIP_FL_ENC_RAW) : -1;
        if (i < 0) {
            // The archive takes over the source only when zip_file_add succeeds; after a failure
            // it is still ours to free.
            zip_source_free(fonte);
            zip_discard(z);
            return false;
        }
        // Stored, so a test can damage a known byte.
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    // The archive is written here, so disk errors first show up at this point.
    return zip_close(z) == 0;
}

QByteArray scriptDoModulo(const QString &marcador, const QByteArray &versao)
{
    // "$*" puts all the arguments on one line, so each start adds exactly one newline for
    // vezesIniciado() to count. The path sits in single quotes and must not contain one.
    return "#!/bin/sh\n# " + versao + "\necho \"$*\" >> '" + QFile::encodeName(marcador) + "'\n";
}

int vezesIniciado(const QString &marcador)
{
    QFile f(marcador);
    // No marker file yet means the script has not run.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count('\n'));
}

ServidorFtpDeTeste::ServidorFtpDeTeste()
    : ServidorFtpDeTeste(Opcoes{})
{
}

ServidorFtpDeTeste::ServidorFtpDeTeste(Opcoes opcoes)
{
    QDir(raiz_.path()).mkpath(pastaLocal());
    QStringList argumentos{QStringLiteral(KTRM_TESTS_SUPPORT_DIR "/servidor_ftp.py"), raiz_.path(), Usuario, Senha};
    if (opcoes.metade)
        argumentos << QStringLiteral("--metade");
    if (opcoes.lento > 0)
        argumentos << QStringLiteral("--lento") << QString::number(opcoes.lento);
    if (opcoes.tls) {
        const QString chave = raiz_.path() + QStringLiteral("/chave.pem");
        // Without a certificate the server isn't started; porta_ stays 0 and iniciado() is false.
        if (!gerarCertificado(certificado(), chave))
            return;
        argumentos << QStringLiteral("--tls") << certificado() << chave;
    }
    porta_ = iniciarServidorPython(processo_, argumentos);
}

ServidorFtpDeTeste::~ServidorFtpDeTeste()
{
    pararServidorPython(processo_);
}

QString ServidorFtpDeTeste::pastaLocal() const
{
    // Pasta begins and ends with a slash, so file names can be appended directly.
    return raiz_.path() + Pasta;
}

void ServidorFtpDeTeste::publicar(const QString &nome, const QByteArray &conteudo) const
{
    QFile f(pastaLocal() + nome);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(conteudo);
}

QString ServidorFtpDeTeste::certificado() const
{
    return raiz_.path() + QStringLiteral("/certificado.pem");
}

void ServidorFtpDeTeste::retirar(const QString &nome) const
{
    QFile::remove(pastaLocal() + nome);
}

int portaFechada()
{
    QTcpServer s;
    // Port 0 lets the system pick a free one, which is closed again straight away.
    s.listen(QHostAddress::LocalHost, 0);
    const int porta = s.serverPort();
    s.close();
    return porta;
}

ModuloEmExecucao::ModuloEmExecucao(const QString &nome, bool fechaQuandoPedido, int demoraAoFecharMs)
    : nome_(nome)
    , fecha_(fechaQuandoPedido)
    , demora_(demoraAoFecharMs)
{
    start();
    // Waits up to 5 s for run() to report that it is listening, then returns either way.
    QDeadlineTimer limite(5000);
    while (!ouvindo_ && !limite.hasExpired())
        QThread::msleep(5);
}

ModuloEmExecucao::~ModuloEmExecucao()
{
    quit();
    // The thread uses this object's members, so it must have ended before they are destroyed.
    wait();
}

void ModuloEmExecucao::run()
{
    // Created inside run() so that it belongs to this thread and is served by exec() below.
    files::OuvinteLocal ouvinte(nome_);
    QObject::connect(&ouvinte, &files::OuvinteLocal::fecharPedido, [this] {
        // Counted even when the module refuses to close.
        ++pedidos_;
        if (fecha_)
            QTimer::singleShot(demora_, [this] { quit(); });
    });
    // Set after the connection is made, so whoever sees it true can send a request that will be
    // counted.
    ouvindo_ = ouvinte.ouvindo();
    exec();
}

}  // namespace ktrm::teste
