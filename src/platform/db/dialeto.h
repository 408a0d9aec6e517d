#pragma once
// The few places where SQLite and PostgreSQL differ, kept out of the rules.

#include "banco.h"
#include "catalogo.h"

#include <memory>

namespace ktrm::db {

class Dialeto {
public:
    virtual ~Dialeto() = default;

    // Expression for the server's current date and time (local, no zone).
    virtual QString agora() const = 0;
    // Suffix of a SELECT that locks the rows it reads until the transaction ends.
    virtual QString paraAtualizar() const = 0;
    virtual QString inicioDeTransacao() const = 0;
    // Statement that makes two workstations creating the schema take turns (may be empty).
    virtual QString bloqueioDeEsquema() const = 0;
    virtual QString tipo(const Coluna &coluna) const = 0;
    virtual QString padrao(const Coluna &coluna) const = 0;
    virtual QString sqlTabelas() const = 0;
    virtual QString sqlColunas() const = 0;   // parameter :tabela
    virtual QString sqlIndices() const = 0;

    static std::unique_ptr<Dialeto> para(Motor motor);
};

}  // namespace ktrm::db
