#pragma once
// The tables of the main program.

#include "platform/db/catalogo.h"

namespace ktrm {

const db::Catalogo &catalogoDoSistema();

// Tables whose rows name a company (column Empresa): a company is deleted
// only when none of them does, by the company register and by the purge.
QStringList TabelasQueUsamAEmpresa();

}  // namespace ktrm
