#pragma once
// The individual issue: the records one employee is due for one company
// period, all in one transaction.

#include <QDate>
#include <QString>
#include <QStringList>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemFichaNaoIncluida = QStringLiteral("Ficha não incluida");

struct PedidoDeFichas {
    QString empresa;
    QString usuario;
    QString periodo;      // CodigoDoPeriodo
    int quantidade = 1;   // below 1 issues one
    QString login;
    QDate hoje;           // the workstation's date
};

// Issues the records and returns their numbers. The period is re-read active
// under lock and the order computed after the "CONTROLE" series row is
// locked, so two workstations issuing for one employee and month get
// consecutive orders. The employee's QuantidadeDeFichas goes back to 0.
// Refusals (Recusa): no active period ("Empresa sem período ativo"); a
// database failure: "Ficha não incluida", a line break and the server's
// text. Either way nothing was written and no number was used.
QStringList LancarFichasIndividuais(db::Banco &banco, const PedidoDeFichas &pedido);

}  // namespace ktrm
