#include "dialeto.h"

namespace ktrm::db {

namespace {

QString literal(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

class DialetoSQLite final : public Dialeto {
public:
    QString agora() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString paraAtualizar() const override { return {}; }
    QString inicioDeTransacao() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString bloqueioDeEsquema() const override { return {}; }

    QString tipo(const Coluna &c) const override
    {
        switch (c.tipo) {
        case TipoColuna::Texto:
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
        switch (c.padrao) {
        case Padrao::Nenhum: return {};
        case Padrao::Texto: return QStringLiteral(" DEFAULT ") + literal(c.valorPadrao);
        case Padrao::Agora: return QStringLiteral(" DEFAULT (datetime('now','localtime'))");
        case Padrao::Hoje: return QStringLiteral(" DEFAULT (date('now','localtime'))");
        }
        return {};
    }

    QString sqlTabelas() const override
    {
        return QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'");
    }
    QString sqlColunas() const override
    {
        return QStringLiteral("SELECT lower(name) FROM pragma_table_info(:tabela)");
    }
    QString sqlIndices() const override
    {
        return QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index'");
    }
};

class DialetoPostgreSQL final : public Dialeto {
public:
    // clock_timestamp, not the transaction's start: a long operation stamps the moment of each write.
    QString agora() const override
    {
        return QStringLiteral("CAST(date_trunc('second', clock_timestamp()) AS timestamp)");
    }
    QString paraAtualizar() const override { return QStringLiteral(" FOR UPDATE"); }
    QString inicioDeTransacao() const override { return QStringLiteral("BEGIN"); }
    QString bloqueioDeEsquema() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(741852)"); }

    QString tipo(const Coluna &c) const override
    {
        switch (c.tipo) {
        case TipoColuna::Texto:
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
        return QStringLiteral("SELECT lower(column_name) FROM information_schema.columns "
                              "WHERE table_schema = current_schema() AND table_name = lower(:tabela)");
    }
    QString sqlIndices() const override
    {
        return QStringLiteral("SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()");
    }
};

}  // namespace

std::unique_ptr<Dialeto> Dialeto::para(Motor motor)
{
    if (motor == Motor::SQLite)
        return std::make_unique<DialetoSQLite>();
    return std::make_unique<DialetoPostgreSQL>();
}

}  // namespace ktrm::db
