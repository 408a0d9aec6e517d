/*
 * Checks and pads an invoice number, then stores it on the row that links a record to a delivery
 * list.
 */
#include "nota_fiscal.h"

#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"

namespace ktrm {

QString FormatarNotaFiscal(const QString &texto)
{
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty())
        return {};
    // The length is checked after trimming and counts leading zeros, so "000000012" is refused.
    // The limit of 128 is needed because isDigit also accepts the digits of other scripts; a sign
    // fails too, so "-12" is refused, while "123" gives "00000123".
    bool digitos = limpo.size() <= 8;
    for (QChar c : limpo)
        digitos = digitos && c.isDigit() && c.unicode() < 128;
    if (!digitos)
        throw Recusa(MensagemNotaFiscalNaoNumerica);
    try {
        return IncrementaComZeros(limpo, 0, 8);
    } catch (const ErroDeConversao &) {
        throw Recusa(MensagemNotaFiscalNaoNumerica);
    }
}

QString GravarNotaFiscal(db::Banco &banco, const QString &serie, const QString &numero, const QString &controle,
                         const QString &texto)
{
    // Formatted before the update, so a bad number is refused with the row untouched. An empty
    // text passes and clears the number.
    const QString nota = FormatarNotaFiscal(texto);
    const int linhas = db::atualizar(banco, QStringLiteral("RelacaoDeEntregaMovimento"),
                                     {{QStringLiteral("NotaFiscal"), nota}},
                                     QStringLiteral("SerieRelacaoEntrega = :Serie AND NumeroRelacaoEntrega = :Numero "
                                                    "AND Controle = :Controle"),
                                     {{QStringLiteral("Serie"), serie},
                                      {QStringLiteral("Numero"), numero},
                                      {QStringLiteral("Controle"), controle}});
    if (linhas == 0)
        throw Recusa(QStringLiteral("Ficha não encontrada na Relação de Entrega"));
    return nota;
}

}  // namespace ktrm
