/*
 * Normalises letter case and builds the two halves of a prefix search, the LIKE pattern and its
 * condition, which must agree on "!" as the escape character.
 */
#include "textos.h"

namespace ktrm::db {

QString comCaixa(const QString &texto, Caixa caixa)
{
    switch (caixa) {
    case Caixa::Maiusculas: return texto.toUpper();
    case Caixa::Minusculas: return texto.toLower();
    case Caixa::Livre: break;
    }
    return texto;
}

QString padraoQueComecaCom(const QString &texto)
{
    QString escapado = texto;
    // "!" goes first, or it would double the marks added for "%" and "_": "5%!" becomes "5!%!!%".
    escapado.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escapado.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escapado.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return escapado + QLatin1Char('%');
}

QString condicaoComecaCom(const QString &coluna, const QString &parametro)
{
    return QStringLiteral("UPPER(%1) LIKE UPPER(:%2) ESCAPE '!'").arg(coluna, parametro);
}

}  // namespace ktrm::db
