#pragma once
// Typed text on its way to the database: the letter case a column keeps, and
// "starts with" searches where "%" and "_" typed by the operator are letters.

#include <QString>

namespace ktrm::db {

enum class Caixa { Livre, Maiusculas, Minusculas };

QString comCaixa(const QString &texto, Caixa caixa);

// The LIKE pattern of a search "from the start": the escaped text and "%".
QString padraoQueComecaCom(const QString &texto);
// The condition that goes with padraoQueComecaCom(), case-insensitive.
QString condicaoComecaCom(const QString &coluna, const QString &parametro);

}  // namespace ktrm::db
