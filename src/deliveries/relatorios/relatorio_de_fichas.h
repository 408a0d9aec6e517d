#pragma once
// The pages of the records-by-state reports, written on the report frame
// from loaded rows (no database).

#include "deliveries/relatorios/fichas_por_situacao.h"
#include "deliveries/relatorios/linhas_puxadas.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_report.h"

namespace ktrm {

struct CabecalhoDeFichas {
    QDate dataDoServidor;   // read once per print run
    QDate hoje;             // the workstation's day, for the days late
    QString firma;          // awaiting shipment: line 1
    std::optional<QDate> inicio;   // awaiting shipment with "Período"
    std::optional<QDate> fim;
    bool analitico = true;
    // Forecast: records due from today to today plus these days.
    int dias = 1;
};

// The group of a record in the by-page report: its page's first three characters.
QString ChaveDaPagina(const FichaDoRelatorio &ficha);

print::ReportSettings ConfiguracaoDeFichasPorSituacao(SituacaoDaFicha situacao);
// Days late in whole days between dates; 0 when not late.
int DiasDeAtraso(const QDateTime &dataEntregaFinal, const QDate &hoje);

void ComporFichasPorSituacao(print::TextReport &relatorio, SituacaoDaFicha situacao,
                             const QList<FichaDoRelatorio> &fichas, const CabecalhoDeFichas &cabecalho);
// Gives the next record; false after the last.
using ProximaFicha = LinhasPuxadas<FichaDoRelatorio>::Proxima;
// The same pages from records pulled one at a time (a LeitorDeFichas as it reads).
void ComporFichasPorSituacao(print::TextReport &relatorio, SituacaoDaFicha situacao, const ProximaFicha &proxima,
                             const CabecalhoDeFichas &cabecalho);

}  // namespace ktrm
