#pragma once
// What the list sheet and the unloading sheet print alike: their settings,
// their dates and the line of one record under the same column titles.

#include "deliveries/relacoes/folhas_da_relacao.h"
#include "platform/print/report_frame.h"

namespace ktrm {

// 66 lines at 6 per inch, pitch 17, Epson, straight to the printer.
print::ReportSettings configuracaoDaFolha(const QString &titulo, int colunas);

// A date as the sheets print it; empty when there is none.
QString dataDaFolha(const QDateTime &momento);

inline const QString TitulosDasFichas = QStringLiteral(
    "  Controle   Referencia   Ordem   Pagina   Nome da Cesta              Razao Social                 "
    "Usuario                           ");

// The record number without its first two digits, then its month, order,
// page, basket, company and employee, each cut to its column.
void escreverFicha(print::ReportLine linha, const FichaDaFolha &ficha);

}  // namespace ktrm
