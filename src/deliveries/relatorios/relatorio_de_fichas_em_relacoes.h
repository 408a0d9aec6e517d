#pragma once
// The pages of the records on delivery lists by driver, written on the
// report frame from loaded rows or as they are read.

#include "deliveries/relatorios/fichas_em_relacoes.h"
#include "deliveries/relatorios/linhas_puxadas.h"
#include "platform/print/report_settings.h"
#include "platform/print/text_report.h"

#include <QDate>

namespace ktrm {

print::ReportSettings ConfiguracaoDeFichasEmRelacoes();
// A list as it prints: its number, and " PRE" after a pre-list's.
QString NumeroDaRelacao(const QString &serie, const QString &relacao);

void ComporFichasEmRelacoes(print::TextReport &relatorio, const QList<RelacaoDaEmpresa> &relacoes,
                            const QDate &dataDoServidor);
using ProximaRelacao = LinhasPuxadas<RelacaoDaEmpresa>::Proxima;
// The same pages from lists pulled one at a time (a LeitorDeRelacoes as it reads).
void ComporFichasEmRelacoes(print::TextReport &relatorio, const ProximaRelacao &proxima, const QDate &dataDoServidor);

}  // namespace ktrm
