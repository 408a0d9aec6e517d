#pragma once
// What a timed run costs: the wall time, this process's processor time and,
// on a PostgreSQL server running on this machine, the processor time of the
// server processes that worked for the connection (its backend and the
// parallel workers the backend started). A PostgreSQL statement's work is
// done there, so a comparison that counted only this process would leave
// out most of it on both sides.
//
// KTRM_BENCH_CPU chooses what a comparison divides: the processor time of
// client and server together (a machine shared with builds disturbs it far
// less) instead of the wall time. Both parts are always printed.

#include "platform/db/banco.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace ktrm::bench {

inline bool porProcessador()
{
    static const bool sim = qEnvironmentVariableIsSet("KTRM_BENCH_CPU");
    return sim;
}

struct MedidaDeTempo {
    double parede = 0;
    double cliente = 0;    // this process's processor seconds
    double servidor = 0;   // the backend's and its parallel workers' processor seconds
    bool servidorMedido = false;   // a PostgreSQL server on this machine was counted

    // What comparisons divide: client + server processor time with
    // KTRM_BENCH_CPU, the wall time otherwise.
    double segundos() const { return porProcessador() ? cliente + servidor : parede; }
};

inline double segundosDoRelogio(clockid_t relogio)
{
    timespec t{};
    clock_gettime(relogio, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The process's processor time, all its threads.
inline double segundosDeProcessador() { return segundosDoRelogio(CLOCK_PROCESS_CPUTIME_ID); }

// Files under /proc tell no size: read to the end, never by atEnd().
inline QByteArray lerDoProc(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A process's processor time so far, in seconds: the scheduler's own count
// (nanoseconds), or utime + stime in clock ticks where it is missing. A
// process that is gone reads as nothing.
inline double processadorDoProcesso(int pid)
{
    const QByteArray agenda = lerDoProc(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!agenda.isEmpty())
        return agenda.split(' ').value(0).toDouble() / 1e9;
    const QByteArray linha = lerDoProc(QStringLiteral("/proc/%1/stat").arg(pid));
    if (linha.isEmpty())
        return 0;
    // Fields 14 and 15, counted after the command name, which may hold blanks.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    static const double porSegundo = double(sysconf(_SC_CLK_TCK));
    return (campos.value(11).toDouble() + campos.value(12).toDouble()) / porSegundo;
}

// The server processes of one PostgreSQL connection on this machine. Found
// again before every timed run: a side may run on a connection of its own.
class ServidorDaConexao {
public:
    explicit ServidorDaConexao(db::Banco &banco)
    {
        if (banco.motor() != db::Motor::PostgreSQL)
            return;
        db::Comando c(banco, QStringLiteral("SELECT pg_backend_pid()"));
        if (!c.primeira())
            return;
        const int processo = c.valor(0).toInt();
        const int pai = campoDoStatus(processo, "PPid:");
        // A server elsewhere may have a process of that number here too.
        if (nome(processo) == "postgres" && nome(pai) == "postgres") {
            backend_ = processo;
            postmaster_ = pai;
        }
    }
    bool mede() const { return backend_ > 0; }

    // The parallel workers are processes the postmaster starts for the
    // backend and reaps before the statement ends, so their time never shows
    // in the backend's count. Reaped, it joins the postmaster's count of its
    // children's time, but so does that of every other server process that
    // ends meanwhile (another connection closing, an autovacuum worker): that
    // sum cannot tell whose it was. So while the run lasts a thread looks at
    // the postmaster's children every millisecond, picks those whose title
    // names this backend ("parallel worker for PID n") and keeps each one's
    // latest processor time. What a worker spends after its last look (at
    // most a millisecond, its exit mostly) is missed; a worker that lives
    // less than a millisecond may be missed whole, with next to nothing to
    // count. The thread's own time is taken off this process's.
    class Contagem {
    public:
        explicit Contagem(const ServidorDaConexao &s)
            : s_(s)
        {
            if (!s_.mede())
                return;
            inicio_ = processadorDoProcesso(s_.backend_);
            marca_ = QByteArrayLiteral("parallel worker for PID ") + QByteArray::number(s_.backend_);
            olhador_ = std::thread([this] { olhar(); });
        }
        ~Contagem()
        {
            if (olhador_.joinable()) {
                parar_ = true;
                olhador_.join();
            }
        }
        Contagem(const Contagem &) = delete;
        Contagem &operator=(const Contagem &) = delete;

        // Ends the count: the server's seconds for the connection, and the
        // looking thread's own, which the caller takes off this process's.
        std::pair<double, double> concluir()
        {
            if (!olhador_.joinable())
                return {0, 0};
            const double backend = processadorDoProcesso(s_.backend_) - inicio_;
            parar_ = true;
            olhador_.join();
            double trabalhadores = 0;
            for (const double t : std::as_const(trabalhadores_))
                trabalhadores += t;
            return {backend + trabalhadores, proprio_};
        }

    private:
        void olhar()
        {
            const QString filhos = QStringLiteral("/proc/%1/task/%1/children").arg(s_.postmaster_);
            const QByteArray tituloDoPostmaster = titulo(s_.postmaster_);
            while (true) {
                const bool ultima = parar_;
                for (const QByteArray &p : lerDoProc(filhos).split(' ')) {
                    const int pid = p.trimmed().toInt();
                    if (pid <= 0 || alheios_.contains(pid))
                        continue;
                    if (!trabalhadores_.contains(pid)) {
                        // A child just forked still shows the postmaster's
                        // command line, or none: looked at again next time.
                        const QByteArray texto = titulo(pid);
                        if (texto.isEmpty() || texto == tituloDoPostmaster)
                            continue;
                        if (!(texto.endsWith(marca_) || texto.contains(marca_ + ' '))) {
                            alheios_.insert(pid, true);
                            continue;
                        }
                    }
                    const double t = processadorDoProcesso(pid);
                    if (t > trabalhadores_.value(pid))
                        trabalhadores_.insert(pid, t);
                }
                if (ultima)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            proprio_ = segundosDoRelogio(CLOCK_THREAD_CPUTIME_ID);
        }

        static QByteArray titulo(int pid)
        {
            return lerDoProc(QStringLiteral("/proc/%1/cmdline").arg(pid)).replace('\0', ' ').trimmed();
        }

        const ServidorDaConexao &s_;
        double inicio_ = 0;
        QByteArray marca_;
        std::atomic<bool> parar_{false};
        std::thread olhador_;
        QHash<int, double> trabalhadores_;   // this backend's workers: latest processor seconds
        QHash<int, bool> alheios_;
        double proprio_ = 0;
    };

private:
    static QByteArray nome(int processo)
    {
        return lerDoProc(QStringLiteral("/proc/%1/comm").arg(processo)).trimmed();
    }
    static int campoDoStatus(int processo, const char *campo)
    {
        for (const QByteArray &linha : lerDoProc(QStringLiteral("/proc/%1/status").arg(processo)).split('\n'))
            if (linha.startsWith(campo))
                return linha.mid(int(qstrlen(campo))).trimmed().toInt();
        return 0;
    }

    int backend_ = 0;
    int postmaster_ = 0;
};

// Runs f once, measured whole: wall time, this process's processor time,
// and the server's for the connection (nothing on SQLite, whose work is
// the process's own, nor for a server on another machine).
template <class F>
MedidaDeTempo medir(db::Banco &banco, F &&f)
{
    const ServidorDaConexao servidor(banco);
    MedidaDeTempo m;
    ServidorDaConexao::Contagem contagem(servidor);
    const double antes = segundosDeProcessador();
    QElapsedTimer relogio;
    relogio.start();
    f();
    m.parede = relogio.nsecsElapsed() / 1e9;
    const double depois = segundosDeProcessador();
    const auto [doServidor, doOlhador] = contagem.concluir();
    m.cliente = std::max(0.0, depois - antes - doOlhador);
    m.servidor = doServidor;
    m.servidorMedido = servidor.mede();
    return m;
}

// Runs f once without a database: its wall time, or with KTRM_BENCH_CPU
// this process's processor time.
template <class F>
double cronometrar(F &&f)
{
    if (porProcessador()) {
        const double antes = segundosDeProcessador();
        f();
        return segundosDeProcessador() - antes;
    }
    QElapsedTimer relogio;
    relogio.start();
    f();
    return relogio.nsecsElapsed() / 1e9;
}

// medir(), in the seconds a comparison divides.
template <class F>
double cronometrarNaBase(db::Banco &banco, F &&f)
{
    return medir(banco, f).segundos();
}

}  // namespace ktrm::bench
