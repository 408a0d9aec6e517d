#pragma once
// Detached Ed25519 signatures of update archives. Keys travel as base64
// text: the public one is a setting of each installation, the secret one
// stays with whoever publishes the updates.

#include <QByteArray>
#include <QString>
#include <optional>

namespace ktrm::files {

constexpr int TamanhoDaAssinatura = 64;

struct ParDeChaves {
    QByteArray publica;   // base64
    QByteArray secreta;   // base64
};

ParDeChaves gerarParDeChaves();

// Signature of `dados`; none when the key is not a secret key.
std::optional<QByteArray> assinar(const QByteArray &chaveSecreta, const QByteArray &dados);
std::optional<QByteArray> assinarArquivo(const QByteArray &chaveSecreta, const QString &arquivo);

// True only when `assinatura` is the signature of the data by the holder of
// `chavePublica`; a malformed key or signature is simply not valid.
bool chavePublicaValida(const QByteArray &chavePublica);
bool verificar(const QByteArray &chavePublica, const QByteArray &dados, const QByteArray &assinatura);
bool verificarArquivo(const QByteArray &chavePublica, const QString &arquivo, const QByteArray &assinatura);

}  // namespace ktrm::files
