/*
 * Turns typed text into a 12-digit record number, or throws Recusa.
 */
#include "conferir_numero_da_ficha.h"

#include "shell/funcoes.h"
#include "shell/recusa.h"

namespace ktrm {

QString ConferirNumeroDaFicha(const QString &texto, const QString &mensagemDeErro)
{
    const QString t = texto.trimmed();
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw Recusa(ErroDeConversao(t).texto());
    if (t.isEmpty() || t.size() > 12)
        throw Recusa(mensagemDeErro);
    // "123" becomes "000000000123"; the check digit is then taken over "00000000012" and compared
    // with "3".
    const QString numero = t.rightJustified(12, QLatin1Char('0'));
    if (numero.right(1) != DigitoControle(numero.left(11)))
        throw Recusa(mensagemDeErro);
    return numero;
}

}  // namespace ktrm
