#pragma once
// What every benchmark shares: a fresh database with the full schema (SQLite
// in a temporary folder, PostgreSQL through KTRM_PG_HOST/PORT/USER), and a
// fair comparison of the project's layer with the bare engine running the
// same statements: both sides run several times, interleaved, and the
// median and the minimum of each are printed with their ratios.
//
// Knobs: KTRM_BENCH_N (how much work), KTRM_BENCH_RODADAS (runs per side, 5),
// KTRM_BENCH_CPU (time by processor time, see cronometrar).

#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "shell/tabelas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace ktrm::bench {

inline int variavel(const char *nome, int padrao)
{
    const int v = qEnvironmentVariableIntValue(nome);
    return v > 0 ? v : padrao;
}

inline int quantidade(int padrao) { return variavel("KTRM_BENCH_N", padrao); }
inline int rodadas() { return variavel("KTRM_BENCH_RODADAS", 5); }

// SQLite always; PostgreSQL when KTRM_PG_HOST is set.
inline std::vector<db::Motor> motores()
{
    std::vector<db::Motor> m{db::Motor::SQLite};
    if (!qEnvironmentVariable("KTRM_PG_HOST").isEmpty())
        m.push_back(db::Motor::PostgreSQL);
    return m;
}

inline QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

inline db::ConfiguracaoBanco configuracao(db::Motor motor, const QString &nome)
{
    db::ConfiguracaoBanco c;
    c.motor = motor;
    if (motor == db::Motor::SQLite) {
        c.arquivo = QDir(pasta().path()).filePath(nome + QStringLiteral(".db"));
    } else {
        c.servidor = qEnvironmentVariable("KTRM_PG_HOST");
        c.porta = qEnvironmentVariableIntValue("KTRM_PG_PORT");
        c.login = qEnvironmentVariable("KTRM_PG_USER", QStringLiteral("postgres"));
        c.baseDeDados = QStringLiteral("ktrm_bench_") + nome.toLower();
    }
    return c;
}

inline std::unique_ptr<db::Banco> abrirBase(const db::ConfiguracaoBanco &c)
{
    auto banco = std::make_unique<db::Banco>(c);
    banco->abrir();
    banco->definirCatalogo(&catalogoDoSistema());
    return banco;
}

// An empty database in place of the one configured (file or PostgreSQL database).
inline void recriarBase(const db::ConfiguracaoBanco &c)
{
    if (c.motor == db::Motor::SQLite) {
        for (const char *sufixo : {"", "-wal", "-shm"})
            QFile::remove(c.arquivo + QLatin1String(sufixo));
        return;
    }
    db::ConfiguracaoBanco m = c;
    m.baseDeDados = QStringLiteral("postgres");
    db::Banco manutencao(m);
    manutencao.abrir();
    manutencao.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + c.baseDeDados);
    manutencao.executar(QStringLiteral("CREATE DATABASE ") + c.baseDeDados);
}

inline std::unique_ptr<db::Banco> novaBase(db::Motor motor, const QString &nome)
{
    const db::ConfiguracaoBanco c = configuracao(motor, nome);
    recriarBase(c);
    auto banco = abrirBase(c);
    db::aplicarEsquema(*banco, catalogoDoSistema());
    return banco;
}

struct Tempos {
    std::vector<double> segundos;

    double mediana() const
    {
        std::vector<double> s = segundos;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n == 0 ? 0 : (n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2);
    }
    double minimo() const { return segundos.empty() ? 0 : *std::min_element(segundos.begin(), segundos.end()); }
};

// The process's processor time, for KTRM_BENCH_CPU.
inline double segundosDeProcessador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Wall time; with KTRM_BENCH_CPU set, this process's processor time, which
// a machine shared with builds disturbs far less (an in-process engine's
// work only: a server's time is then left out).
template <class F>
double cronometrar(F &&f)
{
    static const bool processador = qEnvironmentVariableIsSet("KTRM_BENCH_CPU");
    if (processador) {
        const double antes = segundosDeProcessador();
        f();
        return segundosDeProcessador() - antes;
    }
    QElapsedTimer relogio;
    relogio.start();
    f();
    return relogio.nsecsElapsed() / 1e9;
}

inline const char *conferir(double valor, double meta) { return valor <= meta ? "ok" : "ACIMA DA META"; }

// One side of a comparison: what it prepares untimed, and the timed run.
struct Lado {
    std::function<void(db::Banco &)> preparar;
    std::function<void(db::Banco &)> executar;
};

struct Comparacao {
    QString assunto;
    const char *unidade = "";
    int n = 0;
    Lado camada;
    Lado puro;
    double meta = 1.3;   // the layer may cost at most this many times the bare engine
    // Built once per engine and shared by every run (reads only); without
    // it each run gets a fresh database.
    std::function<void(db::Banco &)> baseComum;
};

// A comparison of `n` `unidade` whose two sides start from the same
// preparation (none when empty); the caller gives each side its run.
inline Comparacao comparacaoDe(const QString &assunto, const char *unidade, int n, double meta,
                               const std::function<void(db::Banco &)> &preparar = {})
{
    Comparacao c;
    c.assunto = assunto;
    c.unidade = unidade;
    c.n = n;
    c.meta = meta;
    c.camada.preparar = preparar;
    c.puro.preparar = preparar;
    return c;
}

// The delivery list of the list benchmarks, inside the caller's transaction:
// vehicle "KTR-0001" with list "ENT" 000001 ("Aberta", printed or not), and
// n records on it, record i being "%012d" of employee "%08d". `registrar`
// writes employee and record i; the list's link rows are written here.
inline void encherRelacao(db::Banco &banco, int n, bool impressa,
                          const std::function<void(int i, const QString &usuario, const QString &controle)> &registrar)
{
    banco.executar(QStringLiteral("INSERT INTO Veiculo (Placa, MotNome) VALUES ('KTR-0001', 'MOTORISTA')"));
    db::Comando cabeca(banco, QStringLiteral("INSERT INTO RelacaoDeEntrega (SerieRelacaoEntrega, RelacaoEntrega, Placa, "
                                             "Emissao, Situacao, Impresso) VALUES ('ENT', '000001', 'KTR-0001', "
                                             "'2026-12-17 08:00:00', 'Aberta', :Impresso)"));
    cabeca.bind(QStringLiteral("Impresso"), impressa ? QStringLiteral("SIM") : QStringLiteral("NAO")).executar();
    db::Comando ligacao(banco, QStringLiteral("INSERT INTO RelacaoDeEntregaMovimento (SerieRelacaoEntrega, "
                                              "NumeroRelacaoEntrega, Controle) VALUES ('ENT', '000001', :c)"));
    for (int i = 0; i < n; ++i) {
        const QString c = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
        registrar(i, QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), c);
        ligacao.bind(QStringLiteral("c"), c).executar();
    }
}

// Runs the layer and the bare side alternately, each on its own fresh
// database (or on the shared one), and prints per engine one line:
// "<assunto> <motor>: ... razão mediana X (mínimo Y), meta ≤ Z: ok".
inline void comparar(const Comparacao &c)
{
    for (db::Motor motor : motores()) {
        const QString m = db::nomeDoMotor(motor);
        std::unique_ptr<db::Banco> comum;
        if (c.baseComum) {
            comum = novaBase(motor, c.assunto);
            c.baseComum(*comum);
        }
        Tempos camada, puro;
        for (int r = 0; r < rodadas(); ++r) {
            // Alternate who goes first, so warm caches favour neither.
            for (int lado = 0; lado < 2; ++lado) {
                const bool daCamada = (lado == 0) == (r % 2 == 0);
                const Lado &l = daCamada ? c.camada : c.puro;
                std::unique_ptr<db::Banco> propria;
                if (!comum)
                    propria = novaBase(motor, c.assunto + (daCamada ? QStringLiteral("_camada") : QStringLiteral("_puro")));
                db::Banco &banco = comum ? *comum : *propria;
                if (l.preparar)
                    l.preparar(banco);
                (daCamada ? camada : puro).segundos.push_back(cronometrar([&] { l.executar(banco); }));
            }
        }
        const double razao = camada.mediana() / puro.mediana();
        std::printf("%s %s: %d %s, camada mediana %.3f s (mínimo %.3f), puro mediana %.3f s (mínimo %.3f), "
                    "razão mediana %.2f (mínimos %.2f), meta ≤ %.2f: %s\n",
                    qPrintable(c.assunto), qPrintable(m), c.n, c.unidade, camada.mediana(), camada.minimo(),
                    puro.mediana(), puro.minimo(), razao, camada.minimo() / puro.minimo(), c.meta, conferir(razao, c.meta));
        std::fflush(stdout);
    }
}

}  // namespace ktrm::bench
