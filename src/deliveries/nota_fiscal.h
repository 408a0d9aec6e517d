#pragma once
// The invoice number that goes with a record's basket on one list, kept on
// the link row of the list's series, its number and the record.

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemNotaFiscalNaoNumerica =
    QStringLiteral("Utilize apenas Numeros para o campo Nota Fiscal...");

// The number as it is stored: zero-padded to 8 digits, empty kept empty.
// Refused (Recusa, the message above) when the text is not a whole number
// of at most 8 digits.
QString FormatarNotaFiscal(const QString &texto);

// Writes the formatted number on the link row and returns it; nothing else
// changes. Refused as above, or "Ficha não encontrada na Relação de Entrega"
// when the list holds no such link row.
QString GravarNotaFiscal(db::Banco &banco, const QString &serie, const QString &numero, const QString &controle,
                         const QString &texto);

}  // namespace ktrm
