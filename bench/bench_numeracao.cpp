// Takes "CONTROLE" numbers and writes their event-log lines, one transaction
// per record as the issue of records does, through the project's layer and
// through bare prepared statements on the same engine; prints the ratio.
// KTRM_BENCH_N sets the count (100000); PostgreSQL runs when KTRM_PG_HOST is set.

#include "base_bench.h"
#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "platform/db/dialeto.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/tabelas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace ktrm;

using namespace ktrm::bench;

namespace {

std::map<QString, double> segundos;

void pelaCamada(benchmark::State &state, db::Motor motor)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto banco = novaBase(motor, QStringLiteral("camada"));
        state.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < quantidade(100000); ++i) {
            db::Transacao t(*banco);
            const QString numero = ProximoNumero(*banco, series::Controle);
            RegistrarOcorrenciaFicha(*banco, numero + DigitoControle(numero), evento::InclusaoAutomatica,
                                     QStringLiteral("BENCH"));
            t.confirmar();
        }
        segundos[db::nomeDoMotor(motor) + QStringLiteral(" camada")] = relogio.nsecsElapsed() / 1e9;
    }
    state.counters["numeros"] = quantidade(100000);
}

void semCamada(benchmark::State &state, db::Motor motor)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto banco = novaBase(motor, QStringLiteral("puro"));
        QSqlDatabase db = banco->conexao();
        const bool sqlite = motor == db::Motor::SQLite;
        QSqlQuery inicio(db), fim(db), ler(db), gravar(db), hora(db), log(db);
        ler.prepare(sqlite ? QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ?")
                           : QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ? FOR UPDATE"));
        gravar.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = ?"));
        hora.prepare(QStringLiteral("SELECT ") + banco->dialeto().agora());
        log.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                   "VALUES (?, ?, ?, ?)"));
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('CONTROLE', '00000000001')"));
        state.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < quantidade(100000); ++i) {
            inicio.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            ler.addBindValue(QStringLiteral("CONTROLE"));
            ler.exec();
            ler.next();
            const QString numero = ler.value(0).toString();
            ler.finish();
            gravar.addBindValue(QStringLiteral("%1").arg(numero.toLongLong() + 1, 11, 10, QLatin1Char('0')));
            gravar.addBindValue(QStringLiteral("CONTROLE"));
            gravar.exec();
            hora.exec();
            hora.next();
            const QString agora = hora.value(0).toString();
            hora.finish();
            log.addBindValue(numero + DigitoControle(numero));
            log.addBindValue(agora.right(8));
            log.addBindValue(evento::InclusaoAutomatica);
            log.addBindValue(QStringLiteral("BENCH"));
            log.exec();
            fim.exec(QStringLiteral("COMMIT"));
        }
        segundos[db::nomeDoMotor(motor) + QStringLiteral(" puro")] = relogio.nsecsElapsed() / 1e9;
    }
    state.counters["numeros"] = quantidade(100000);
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
        benchmark::RegisterBenchmark(("numeracao/" + nome + "/camada").c_str(), pelaCamada, motor)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("numeracao/" + nome + "/puro").c_str(), semCamada, motor)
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
            std::printf("%s: %d números, camada %.2f s, puro %.2f s, razão %.2f\n", qPrintable(m), quantidade(100000), camada,
                        puro, camada / puro);
    }
    return 0;
}
