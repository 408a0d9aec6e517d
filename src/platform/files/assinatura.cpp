/*
 * Signs and verifies bytes or whole files with libsodium's detached signatures, taking keys as
 * base64 text. The memory and file variants both end in assinarBytes or verificarBytes; the file
 * ones get there through comConteudo, which lends the contents as a pointer and a length. Both
 * decode their key and make sure libsodium is started before calling it. A bad key or a file that
 * cannot be opened gives an empty optional or false, not an exception.
 */
#include "assinatura.h"

#include <QFile>
#include <sodium.h>

namespace ktrm::files {

namespace {

// sodium_init returns 0 the first time and 1 when already started, so only a negative result is a
// failure. The static makes the call happen once, even with several threads.
bool iniciar()
{
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

std::optional<QByteArray> chave(const QByteArray &base64, int tamanho)
{
    // Strict decoding stops at any foreign character, so blanks around the text, such as a final
    // newline, are trimmed first.
    const auto r = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // libsodium reads a fixed number of bytes from a bare pointer, so a shorter key would be read
    // past its end.
    if (!r || r.decoded.size() != tamanho)
        return std::nullopt;
    return r.decoded;
}

// The file's bytes without copying them when the system can map it.
template <typename F> auto comConteudo(const QString &arquivo, F &&f) -> decltype(f(nullptr, 0))
{
    // The mapping lasts only as long as `file`, so f must be done with the pointer when it
    // returns.
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An empty file cannot be mapped; f gets a valid pointer and length zero instead.
    if (file.size() == 0)
        return f(reinterpret_cast<const unsigned char *>(""), 0);
    if (const uchar *mapa = file.map(0, file.size()))
        return f(mapa, quint64(file.size()));
    const QByteArray tudo = file.readAll();
    return f(reinterpret_cast<const unsigned char *>(tudo.constData()), quint64(tudo.size()));
}

std::optional<QByteArray> assinarBytes(const QByteArray &chaveSecreta, const unsigned char *dados, quint64 tamanho)
{
    const auto secreta = chave(chaveSecreta, crypto_sign_SECRETKEYBYTES);
    if (!iniciar() || !secreta)
        return std::nullopt;
    QByteArray assinatura(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(assinatura.data()), nullptr, dados, tamanho,
                         reinterpret_cast<const unsigned char *>(secreta->constData()));
    return assinatura;
}

bool verificarBytes(const QByteArray &chavePublica, const unsigned char *dados, quint64 tamanho,
                    const QByteArray &assinatura)
{
    const auto publica = chave(chavePublica, crypto_sign_PUBLICKEYBYTES);
    // The verify call takes no signature length and always reads crypto_sign_BYTES, so the size is
    // checked here.
    if (!iniciar() || !publica || assinatura.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(assinatura.constData()), dados, tamanho,
                                       reinterpret_cast<const unsigned char *>(publica->constData()))
           == 0;
}

}  // namespace

ParDeChaves gerarParDeChaves()
{
    iniciar();
    QByteArray publica(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secreta(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publica.data()),
                        reinterpret_cast<unsigned char *>(secreta.data()));
    ParDeChaves par{publica.toBase64(), secreta.toBase64()};
    // Clears the raw secret key once its base64 form exists, so the freed buffer does not keep it.
    sodium_memzero(secreta.data(), size_t(secreta.size()));
    return par;
}

std::optional<QByteArray> assinar(const QByteArray &chaveSecreta, const QByteArray &dados)
{
    return assinarBytes(chaveSecreta, reinterpret_cast<const unsigned char *>(dados.constData()), quint64(dados.size()));
}

std::optional<QByteArray> assinarArquivo(const QByteArray &chaveSecreta, const QString &arquivo)
{
    return comConteudo(arquivo, [&](const unsigned char *dados, quint64 tamanho) {
        return assinarBytes(chaveSecreta, dados, tamanho);
    });
}

bool chavePublicaValida(const QByteArray &chavePublica)
{
    // Tests only the encoding and the decoded length.
    return chave(chavePublica, crypto_sign_PUBLICKEYBYTES).has_value();
}

bool verificar(const QByteArray &chavePublica, const QByteArray &dados, const QByteArray &assinatura)
{
    return verificarBytes(chavePublica, reinterpret_cast<const unsigned char *>(dados.constData()),
                          quint64(dados.size()), assinatura);
}

bool verificarArquivo(const QByteArray &chavePublica, const QString &arquivo, const QByteArray &assinatura)
{
    return comConteudo(arquivo, [&](const unsigned char *dados, quint64 tamanho) {
        return verificarBytes(chavePublica, dados, tamanho, assinatura);
    });
}

}  // namespace ktrm::files
