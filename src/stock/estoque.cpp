/*
 * Keeps the stock ledger and the current balance in step: a movement's ProdutoItem row and
 * Produto.Saldo receive the same figure inside the caller's transaction, so a rollback undoes
 * both. The ProdutoItem number series doubles as the lock that makes movements take turns. A
 * caller that must test a balance first calls BloquearEstoque, then SaldoDaCesta, then
 * LancarMovimentoEstoque, all in one transaction. Failures found here are thrown as db::ErroBanco,
 * and the rollback is left to the caller.
 */
#include "estoque.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "shell/numero.h"

#include <cmath>

namespace ktrm {

double arredondarQuantidade(double valor)
{
    // Rounding after each step stops binary fractions from piling up: 0.1 + 0.2 becomes 0.3, so
    // taking out 0.3 leaves 0. A value such as -0.0004 rounds to negative zero, which the next
    // line turns into plain zero.
    const double r = std::round(valor * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;   // no "-0.000" on screen
}

// Outside a transaction the series lock would not last until the balance is written, and the row
// and the balance could be saved one without the other.
static void exigirTransacao(db::Banco &banco)
{
    if (!banco.emTransacao())
        throw db::ErroBanco(QStringLiteral("Movimento de estoque fora de uma transação"));
}

double SaldoDaCesta(db::Banco &banco, const QString &codigoDaCesta)
{
    db::Comando c(banco, QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = :CodigoDaCesta"),
                  QStringLiteral("Produto"));
    c.bind(QStringLiteral("CodigoDaCesta"), codigoDaCesta);
    if (!c.primeira())
        throw db::ErroBanco(QStringLiteral("Cesta não cadastrada: ") + codigoDaCesta);
    return c.valor(0).isNull() ? 0.0 : c.valor(0).toDouble();
}

static double saldoComBloqueio(db::Banco &banco, const QString &codigoDaCesta)
{
    db::Comando c(banco,
                  QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = :CodigoDaCesta")
                      + banco.dialeto().paraAtualizar(),
                  QStringLiteral("Produto"));
    c.bind(QStringLiteral("CodigoDaCesta"), codigoDaCesta);
    if (!c.primeira())
        throw db::ErroBanco(QStringLiteral("Cesta não cadastrada: ") + codigoDaCesta);
    return c.valor(0).isNull() ? 0.0 : c.valor(0).toDouble();
}

double LancarMovimentoEstoque(db::Banco &banco, const QString &login, const MovimentoEstoque &m)
{
    exigirTransacao(banco);
    if (m.codigoDaCesta.trimmed().isEmpty())
        throw db::ErroBanco(QStringLiteral("Código da cesta não informado"));
    // NaN would pass every comparison and reach the balance as NULL.
    if (!std::isfinite(m.quantidade))
        throw db::ErroBanco(QStringLiteral("Quantidade inválida: ") + QString::number(m.quantidade));

    // The number first: its row is the stock lock, held until the caller commits.
    const QString controle = ProximoNumero(banco, series::ProdutoItem);
    // Read only after the number is taken; a balance read earlier could already be outdated by
    // another workstation's movement.
    const double anterior = saldoComBloqueio(banco, m.codigoDaCesta);
    const double quantidade = arredondarQuantidade(m.quantidade);
    // With a balance of 10, an exit of 2.5 writes Saida 2.5 and Saldo 7.5. The sign comes from
    // sentido alone, so a negative quantity on an entry lowers the balance.
    const double saldo =
        arredondarQuantidade(m.sentido == Sentido::Entrada ? anterior + quantidade : anterior - quantidade);

    db::Valores linha{{QStringLiteral("Controle"), controle},
                      {QStringLiteral("CodigoDaCesta"), m.codigoDaCesta},
                      {QStringLiteral("Tipo"), m.tipo},
                      {QStringLiteral("Documento"), m.documento},
                      {QStringLiteral("Descricao"), m.descricao},
                      {m.sentido == Sentido::Entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida"), quantidade},
                      {QStringLiteral("Saldo"), saldo},
                      {QStringLiteral("Login"), login}};
    if (!m.empresa.isEmpty())
        linha.append({QStringLiteral("Empresa"), m.empresa});
    if (!m.mesReferencia.isEmpty())
        linha.append({QStringLiteral("MesReferencia"), m.mesReferencia});
    db::inserir(banco, QStringLiteral("ProdutoItem"), linha);

    const int alteradas = db::atualizar(banco, QStringLiteral("Produto"), {{QStringLiteral("Saldo"), saldo}},
                                        QStringLiteral("CodigoDaCesta = :Cesta"), {{QStringLiteral("Cesta"), m.codigoDaCesta}});
    // Any count but one means the ledger row has no matching balance; throwing lets the caller
    // undo the row just inserted.
    if (alteradas != 1)
        throw db::ErroBanco(QStringLiteral("O saldo da cesta %1 não foi atualizado").arg(m.codigoDaCesta));
    return saldo;
}

void BloquearEstoque(db::Banco &banco)
{
    exigirTransacao(banco);
    // This is the series LancarMovimentoEstoque draws its number from, so the balance checked
    // afterwards is the one the movement will start from.
    BloquearSerie(banco, series::ProdutoItem);
}

// Draws from the same series as the movements, so it waits its turn with them. Produto.Saldo is
// not touched, and the caller gets the row's number back.
QString LancarAberturaDeCesta(db::Banco &banco, const QString &login, const QString &codigoDaCesta, const QDate &hoje)
{
    exigirTransacao(banco);
    const QString controle = ProximoNumero(banco, series::ProdutoItem);
    db::inserir(banco, QStringLiteral("ProdutoItem"),
                {{QStringLiteral("Controle"), controle},
                 {QStringLiteral("CodigoDaCesta"), codigoDaCesta},
                 {QStringLiteral("Descricao"), QStringLiteral("Produto Cadastrado em ") + hoje.toString(QStringLiteral("dd/MM/yyyy"))},
                 {QStringLiteral("Login"), login}});
    return controle;
}

}  // namespace ktrm
