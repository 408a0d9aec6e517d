#pragma once
// What the report benchmarks share: the bare side runs a statement with
// QSqlQuery and steps every row (a loader's own, or the best one written by
// hand for the same rows, prepared once); the layer side runs loader and
// `compor` into a capturing destination; the memory the delivered pages
// hold is measured on the layer side. With KTRM_BENCH_CPU the processor
// time of a PostgreSQL server on this machine counts too (TempoDoServidor).

#include "base_bench.h"
#include "platform/db/plano.h"
#include "platform/print/report_destination.h"
#include "platform/print/report_frame.h"
#include "shell/consulta_de_relatorio.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ktrm::bench {

inline long picoKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

inline double heapMb() { return double(mallinfo2().uordblks) / (1024 * 1024); }

// A statement on the bare engine, prepared once with its values bound
// (dates as text, as the layer binds them); each run executes it, steps
// every row and reads every column.
class ConsultaPura {
public:
    ConsultaPura(db::Banco &banco, const ConsultaDeRelatorio &consulta)
        : query_(banco.conexao())
    {
        // As each engine reads fastest, and as the layer reads: SQLite row by
        // row, PostgreSQL the whole result in one reply (forward-only the
        // driver asks for one reply per row).
        query_.setForwardOnly(banco.motor() == db::Motor::SQLite);
        if (!query_.prepare(consulta.sql)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(query_.lastError().text()), qPrintable(consulta.sql));
            std::abort();
        }
        for (const auto &[nome, valor] : consulta.parametros) {
            QVariant v = valor;
            if (v.typeId() == QMetaType::QDateTime)
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (v.typeId() == QMetaType::QDate)
                v = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            query_.bindValue(QLatin1Char(':') + nome, v);
        }
    }
    qint64 executar()
    {
        if (!query_.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(query_.lastError().text()));
            std::abort();
        }
        qint64 linhas = 0;
        const int colunas = query_.record().count();
        while (query_.next()) {
            for (int i = 0; i < colunas; ++i)
                query_.value(i);
            ++linhas;
        }
        query_.finish();
        return linhas;
    }

private:
    QSqlQuery query_;
};

// A loader's statement on the bare engine, prepared for this one run.
inline qint64 executarPuro(db::Banco &banco, const ConsultaDeRelatorio &consulta)
{
    return ConsultaPura(banco, consulta).executar();
}

// The processor time a PostgreSQL server on this machine spends for the
// connection: its backend's (/proc/PID/schedstat, in nanoseconds) and that of
// the parallel workers the postmaster has reaped (its children's time in
// /proc/PID/stat; a query waits for its workers to be reaped before it
// ends). Zero on SQLite, whose work is the process's own, and for a server
// elsewhere.
class TempoDoServidor {
public:
    explicit TempoDoServidor(db::Banco &banco)
    {
        if (banco.motor() != db::Motor::PostgreSQL)
            return;
        db::Comando c(banco, QStringLiteral("SELECT pg_backend_pid()"));
        if (!c.primeira())
            return;
        const int processo = c.valor(0).toInt();
        const int pai = campoDoStatus(processo, "PPid:");
        if (nome(processo) == "postgres" && nome(pai) == "postgres") {
            processo_ = processo;
            postmaster_ = pai;
        }
    }
    bool mede() const { return processo_ > 0; }
    double segundos() const
    {
        if (!mede())
            return 0;
        QFile f(QStringLiteral("/proc/%1/schedstat").arg(processo_));
        const double proprio = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() / 1e9 : 0;
        return proprio + filhosReaproveitados();
    }

private:
    static QByteArray nome(int processo)
    {
        QFile f(QStringLiteral("/proc/%1/comm").arg(processo));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    }
    static int campoDoStatus(int processo, const char *campo)
    {
        // Files under /proc tell no size: read to the end, never by atEnd().
        QFile f(QStringLiteral("/proc/%1/status").arg(processo));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &linha : f.readAll().split('\n'))
            if (linha.startsWith(campo))
                return linha.mid(int(qstrlen(campo))).trimmed().toInt();
        return 0;
    }
    // cutime and cstime, fields 16 and 17 of /proc/PID/stat, in clock ticks.
    double filhosReaproveitados() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(postmaster_));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray linha = f.readAll();
        const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
        static const double porSegundo = double(sysconf(_SC_CLK_TCK));
        return (campos.value(13).toDouble() + campos.value(14).toDouble()) / porSegundo;
    }

    int processo_ = 0;
    int postmaster_ = 0;
};

// cronometrar(), and with KTRM_BENCH_CPU the server's processor time for
// the connection added: a PostgreSQL statement's work is done there.
template <class F>
double cronometrarNaBase(db::Banco &banco, F &&f)
{
    static const bool processador = qEnvironmentVariableIsSet("KTRM_BENCH_CPU");
    if (!processador)
        return cronometrar(f);
    const TempoDoServidor servidor(banco);
    const double antes = servidor.segundos();
    const double proprio = cronometrar(f);
    return proprio + servidor.segundos() - antes;
}

struct MedidaDoRelatorio {
    int paginas = 0;
    double picoMb = 0;    // the process's peak resident size so far
    double paginasMb = 0; // heap held by the delivered pages
};

// Loads and composes as a print does, keeping the delivered report until
// measured. The heap is measured only when asked: reading it walks the
// allocator's free lists, which a timed run must not pay.
template <class Compor>
MedidaDoRelatorio imprimirMedindo(const print::ReportSettings &config, Compor &&compor, bool medir = true)
{
    print::CapturingDestination destino;
    const double heapAntes = medir ? heapMb() : 0;
    print::printReport(print::Printing{{}, nullptr, &destino}, config, compor);
    MedidaDoRelatorio m;
    m.paginas = destino.deliveries.isEmpty() ? 0 : int(destino.deliveries.first().document.pages.size());
    if (medir) {
        m.picoMb = picoKb() / 1024.0;
        m.paginasMb = heapMb() - heapAntes;
    }
    return m;
}

inline void mostrarMedida(const QString &relatorio, const QString &motor, const MedidaDoRelatorio &m)
{
    std::printf("%s %s: %d páginas, páginas retidas %.1f MB, pico do processo %.1f MB\n", qPrintable(relatorio),
                qPrintable(motor), m.paginas, m.paginasMb, m.picoMb);
    std::fflush(stdout);
}

// The engine's plan of a loader's statement, one line.
inline void mostrarPlano(const QString &relatorio, db::Banco &banco, const ConsultaDeRelatorio &consulta)
{
    QStringList linhas;
    for (const QString &l : db::plano(banco, consulta.sql, consulta.parametros))
        linhas << l.trimmed();
    std::printf("%s %s: plano %s\n", qPrintable(relatorio), qPrintable(db::nomeDoMotor(banco.motor())),
                qPrintable(linhas.join(QStringLiteral(" | "))));
    std::fflush(stdout);
}

// Like comparar(), on a database already filled and shared by many
// reports: the layer and the bare side alternately, KTRM_BENCH_RODADAS
// times each, one result line. Returns the layer's median in seconds (and
// its minimum in `minimo`).
inline double compararNaBase(const QString &assunto, db::Banco &banco, qint64 linhas,
                           const std::function<void()> &camada, const std::function<void()> &puro, double meta,
                           double *minimo = nullptr)
{
    Tempos tc, tp;
    for (int r = 0; r < rodadas(); ++r) {
        for (int lado = 0; lado < 2; ++lado) {
            const bool daCamada = (lado == 0) == (r % 2 == 0);
            (daCamada ? tc : tp).segundos.push_back(cronometrarNaBase(banco, daCamada ? camada : puro));
        }
    }
    const double razao = tc.mediana() / tp.mediana();
    std::printf("%s %s: %lld linhas, camada mediana %.3f s (mínimo %.3f), puro mediana %.3f s (mínimo %.3f), "
                "razão mediana %.2f (mínimos %.2f), meta ≤ %.2f: %s\n",
                qPrintable(assunto), qPrintable(db::nomeDoMotor(banco.motor())), linhas, tc.mediana(), tc.minimo(),
                tp.mediana(), tp.minimo(), razao, tc.minimo() / tp.minimo(), meta, conferir(razao, meta));
    std::fflush(stdout);
    if (minimo)
        *minimo = tc.minimo();
    return tc.mediana();
}

// One report on the filled database: timed beside its bare statement, then
// the pages it delivers with the memory they hold, and its plan.
template <class Imprimir>
void medirRelatorio(const QString &nome, db::Banco &banco, const ConsultaDeRelatorio &consulta, Imprimir &&imprimir,
                    double meta, qint64 linhas = -1)
{
    if (linhas < 0)
        linhas = executarPuro(banco, consulta);
    compararNaBase(nome, banco, linhas, [&] { imprimir(); }, [&] { executarPuro(banco, consulta); }, meta);
    mostrarMedida(nome, db::nomeDoMotor(banco.motor()), imprimir());
    mostrarPlano(nome, banco, consulta);
}

}  // namespace ktrm::bench
