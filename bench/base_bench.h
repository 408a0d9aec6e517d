#pragma once
// What every benchmark shares: a fresh database with the full schema (SQLite
// in a temporary folder, PostgreSQL through KTRM_PG_HOST/PORT/USER), and a
// fair comparison of the project's layer with the bare engine running the
// same statements: both sides run several times on every engine, in
// interleaved rounds of one process, and the median and the minimum of each
// are printed with their ratios, and PostgreSQL's against SQLite's. Each run
// counts the client and, on PostgreSQL, its server processes (medicao.h).
//
// Knobs: KTRM_BENCH_N (how much work), KTRM_BENCH_RODADAS (runs per side, 5),
// KTRM_BENCH_CPU (divide processor time instead of wall time, see medicao.h).

#include "medicao.h"
#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "shell/tabelas.h"

#include <QCoreApplication>
#include <QDir>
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

// The runs of one side on one engine.
struct Tempos {
    std::vector<double> segundos;   // what a comparison divides (MedidaDeTempo::segundos)
    std::vector<double> cliente;    // processor seconds, when measured by medir()
    std::vector<double> servidor;
    bool servidorMedido = false;

    void somar(const MedidaDeTempo &m)
    {
        segundos.push_back(m.segundos());
        cliente.push_back(m.cliente);
        servidor.push_back(m.servidor);
        servidorMedido = servidorMedido || m.servidorMedido;
    }
    static double medianaDe(std::vector<double> s)
    {
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n == 0 ? 0 : (n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2);
    }
    double mediana() const { return medianaDe(segundos); }
    double minimo() const { return segundos.empty() ? 0 : *std::min_element(segundos.begin(), segundos.end()); }
    double medianaDoCliente() const { return medianaDe(cliente); }
    double medianaDoServidor() const { return medianaDe(servidor); }
};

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
    double metaEntreMotores = 0;   // the layer on PostgreSQL against SQLite; 0: shown without a goal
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

// How the seconds of the lines below were taken, said once per program.
inline void mostrarMedidaUsada()
{
    static bool dito = false;
    if (dito)
        return;
    dito = true;
    std::printf("medida: %s; cliente e servidor em segundos de processador\n",
                porProcessador() ? "processador do cliente + do servidor (KTRM_BENCH_CPU)"
                                 : "relógio de parede (KTRM_BENCH_CPU: processador)");
    std::fflush(stdout);
}

// "camada mediana 0.120 s (mínimo 0.110; cliente 0.040 s + servidor 0.080 s)"
inline QString descreverLado(const char *lado, const Tempos &t, db::Motor motor)
{
    QString s = QString::asprintf("%s mediana %.3f s (mínimo %.3f; cliente %.3f s", lado, t.mediana(), t.minimo(),
                                  t.medianaDoCliente());
    if (motor == db::Motor::PostgreSQL)
        s += t.servidorMedido ? QString::asprintf(" + servidor %.3f s", t.medianaDoServidor())
                              : QStringLiteral(" + servidor não medido, noutra máquina");
    return s + QLatin1Char(')');
}

// One engine's line: "<assunto> <motor>: ... razão mediana X (mínimos Y), meta ≤ Z: ok".
inline double mostrarComparacao(const QString &assunto, db::Motor motor, qint64 n, const char *unidade,
                                const Tempos &camada, const Tempos &puro, double meta)
{
    mostrarMedidaUsada();
    const double razao = camada.mediana() / puro.mediana();
    std::printf("%s %s: %lld %s, %s, %s, razão mediana %.2f (mínimos %.2f), meta ≤ %.2f: %s\n", qPrintable(assunto),
                qPrintable(db::nomeDoMotor(motor)), n, unidade, qPrintable(descreverLado("camada", camada, motor)),
                qPrintable(descreverLado("puro", puro, motor)), razao, camada.minimo() / puro.minimo(), meta,
                conferir(razao, meta));
    std::fflush(stdout);
    return razao;
}

// The two engines side by side, from the same interleaved rounds:
// "<assunto> PostgreSQL ÷ SQLite: camada ... razão mediana X (mínimos Y), meta ≤ Z: ok; puro ...".
// No goal when meta is 0.
inline void mostrarEntreMotores(const QString &assunto, const Tempos &camadaSQLite, const Tempos &puroSQLite,
                                const Tempos &camadaPostgres, const Tempos &puroPostgres, double meta)
{
    const double razao = camadaPostgres.mediana() / camadaSQLite.mediana();
    const QString alvo = meta > 0 ? QString::asprintf(", meta ≤ %.2f: %s", meta, conferir(razao, meta)) : QString();
    std::printf("%s PostgreSQL ÷ SQLite: camada %.3f s / %.3f s, razão mediana %.2f (mínimos %.2f)%s; "
                "puro %.3f s / %.3f s, razão mediana %.2f (mínimos %.2f)\n",
                qPrintable(assunto), camadaPostgres.mediana(), camadaSQLite.mediana(), razao,
                camadaPostgres.minimo() / camadaSQLite.minimo(), qPrintable(alvo), puroPostgres.mediana(),
                puroSQLite.mediana(), puroPostgres.mediana() / puroSQLite.mediana(),
                puroPostgres.minimo() / puroSQLite.minimo());
    std::fflush(stdout);
}

// Each engine's layer and bare side, and the engines against each other.
struct ResultadoDosMotores {
    std::vector<db::Motor> motores;
    std::vector<Tempos> camada, puro;   // per engine, in the order of motores
};

// The rounds of a comparison on every engine in one process: each round
// runs every engine in turn and, on each, the layer and the bare side;
// who goes first alternates from round to round, so warm caches and the
// machine's load favour neither side nor engine. `rodar(i, daCamada)`
// times one run on engine i.
inline ResultadoDosMotores rodadasIntercaladas(const std::vector<db::Motor> &motores,
                                               const std::function<MedidaDeTempo(size_t motor, bool daCamada)> &rodar)
{
    ResultadoDosMotores r;
    r.motores = motores;
    r.camada.resize(motores.size());
    r.puro.resize(motores.size());
    for (int rodada = 0; rodada < rodadas(); ++rodada) {
        for (size_t k = 0; k < motores.size(); ++k) {
            const size_t i = rodada % 2 == 0 ? k : motores.size() - 1 - k;
            for (int lado = 0; lado < 2; ++lado) {
                const bool daCamada = (lado == 0) == (rodada % 2 == 0);
                (daCamada ? r.camada : r.puro)[i].somar(rodar(i, daCamada));
            }
        }
    }
    return r;
}

// Prints each engine's line and, with both engines, PostgreSQL ÷ SQLite
// (goal metaEntreMotores, none when 0).
inline void mostrarResultado(const QString &assunto, qint64 n, const char *unidade, const ResultadoDosMotores &r,
                             double meta, double metaEntreMotores)
{
    for (size_t i = 0; i < r.motores.size(); ++i)
        mostrarComparacao(assunto, r.motores[i], n, unidade, r.camada[i], r.puro[i], meta);
    if (r.motores.size() == 2)
        mostrarEntreMotores(assunto, r.camada[0], r.puro[0], r.camada[1], r.puro[1], metaEntreMotores);
}

// Runs the layer and the bare side in interleaved rounds on every engine,
// each run on its own fresh database (or on the engine's shared one), and
// prints per engine one line and the engines against each other.
inline ResultadoDosMotores comparar(const Comparacao &c)
{
    const std::vector<db::Motor> todos = motores();
    std::vector<std::unique_ptr<db::Banco>> comuns(todos.size());
    if (c.baseComum) {
        for (size_t i = 0; i < todos.size(); ++i) {
            comuns[i] = novaBase(todos[i], c.assunto);
            c.baseComum(*comuns[i]);
        }
    }
    const ResultadoDosMotores r = rodadasIntercaladas(todos, [&](size_t i, bool daCamada) {
        const Lado &l = daCamada ? c.camada : c.puro;
        std::unique_ptr<db::Banco> propria;
        if (!comuns[i])
            propria = novaBase(todos[i], c.assunto + (daCamada ? QStringLiteral("_camada") : QStringLiteral("_puro")));
        db::Banco &banco = comuns[i] ? *comuns[i] : *propria;
        if (l.preparar)
            l.preparar(banco);
        return medir(banco, [&] { l.executar(banco); });
    });
    mostrarResultado(c.assunto, c.n, c.unidade, r, c.meta, c.metaEntreMotores);
    return r;
}

// One subject on databases already filled, one per engine: on each, the
// layer's run and the bare side's.
struct LadosNaBase {
    db::Banco *banco = nullptr;
    std::function<void()> camada;
    std::function<void()> puro;
};

// Like comparar(), on databases already filled and shared by many
// subjects: `lados` holds one entry per engine (SQLite first).
inline ResultadoDosMotores compararNasBases(const QString &assunto, qint64 n, const char *unidade,
                                            const std::vector<LadosNaBase> &lados, double meta,
                                            double metaEntreMotores = 0)
{
    std::vector<db::Motor> deles;
    for (const LadosNaBase &l : lados)
        deles.push_back(l.banco->motor());
    const ResultadoDosMotores r = rodadasIntercaladas(deles, [&](size_t i, bool daCamada) {
        const LadosNaBase &l = lados[i];
        return medir(*l.banco, daCamada ? l.camada : l.puro);
    });
    mostrarResultado(assunto, n, unidade, r, meta, metaEntreMotores);
    return r;
}

}  // namespace ktrm::bench
