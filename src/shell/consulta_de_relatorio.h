#pragma once
// A report's one statement with its parameters, kept apart from running it
// so a benchmark can run exactly the loader's statement on the bare engine.

#include "platform/db/banco.h"
#include "platform/db/gravador.h"

#include <QString>

namespace ktrm {

struct ConsultaDeRelatorio {
    QString sql;
    db::Valores parametros;
};

// Binds the statement's parameters on a command made from its text.
inline db::Comando &vincular(db::Comando &comando, const ConsultaDeRelatorio &consulta)
{
    for (const auto &[nome, valor] : consulta.parametros)
        comando.bind(nome, valor);
    return comando;
}

// What a month's report statement gets on PostgreSQL, for its own read
// only: its sort (90,000 rows) kept in memory, where the default spilled it
// to disk in every process; and no parallel workers, which for a read of
// tens of milliseconds cost more to start than they save, and each hashed
// the whole inner side again (the retained records: three times the
// processor time of one process walking the index). Empty on SQLite.
inline QString ajustesDaLeituraDoRelatorio(db::Motor motor)
{
    return motor == db::Motor::PostgreSQL
               ? QStringLiteral("SET LOCAL work_mem = '64MB'; SET LOCAL max_parallel_workers_per_gather = 0")
               : QString();
}

// Runs a report's statement, on PostgreSQL inside a read transaction of its
// own that holds the settings above (the driver takes the whole result at
// once, so the transaction ends with the statement). Inside the caller's
// transaction it runs as it is.
inline void executarLeituraDoRelatorio(db::Banco &banco, db::Comando &comando)
{
    const QString ajustes = ajustesDaLeituraDoRelatorio(banco.motor());
    if (ajustes.isEmpty() || banco.emTransacao()) {
        comando.executar();
        return;
    }
    db::Transacao leitura(banco);
    banco.executar(ajustes);
    comando.executar();
    leitura.confirmar();
}

// A report's statement run once and stepped a row at a time, for a print
// that composes each row as it is read and holds no list of rows.
class LeitorDeConsulta {
public:
    LeitorDeConsulta(db::Banco &banco, const ConsultaDeRelatorio &consulta)
        : comando_(banco, consulta.sql)
    {
        executarLeituraDoRelatorio(banco, vincular(comando_, consulta));
    }
    // The next row, read through the command; null after the last.
    const db::Comando *proxima() { return comando_.proxima() ? &comando_ : nullptr; }

private:
    db::Comando comando_;
};

}  // namespace ktrm
