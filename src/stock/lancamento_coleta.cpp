/*
 * Checks a pickup as typed and books it as one stock entry for its company and month. The checks
 * run in a fixed order, so the first one that fails decides the message and the field named. The
 * document number is built before the transaction opens, so a bad number is refused with nothing
 * begun.
 */
#include "lancamento_coleta.h"

#include "estoque.h"
#include "platform/db/banco.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"

#include <QRegularExpression>

#include <cmath>

namespace ktrm {

QString DocumentoDaColeta(const QString &numero)
{
    // Zero digits match too, so an empty number is accepted, while "1234567" or "12a" is refused.
    static const QRegularExpression digitos(QStringLiteral("^\\d{0,6}$"));
    const QString n = numero.trimmed();
    if (!digitos.match(n).hasMatch())
        throw Recusa(MensagemColetaNaoIncluida + QLatin1Char('\r') + QStringLiteral("'%1' não é um número de coleta válido").arg(numero),
                     QStringLiteral("DBEdit_Documento"));
    // For example "123" becomes "EC 000123".
    return QStringLiteral("EC ") + IncrementaComZeros(n, 0, 6);
}

double LancarColeta(db::Banco &banco, const QString &login, const Coleta &coleta)
{
    // NaN has to be caught here, because NaN <= 0 is false and the next check would let it
    // through.
    if (!std::isfinite(coleta.entrada))
        throw Recusa(MensagemDeConversao(QString::number(coleta.entrada)), QStringLiteral("DBEdit_Entrada"));
    // Tested after rounding, so a positive quantity that rounds to zero is refused too.
    if (arredondarQuantidade(coleta.entrada) <= 0)
        throw Recusa(MensagemEntradaNaoPermitida, QStringLiteral("DBEdit_Entrada"));
    if (coleta.empresa.trimmed().isEmpty())
        throw Recusa(MensagemEscolhaAEmpresa, QStringLiteral("DBLookupComboBox_Empresa"));
    if (coleta.codigoDaCesta.trimmed().isEmpty())
        throw Recusa(MensagemColetaNaoIncluida + QLatin1Char('\r') + QStringLiteral("Cesta não escolhida"),
                     QStringLiteral("Edit_Produto"));
    const QString documento = DocumentoDaColeta(coleta.numero);

    db::Transacao transacao(banco);
    const double saldo = LancarMovimentoEstoque(banco, login,
                                                {coleta.codigoDaCesta, tipo_estoque::EntradaDeColeta, documento,
                                                 QStringLiteral("Entrada de Coleta da ") + documento, Sentido::Entrada,
                                                 coleta.entrada, coleta.empresa, coleta.mesReferencia});
    transacao.confirmar();
    return saldo;
}

}  // namespace ktrm
