#pragma once
// The count sheet ("Cestas para Conferência"): every basket type whose
// balance is not zero, with room for the physical count and the checker's
// signature. A non-visual window: the menu makes one per print.

#include "platform/print/text_report.h"

#include <QDate>
#include <QList>
#include <QObject>

namespace ktrm {

class Sessao;
namespace db {
class Banco;
}

struct CestaParaConferencia {
    QString codigo;
    QString descricao;
    double saldo = 0;
};

// Basket types with a balance other than zero (negative ones too), by
// description and then code.
QList<CestaParaConferencia> CarregarCestasParaConferencia(db::Banco &banco);

class TForm_ProdutoImpressao : public QObject {
    Q_OBJECT
public:
    explicit TForm_ProdutoImpressao(Sessao &sessao, QObject *parent = nullptr);

    // Prints the sheet after the setup dialog; nothing at all (no dialog,
    // no message) when no basket type has a balance. true when printed.
    bool ImprimirCestas();

    static print::ReportSettings configuracao();
    static void compor(print::TextReport &relatorio, const QList<CestaParaConferencia> &cestas, const QDate &hoje);

private:
    Sessao &sessao_;
};

}  // namespace ktrm
