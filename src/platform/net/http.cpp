/*
 * Sends one HTTP POST with libcurl and hands back the whole answer, or throws an error sorted by
 * kind. The address is checked before a handle exists; then a fresh handle is set up, run and
 * freed inside the one call. While it runs, libcurl feeds the write and progress callbacks, which
 * share one record with the caller: they fill the body and note whether the size cap or a cancel
 * ended the transfer. Those notes are read before libcurl's own code, since they say more about
 * the cause.
 */
#include "http.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace ktrm::net {

namespace {

// Reaches both callbacks through their user pointer. It only borrows the body and the cancel
// function, so both must outlive curl_easy_perform.
struct Recepcao {
    QByteArray *corpo;
    qint64 limite;
    bool excedeu = false;
    const std::function<bool()> *continuar;
    bool cancelado = false;
};

// libcurl passes 1 as the element size, so n alone is the number of bytes. Returning fewer than n
// makes libcurl stop with a write error.
size_t receber(char *dados, size_t, size_t n, void *usuario)
{
    auto *r = static_cast<Recepcao *>(usuario);
    // Tested before the append, so the body never grows past the cap: with a limit of 10 and 8
    // bytes held, 2 more fit and 3 end the transfer.
    if (r->corpo->size() + qint64(n) > r->limite) {
        r->excedeu = true;
        return 0;
    }
    r->corpo->append(dados, qsizetype(n));
    return n;
}

int progresso(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *r = static_cast<Recepcao *>(usuario);
    // An empty function means the caller can't cancel. A non-zero return aborts the transfer.
    if (*r->continuar && !(*r->continuar)()) {
        r->cancelado = true;
        return 1;
    }
    return 0;
}

// Used only after cancel and size have been ruled out; codes not named here become Outro.
ErroHttp::Tipo tipoDe(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return ErroHttp::Tipo::Conexao;
    case CURLE_OPERATION_TIMEDOUT:
        return ErroHttp::Tipo::Tempo;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return ErroHttp::Tipo::Tls;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return ErroHttp::Tipo::Endereco;
    default:
        return ErroHttp::Tipo::Outro;
    }
}

}  // namespace

void iniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

ErroHttp::ErroHttp(Tipo tipo, const QString &texto, long status)
    : std::runtime_error(texto.toStdString())
    , tipo_(tipo)
    , texto_(texto)
    , status_(status)
{
}

RespostaHttp postar(const PedidoHttp &pedido)
{
    const QUrl url(pedido.endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (pedido.endereco.trimmed().isEmpty())
        throw ErroHttp(ErroHttp::Tipo::Endereco, QStringLiteral("Endereço do serviço não configurado"));
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) || url.host().isEmpty())
        throw ErroHttp(ErroHttp::Tipo::Endereco, QStringLiteral("Endereço inválido: só http ou https"));
    if (!url.userInfo().isEmpty())
        throw ErroHttp(ErroHttp::Tipo::Endereco, QStringLiteral("Endereço com usuário ou senha recusado"));

    iniciarCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw ErroHttp(ErroHttp::Tipo::Outro, QStringLiteral("libcurl não iniciou"));
    RespostaHttp resposta;
    Recepcao recepcao{&resposta.corpo, pedido.limiteDeBytes, false, &pedido.continuar};
    char erro[CURL_ERROR_SIZE] = {};
    struct curl_slist *cabecalhos = nullptr;
    for (const auto &[nome, valor] : pedido.cabecalhos)
        cabecalhos = curl_slist_append(cabecalhos, (nome + ": " + valor).constData());
    // An empty Expect keeps libcurl from waiting for "100 Continue" on larger bodies.
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    const QByteArray endereco = url.toEncoded();
    const QByteArray ca = pedido.arquivoCA.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(pedido.tempoDeConexao) * 1000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(pedido.tempoMaximo) * 1000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, pedido.corpo.constData());
    // libcurl doesn't copy the body, so pedido.corpo must stay unchanged until the transfer ends.
    // The explicit size lets a body with zero bytes inside go out whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(pedido.corpo.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receber);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &recepcao);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &recepcao);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    const CURLcode codigo = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.status);
    // The string belongs to the handle, so it is copied before the cleanup below.
    char *destino = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &destino) == CURLE_OK && destino)
        resposta.redirecionamento = QString::fromUtf8(destino);
    // Both are freed before the throws below, so a failed transfer leaks neither.
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    if (codigo == CURLE_OK)
        return resposta;
    // The buffer stays empty when libcurl has no detail to give; the code's general text then
    // takes its place.
    const QString texto = QString::fromLocal8Bit(erro[0] ? erro : curl_easy_strerror(codigo));
    if (recepcao.cancelado)
        throw ErroHttp(ErroHttp::Tipo::Cancelado, QStringLiteral("Consulta cancelada"));
    if (recepcao.excedeu)
        throw ErroHttp(ErroHttp::Tipo::Tamanho, QStringLiteral("Resposta maior que %1 bytes").arg(pedido.limiteDeBytes));
    throw ErroHttp(tipoDe(codigo), texto);
}

}  // namespace ktrm::net
