#pragma once
// Reads a test makes to check what a rule wrote: counting rows, one value,
// whole rows as text, and the number a series holds.

#include "platform/db/banco.h"
#include "platform/db/gravador.h"

#include <QStringList>
#include <QVariant>

namespace ktrm::teste {

// Rows of `tabela`, all of them or those meeting `condicao` (a WHERE clause
// whose parameters come in `parametros`).
int contarLinhas(db::Banco &banco, const QString &tabela, const QString &condicao = {},
                 const db::Valores &parametros = {});

// The first column of the first row; an invalid value when there is no row.
QVariant lerValor(db::Banco &banco, const QString &sql, const db::Valores &parametros = {});

// Every column of every row, in order, as text ("-" for NULL), so a test
// compares a whole result with one QCOMPARE.
QStringList lerLinhas(db::Banco &banco, const QString &sql, const db::Valores &parametros = {});
// One text per row: its values trimmed, NULL as "", joined by "|".
QStringList lerLinhasUnidas(db::Banco &banco, const QString &sql, const db::Valores &parametros = {});

// The next number stored for a series; empty when the series has no row yet.
QString numeroDaSerie(db::Banco &banco, const QString &serie);

}  // namespace ktrm::teste
