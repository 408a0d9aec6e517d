#pragma once
// The tables of the main program.

#include "platform/db/catalogo.h"

namespace ktrm {

const db::Catalogo &catalogoDoSistema();

}  // namespace ktrm
