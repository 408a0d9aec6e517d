#include "gravador.h"

#include "banco.h"

#include <QStringList>

namespace ktrm::db {

QString textoDeInsercao(const QString &tabela, const Valores &colunas)
{
    // Built in one piece: a row-by-row import builds it once a row.
    qsizetype tamanho = tabela.size() + 32;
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

int atualizar(Banco &banco, const QString &tabela, const Valores &valores, const QString &condicao,
              const Valores &parametros)
{
    qsizetype tamanho = tabela.size() + condicao.size() + 32;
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
    sql += QLatin1String(" WHERE ") + condicao;
    Comando c(banco, sql, tabela);
    for (const auto &[coluna, valor] : valores)
        c.bind(coluna, valor);
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
    c.executar();
    return c.linhasAfetadas();
}

}  // namespace ktrm::db
