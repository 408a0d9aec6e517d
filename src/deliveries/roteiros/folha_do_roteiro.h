#pragma once
// The route sheet: the route's records (unless synthetic), then the counts
// per basket type and per company, on 140 columns at 17 cpi.

#include "deliveries/roteiros/regras_do_roteiro.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_report.h"

#include <QDate>

namespace ktrm {

print::ReportSettings ConfiguracaoDaFolhaDoRoteiro();

// `numero`: the route number as typed in the window; `hoje`: the
// workstation's day.
void ComporFolhaDoRoteiro(print::TextReport &relatorio, const DadosDaFolhaDoRoteiro &dados, const QString &numero,
                          const QDate &hoje, bool sintetico);

}  // namespace ktrm
