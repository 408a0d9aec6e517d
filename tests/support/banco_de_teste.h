#pragma once
// A fresh database for one test program, on the engine named by
// KTRM_TEST_MOTOR ("sqlite" or "postgresql"). PostgreSQL is reached through
// KTRM_PG_HOST, KTRM_PG_PORT and KTRM_PG_USER; each test program gets its own
// database, so programs can run in parallel.

#include "platform/db/banco.h"

#include <QTemporaryDir>
#include <memory>

namespace ktrm::teste {

class BaseDeTeste {
public:
    // `nome`: unique per test program. Creates the schema.
    explicit BaseDeTeste(const QString &nome);

    // Empty when the engine cannot be had; then `motivo()` says why.
    bool disponivel() const { return disponivel_; }
    QString motivo() const { return motivo_; }
    db::Motor motor() const { return configuracao_.motor; }
    const db::ConfiguracaoBanco &configuracao() const { return configuracao_; }

    // Another open connection to the same database, with the catalogue set.
    std::unique_ptr<db::Banco> conectar() const;
    // Empties every table of the catalogue.
    void limpar();
    // Empties the tables and opens a connection for the next test function.
    std::unique_ptr<db::Banco> recomecar()
    {
        limpar();
        return conectar();
    }

private:
    QTemporaryDir pasta_;
    db::ConfiguracaoBanco configuracao_;
    bool disponivel_ = false;
    QString motivo_;
};

// Skips the test where the engine is missing, except in CI, where a missing
// engine fails the run.
#define KTRM_EXIGE_BASE(base)                                                  \
    do {                                                                       \
        if (!(base).disponivel()) {                                            \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))           \
                QFAIL(qPrintable((base).motivo()));                            \
            QSKIP(qPrintable((base).motivo()));                                \
        }                                                                      \
    } while (0)

}  // namespace ktrm::teste
