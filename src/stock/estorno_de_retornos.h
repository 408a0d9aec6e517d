#pragma once
// Returned baskets back into stock, a whole delivery list at a time: the
// lists still holding baskets to reverse, their baskets, and the reversal
// that marks them and writes one "ESTORNO" per basket type.

#include "estoque.h"
#include "platform/db/modelo_de_linhas.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemEstornoDaRelacaoNaoEfetuado = QStringLiteral("Relação de Entrega não pode ser Estornada...");
inline const QString MensagemSemEstornosDaRelacao =
    QStringLiteral("Não foi Encontrado Estornos para esta Relação de Entrega...");
inline const QString MensagemNenhumaRelacaoAEstornar =
    QStringLiteral("Não há Nenhuma Relação de Entrega para ser Estornada...");
inline QString MensagemRelacaoEstornada(const QString &numero)
{
    return QStringLiteral("OK - Relação de Entrega NR: ") + numero + QStringLiteral(" foi Estornada...");
}

// Which lists the window shows: every list with a basket to reverse, those
// of one number (either series), or those holding a basket of one record
// still to reverse.
struct FiltroDeEstornos {
    enum Tipo { Todas, PorRelacao, PorFicha };
    Tipo tipo = Todas;
    QString numero;   // 6 digits for a list, 12 for a record
};

// SerieRelacaoEntrega, RelacaoEntrega, Placa, Motorista (the vehicle's
// driver) and Saida, ordered by number and series.
QList<db::ColunaDoModelo> ColunasDasRelacoesAEstornar();
void CarregarRelacoesAEstornar(db::Banco &banco, const FiltroDeEstornos &filtro, db::ModeloDeLinhas &modelo);

// The list's baskets still to reverse, by record, with the basket's and the
// occurrence type's descriptions (DescricaoCesta, DescricaoOcorrencia).
QList<db::ColunaDoModelo> ColunasDosRetornosAEstornar();
void CarregarRetornosAEstornar(db::Banco &banco, const QString &serie, const QString &numero,
                               db::ModeloDeLinhas &modelo);

struct EstornoDaRelacao {
    QMap<QString, int> porCesta;   // basket type -> baskets back in stock
    int total() const;
};

// In one transaction, taking the locks in the system's order (list head,
// its records, the returned baskets, the stock lock): marks every basket of
// the list still "Nao Estornado" as "Estornado" with `hoje` and `login`,
// counting only the rows this call changed, then writes one "ESTORNO" per
// basket type of that count. So two workstations, or a basket going back
// with its record on a new list meanwhile, never bring a basket in twice.
// Nothing left to mark, a missing list or any failure rolls everything back
// and throws Recusa with MensagemEstornoDaRelacaoNaoEfetuado (a failure adds a line
// break and the server's text).
EstornoDaRelacao EstornarRelacaoDeEntrega(db::Banco &banco, const QString &login, const QDate &hoje,
                                          const QString &serie, const QString &numero);

// Marks the record's returned basket of the list back ("Nao Estornado" to
// "Estornado", guarded): false when it was already, so it counts once.
bool MarcarRetornoEstornado(db::Banco &banco, const QString &login, const QDate &hoje, const QString &controle,
                            const QString &serie, const QString &numero);

// A record leaves a printed list undelivered: does its basket go back into
// stock? Not when this list's returned basket of it is already back; a
// return still waiting is marked back here. Inside the caller's
// transaction, after the list head and the record are locked.
bool CestaDaFichaVolta(db::Banco &banco, const QString &login, const QDate &hoje, const QString &controle,
                       const QString &serie, const QString &numero);

// The "ESTORNO" entry of baskets coming back from the list `numero`.
MovimentoEstoque EntradaDeEstornoDaRelacao(const QString &cesta, const QString &numero, const QString &descricao,
                                           int quantidade = 1);

}  // namespace ktrm
