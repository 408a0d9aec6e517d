#pragma once
// A record number as the operator types it: every window that takes one
// pads it to 12 digits and refuses a wrong check digit before any search.

#include <QString>

namespace ktrm {

inline const QString MensagemNumeroDaFichaErrado = QStringLiteral("Número da Ficha está errado");

// The trimmed text padded with leading zeros to 12 digits. More than 12
// digits, or a last digit other than DigitoControle of the first 11: Recusa
// with `mensagemDeErro` (each window keeps its own wording). A text that is
// not a whole number: Recusa with the conversion message.
QString ConferirNumeroDaFicha(const QString &texto, const QString &mensagemDeErro = MensagemNumeroDaFichaErrado);

}  // namespace ktrm
