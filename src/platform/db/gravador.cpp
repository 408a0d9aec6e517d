/*
 * Turns lists of column names and values into INSERT and UPDATE statements and runs them through
 * Comando. Names are pasted into the SQL, while values travel as parameters bound by name, each
 * marker named after its column. The guarded update adds to the caller's condition one comparison
 * for each value read earlier, choosing its form from the catalogue. Both updates report the rows
 * affected, which is how a caller learns that a condition did not hold.
 */
#include "gravador.h"

#include "banco.h"
#include "catalogo.h"
#include "dialeto.h"

#include <QStringList>

namespace ktrm::db {

QString textoDeInsercao(const QString &tabela, const Valores &colunas)
{
    // Built in one piece: a row-by-row import builds it once a row.
    qsizetype tamanho = tabela.size() + 32;
    // Each name appears twice, with two separators of two characters and one colon: 2 * size + 5.
    // The 32 covers the 25 fixed characters. The list must not be empty, since neither engine
    // accepts empty parentheses here.
    for (const auto &par : colunas)
        tamanho += 2 * par.first.size() + 5;
    QString sql;
    sql.reserve(tamanho);
    sql += QLatin1String("INSERT INTO ") + tabela + QLatin1String(" (");
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += colunas[i].first;
    }
    sql += QLatin1String(") VALUES (");
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += QLatin1Char(':');
        sql += colunas[i].first;
    }
    sql += QLatin1Char(')');
    return sql;
}

void inserir(Banco &banco, const QString &tabela, const Valores &valores)
{
    Comando c(banco, textoDeInsercao(tabela, valores), tabela);
    for (const auto &[coluna, valor] : valores)
        c.bind(coluna, valor);
    c.executar();
}

namespace {

QString textoDeAtualizacao(const QString &tabela, const Valores &valores, const QString &condicao)
{
    qsizetype tamanho = tabela.size() + condicao.size() + 32;
    // Six more characters for each column: the separator and " = :".
    for (const auto &par : valores)
        tamanho += 2 * par.first.size() + 6;
    QString sql;
    sql.reserve(tamanho);
    sql += QLatin1String("UPDATE ") + tabela + QLatin1String(" SET ");
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += valores[i].first + QLatin1String(" = :") + valores[i].first;
    }
    // The condition is required: an empty one leaves a bare WHERE, which fails as a syntax error
    // instead of changing the whole table.
    sql += QLatin1String(" WHERE ") + condicao;
    return sql;
}

enum class Comparacao { Texto, Momento, Valor };

// The declared column type wins over the value's own, since a date may arrive as text. Without a
// catalogue entry the value's type decides, and an invalid QVariant falls to Valor.
Comparacao comparacaoDe(const Coluna *coluna, const QVariant &valor)
{
    if (coluna) {
        if (coluna->ehTexto())
            return Comparacao::Texto;
        if (coluna->tipo == TipoColuna::Data || coluna->tipo == TipoColuna::DataHora)
            return Comparacao::Momento;
        return Comparacao::Valor;
    }
    switch (valor.typeId()) {
    case QMetaType::QString: return Comparacao::Texto;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return Comparacao::Momento;
    default: return Comparacao::Valor;
    }
}

}  // namespace

int atualizar(Banco &banco, const QString &tabela, const Valores &valores, const QString &condicao,
              const Valores &parametros)
{
    Comando c(banco, textoDeAtualizacao(tabela, valores, condicao), tabela);
    for (const auto &[coluna, valor] : valores)
        c.bind(coluna, valor);
    // A parameter named like a written column would share its marker, and the new value and the
    // condition's could not differ. SET Saldo = :Saldo therefore goes with something like WHERE
    // Saldo = :SaldoLido.
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
    c.executar();
    return c.linhasAfetadas();
}

int atualizarSeInalterada(Banco &banco, const QString &tabela, const Valores &valores, const QString &condicao,
                          const Valores &parametros, const Valores &lidos)
{
    const Tabela *t = banco.catalogo() ? banco.catalogo()->tabela(tabela) : nullptr;
    const Dialeto &d = banco.dialeto();
    // Without the parentheses, a condition containing OR could match a row on one side while
    // skipping the comparisons added below.
    QString sql = QLatin1Char('(') + condicao + QLatin1Char(')');
    Valores comparados;
    for (qsizetype i = 0; i < lidos.size(); ++i) {
        const auto &[coluna, lido] = lidos[i];
        const Coluna *c = t ? t->coluna(coluna) : nullptr;
        // Numbered by position in lidos, so neither valores nor parametros may use a name like
        // Lido0. Branches that bind nothing leave gaps in the numbering.
        const QString nome = QStringLiteral("Lido%1").arg(i);
        sql += QLatin1String(" AND ");
        switch (comparacaoDe(c, lido)) {
        case Comparacao::Texto: {
            // As the writer would store it, then as a reader gives it back.
            QString texto = lido.toString();
            if (c)
                texto = ajustarAoTamanho(*c, texto);
            // Trimmed after the cut, because cutting can expose a blank: "ABCD EFG" at width 5
            // becomes "ABCD " and then "ABCD", which is what aparado makes of the stored text.
            texto = texto.trimmed();
            if (texto.isEmpty()) {
                sql += QStringLiteral("(%1 IS NULL OR %2 = '')").arg(coluna, d.aparado(coluna));
            } else {
                sql += d.aparado(coluna) + QLatin1String(" = :") + nome;
                comparados.append({nome, texto});
            }
            break;
        }
        case Comparacao::Momento:
            if (lido.isNull()) {
                sql += coluna + QLatin1String(" IS NULL");
            } else if (lido.typeId() == QMetaType::QString && lido.toString().trimmed().isEmpty()) {
                // SQLite may keep an empty text in a date column.
                sql += QStringLiteral("(%1 IS NULL OR CAST(%1 AS VARCHAR(30)) = '')").arg(coluna);
            } else {
                sql += d.mesmoMomento(coluna, QLatin1Char(':') + nome);
                comparados.append({nome, lido});
            }
            break;
        case Comparacao::Valor:
            if (lido.isNull()) {
                sql += coluna + QLatin1String(" IS NULL");
            } else {
                sql += coluna + QLatin1String(" = :") + nome;
                // A whole number read as a double by a grid is the number.
                const bool inteiro = c && c->tipo == TipoColuna::Inteiro;
                comparados.append({nome, inteiro ? QVariant(lido.toLongLong()) : lido});
            }
            break;
        }
    }
    // The comparisons sit in the UPDATE's own WHERE, so no other write can slip in between
    // checking the row and changing it.
    Comando c(banco, textoDeAtualizacao(tabela, valores, sql), tabela);
    for (const auto &[coluna, valor] : valores)
        c.bind(coluna, valor);
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
    for (const auto &[nome, valor] : comparados)
        c.bind(nome, valor);
    c.executar();
    return c.linhasAfetadas();
}

}  // namespace ktrm::db
