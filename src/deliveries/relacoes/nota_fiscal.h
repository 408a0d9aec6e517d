#pragma once
// The invoice number that goes with a record's basket on one list, kept on
// the link row of the list's series, its number and the record.

#include "lancamento_na_relacao.h"

#include <QDateTime>
#include <QList>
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

// A record on a list as the invoice window shows it: the link row, the
// employee, and the record's delivery and kind of write-off.
struct FichaComNotaFiscal {
    QString controle;
    QString fichaEstorno;
    QString usuario;
    QString nome;
    QString notaFiscal;
    QDateTime entrega;
    QString tipoDeBaixa;   // "NA R.E", "INDIVIDUAL" or empty
};

// The records of the list (its link rows), by the employee's name or by
// record number.
QList<FichaComNotaFiscal> FichasComNotaFiscal(db::Banco &banco, const Relacao &relacao, bool porNome = true);

}  // namespace ktrm
