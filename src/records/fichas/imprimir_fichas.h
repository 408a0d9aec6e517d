#pragma once
// A print run of delivery records, without a window: the dot-matrix path
// (the pre-printed form or the receipt, one page per record) or, when the
// firm's settings ask for it, the laser path (sheets of three). Either way
// the run's records are read once, all their pages are composed and sent as
// one job (the dot-matrix one through the preview when the setup asks for
// it), and only once that job went out are the records marked and logged,
// in one guarded transaction: a record another workstation marked
// meanwhile is not marked again (unless reprinting). A cancelled setup
// dialog, a preview closed without printing or a failed job prints, marks
// and logs nothing.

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
    // After each dot-matrix record composed: records gone through, records in the job.
    std::function<void(int processadas, int impressas)> progresso;
    // Between laser sheets: the window repaints (no progress, no cancel there).
    std::function<void()> pintar;
};

struct ResultadoDaImpressao {
    enum class Fim {
        Concluida,
        ConfiguracaoCancelada,   // nothing printed, marked or logged
        Cancelada,               // the operator stopped it: the records composed until then went out
        NaoImpressa,             // the preview closed without printing: nothing marked
        Interrompida,            // a failure stopped it: `erro`
    };
    Fim fim = Fim::Concluida;
    bool laser = false;
    QStringList impressas;   // went out, in order
    int puladas = 0;         // not marked by this run: printed elsewhere (before or meanwhile), or missing
                             // their employee, company or period
    QString erro;            // the port's error, the server's text or the refusal
};

ResultadoDaImpressao ImprimirFichas(db::Banco &banco, const print::Printing &impressao, const QString &login,
                                    TForm_FichaImprimirNova &fichaNova, TForm_FichaImprimir &comprovante,
                                    const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &acompanhamento = {});

}  // namespace ktrm
