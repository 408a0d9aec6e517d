#pragma once
// A database filled to a working firm's size, for benchmarks that must see
// the plans and costs of real volumes: companies with several periods,
// employees whose names share common prefixes, delivery records spread over
// periods and states (printed, on delivery lists "ENT" and pre-lists "PRE",
// delivered), their event-log lines, and basket stock with its ledger.
// Everything is written by a few set-based statements per table and the
// planner's statistics are gathered at the end.
//
// The values follow formulas of the row number, so a benchmark knows the
// keys it can look up (Amostra) without reading them first.

#include <QString>

namespace ktrm::db {
class Banco;
}

namespace ktrm::bench {

struct Volumes {
    int empresas = 500;
    int periodosPorEmpresa = 6;
    int funcionarios = 200000;
    int fichas = 1000000;
    int linhasDeOcorrencia = 2000000;
    int cestas = 50;
    int movimentosDeEstoque = 500000;
    int fichasPorRelacao = 200;

    // The sizes above times KTRM_MASSA_ESCALA (1 when missing; 0.01 makes a
    // quick one), each overridable by its own variable: KTRM_MASSA_EMPRESAS,
    // KTRM_MASSA_FUNCIONARIOS, KTRM_MASSA_FICHAS, KTRM_MASSA_OCORRENCIAS,
    // KTRM_MASSA_CESTAS, KTRM_MASSA_ESTOQUE.
    static Volumes doAmbiente();
    QString descricao() const;
};

// Fills an empty database that already has the schema. Returns the seconds taken.
double encherBase(db::Banco &banco, const Volumes &volumes);

// Keys the fixture holds, by the same formulas it was filled with.
struct Amostra {
    explicit Amostra(const Volumes &v)
        : volumes(v)
    {
    }
    const Volumes &volumes;

    // Record number (11 digits and check digit) of record i (1-based).
    QString controle(int i) const;
    // Bar code of a record that has one (every fourth).
    QString codigoBarra(int i) const;
    QString usuario(int funcionario) const;
    QString empresaDoFuncionario(int funcionario) const;
    QString registro(int funcionario) const;
    QString empresa(int empresa) const;
    // Period code and reference month of company e's period p (0-based).
    QString periodo(int empresa, int p) const;
    QString mesDeReferencia(int p) const;
    QString cesta(int c) const;
    // Record i's employee, and the period index of the record.
    int funcionarioDaFicha(int i) const;
    int periodoDaFicha(int i) const;
};

}  // namespace ktrm::bench
