#pragma once
// Deletion of one undelivered record with its history lines, logged in the
// record's event log (which outlives it).

#include <QDate>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemFichaJaEntregue = QStringLiteral("Impossível excluir... Ficha já entregue!");
inline const QString MensagemFichaNaoEncontrada = QStringLiteral("Ficha não encontrada");
inline const QString MensagemFichaComMovimento = QStringLiteral("Ficha não pode ser deletada, porque já tem movimento");
inline const QString MensagemExclusaoNaoEfetuada = QStringLiteral("Exclusão não efetuada");

enum class ModoDeExclusao {
    // The deletion window: a link to a delivery list goes with the record.
    TirarDaRelacao,
    // The issue window: a record on a delivery list is refused.
    RecusarSeEmRelacao,
};

// In one transaction: locks the record's list head and the record, checks
// it is still there and still undelivered, deletes its history lines, its
// list links (or refuses them) and the record, and logs "Ficha Excluida".
// On a printed list its basket goes back into stock as when the record is
// taken off the list ("ESTORNO" 1, unless this list's returned basket of it
// is already back), dated `hoje`, stock lock last. Refusals (Recusa), with nothing
// written: "Ficha não encontrada" (gone meanwhile), "Impossível excluir...
// Ficha já entregue!" (delivered, even by another workstation since the
// window loaded it), "Ficha não pode ser deletada, porque já tem movimento"
// (on a list, issue window). A database failure: "Exclusão não efetuada", two
// line breaks and the server's text (the issue window: its movement message,
// one line break and the server's text).
void ExcluirFicha(db::Banco &banco, const QString &controle, const QString &login, const QDate &hoje,
                  ModoDeExclusao modo);

}  // namespace ktrm
