/*
 * Lays out two reports of issued records: a month's periods with their counts and a grand total,
 * or the records of a single period with their number at the end. Both build a ReportFrame whose
 * callback writes the page heading and returns the first body line, 6 or 9, then take lines from
 * the frame in order instead of counting them here. The totals are written after the loop, on
 * lines taken from the same frame.
 */
#include "relatorio_de_fichas_emitidas.h"

#include "platform/print/dot_matrix.h"
#include "platform/print/report_frame.h"

namespace ktrm {

namespace {

// Overloaded so that dates with and without a time go through the same name.
QString data(const QDate &d) { return print::dateText(d); }
QString data(const QDateTime &d) { return print::dateText(d); }

const QString Titulo = QStringLiteral("RELATORIO DE FICHAS EMITIDAS POR PERIODO");

// "##0" padded on the left to ten characters.
QString contagem(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

}  // namespace

print::ReportSettings ConfiguracaoDeFichasEmitidas()
{
    // A four-digit page number ends in column 140.
    return print::dotMatrixSettings(QStringLiteral("Relatório de Fichas Emitidas num Período"), 140, 17);
}

void ComporFichasEmitidasSintetico(print::TextReport &r, const QList<PeriodoEmitido> &periodos, const QString &mes,
                                   const QDate &dataDoServidor)
{
    const QString regua(136, QLatin1Char('-'));
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(2, 1, QStringLiteral("Data: ") + data(dataDoServidor));
        p.write(2, 48, Titulo + QLatin1Char(' ') + mes);
        p.write(2, 127, QStringLiteral("Pagina:") + print::pageNumberText(pagina));
        p.write(3, 1, regua);
        p.write(4, 1, QStringLiteral("Empresa"));
        p.write(4, 50, QStringLiteral("Tipo de Cesta"));
        p.write(4, 131, QStringLiteral("Fichas"));
        p.write(5, 1, regua);
        return 6;
    }, 60);
    int total = 0;
    for (const PeriodoEmitido &periodo : periodos) {
        // The month's count decides whether a period prints, while the line and the sum take
        // `fichas`; a skipped period is thus out of the total too.
        if (periodo.fichasDoMes == 0)
            continue;
        // Called once per printed period; its three cells share the line it returns.
        print::ReportLine linha = quadro.body();
        linha.write(1, periodo.razaoSocial);
        linha.write(50, periodo.nomeDaCesta);
        // Ten characters from column 127 end in 136, the rule's last column: 42 prints in 135 and
        // 136, in line with the grand total.
        linha.write(127, contagem(periodo.fichas));
        total += periodo.fichas;
    }
    quadro.skip();
    quadro.next().write(1, regua);
    print::ReportLine linha = quadro.next();
    linha.write(100, QStringLiteral("Total Geral de Fichas:"));
    linha.write(127, contagem(total));
}

void ComporFichasEmitidasAnalitico(print::TextReport &r, const QList<FichaEmitida> &fichas, const CabecalhoDoPeriodo &cab)
{
    const QString regua(136, QLatin1Char('-'));
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(2, 1, QStringLiteral("Data: ") + data(cab.dataDoServidor));
        p.write(2, 48, Titulo);
        p.write(2, 127, QStringLiteral("Pagina:") + print::pageNumberText(pagina));
        p.write(4, 1, QStringLiteral("Empresa   : ") + cab.razaoSocial);
        p.write(4, 52, QStringLiteral("Periodo: ") + data(cab.periodo.dataEntregaInicial) + QStringLiteral(" A ")
                           + data(cab.periodo.dataEntregaFinal));
        // Past the period's dates, so neither hides the other.
        p.write(4, 90, QStringLiteral("Mes Ref: ") + cab.periodo.mesDeReferencia);
        p.write(5, 1, QStringLiteral("Nome cesta: ") + cab.periodo.nomeDaCesta);
        p.write(5, 40, QStringLiteral("Ordem de  ") + cab.ordem.trimmed());
        p.write(5, 78, QStringLiteral("Primeira Ficha : ") + cab.primeira + QStringLiteral(" - Ultima Ficha : ")
                           + cab.ultima);
        p.write(6, 1, regua);
        p.write(7, 1, QStringLiteral("  Controle   Usuario  Registro  Data Entrega  Ocorrencia  Nome do usuario")
                          .leftJustified(136, QLatin1Char(' ')));
        p.write(8, 1, regua);
        return 9;
    }, 60);
    for (const FichaEmitida &f : fichas) {
        print::ReportLine linha = quadro.body();
        // Characters 3 to 12 of the number: "000123456789" prints as "0123456789", leaving two
        // blank columns before usuario at 13.
        linha.write(1, QStringView(f.controle).mid(2, 10));
        linha.write(13, f.usuario);
        // Cut so the delivery date's columns stay blank without one.
        linha.write(23, f.registro.left(11));
        linha.write(34, data(f.entrega));
        linha.write(50, f.ocorrenciaPendente);
        linha.write(59, f.nome);
    }
    print::ReportLine total = quadro.next();
    total.write(1, QStringLiteral("Total de Fichas:"));
    // The label takes columns 1 to 16, leaving 17 to 24 for the count; an empty list prints 0.
    total.writeRight(24, QString::number(fichas.size()));
}

}  // namespace ktrm
