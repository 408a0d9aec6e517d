#pragma once
// What the report benchmarks share: the bare side runs a statement with
// QSqlQuery and steps every row (a loader's own, or the best one written by
// hand for the same rows, prepared once); the layer side runs loader and
// `compor` into a capturing destination; the memory the delivered pages
// hold is measured on the layer side. Every run counts the client's and
// the PostgreSQL server's processor time (medicao.h).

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

// compararNasBases() on one engine's database. Returns the layer's median
// in seconds (and its minimum in `minimo`).
inline double compararNaBase(const QString &assunto, db::Banco &banco, qint64 linhas,
                             const std::function<void()> &camada, const std::function<void()> &puro, double meta,
                             double *minimo = nullptr)
{
    const ResultadoDosMotores r = compararNasBases(assunto, linhas, "linhas", {{&banco, camada, puro}}, meta);
    if (minimo)
        *minimo = r.camada[0].minimo();
    return r.camada[0].mediana();
}

// A report on one engine's filled database: its loader's statement there,
// and the print that loads and composes it.
struct RelatorioNaBase {
    db::Banco *banco = nullptr;
    ConsultaDeRelatorio consulta;
    std::function<MedidaDoRelatorio()> imprimir;
};

// One report on every engine's filled database: timed beside its bare
// statement in interleaved rounds (PostgreSQL against SQLite with goal
// metaEntreMotores, none when 0), then per engine the pages it delivers
// with the memory they hold, and its plan.
inline void medirRelatorio(const QString &nome, const std::vector<RelatorioNaBase> &bases, double meta,
                           double metaEntreMotores = 0)
{
    std::vector<LadosNaBase> lados;
    for (const RelatorioNaBase &b : bases)
        lados.push_back({b.banco, [&b] { b.imprimir(); }, [&b] { executarPuro(*b.banco, b.consulta); }});
    compararNasBases(nome, executarPuro(*bases.front().banco, bases.front().consulta), "linhas", lados, meta,
                     metaEntreMotores);
    for (const RelatorioNaBase &b : bases) {
        mostrarMedida(nome, db::nomeDoMotor(b.banco->motor()), b.imprimir());
        mostrarPlano(nome, *b.banco, b.consulta);
    }
}

}  // namespace ktrm::bench
