#pragma once
// Writes whole rows by column name; every text is cut to its column.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace ktrm::db {

class Banco;

using Valores = QList<QPair<QString, QVariant>>;

void inserir(Banco &banco, const QString &tabela, const Valores &valores);

// The INSERT inserir runs for these columns, a marker named after each: a
// batch writing many rows of one shape prepares it once, binds what the rows
// share once, and then only what changes.
QString textoDeInsercao(const QString &tabela, const Valores &colunas);

// UPDATE tabela SET ... WHERE <condicao>; the condition's parameters come in
// `parametros` (their names must differ from the column names). Returns the
// rows changed, so a guarded update can tell that its precondition failed.
int atualizar(Banco &banco, const QString &tabela, const Valores &valores, const QString &condicao,
              const Valores &parametros = {});

// A change that holds only while the row still has what a window read of
// it: `lidos` names each column the window writes with the value it read.
// Every one is compared the way it was read and would be written again: a
// text cut to its column and without the blanks at either end (NULL, "" and
// blanks alike), a date as the moment it names, NULL only to NULL. Zero rows:
// the row is gone, fails `condicao`, or another workstation changed one of
// those columns since; the caller reads it again to tell which.
int atualizarSeInalterada(Banco &banco, const QString &tabela, const Valores &valores, const QString &condicao,
                          const Valores &parametros, const Valores &lidos);

}  // namespace ktrm::db
