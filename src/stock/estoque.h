#pragma once
// The stock ledger: every movement of baskets in or out of stock is one row
// of ProdutoItem carrying the balance after it, and Produto.Saldo holds the
// latest balance. LancarMovimentoEstoque is the only writer of both.

#include <QDate>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

namespace tipo_estoque {
inline const QString EntradaDeColeta = QStringLiteral("ENTRADA DE COLETA");
inline const QString AcertoDeEntrada = QStringLiteral("ACERTO DE ENTRADA");
inline const QString AcertoDeSaida = QStringLiteral("ACERTO DE SAIDA");
inline const QString BoletimDeOcorrencia = QStringLiteral("B.O");
inline const QString Estorno = QStringLiteral("ESTORNO");
inline const QString SaidaNaRelacao = QStringLiteral("RE - SAIDA");
inline const QString Saida = QStringLiteral("SAIDA");
}  // namespace tipo_estoque

enum class Sentido { Entrada, Saida };

struct MovimentoEstoque {
    QString codigoDaCesta;
    QString tipo;
    QString documento;
    QString descricao;
    Sentido sentido = Sentido::Entrada;
    double quantidade = 0;
    // Pickups only.
    QString empresa;
    QString mesReferencia;
};

// Quantities and balances are kept to three decimals, so taking out a whole
// balance built from fractions leaves exactly zero.
double arredondarQuantidade(double valor);

// Current balance of a basket type (an empty balance reads 0).
double SaldoDaCesta(db::Banco &banco, const QString &codigoDaCesta);

// Writes one movement inside the caller's transaction and returns the balance
// after it. Never refuses a negative balance: callers that must not go below
// zero check first, inside their transaction. Movements of all workstations
// take turns: each first locks the ledger's series row, the same single lock
// for every basket type, so multi-basket operations cannot deadlock.
// Throws db::ErroBanco for an unknown basket type or any failed step.
double LancarMovimentoEstoque(db::Banco &banco, const QString &login, const MovimentoEstoque &movimento);

// Takes the stock lock now, for a caller that must check a balance before
// its movement; held until the caller's transaction ends.
void BloquearEstoque(db::Banco &banco);

// The opening row of a new basket type: no type, quantity or balance.
QString LancarAberturaDeCesta(db::Banco &banco, const QString &login, const QString &codigoDaCesta, const QDate &hoje);

}  // namespace ktrm
