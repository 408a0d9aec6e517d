#pragma once
// The registers of this folder as data: table, key, series, list, searches,
// the rows that keep one from being deleted, and their messages.

#include "shell/cadastro.h"

namespace ktrm {

// Occurrence types: four flags tell the deliveries what an occurrence does.
DescricaoDeCadastro cadastroDeOcorrencias();
// Sales supervisors.
DescricaoDeCadastro cadastroDeSupervisores();
// Sellers, listed with their supervisor's name.
DescricaoDeCadastro cadastroDeVendedores();

}  // namespace ktrm
