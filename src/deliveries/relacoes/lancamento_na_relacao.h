#pragma once
// Records on and off a delivery list: one record by its number, a whole
// route, one record taken off, the list cancelled. A list is its series and
// number together; each rule locks the list head first and reads its state
// there, never from the window's row. The pre-list window uses the same
// rules with its own texts.

#include "shell/recusa.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace ktrm {

namespace db {
class Banco;
}

// Who acts: the login written on event lines and reversals, and the
// workstation's date of the reversals.
struct Operador {
    QString login;
    QDate hoje;
};

// The window's own texts: events, refusals and failures.
struct TextosDaRelacao {
    QString serie = QStringLiteral("ENT");
    QString eventoDeInclusao = QStringLiteral("Ficha Incluida na Relacao de Entrega Numero ");
    QString eventoDeExclusao = QStringLiteral("Ficha Excluida da Relacao de Entrega Numero ");
    QString naoNumerico = QStringLiteral("Utilize apenas Numeros para este Campo");
    QString digitoErrado = QStringLiteral("Número da Ficha está Errado");
    QString emOutraRelacao = QStringLiteral("Esta ficha está na Relação de Entrega Nr : ");
    QString naoEncontrada = QStringLiteral("Ficha não Encontrada");
    QString pendente = QStringLiteral("Esta ficha está com ocorrência pendente : ");
    QString baixada = QStringLiteral("Esta ficha está baixada : ");
    QString naoIncluida = QStringLiteral("Ficha não Incluida...");
    QString jaAtualizada = QStringLiteral("Relação de Entrega já Atualizada");
    QString roteiroNaoCadastrado = QStringLiteral("Roteiro não cadastrado");
    QString roteiroUtilizado = QStringLiteral("Roteiro já foi Utilizado");
    QString naoExcluida = QStringLiteral("Ficha não foi excluída");
    // Why, after `naoExcluida`, when the record had already left the list
    // (another workstation took it off, or it moved on).
    QString jaRetirada = QStringLiteral("Esta ficha já não está nesta Relação de Entrega");
    QString naoCancelada = QStringLiteral("Atenção - Relação de Entrega não foi Cancelada...");
    // Stock descriptions; the list number follows.
    QString saidaIndividual = QStringLiteral("Saida por Lancamento Individual RE NR ");
    QString estornoDaFicha = QStringLiteral("Estorno da RE NR ");
    // Shown before "on a list" when the record also has a basket not yet
    // back from a list of another vehicle; empty: not checked.
    QString existeEstorno;
};

// The pre-list window's texts (series "PRE").
TextosDaRelacao TextosDaPreRelacao();

// A refusal told in two boxes: `aviso()` first, then the refusal itself.
class RecusaComAviso : public Recusa {
public:
    RecusaComAviso(const QString &aviso, const QString &mensagem, const QString &controle = {})
        : Recusa(mensagem, controle)
        , aviso_(aviso)
    {
    }
    QString aviso() const { return aviso_; }

private:
    QString aviso_;
};

// The list a rule acts on.
struct Relacao {
    QString serie;
    QString numero;
};

// The condition a link row (alias `l`) and its record (alias `m`) meet to
// count for their list: on an open list only records that still name it
// (a write-off moved the others to a new list, and reopening the old list
// must not claim them back); any other list shows every link row as its
// history.
QString FichaContaNaRelacao(const QString &l = QStringLiteral("L"), const QString &m = QStringLiteral("M"));

// The records of the list's link rows whose record exists, by Controle: one
// event line each when the list is cancelled or reactivated.
QStringList FichasLigadasARelacao(db::Banco &banco, const Relacao &relacao);

// What a typed entry of 12 characters asks for.
enum class Entrada { Numero, Zeros };

// Trims and pads the typed text to 12 digits. Not a whole number (or too
// large): Recusa with the texts' `naoNumerico`. Twelve zeros: Entrada::Zeros
// (the window clears the field and does nothing else).
Entrada PrepararEntrada(const QString &texto, QString &numero, const TextosDaRelacao &textos = {});

// Refused adds of one record: the refusal text names what stopped it; a
// record already on a list also empties the entry field.
struct RecusaDaFicha {
    QString controle;
    QString mensagem;
    bool limparCampo = false;
    QString aviso;   // the box shown before it, if any (RecusaComAviso)
};

struct FichaIncluida {
    bool estornada = false;   // a returned basket of the same vehicle went back into stock
    bool saida = false;       // the list was printed: the basket left the stock
};

// Adds one record (12 digits, padded) to the list: check digit, then the
// refusals in the window's order (on a list, missing, pending occurrence,
// delivered), then in one transaction the guarded join (the record on no
// list, no pending occurrence, undelivered), the event line, the automatic
// reversal, the link row and, on a printed list, the "SAIDA". A list no
// longer "Aberta": `naoIncluida`. Another workstation's join in between is
// refused as if read before. A failure: `naoIncluida`, a line break and the
// server's text. Refusals throw Recusa (RecusaComAviso when `existeEstorno`
// applies); the window empties its field for a text starting with
// `emOutraRelacao`.
FichaIncluida IncluirFichaNaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                                    const QString &ficha, const TextosDaRelacao &textos = {});
// The same for the record with that bar code (12 digits, padded), without
// the check digit; the "SAIDA" names the bar code. None: `naoEncontrada`.
FichaIncluida IncluirCodigoBarraNaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                                          const QString &codigoBarra, const TextosDaRelacao &textos = {});

struct RoteiroIncluido {
    QString roteiro;                 // the 6-digit route number
    int incluidas = 0;
    QList<RecusaDaFicha> puladas;    // records of the route that since went elsewhere
};

// Adds every record of a route, ordered by Controle, in one transaction.
// Refused: a printed list (`jaAtualizada`), no list "Aberta" (`naoIncluida`),
// no record (`roteiroNaoCadastrado`), the first record already listed with
// its route (`roteiroUtilizado`). Records that went on a list, got a pending
// occurrence or were delivered since the route was made are skipped and
// named in `puladas`; when all are, nothing is written.
RoteiroIncluido IncluirRoteiroNaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                                        const QString &roteiro, const TextosDaRelacao &textos = {});
// The box listing the skipped records, one a line ("Ficha x: refusal").
QString TextoDasPuladas(const QList<RecusaDaFicha> &puladas);

// Takes one record off an "Aberta" list, only when the record is still on
// that list; on a printed list its basket goes back into stock unless it is
// delivered or already back. Refused (`naoExcluida`): the list is not
// "Aberta", the record is no longer on it (then a line break and where it
// is now: `jaRetirada`, or `emOutraRelacao` with that list's number), or a
// failure (with the server's text after a line break).
void ExcluirFichaDaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                           const QString &controle, const TextosDaRelacao &textos = {});

// Cancels the list (any state but "Cancelada"): an event line per link row,
// unlinks the records it still holds, removes every link row, and on a printed list
// puts back one "ESTORNO" per basket type for the held records whose basket
// is neither delivered nor already back. Refused (`naoCancelada`): already
// cancelled by another workstation, or a failure. Returns the records freed.
int CancelarRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                    const TextosDaRelacao &textos = {});

}  // namespace ktrm
