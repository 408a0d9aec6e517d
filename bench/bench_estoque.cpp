// Stock movements through LancarMovimentoEstoque beside bare prepared
// statements doing the same two writes per movement (ledger row and
// balance), one transaction per movement; prints the ratio.
// KTRM_BENCH_N sets the count (10000); PostgreSQL runs when KTRM_PG_HOST is set.

#include "base_bench.h"
#include "platform/db/gravador.h"
#include "stock/estoque.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

std::map<QString, double> segundos;

void comCesta(db::Banco &banco)
{
    db::inserir(banco, QStringLiteral("Produto"),
                {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}, {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
}

void pelaCamada(benchmark::State &state, db::Motor motor)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto banco = novaBase(motor, QStringLiteral("estoque_camada"));
        comCesta(*banco);
        state.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < quantidade(10000); ++i) {
            db::Transacao t(*banco);
            LancarMovimentoEstoque(*banco, QStringLiteral("BENCH"),
                                   {QStringLiteral("00001"), tipo_estoque::AcertoDeEntrada, QStringLiteral("ENTRADA"),
                                    QStringLiteral("Acerto de Entrada por Motivo de: BENCH"), Sentido::Entrada, 1});
            t.confirmar();
        }
        segundos[db::nomeDoMotor(motor) + QStringLiteral(" camada")] = relogio.nsecsElapsed() / 1e9;
    }
}

void semCamada(benchmark::State &state, db::Motor motor)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto banco = novaBase(motor, QStringLiteral("estoque_puro"));
        comCesta(*banco);
        QSqlDatabase db = banco->conexao();
        const bool sqlite = motor == db::Motor::SQLite;
        QSqlQuery comando(db), linha(db), saldo(db);
        linha.prepare(QStringLiteral("INSERT INTO ProdutoItem (Controle, CodigoDaCesta, Tipo, Documento, Descricao, Entrada, "
                                     "Saldo, Login) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        saldo.prepare(QStringLiteral("UPDATE Produto SET Saldo = ? WHERE CodigoDaCesta = ?"));
        state.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < quantidade(10000); ++i) {
            comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            linha.addBindValue(QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')));
            linha.addBindValue(QStringLiteral("00001"));
            linha.addBindValue(tipo_estoque::AcertoDeEntrada);
            linha.addBindValue(QStringLiteral("ENTRADA"));
            linha.addBindValue(QStringLiteral("Acerto de Entrada por Motivo de: BENCH"));
            linha.addBindValue(1.0);
            linha.addBindValue(double(i + 1));
            linha.addBindValue(QStringLiteral("BENCH"));
            linha.exec();
            saldo.addBindValue(double(i + 1));
            saldo.addBindValue(QStringLiteral("00001"));
            saldo.exec();
            comando.exec(QStringLiteral("COMMIT"));
        }
        segundos[db::nomeDoMotor(motor) + QStringLiteral(" puro")] = relogio.nsecsElapsed() / 1e9;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<db::Motor> motores{db::Motor::SQLite};
    if (!qEnvironmentVariable("KTRM_PG_HOST").isEmpty())
        motores.push_back(db::Motor::PostgreSQL);
    for (db::Motor motor : motores) {
        const std::string nome = db::nomeDoMotor(motor).toStdString();
        benchmark::RegisterBenchmark(("estoque/" + nome + "/camada").c_str(), pelaCamada, motor)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("estoque/" + nome + "/puro").c_str(), semCamada, motor)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (db::Motor motor : motores) {
        const QString m = db::nomeDoMotor(motor);
        const double camada = segundos[m + QStringLiteral(" camada")];
        const double puro = segundos[m + QStringLiteral(" puro")];
        if (puro > 0)
            std::printf("%s: %d movimentos, camada %.2f s, puro %.2f s, razão %.2f\n", qPrintable(m), quantidade(10000),
                        camada, puro, camada / puro);
    }
    return 0;
}
