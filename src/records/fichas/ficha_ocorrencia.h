#pragma once
// The occurrence print of a delivery record: a window-less holder that each
// caller (the record inquiry, the occurrence entry of the deliveries) makes
// for itself and asks to print one occurrence by its code.

#include "ocorrencia_da_ficha.h"
#include "platform/print/text_report.h"

#include <QObject>

namespace ktrm {

class Sessao;

class TForm_FichaOcorrencia : public QObject {
    Q_OBJECT

public:
    explicit TForm_FichaOcorrencia(Sessao &sessao, QObject *parent = nullptr);

    // Prints the occurrence `codigo` (MovimentoOcorrencia.Codigo) after the
    // setup dialog. An unknown code prints nothing and shows nothing; a
    // cancelled setup prints nothing. true when it went out.
    bool ImprimirOcorrencia(const QString &codigo);

    static print::ReportSettings configuracao();
    // One page of 33 lines; a text longer than the 15 lines left under the
    // head goes on from line 1 of the next page.
    static void compor(print::TextReport &relatorio, const OcorrenciaDaFicha &ocorrencia);

private:
    Sessao &sessao_;
};

}  // namespace ktrm
