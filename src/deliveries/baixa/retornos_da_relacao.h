#pragma once
// The returned baskets of one list number, of both series and in any state,
// as the unloading summary shows them before printing one list's sheet.

#include "platform/db/modelo_de_linhas.h"

namespace ktrm {

namespace db {
class Banco;
}

// The grid's columns: "SerieRelacaoDeEntrega" first, then the record, the
// reversal date, the state, the basket and the occurrence with their
// descriptions and the logins.
QList<db::ColunaDoModelo> colunasDosRetornos();

// One statement, ordered by record and then series, so an "ENT" and a "PRE"
// list of one number show side by side, each row naming its series.
void CarregarRetornosDaRelacao(db::Banco &banco, const QString &numero, db::ModeloDeLinhas &modelo);

}  // namespace ktrm
