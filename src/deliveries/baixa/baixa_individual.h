#pragma once
// One record at a time: its individual write-off and the reversal of its
// delivery date. Each reopens the list the record is on. Both lock the
// record's list head, then the record, and change the record by a guarded
// update: a second workstation doing the same finds nothing to change and is
// refused, nothing written.

#include "deliveries/baixa/baixa_da_relacao.h"
#include "deliveries/ocorrencias/ocorrencia_na_ficha.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemFichaJaBaixada = QStringLiteral("Ficha já Baixada");
inline const QString MensagemFichaComOcorrenciaPendente = QStringLiteral("Ficha está com Ocorrencia Pendente");
inline const QString MensagemDataInvalida = QStringLiteral("Data Inválida");
inline const QString MensagemBaixaNaoEfetuada = QStringLiteral("Baixa não Efetuada");
inline const QString MensagemEstornoDeEntregaNaoEfetuado = QStringLiteral("Estorno não efetuado");
inline const QString TipoDeBaixaIndividual = QStringLiteral("INDIVIDUAL");

// Writes the record off on `entrega` (date and time kept) as "INDIVIDUAL",
// with an event line, the history lines (author, then `memo` line by line,
// empty lines kept) and its list back to "Aberta", in one transaction.
// Refused (Recusa), nothing written: `entrega` before the record's issue
// ("Data Inválida"), delivered ("Ficha já Baixada"), retained ("Ficha está
// com Ocorrencia Pendente"), gone or moved to another list meanwhile, or a
// database error ("Baixa não Efetuada", a line break and the server's text).
void BaixarFichaIndividual(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QDateTime &entrega,
                           const QStringList &memo);

// Removes the record's delivery date, write-off kind and route mark, with an
// event line and the history lines, and puts its list back to "Aberta", in
// one transaction. Refused, nothing written: the record is undelivered (a
// reversal from another workstation came first), gone, moved to another list
// meanwhile, or a database error: "Estorno não efetuado" (and the server's text).
void EstornarEntrega(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QStringList &memo);

}  // namespace ktrm
