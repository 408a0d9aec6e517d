#pragma once
// A print run of delivery records, without a window: the dot-matrix path
// (one job per record, the pre-printed form or the receipt) or, when the
// firm's settings ask for it, the laser path (one document of sheets of
// three). A record is marked and logged only after its print went out:
//
// - dot-matrix: per record, one transaction locks the record, checks it is
//   still unprinted (unless reprinting), sends its job and, when the job
//   went out, marks and logs it; a failed job or marking stops the run.
// - laser: the document is drawn from the records still unprinted and,
//   once it went out, all of them are marked with `UltimaNota` in one
//   transaction.
// A cancelled setup dialog prints, marks and logs nothing.

#include "records/fichas/impressao_de_fichas.h"

#include <QStringList>
#include <functional>

namespace ktrm {

namespace db {
class Banco;
}
namespace print {
struct Printing;
}
class TForm_FichaImprimir;
class TForm_FichaImprimirNova;

// Title of the run's one setup dialog.
inline const QString TituloDaImpressaoDeFichas = QStringLiteral("Impressão de Fichas");

struct PedidoDeImpressao {
    TipoDeSelecao tipo = TipoDeSelecao::PorEmpresa;
    QString empresa;          // "Por Empresa": the company whose run may close its confirmation
    QStringList controles;    // the list, in its order
    bool fichaNova = true;    // dot-matrix: the pre-printed form, else the receipt
};

struct AcompanhamentoDaImpressao {
    // Before each dot-matrix record: lets the window paint and take the
    // "Cancelar" click; true stops the run there. No transaction is open.
    std::function<bool()> cancelar;
    // After each dot-matrix record: records gone through, records printed.
    std::function<void(int processadas, int impressas)> progresso;
    // Between laser sheets: the window repaints (no progress, no cancel there).
    std::function<void()> pintar;
};

struct ResultadoDaImpressao {
    enum class Fim {
        Concluida,
        ConfiguracaoCancelada,   // nothing printed, marked or logged
        Cancelada,               // the operator stopped it between records
        Interrompida,            // a failure stopped it: `erro`
    };
    Fim fim = Fim::Concluida;
    bool laser = false;
    QStringList impressas;   // went out, in order (marked unless another workstation marked them first)
    int puladas = 0;         // printed elsewhere meanwhile, or missing their employee, company or period
    QString erro;            // the port's error, the server's text or the refusal
};

ResultadoDaImpressao ImprimirFichas(db::Banco &banco, const print::Printing &impressao, const QString &login,
                                    TForm_FichaImprimirNova &fichaNova, TForm_FichaImprimir &comprovante,
                                    const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &acompanhamento = {});

}  // namespace ktrm
