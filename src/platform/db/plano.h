#pragma once
// The plan the engine chooses for a statement, for tests and benchmarks that
// check a lookup is served by its index.

#include "gravador.h"

#include <QStringList>

namespace ktrm::db {

class Banco;

// One line per step: SQLite's EXPLAIN QUERY PLAN details, PostgreSQL's
// EXPLAIN lines. PostgreSQL cannot prepare an EXPLAIN, so there the values
// go into the text as literals quoted by the driver (the plan is the one a
// run with those values gets, as every statement is planned with its values).
QStringList plano(Banco &banco, const QString &sql, const Valores &parametros = {});

// True when the plan reads the named index (or a primary key's, "pkey").
bool planoUsaIndice(const QStringList &plano, const QString &indice);

}  // namespace ktrm::db
