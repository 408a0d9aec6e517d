/*
 * Derives an eight-digit code from a hex secret and a date, and compares typed text with it. The
 * Configuracao overload only fetches the secret; the other one starts libsodium and derives the
 * code afresh, keeping nothing between calls. The CNPJ exemption is a separate text comparison.
 */
#include "senha_de_liberacao.h"

#include "shell/configuracao.h"

#include <QByteArray>
#include <sodium.h>

namespace ktrm {

std::optional<QString> CodigoDoDia(const QString &segredoHex, const QDate &dia)
{
    const QByteArray hex = segredoHex.trimmed().toLatin1();
    unsigned char chave[crypto_auth_hmacsha256_KEYBYTES];
    size_t lidos = 0;
    // The date is tested because an invalid QDate formats as an empty string, which would give all
    // bad dates one common code.
    if (hex.size() != 2 * int(sizeof chave) || !dia.isValid()
        || sodium_hex2bin(chave, sizeof chave, hex.constData(), size_t(hex.size()), nullptr, &lidos, nullptr) != 0
        || lidos != sizeof chave)
        return std::nullopt;
    const QByteArray mensagem = dia.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state estado;
    crypto_auth_hmacsha256_init(&estado, chave, sizeof chave);
    crypto_auth_hmacsha256_update(&estado, reinterpret_cast<const unsigned char *>(mensagem.constData()),
                                  size_t(mensagem.size()));
    crypto_auth_hmacsha256_final(&estado, mac);
    sodium_memzero(chave, sizeof chave);
    // The low four bits give an offset from 0 to 15, so the last byte read is at most index 18 of
    // 32. The 0x7f mask keeps the number below 2^31.
    const int deslocamento = mac[sizeof mac - 1] & 0x0f;
    const quint32 binario = (quint32(mac[deslocamento] & 0x7f) << 24) | (quint32(mac[deslocamento + 1]) << 16)
                            | (quint32(mac[deslocamento + 2]) << 8) | quint32(mac[deslocamento + 3]);
    // Zero padding keeps the length fixed: a remainder of 1234567 becomes "01234567".
    return QStringLiteral("%1").arg(binario % 100000000u, 8, 10, QLatin1Char('0'));
}

bool SenhaDeLiberacaoConfere(const QString &segredoHex, const QDate &dia, const QString &digitada)
{
    if (sodium_init() < 0)
        return false;
    const auto esperado = CodigoDoDia(segredoHex, dia);
    const QByteArray a = digitada.toLatin1();
    // The comparison reads exactly 8 bytes from both sides, so the length must be settled first.
    // The text is not trimmed: a trailing blank makes it wrong.
    if (!esperado || a.size() != 8)
        return false;
    const QByteArray b = esperado->toLatin1();
    return sodium_memcmp(a.constData(), b.constData(), 8) == 0;
}

bool SenhaDeLiberacaoConfere(const Configuracao &configuracao, const QDate &dia, const QString &digitada)
{
    return SenhaDeLiberacaoConfere(configuracao.valor(ChaveSegredoDaSenha), dia, digitada);
}

bool IsentoPeloCnpj(const QString &cnpjDaFirma, const QString &cnpjConfigurado)
{
    const QString configurado = cnpjConfigurado.trimmed();
    // Without the emptiness test, a firm with a blank CNPJ would match a blank setting.
    return !configurado.isEmpty() && cnpjDaFirma.trimmed() == configurado;
}

}  // namespace ktrm
