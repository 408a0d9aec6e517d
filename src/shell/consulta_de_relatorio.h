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

}  // namespace ktrm
