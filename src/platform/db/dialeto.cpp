/*
 * Builds the SQL text that SQLite and PostgreSQL spell differently; no statement is run here.
 * Dialeto::para picks one of two classes without state, and callers work through the base class.
 * Methods paste the expressions they receive into a template, sometimes twice, so an argument must
 * already be valid SQL. An empty result means that the engine has no such clause or needs none.
 * The prefix search and its index both take their expression from expressaoDeBusca, and must go on
 * doing so, or the planner could no longer match one to the other.
 */
#include "dialeto.h"

#include <QRegularExpression>

namespace ktrm::db {

namespace {

// Doubles each quote, so d'agua becomes 'd''agua'. Backslashes stay as they are, which PostgreSQL
// reads literally under its default standard_conforming_strings.
QString literal(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Every character QString::trimmed drops, as an SQL literal.
const QString &brancos()
{
    // Built on first use and then shared by aparado in both dialects, since the loop tests more
    // than fifty thousand code units.
    static const QString b = [] {
        QString t;
        // Starts at 1 because PostgreSQL text cannot hold a NUL, and stops where the surrogates
        // begin; no character beyond them counts as a space.
        for (char16_t c = 1; c < 0xD800; ++c)
            if (QChar(c).isSpace())
                t += QChar(c);
        return literal(t);
    }();
    return b;
}

class DialetoSQLite final : public Dialeto {
public:
    // SQLite's 'now' is UTC; without 'localtime' the stamp would be off by the zone's offset.
    QString agora() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString horaAgora() const override { return QStringLiteral("time('now','localtime')"); }
    // ROUND prints and reads back the decimal; adding 0.0 turns -0 into 0.
    QString arredondar(const QString &e, int casas) const override
    {
        return QStringLiteral("(ROUND(%1, %2) + 0.0)").arg(e).arg(casas);
    }
    QString expressaoDeBusca(const QString &coluna) const override { return QStringLiteral("UPPER(%1)").arg(coluna); }
    QString maiorCaractere() const override { return QStringLiteral("char(1114111)"); }
    // Columns made from tipo() declare no collation, so SQLite already compares them with BINARY,
    // byte by byte.
    QString emOrdemBinaria(const QString &expressao) const override { return expressao; }
    QString dataHoraComoTexto(const QString &expressao) const override { return expressao; }
    QString aparado(const QString &expressao) const override
    {
        // The second argument is a set of characters, each stripped from both ends. With one
        // argument, trim removes only spaces and would leave tabs and line breaks.
        return QStringLiteral("trim(%1, %2)").arg(expressao, brancos());
    }
    // The text as it stands first: datetime() reads only the forms it knows.
    QString mesmoMomento(const QString &expressao, const QString &parametro) const override
    {
        // '2024-05-10' and '2024-05-10 00:00:00' differ as text but give the same datetime(). A
        // text that datetime() cannot read gives NULL, so only the first test can match it. The
        // outer parentheses keep the OR together when the caller joins more conditions with AND.
        return QStringLiteral("(%1 = %2 OR datetime(%1) = datetime(%2))").arg(expressao, parametro);
    }
    // Sampling a thousand rows per index keeps this to milliseconds at any size.
    QStringList estatisticas() const override
    {
        // The order matters: the limit applies only to an ANALYZE run after it on the same
        // connection.
        return {QStringLiteral("PRAGMA analysis_limit=1000"), QStringLiteral("ANALYZE")};
    }
    QString paraAtualizar() const override { return {}; }
    QString comZerosAEsquerda(const QString &e, int largura) const override
    {
        // Width 5 gives printf('%05d', e), so 42 becomes 00042. Both arguments go in one arg()
        // call because a second call could take the %0 of the inserted format for a place marker.
        return QStringLiteral("printf('%1', %2)").arg(QStringLiteral("%0") + QString::number(largura) + QLatin1Char('d'), e);
    }
    QString soDigitos(const QString &e) const override
    {
        // The GLOB pattern finds any character that is not a digit, so '12a4' fails. An empty text
        // has none and would pass, hence the first test.
        return QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(e);
    }
    QString paraCompartilhar() const override { return {}; }
    // Takes the write lock at once. The row, table and schema locks of this dialect can be empty
    // only because of that; a plain BEGIN would wait until the first write to take it.
    QString inicioDeTransacao() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString bloqueioDeEsquema() const override { return {}; }
    QString bloqueioDeTabela(const QString &, BloqueioDeTabela) const override { return {}; }

    QString tipo(const Coluna &c) const override
    {
        switch (c.tipo) {
        case TipoColuna::Texto:
        // SQLite records this width but does not enforce it, which is why sqlLarguras and alargar
        // have nothing to return.
        case TipoColuna::TextoFixo: return QStringLiteral("VARCHAR(%1)").arg(c.largura);
        case TipoColuna::Data:
        case TipoColuna::DataHora: return QStringLiteral("TEXT");
        case TipoColuna::Real: return QStringLiteral("REAL");
        case TipoColuna::Inteiro: return QStringLiteral("INTEGER");
        case TipoColuna::Binario: return QStringLiteral("BLOB");
        }
        return {};
    }

    QString padrao(const Coluna &c) const override
    {
        // The text starts with a blank so that it can follow the column's type directly; without a
        // default it is empty.
        switch (c.padrao) {
        case Padrao::Nenhum: return {};
        case Padrao::Texto: return QStringLiteral(" DEFAULT ") + literal(c.valorPadrao);
        // SQLite accepts an expression as a default only inside parentheses.
        case Padrao::Agora: return QStringLiteral(" DEFAULT (datetime('now','localtime'))");
        case Padrao::Hoje: return QStringLiteral(" DEFAULT (date('now','localtime'))");
        }
        return {};
    }

    QString sqlTabelas() const override
    {
        // In LIKE a bare underscore matches any character; escaped, it leaves out just the
        // engine's own sqlite_ tables, such as those ANALYZE fills.
        return QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    }
    QString sqlColunas() const override
    {
        return QStringLiteral("SELECT lower(name) FROM pragma_table_info(:tabela)");
    }
    QString sqlIndices() const override
    {
        return QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index'");
    }
    QString sqlLarguras() const override { return {}; }
    QString alargar(const QString &, const Coluna &) const override { return {}; }
    QString sqlAceitaEstatisticas() const override { return {}; }
    QString sqlEstatisticas() const override { return {}; }
    QString criarEstatistica(const QString &, const Estatistica &) const override { return {}; }
};

class DialetoPostgreSQL final : public Dialeto {
public:
    // clock_timestamp, not the transaction's start: a long operation stamps the moment of each write.
    QString agora() const override
    {
        // Truncated rather than rounded: 10:00:59.7 stays 10:00:59, where storing it in a
        // TIMESTAMP(0) column would round it up to 10:01:00. The cast yields local time in the
        // session's zone.
        return QStringLiteral("CAST(date_trunc('second', clock_timestamp()) AS timestamp)");
    }
    QString horaAgora() const override { return QStringLiteral("to_char(clock_timestamp(), 'HH24:MI:SS')"); }
    QString arredondar(const QString &e, int casas) const override
    {
        // PostgreSQL rounds to a number of decimals only for NUMERIC, which takes halves away from
        // zero and has no negative zero. The outer cast returns to the type of the Real columns.
        return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), %2) AS DOUBLE PRECISION)").arg(e).arg(casas);
    }
    QString expressaoDeBusca(const QString &coluna) const override
    {
        // Under a linguistic collation the highest character need not sort last, and the range in
        // comecaCom could lose rows; "C" compares bytes.
        return QStringLiteral("(UPPER(%1) COLLATE \"C\")").arg(coluna);
    }
    QString maiorCaractere() const override { return QStringLiteral("chr(1114111)"); }
    QString emOrdemBinaria(const QString &expressao) const override
    {
        // COLLATE binds tighter than operators such as ||, so without the parentheses it would
        // attach to the last operand alone.
        return QStringLiteral("(%1) COLLATE \"C\"").arg(expressao);
    }
    QString dataHoraComoTexto(const QString &expressao) const override
    {
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(expressao);
    }
    QString aparado(const QString &expressao) const override
    {
        return QStringLiteral("btrim(%1, %2)").arg(expressao, brancos());
    }
    QString mesmoMomento(const QString &expressao, const QString &parametro) const override
    {
        return QStringLiteral("%1 = %2").arg(expressao, parametro);
    }
    QStringList estatisticas() const override { return {QStringLiteral("ANALYZE")}; }
    QString paraAtualizar() const override { return QStringLiteral(" FOR UPDATE"); }
    // lpad alone would cut a longer number to the width.
    QString comZerosAEsquerda(const QString &e, int largura) const override
    {
        // With width 5, 42 becomes 00042, while 1234567 is padded to GREATEST(5, 7) = 7 and stays
        // whole.
        return QStringLiteral("lpad(CAST(%1 AS TEXT), GREATEST(%2, length(CAST(%1 AS TEXT))), '0')")
            .arg(e, QString::number(largura));
    }
    QString soDigitos(const QString &e) const override { return QStringLiteral("(%1 ~ '^[0-9]+$')").arg(e); }
    QString paraCompartilhar() const override { return QStringLiteral(" FOR SHARE"); }
    QString inicioDeTransacao() const override { return QStringLiteral("BEGIN"); }
    // The lock lasts until the transaction ends, so it must be taken inside one. Workstations wait
    // for each other only while they all use the same number.
    QString bloqueioDeEsquema() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(741852)"); }
    QString bloqueioDeTabela(const QString &tabela, BloqueioDeTabela modo) const override
    {
        // EXCLUSIVE also holds back SELECT ... FOR UPDATE and FOR SHARE; SHARE ROW EXCLUSIVE lets
        // those through but stops writes and conflicts with itself.
        return QStringLiteral("LOCK TABLE %1 IN %2 MODE")
            .arg(tabela, modo == BloqueioDeTabela::Exclusivo ? QStringLiteral("EXCLUSIVE")
                                                            : QStringLiteral("SHARE ROW EXCLUSIVE"));
    }

    QString tipo(const Coluna &c) const override
    {
        switch (c.tipo) {
        case TipoColuna::Texto:
        // PostgreSQL refuses a text longer than this. Fixed-width texts are VARCHAR too, so the
        // engine does not pad them with blanks.
        case TipoColuna::TextoFixo: return QStringLiteral("VARCHAR(%1)").arg(c.largura);
        case TipoColuna::Data: return QStringLiteral("DATE");
        case TipoColuna::DataHora: return QStringLiteral("TIMESTAMP(0) WITHOUT TIME ZONE");
        case TipoColuna::Real: return QStringLiteral("DOUBLE PRECISION");
        case TipoColuna::Inteiro: return QStringLiteral("INTEGER");
        case TipoColuna::Binario: return QStringLiteral("BYTEA");
        }
        return {};
    }

    QString padrao(const Coluna &c) const override
    {
        switch (c.padrao) {
        case Padrao::Nenhum: return {};
        case Padrao::Texto: return QStringLiteral(" DEFAULT ") + literal(c.valorPadrao);
        case Padrao::Agora: return QStringLiteral(" DEFAULT LOCALTIMESTAMP(0)");
        case Padrao::Hoje: return QStringLiteral(" DEFAULT CURRENT_DATE");
        }
        return {};
    }

    QString sqlTabelas() const override
    {
        return QStringLiteral("SELECT lower(table_name) FROM information_schema.tables "
                              "WHERE table_schema = current_schema()");
    }
    QString sqlColunas() const override
    {
        // PostgreSQL folds unquoted names to lower case, so the table's name is lowered to match.
        return QStringLiteral("SELECT lower(column_name) FROM information_schema.columns "
                              "WHERE table_schema = current_schema() AND table_name = lower(:tabela)");
    }
    QString sqlIndices() const override
    {
        return QStringLiteral("SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()");
    }
    QString sqlLarguras() const override
    {
        return QStringLiteral("SELECT lower(table_name), lower(column_name), character_maximum_length "
                              "FROM information_schema.columns WHERE table_schema = current_schema() "
                              "AND character_maximum_length IS NOT NULL");
    }
    QString alargar(const QString &tabela, const Coluna &c) const override
    {
        // Reuses tipo(), so a widened column ends up with the type a new table would give it.
        return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(tabela, c.nome, tipo(c));
    }
    // Statistics on expressions came with PostgreSQL 14.
    QString sqlAceitaEstatisticas() const override
    {
        // The setting is a plain number: 14.5 reads 140005 and passes, 13.12 reads 130012 and does
        // not.
        return QStringLiteral("SELECT current_setting('server_version_num')::int >= 140000");
    }
    QString sqlEstatisticas() const override
    {
        return QStringLiteral("SELECT lower(stxname) FROM pg_statistic_ext "
                              "WHERE stxnamespace = current_schema()::regnamespace");
    }
    // Only the most common combinations: the list a conjunction is estimated from.
    QString criarEstatistica(const QString &tabela, const Estatistica &e) const override
    {
        return QStringLiteral("CREATE STATISTICS %1 (mcv) ON %2 FROM %3")
            .arg(e.nome, e.elementos.join(QStringLiteral(", ")), tabela);
    }
};

}  // namespace

QString Dialeto::comecaCom(const QString &coluna, const QString &parametro) const
{
    // The parameter's name comes without its colon, which is added here. Typing "jo" gives the
    // range from 'JO' up to 'JO' plus the highest character: JOANA is inside, JP is not. || binds
    // tighter than <, so the sum needs no parentheses. An empty prefix still leaves out NULLs.
    const QString e = expressaoDeBusca(coluna);
    const QString p = QStringLiteral("UPPER(:") + parametro + QLatin1Char(')');
    // U+10FFFF sorts after every character, so the range holds exactly the
    // texts that start with the prefix.
    return QStringLiteral("%1 >= %2 AND %1 < %2 || %3").arg(e, p, maiorCaractere());
}

QString Dialeto::elementoDeIndice(const QString &elemento) const
{
    // Accepts a single plain column name, in any letter case and with blanks around it. Other
    // elements, such as UPPER over a longer expression, come back unchanged.
    static const QRegularExpression maiusculas(QStringLiteral("^\\s*UPPER\\s*\\(\\s*(\\w+)\\s*\\)\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = maiusculas.match(elemento);
    return m.hasMatch() ? expressaoDeBusca(m.captured(1)) : elemento;
}

std::unique_ptr<Dialeto> Dialeto::para(Motor motor)
{
    // Any engine other than SQLite gets the PostgreSQL dialect, so a new Motor value needs its own
    // branch here.
    if (motor == Motor::SQLite)
        return std::make_unique<DialetoSQLite>();
    return std::make_unique<DialetoPostgreSQL>();
}

}  // namespace ktrm::db
