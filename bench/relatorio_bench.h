#pragma once
// What the report benchmarks share: the bare side runs a loader's own
// statement (ConsultaDeRelatorio) with QSqlQuery and steps every row; the
// layer side runs loader and `compor` into a capturing destination; the
// memory the delivered pages hold is measured on the layer side.

#include "base_bench.h"
#include "platform/db/plano.h"
#include "platform/print/report_destination.h"
#include "platform/print/report_frame.h"
#include "shell/consulta_de_relatorio.h"

#include <QDateTime>
#include <QSqlQuery>
#include <malloc.h>
#include <sys/resource.h>

namespace ktrm::bench {

inline long picoKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

inline double heapMb() { return double(mallinfo2().uordblks) / (1024 * 1024); }

// The statement as the layer binds it (dates as text), every row stepped
// and its columns read.
inline qint64 executarPuro(db::Banco &banco, const ConsultaDeRelatorio &consulta)
{
    QSqlQuery q(banco.conexao());
    q.setForwardOnly(true);
    q.prepare(consulta.sql);
    for (const auto &[nome, valor] : consulta.parametros) {
        QVariant v = valor;
        if (v.typeId() == QMetaType::QDateTime)
            v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (v.typeId() == QMetaType::QDate)
            v = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        q.bindValue(QLatin1Char(':') + nome, v);
    }
    if (!q.exec())
        std::abort();
    qint64 linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            q.value(i);
        ++linhas;
    }
    return linhas;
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
// times each, one result line. Returns the layer's median in seconds.
inline double compararNaBase(const QString &assunto, db::Banco &banco, qint64 linhas,
                           const std::function<void()> &camada, const std::function<void()> &puro, double meta)
{
    Tempos tc, tp;
    for (int r = 0; r < rodadas(); ++r) {
        for (int lado = 0; lado < 2; ++lado) {
            const bool daCamada = (lado == 0) == (r % 2 == 0);
            (daCamada ? tc : tp).segundos.push_back(cronometrar(daCamada ? camada : puro));
        }
    }
    const double razao = tc.mediana() / tp.mediana();
    std::printf("%s %s: %lld linhas, camada mediana %.3f s (mínimo %.3f), puro mediana %.3f s (mínimo %.3f), "
                "razão mediana %.2f (mínimos %.2f), meta ≤ %.2f: %s\n",
                qPrintable(assunto), qPrintable(db::nomeDoMotor(banco.motor())), linhas, tc.mediana(), tc.minimo(),
                tp.mediana(), tp.minimo(), razao, tc.minimo() / tp.minimo(), meta, conferir(razao, meta));
    std::fflush(stdout);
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
