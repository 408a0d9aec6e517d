/*
 * Asks the engine for a statement's execution plan and returns it as plain lines, which a second
 * function searches for an index name. SQLite gets the values bound to a prepared statement; any
 * other engine gets them written into the SQL as literals. Either way the result holds one string
 * per row, in the engine's order.
 */
#include "plano.h"

#include "banco.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>

namespace ktrm::db {

// Dates become ISO text, which the driver then quotes as a string; fractions of a second are
// dropped.
static QVariant comoTexto(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return valor;
}

QStringList plano(Banco &banco, const QString &sql, const Valores &parametros)
{
    QStringList linhas;
    if (banco.motor() == Motor::SQLite) {
        Comando c(banco, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        for (const auto &[nome, valor] : parametros)
            c.bind(nome, valor);
        c.executar();
        while (c.proxima())
            linhas << c.texto(QStringLiteral("detail"));
        return linhas;
    }
    QString texto = sql;
    const QSqlDriver *driver = banco.conexao().driver();
    for (const auto &[nome, valor] : parametros) {
        const QVariant v = comoTexto(valor);
        QSqlField campo(QString(), v.metaType());
        campo.setValue(v);
        // The lookbehind keeps the cast `::date` from matching a parameter named date, and `\b`
        // keeps `:id` from matching inside `:idade`.
        const QRegularExpression marca(QStringLiteral("(?<![:\\w]):%1\\b").arg(QRegularExpression::escape(nome)));
        texto.replace(marca, driver->formatValue(campo));
    }
    // Not through Comando: it prepares, and PostgreSQL prepares no EXPLAIN.
    QSqlQuery q(banco.conexao());
    if (!q.exec(QStringLiteral("EXPLAIN ") + texto))
        throw ErroBanco(q.lastError(), banco.motor(), texto);
    while (q.next())
        linhas << q.value(0).toString();
    return linhas;
}

bool planoUsaIndice(const QStringList &plano, const QString &indice)
{
    // PostgreSQL folds unquoted names to lower case, so the comparison ignores case.
    for (const QString &linha : plano)
        if (linha.contains(indice, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace ktrm::db
