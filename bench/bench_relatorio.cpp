// A 2,000-page listing of 66 lines x 140 columns composed on the report
// frame (grouped, with details) into the capturing destination, as a print
// holds it until the preview shows it. Prints the time and the memory the
// pages take: the growth of the peak resident size and the heap still in
// use while the delivered report is held.
// KTRM_BENCH_N sets the page count (2000).

#include "platform/print/report_destination.h"
#include "platform/print/report_frame.h"

#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

using namespace ktrm;
using namespace ktrm::print;

namespace {

struct Ficha {
    QString empresa;
    QString razaoSocial;
    QString controle;
    QString nome;
    QString endereco;
    QDate emissao;
    double quantidade;
};

long picoKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

double heapMb()
{
    return double(mallinfo2().uordblks) / (1024 * 1024);
}

// Groups of 120 rows: per page a few group heads and sub-totals among the
// detail lines, as the delivery listings have them.
QList<Ficha> fichas(int linhas)
{
    QList<Ficha> f;
    f.reserve(linhas);
    for (int i = 0; i < linhas; ++i) {
        const int empresa = i / 120 + 1;
        f.append({QStringLiteral("%1").arg(empresa, 5, 10, QLatin1Char('0')),
                  QStringLiteral("EMPRESA CLIENTE NUMERO %1 COMERCIO E INDUSTRIA LTDA").arg(empresa),
                  QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')),
                  QStringLiteral("FUNCIONARIO DE NOME BEM COMPRIDO %1").arg(i),
                  QStringLiteral("RUA DAS ENTREGAS DE CESTAS, %1 - BAIRRO CENTRO").arg(i % 997),
                  QDate(2026, 12, 1).addDays(i % 28), double(1 + i % 3)});
    }
    return f;
}

int compor(TextReport &r, const QList<Ficha> &linhas)
{
    const QString regua(136, u'-');
    ReportFrame frame(r, [&](TextReport &p, int pagina) {
        p.write(2, 1, u"Data: 17/12/2026");
        p.write(2, 55, u"RELATORIO DE FICHAS EMBARCADAS");
        p.write(2, 127, QStringLiteral("Pagina:") + pageNumberText(pagina));
        p.write(3, 1, regua);
        p.write(4, 1, u"Controle   Funcionario                              Endereco                                         Emissao       Qtde");
        p.write(5, 1, regua);
        return 7;
    }, 60);
    GroupedListing<Ficha> listing;
    listing.key = [](const Ficha &f) { return f.empresa; };
    listing.groupHead = [](ReportLine l, const Ficha &f) {
        l.write(1, QStringLiteral("Empresa: ") + f.empresa + QString(7, u' ') + f.razaoSocial, Bold);
    };
    listing.detail = [](ReportLine l, const Ficha &f) {
        l.write(1, f.controle);
        l.write(12, f.nome);
        l.write(53, f.endereco);
        l.write(102, f.emissao.toString(QStringLiteral("dd/MM/yyyy")));
        l.writeNumber(114, f.quantidade, u"%8.3f");
        l.write(124, u"__________");
    };
    listing.subTotal = countLine(QStringLiteral("Sub-Total:"), 17);
    listing.total = countLine(QStringLiteral("Total    :"), 17);
    const int total = listing.compose(frame, linhas);
    frame.next().write(1, regua);
    return total;
}

}  // namespace

int main(int argc, char **argv)
{
    const int n = qEnvironmentVariableIntValue("KTRM_BENCH_N");
    const int paginas = n > 0 ? n : 2000;
    // 54 body lines a page, less the group heads, sub-totals and blank lines
    // of the groups of 120 rows: about 51.75 rows a page.
    const QList<Ficha> linhas = fichas(paginas * 5175 / 100);
    ReportSettings settings;
    settings.title = QStringLiteral("Relatório de fichas Embarcadas");
    settings.columns = 140;
    settings.linesPerPage = 66;
    settings.defaultPitch = 17;

    struct Medida {
        int paginas = 0;
        double segundos = 0;
        double picoMb = 0;
        double heapMb = 0;
    } medida;
    benchmark::RegisterBenchmark("relatorio/2000 paginas 66x140", [&](benchmark::State &state) {
        for (auto _ : state) {
            CapturingDestination destino;
            const long picoAntes = picoKb();
            const double heapAntes = heapMb();
            QElapsedTimer relogio;
            relogio.start();
            printReport(Printing{{}, nullptr, &destino}, settings, [&](TextReport &r) { compor(r, linhas); });
            medida.segundos = relogio.nsecsElapsed() / 1e9;
            medida.paginas = int(destino.deliveries.value(0).document.pages.size());
            medida.picoMb = (picoKb() - picoAntes) / 1024.0;
            medida.heapMb = heapMb() - heapAntes;
            state.counters["paginas"] = medida.paginas;
            state.counters["pico_MB"] = medida.picoMb;
            state.counters["heap_MB"] = medida.heapMb;
        }
    })->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("relatorio: %d páginas de 66 x 140, %.2f s, pico +%.1f MB, páginas retidas %.1f MB\n", medida.paginas,
                medida.segundos, medida.picoMb, medida.heapMb);
    return 0;
}
