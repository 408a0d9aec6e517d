#pragma once
// The print holder of the delivery receipt (dot-matrix): no window of its
// own, owned by the print window and called record by record.

#include "records/fichas/ficha_imprimir_nova.h"

namespace ktrm {

class TForm_FichaImprimir : public ImpressoraDeFicha {
    Q_OBJECT

public:
    TForm_FichaImprimir(db::Banco &banco, const print::Printing &impressao, QObject *parent = nullptr);

    // The receipt of the record, one job.
    SaidaDaFicha ImprimirComprovante(const QString &controle, const print::PrintJob &job);

    // 33 lines of 80 columns at 10 cpi, Epson, no preview, transliterated.
    static print::ReportSettings ConfiguracaoDoComprovante();
    static void ComporComprovante(print::TextReport &report, const FichaDeImpressao &ficha);
};

}  // namespace ktrm
