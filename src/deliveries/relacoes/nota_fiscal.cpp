/*
 * Formats an invoice number, stores it on a record's link row and reads a list's link rows back
 * for display. GravarNotaFiscal sends its text through FormatarNotaFiscal first, so a refused text
 * stops before any SQL runs. The functions share only the link row, which takes series, number and
 * Controle together to identify.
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
    bool digitos = limpo.size() <= 8;
    // QChar::isDigit also accepts decimal digits of other scripts, so the bound of 128 keeps just
    // 0 to 9. A sign, a comma or an inner space refuses the text as well.
    for (QChar c : limpo)
        digitos = digitos && c.isDigit() && c.unicode() < 128;
    if (!digitos)
        throw Recusa(MensagemNotaFiscalNaoNumerica);
    try {
        // Increment 0, width 8: "123" is stored as "00000123".
        return IncrementaComZeros(limpo, 0, 8);
    } catch (const ErroDeConversao &) {
        throw Recusa(MensagemNotaFiscalNaoNumerica);
    }
}

QString GravarNotaFiscal(db::Banco &banco, const QString &serie, const QString &numero, const QString &controle,
                         const QString &texto)
{
    const QString nota = FormatarNotaFiscal(texto);
    // An empty text is written like any other, which is how a number already on the link row is
    // removed.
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

QList<FichaComNotaFiscal> FichasComNotaFiscal(db::Banco &banco, const Relacao &relacao, bool porNome)
{
    // The inner joins drop a link row whose record or employee row is missing. Only one of two
    // fixed texts enters through %1, while series and number are bound; Controle settles the order
    // of equal names.
    db::Comando c(banco, QStringLiteral("SELECT L.Controle, L.FichaEstorno, U.Usuario, U.Nome, L.NotaFiscal, M.Entrega, "
                                        "M.TipoDeBaixa FROM RelacaoDeEntregaMovimento L "
                                        "JOIN Movimento M ON M.Controle = L.Controle "
                                        "JOIN Usuario U ON U.Usuario = M.Usuario "
                                        "WHERE L.SerieRelacaoEntrega = :s AND L.NumeroRelacaoEntrega = :n ORDER BY %1")
                             .arg(porNome ? QStringLiteral("U.Nome, L.Controle") : QStringLiteral("L.Controle")));
    c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();
    QList<FichaComNotaFiscal> fichas;
    while (c.proxima())
        fichas.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), db::comoDataHora(c.valor(5)),
                       c.texto(6)});
    return fichas;
}

}  // namespace ktrm
