/*
 * Runs FTP listings, size queries and downloads through one libcurl handle per session. Each
 * request calls preparar, adds its own options and then calls executar, an order that matters
 * because preparar resets the handle. A Transferencia carries the destination, counters and stop
 * flags between the C callbacks and executar, which turns libcurl's code into a ResultadoFtp.
 * Dialogue and libcurl error texts have the password masked before they leave.
 */
#include "ftp.h"

#include "http.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace ktrm::net {

namespace {

// State of one request, shared with the callbacks by pointer, so it must live until executar
// returns. `total` is -1 while unknown. The two flags record why a callback stopped the transfer,
// which libcurl's own code does not tell.
struct Transferencia {
    const ProgressoFtp *progresso = nullptr;
    QFile *arquivo = nullptr;
    QByteArray *memoria = nullptr;
    qint64 recebidos = 0;
    qint64 total = -1;
    bool cancelado = false;
    bool erroDeGravacao = false;
};

// libcurl passes an element size of 1, so `n` is already the byte count. Returning fewer than `n`
// makes it abort with a write error.
size_t receber(char *dados, size_t, size_t n, void *usuario)
{
    auto *t = static_cast<Transferencia *>(usuario);
    if (t->arquivo) {
        if (t->arquivo->write(dados, qint64(n)) != qint64(n)) {
            t->erroDeGravacao = true;
            return 0;
        }
    } else if (t->memoria) {
        t->memoria->append(dados, qsizetype(n));
    }
    t->recebidos += qint64(n);
    return n;
}

int andamento(void *usuario, curl_off_t total, curl_off_t recebidos, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transferencia *>(usuario);
    if (t->progresso && *t->progresso) {
        // The size learned beforehand wins over libcurl's, where 0 means unknown: 5000 with 0
        // gives 5000, and -1 with 0 gives -1.
        const qint64 conhecido = t->total >= 0 ? t->total : (total > 0 ? qint64(total) : -1);
        if (!(*t->progresso)(qint64(recebidos), conhecido)) {
            t->cancelado = true;
            // Any nonzero value aborts the transfer; the flag lets executar report a cancel
            // instead of a failure.
            return 1;
        }
    }
    return 0;
}

}  // namespace

struct SessaoFtp::Estado {
    ServidorFtp servidor;
    RegistroFtp registro;
    CURL *curl = nullptr;
    char erro[CURL_ERROR_SIZE] = {};
    QByteArray usuario, senha, certificadoCA;

    // The one place where the dialogue reaches the log.
    void registrar(const char *prefixo, const char *dados, size_t n)
    {
        if (!registro)
            return;
        const QString texto = QString::fromUtf8(dados, qsizetype(n));
        // One block may hold several lines: "220 A\r\n230 B\r\n" splits into "220 A", "\n230 B"
        // and "\n", so the leading LF is removed and the empty rest skipped.
        for (QString linha : texto.split(QLatin1Char('\r'))) {
            if (linha.startsWith(QLatin1Char('\n')))
                linha.remove(0, 1);
            if (linha.isEmpty())
                continue;
            // The password command is dropped whole; on other lines semSenha masks the password.
            if (linha.startsWith(QLatin1String("PASS"), Qt::CaseInsensitive))
                continue;
            registro(QLatin1String(prefixo) + semSenha(linha));
        }
    }

    QString semSenha(QString texto) const
    {
        // Replacing an empty string would insert the stars between all characters.
        if (!servidor.senha.isEmpty())
            texto.replace(servidor.senha, QStringLiteral("****"));
        return texto;
    }

    // Only the control dialogue is logged; file contents and libcurl's own remarks arrive as other
    // types and are ignored. `dados` has no terminating zero, hence the length.
    static int depurar(CURL *, curl_infotype tipo, char *dados, size_t n, void *usuario)
    {
        auto *e = static_cast<Estado *>(usuario);
        if (tipo == CURLINFO_HEADER_IN)
            e->registrar("<<- ", dados, n);
        else if (tipo == CURLINFO_HEADER_OUT)
            e->registrar("->> ", dados, n);
        return 0;
    }

    // Created on first use, and again after fechar(). The encoded login and certificate path are
    // refreshed with it.
    CURL *handle()
    {
        if (curl)
            return curl;
        iniciarCurl();
        curl = curl_easy_init();
        usuario = servidor.usuario.toUtf8();
        senha = servidor.senha.toUtf8();
        certificadoCA = servidor.certificadoCA.toLocal8Bit();
        return curl;
    }

    // Options of every request; libcurl keeps the connection between them.
    void preparar(const QString &caminho)
    {
        CURL *c = handle();
        // Clears the options of the last request but keeps live connections. Without it, the
        // NOBODY set by tamanho would leave the next download without a body.
        curl_easy_reset(c);
        QUrl url;
        url.setScheme(QStringLiteral("ftp"));
        url.setHost(servidor.servidor);
        url.setPort(servidor.porta);
        url.setPath(caminho);
        const QByteArray endereco = url.toEncoded();
        // libcurl copies string options, so `endereco` may end with this function.
        curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
        // The login never crosses the wire in clear, except to the relay named for it.
        const bool semTls = !servidor.servidorSemTls.trimmed().isEmpty()
                            && servidor.servidor.trimmed().compare(servidor.servidorSemTls.trimmed(), Qt::CaseInsensitive) == 0;
        // CURLUSESSL_ALL ends the request when TLS is not available, and executar gives that case
        // its own message. CURLUSESSL_TRY goes on without it, and is chosen only when both names
        // match, ignoring case and outer blanks.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(semTls ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!certificadoCA.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, certificadoCA.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(servidor.prazoDeConexao));
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(servidor.prazoSemDados));
        // Ends a stalled transfer: one staying below this rate for prazoSemDados seconds fails
        // instead of hanging.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, VelocidadeMinima);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(servidor.prazoSemDados));
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
        // libcurl calls the debug function only in verbose mode.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Estado::depurar);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
        // Emptied so that an old message is not attached to a later error.
        erro[0] = 0;
    }

    ResultadoFtp executar(Transferencia &t)
    {
        CURL *c = handle();
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &receber);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        // The progress callback, and with it cancelling, works only while this is 0.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &andamento);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        const CURLcode codigo = curl_easy_perform(c);
        ResultadoFtp r;
        r.bytes = t.recebidos;
        if (codigo == CURLE_OK) {
            r.situacao = ResultadoFtp::Ok;
            return r;
        }
        // The cancel flag is tested first, because libcurl reports only that a callback aborted.
        r.situacao = t.cancelado                                 ? ResultadoFtp::Cancelado
                     : codigo == CURLE_REMOTE_FILE_NOT_FOUND     ? ResultadoFtp::ArquivoAusente
                                                                 : ResultadoFtp::Falha;
        r.erro = codigo == CURLE_USE_SSL_FAILED
                     ? QStringLiteral("O servidor FTP não oferece conexão segura (TLS); a senha não foi enviada")
                     : semSenha(QString::fromUtf8(curl_easy_strerror(codigo))
                                + (erro[0] ? QStringLiteral(": ") + QString::fromUtf8(erro) : QString()));
        return r;
    }
};

SessaoFtp::SessaoFtp(ServidorFtp servidor, RegistroFtp registro)
    : d(std::make_unique<Estado>())
{
    d->servidor = std::move(servidor);
    d->registro = std::move(registro);
}

SessaoFtp::~SessaoFtp()
{
    fechar();
}

void SessaoFtp::fechar()
{
    if (d->curl) {
        curl_easy_cleanup(d->curl);
        d->curl = nullptr;
    }
}

QString SessaoFtp::semSenha(QString texto) const
{
    return d->semSenha(std::move(texto));
}

// libcurl lists a directory when the path ends in "/" and fetches a file otherwise; the slash also
// separates the name that callers append.
static QString noFim(QString pasta)
{
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

ResultadoFtp SessaoFtp::listar(const QString &pasta, QByteArray *listagem)
{
    d->preparar(noFim(pasta));
    QByteArray descartada;
    Transferencia t;
    // Bytes are appended, so anything already in the caller's array stays in front of the listing.
    t.memoria = listagem ? listagem : &descartada;
    return d->executar(t);
}

std::optional<qint64> SessaoFtp::tamanho(const QString &pasta, const QString &nome)
{
    d->preparar(noFim(pasta) + nome);
    // Asks for the file's details without transferring its contents.
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    Transferencia t;
    if (!d->executar(t).ok())
        return std::nullopt;
    curl_off_t tamanho = -1;
    curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
    if (tamanho < 0)
        return std::nullopt;
    return qint64(tamanho);
}

ResultadoFtp SessaoFtp::baixar(const QString &pasta, const QString &nome, const QString &destino,
                               const ProgressoFtp &progresso, std::optional<qint64> tamanhoEsperado)
{
    // The destination is emptied before the request, and a failed transfer leaves whatever
    // arrived; removing it is up to the caller.
    QFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ResultadoFtp r;
        r.erro = QStringLiteral("Não foi possível gravar %1").arg(destino);
        return r;
    }
    d->preparar(noFim(pasta) + nome);
    curl_easy_setopt(d->curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
    Transferencia t;
    t.arquivo = &arquivo;
    t.progresso = &progresso;
    t.total = tamanhoEsperado.value_or(-1);
    ResultadoFtp r = d->executar(t);
    // QFile buffers writes, so a full disk may show only at the flush. A write error overrides
    // libcurl's result, including a cancel.
    if (!arquivo.flush() || t.erroDeGravacao) {
        r.situacao = ResultadoFtp::Falha;
        r.erro = QStringLiteral("Não foi possível gravar %1").arg(destino);
    }
    arquivo.close();
    // With 1000 bytes expected and 900 received, an apparent success becomes "Recebidos 900 de
    // 1000 bytes". Without an expected size there is nothing to compare.
    if (r.ok() && tamanhoEsperado && r.bytes != *tamanhoEsperado) {
        // The connection ended early though the server said it was done.
        r.situacao = ResultadoFtp::Falha;
        r.erro = QStringLiteral("Recebidos %1 de %2 bytes").arg(r.bytes).arg(*tamanhoEsperado);
    }
    return r;
}

}  // namespace ktrm::net
