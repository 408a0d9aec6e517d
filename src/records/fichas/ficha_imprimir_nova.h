#pragma once
// The print holder of the pre-printed record form (dot-matrix) and of the
// laser sheet of three records. It has no window: the print window owns one
// and calls it record by record. Each layout composes onto a report or a
// page it is given, so the pages can be compared without printing.

#include "records/fichas/impressao_de_fichas.h"

#include "platform/print/text_report.h"

#include <QList>
#include <QObject>
#include <functional>

namespace ktrm {

namespace db {
class Banco;
}
namespace print {
class GraphicPages;
}

// A date as the layouts print it, dd/MM/yyyy; empty when there is none.
QString DataDaFicha(const QDate &data);

// What became of one record sent to the dot-matrix printer.
struct SaidaDaFicha {
    bool encontrada = false;   // false: the record or its join is missing, nothing was sent
    print::PortResult saida;   // when found: whether the job went out, with the port's error
};

// What both dot-matrix holders share: a record read, composed on a report
// of its own and sent as one job with the settings `job` confirmed in the
// run's setup dialog. A failure is returned, never shown: the run says it once.
class ImpressoraDeFicha : public QObject {
public:
    ImpressoraDeFicha(db::Banco &banco, const print::Printing &impressao, const QString &nome, QObject *parent);

protected:
    SaidaDaFicha imprimir(const QString &controle, const print::ReportSettings &configuracao,
                          const print::PrintJob &job,
                          const std::function<void(print::TextReport &, const FichaDeImpressao &)> &compor);

private:
    db::Banco &banco_;
    const print::Printing &impressao_;
};

class TForm_FichaImprimirNova : public ImpressoraDeFicha {
    Q_OBJECT

public:
    TForm_FichaImprimirNova(db::Banco &banco, const print::Printing &impressao, QObject *parent = nullptr);

    // The pre-printed form of the record, one job.
    SaidaDaFicha ImprimirFichaNova(const QString &controle, const print::PrintJob &job);

    // 22 lines of 80 columns at 10 cpi, Epson, no preview, transliterated.
    static print::ReportSettings ConfiguracaoDaFichaNova();
    static void ComporFichaNova(print::TextReport &report, const FichaDeImpressao &ficha);

    // One laser sheet on the current page: up to three records, one per
    // band from the top; bands without a record stay empty.
    static void ComporFolha(print::GraphicPages &pagina, const QList<FichaDeImpressao> &fichas);
};

}  // namespace ktrm
