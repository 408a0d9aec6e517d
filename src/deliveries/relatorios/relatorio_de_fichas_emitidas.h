#pragma once
// The pages of the records issued per period: one line per period of a
// month (synthetic) or every record of one period (analytic), written on
// the report frame from loaded rows.

#include "deliveries/relatorios/fichas_emitidas.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_report.h"

#include <QDate>

namespace ktrm {

print::ReportSettings ConfiguracaoDeFichasEmitidas();

// `periodos` in the list's order; a period without records of the month
// prints no line.
void ComporFichasEmitidasSintetico(print::TextReport &relatorio, const QList<PeriodoEmitido> &periodos,
                                   const QString &mes, const QDate &dataDoServidor);

struct CabecalhoDoPeriodo {
    QDate dataDoServidor;   // read once per print run
    QString razaoSocial;    // the chosen company
    PeriodoEmitido periodo;
    QString ordem;          // the order combo's text
    QString primeira;       // lowest and highest record number
    QString ultima;
};

void ComporFichasEmitidasAnalitico(print::TextReport &relatorio, const QList<FichaEmitida> &fichas,
                                   const CabecalhoDoPeriodo &cabecalho);

}  // namespace ktrm
