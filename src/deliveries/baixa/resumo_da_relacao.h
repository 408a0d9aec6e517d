#pragma once
// "RESUMO DA RELACAO DE ENTREGA": the undelivered records of one list by
// company, with the list's counters at the end. 80 columns, pitch 17, 66
// lines, previewed before printing.

#include "deliveries/baixa/baixa_da_relacao.h"
#include "platform/print/text_report.h"

#include <QList>

namespace ktrm {

struct LinhaDoResumoDaRelacao {
    QString empresa;
    QString razaoSocial;
    QString controle;
    QString nome;
};

struct ResumoDaRelacao {
    CabecaDoResumo cabeca;          // from the list row, so a fully delivered list has its head
    QList<LinhaDoResumoDaRelacao> fichas;    // by company code, then employee name
    TotaisDaRelacao totais;
};

print::ReportSettings configuracaoDoResumo();

// Records from line 6 up to line 64, a company block (rule, name, count)
// where the company changes; the totals block from the line after the last
// record, or from line 6 of a new page when that line is past 57.
void ComporResumoDaRelacao(print::TextReport &relatorio, const ResumoDaRelacao &resumo);

}  // namespace ktrm
