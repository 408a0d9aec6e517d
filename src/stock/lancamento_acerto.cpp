/*
 * Turns an operator's stock correction into one ledger movement and returns the balance after it.
 * The input is refused before any transaction opens where possible. An exit then has its balance
 * read a second time under the stock lock, and the movement is written in that same transaction.
 */
#include "lancamento_acerto.h"

#include "estoque.h"
#include "platform/db/banco.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"

#include <cmath>

namespace ktrm {

double LancarAcertoDeEstoque(db::Banco &banco, const QString &login, const QString &codigoDaCesta, const QString &tipo,
                             double quantidade, const QString &motivo)
{
    if (!TiposDeAcerto.contains(tipo))
        throw Recusa(MensagemTipoInvalido, CampoDoTipoDeAcerto);
    const bool saida = tipo == tipo_estoque::AcertoDeSaida;
    // The quantity refused is typed again where it was typed.
    const QString campo = saida ? CampoDaSaidaDoAcerto : CampoDaEntradaDoAcerto;
    if (!std::isfinite(quantidade))
        throw Recusa(MensagemDeConversao(QString::number(quantidade)), campo);
    // Rounded once, so the checks and the movement written all use the same quantity.
    const double q = arredondarQuantidade(quantidade);
    // The operator sees the balance check first, as before any writing.
    if (saida && q > SaldoDaCesta(banco, codigoDaCesta))
        throw Recusa(MensagemSaldoInsuficiente, campo);
    // Catches negative quantities as well as those that round to zero.
    if (q <= 0)
        throw Recusa(MensagemQuantidadeZero, campo);

    db::Transacao transacao(banco);
    BloquearEstoque(banco);
    // The first check may be stale by now. With a balance of 10 and two exits of 8, both can pass
    // it; the second to get the lock reads 2 and is refused.
    if (saida && q > SaldoDaCesta(banco, codigoDaCesta))
        throw Recusa(MensagemSaldoInsuficiente, campo);

    QString descricao;
    if (tipo == tipo_estoque::AcertoDeEntrada)
        descricao = QStringLiteral("Acerto de Entrada por Motivo de: ");
    else if (saida)
        descricao = QStringLiteral("Acerto de Saida por Motivo de: ");
    else
        descricao = QStringLiteral("Boletim de Ocorrencia: ");
    const double saldo = LancarMovimentoEstoque(
        banco, login,
        {codigoDaCesta, tipo, saida ? QStringLiteral("SAIDA") : QStringLiteral("ENTRADA"), descricao + motivo,
         saida ? Sentido::Saida : Sentido::Entrada, q});
    transacao.confirmar();
    return saldo;
}

}  // namespace ktrm
