#pragma once
// A fresh database with the full schema for one benchmark run: SQLite in a
// temporary folder, or PostgreSQL through KTRM_PG_HOST/PORT/USER.

#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "shell/tabelas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace ktrm::bench {

inline int quantidade(int padrao)
{
    return qEnvironmentVariableIntValue("KTRM_BENCH_N") > 0 ? qEnvironmentVariableIntValue("KTRM_BENCH_N") : padrao;
}

inline QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

inline std::unique_ptr<db::Banco> novaBase(db::Motor motor, const QString &nome)
{
    db::ConfiguracaoBanco c;
    c.motor = motor;
    if (motor == db::Motor::SQLite) {
        c.arquivo = QDir(pasta().path()).filePath(nome + QStringLiteral(".db"));
        QFile::remove(c.arquivo);
    } else {
        c.servidor = qEnvironmentVariable("KTRM_PG_HOST");
        c.porta = qEnvironmentVariableIntValue("KTRM_PG_PORT");
        c.login = qEnvironmentVariable("KTRM_PG_USER", QStringLiteral("postgres"));
        db::ConfiguracaoBanco m = c;
        m.baseDeDados = QStringLiteral("postgres");
        db::Banco manutencao(m);
        manutencao.abrir();
        c.baseDeDados = QStringLiteral("ktrm_bench_") + nome;
        manutencao.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + c.baseDeDados);
        manutencao.executar(QStringLiteral("CREATE DATABASE ") + c.baseDeDados);
    }
    auto banco = std::make_unique<db::Banco>(c);
    banco->abrir();
    banco->definirCatalogo(&catalogoDoSistema());
    db::aplicarEsquema(*banco, catalogoDoSistema());
    return banco;
}

// One side of a comparison: what it prepares untimed, and the timed run.
struct Lado {
    std::function<void(db::Banco &)> preparar;
    std::function<void(db::Banco &)> executar;
};

// Times the project's layer and the bare engine doing the same work on each
// engine (PostgreSQL when KTRM_PG_HOST is set), each on a fresh database,
// and prints the ratio.
inline int compararComOMotor(int argc, char **argv, const QString &assunto, const char *unidade, int n,
                             const Lado &camada, const Lado &puro)
{
    QCoreApplication app(argc, argv);
    std::vector<db::Motor> motores{db::Motor::SQLite};
    if (!qEnvironmentVariable("KTRM_PG_HOST").isEmpty())
        motores.push_back(db::Motor::PostgreSQL);
    std::map<QString, double> segundos;
    for (db::Motor motor : motores) {
        for (const auto &[nome, lado] : {std::pair{QStringLiteral("camada"), &camada}, std::pair{QStringLiteral("puro"), &puro}}) {
            const QString chave = db::nomeDoMotor(motor) + QLatin1Char(' ') + nome;
            benchmark::RegisterBenchmark(
                (assunto + QLatin1Char('/') + db::nomeDoMotor(motor) + QLatin1Char('/') + nome).toStdString().c_str(),
                [=, &segundos](benchmark::State &state) {
                    for (auto _ : state) {
                        state.PauseTiming();
                        auto banco = novaBase(motor, assunto + QLatin1Char('_') + nome);
                        if (lado->preparar)
                            lado->preparar(*banco);
                        state.ResumeTiming();
                        QElapsedTimer relogio;
                        relogio.start();
                        lado->executar(*banco);
                        segundos[chave] = relogio.nsecsElapsed() / 1e9;
                    }
                })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (db::Motor motor : motores) {
        const QString m = db::nomeDoMotor(motor);
        const double c = segundos[m + QStringLiteral(" camada")];
        const double p = segundos[m + QStringLiteral(" puro")];
        if (p > 0)
            std::printf("%s: %d %s, camada %.2f s, puro %.2f s, razão %.2f\n", qPrintable(m), n, unidade, c, p, c / p);
    }
    return 0;
}

}  // namespace ktrm::bench
