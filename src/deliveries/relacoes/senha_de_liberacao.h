#pragma once
// The release code of the day: a vehicle that already has an open delivery
// list gets another only with it. Derived from the server's date and a
// secret of the installation, so the supervisor's script and the program
// agree without the code being stored anywhere.

#include <QDate>
#include <QString>
#include <optional>

namespace ktrm {

class Configuracao;

// KTRM.Ini keys.
inline const QString ChaveSegredoDaSenha = QStringLiteral("Instalacao/SegredoDaSenhaDeLiberacao");
inline const QString ChaveCnpjConfigurado = QStringLiteral("Instalacao/CnpjConfigurado");

// 8 digits: HMAC-SHA-256 of "yyyy-MM-dd" under the 32-byte key (64 hex
// digits), dynamic truncation (RFC 4226) modulo 10^8. No code without a
// valid key.
std::optional<QString> CodigoDoDia(const QString &segredoHex, const QDate &dia);

// The typed text against the code of `dia`, compared in constant time. An
// empty text, a missing or bad key: wrong.
bool SenhaDeLiberacaoConfere(const QString &segredoHex, const QDate &dia, const QString &digitada);
bool SenhaDeLiberacaoConfere(const Configuracao &configuracao, const QDate &dia, const QString &digitada);

// The firm's own CNPJ equals the configured one (trimmed): the main list
// window lets the vehicle have a second open list. Never with an empty setting.
bool IsentoPeloCnpj(const QString &cnpjDaFirma, const QString &cnpjConfigurado);

}  // namespace ktrm
