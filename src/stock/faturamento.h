#pragma once
// The billing mark of pickups ("ENTRADA DE COLETA" ledger rows): "SIM"
// billed, "NAO" not. The mark changes only through the two guarded updates
// below, so a workstation never overwrites another's change unseen and no
// other ledger row can be marked.

#include "platform/db/modelo_de_linhas.h"

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemItemJaFaturado = QStringLiteral("Item já esta Faturado");
inline const QString MensagemItemNaoFaturado = QStringLiteral("Item ainda não foi Faturado");

// The kinds of the billing window's list, in its drop-down order.
enum class ConsultaDeFaturamento { Faturado, NaoFaturado, Todos };

// Columns of the list, the grid's first: CodigoDaCesta, Descricao, Faturado,
// Movimento, Documento, Entrada, RazaoSocial; then Controle, Tipo, Empresa,
// MesReferencia.
QList<db::ColunaDoModelo> colunasDasColetas();

// The pickups of the month ("MM/YYYY") of the kind, with their basket's
// description and company's name, by description and then Controle.
void CarregarColetasDoPeriodo(db::Banco &banco, const QString &mes, ConsultaDeFaturamento tipo,
                              db::ModeloDeLinhas &modelo);

// Marks the pickup billed; Recusa(MensagemItemJaFaturado) when it already is
// or the row is no pickup. Each in a transaction of its own.
void MarcarFaturado(db::Banco &banco, const QString &controle);
// Takes the mark away; Recusa(MensagemItemNaoFaturado) when it is "NAO" or
// the row is no pickup.
void DesmarcarFaturado(db::Banco &banco, const QString &controle);

// The stored mark of a ledger row (empty when the row is gone).
QString FaturadoDoItem(db::Banco &banco, const QString &controle);

}  // namespace ktrm
