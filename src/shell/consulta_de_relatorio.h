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

// A report's statement run once and stepped a row at a time, for a print
// that composes each row as it is read and holds no list of rows.
class LeitorDeConsulta {
public:
    LeitorDeConsulta(db::Banco &banco, const ConsultaDeRelatorio &consulta)
        : comando_(banco, consulta.sql)
    {
        vincular(comando_, consulta).executar();
    }
    // The next row, read through the command; null after the last.
    const db::Comando *proxima() { return comando_.proxima() ? &comando_ : nullptr; }

private:
    db::Comando comando_;
};

}  // namespace ktrm
