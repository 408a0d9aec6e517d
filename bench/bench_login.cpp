// A login with a wrong password and a login of a user that does not exist:
// both check one Argon2id hash, so the time taken does not tell which
// logins exist. Prints the two times and their ratio (about 1).

#include "base_bench.h"
#include "platform/security/seguranca.h"

using namespace ktrm;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto banco = bench::novaBase(db::Motor::SQLite, QStringLiteral("login"));
    seguranca::Seguranca seguranca(*banco, QStringLiteral("a"), QStringLiteral("BENCH"));
    seguranca.criarPrimeiroAdministrador(QStringLiteral("ADMIN"), QStringLiteral("Administrador"), QStringLiteral("certa"));
    std::map<std::string, double> segundos;
    for (const char *login : {"ADMIN", "NINGUEM"}) {
        benchmark::RegisterBenchmark((std::string("login/") + login).c_str(), [&, login](benchmark::State &estado) {
            QElapsedTimer relogio;
            relogio.start();
            for (auto _ : estado)
                benchmark::DoNotOptimize(seguranca.autenticar(QString::fromLatin1(login), QStringLiteral("errada")));
            segundos[login] = relogio.nsecsElapsed() / 1e9 / double(estado.iterations());
        })->Iterations(20)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("login desconhecido / senha errada: %.2f\n", segundos["NINGUEM"] / segundos["ADMIN"]);
    return 0;
}
