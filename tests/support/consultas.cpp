/*
 * Runs a test's SQL on the connection it is given and hands the result back as plain Qt values.
 * Each statement is prepared with its SQL, gets its values bound by name, and then runs. The count
 * and the series lookup go through the single-value read, while the two list readers walk the
 * whole result. Table names and conditions are pasted into the SQL text, so values belong in the
 * parameters.
 */
#include "consultas.h"

#include <QSqlRecord>

namespace ktrm::teste {

static void ligar(db::Comando &c, const db::Valores &parametros)
{
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
}

int contarLinhas(db::Banco &banco, const QString &tabela, const QString &condicao, const db::Valores &parametros)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabela;
    if (!condicao.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    return lerValor(banco, sql, parametros).toInt();
}

QVariant lerValor(db::Banco &banco, const QString &sql, const db::Valores &parametros)
{
    db::Comando c(banco, sql);
    ligar(c, parametros);
    return c.primeira() ? c.valor(0) : QVariant();
}

QStringList lerLinhas(db::Banco &banco, const QString &sql, const db::Valores &parametros)
{
    db::Comando c(banco, sql);
    ligar(c, parametros);
    c.executar();
    QStringList valores;
    while (c.proxima()) {
        // The result itself tells its width, and the rows are run together: two rows of three
        // columns give a list of six texts.
        const int colunas = c.query().record().count();
        for (int i = 0; i < colunas; ++i)
            valores << (c.valor(i).isNull() ? QStringLiteral("-") : c.texto(i));
    }
    return valores;
}

QStringList lerLinhasUnidas(db::Banco &banco, const QString &sql, const db::Valores &parametros)
{
    db::Comando c(banco, sql);
    ligar(c, parametros);
    c.executar();
    QStringList linhas;
    while (c.proxima()) {
        // A row holding A, NULL and 3 becomes "A||3".
        QStringList valores;
        for (int i = 0; i < c.query().record().count(); ++i)
            valores << c.texto(i);
        linhas << valores.join(QLatin1Char('|'));
    }
    return linhas;
}

QString numeroDaSerie(db::Banco &banco, const QString &serie)
{
    // With no row the invalid value turns into an empty text, so the caller needs no separate
    // check.
    return lerValor(banco, QStringLiteral("SELECT Numero FROM Numero WHERE Serie = :Serie"),
                    {{QStringLiteral("Serie"), serie}})
        .toString()
        .trimmed();
}

}  // namespace ktrm::teste
