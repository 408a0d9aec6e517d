#include "baixa_na_impressao.h"

#include "platform/db/banco.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "stock/estoque.h"

#include <QList>

namespace ktrm {

namespace {

// The records the list holds: its link row and the record naming it back.
const QString fichasDaRelacao = QStringLiteral(
    " FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle "
    "AND M.SerieRelacaoEntrega = L.SerieRelacaoEntrega AND M.RelacaoEntrega = L.NumeroRelacaoEntrega ");
const QString daRelacao = QStringLiteral(" WHERE L.SerieRelacaoEntrega = :Serie AND L.NumeroRelacaoEntrega = :Numero");

// A basket type without a Produto row, or with an empty balance, has none.
double saldoOuZero(db::Banco &banco, const QString &cesta)
{
    db::Comando c(banco, QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = :Cesta"));
    c.bind(QStringLiteral("Cesta"), cesta);
    return c.primeira() ? c.valor(0).toDouble() : 0.0;
}

}  // namespace

TextosDaImpressao TextosDaImpressaoDaSerie(const QString &serie)
{
    if (serie == QStringLiteral("PRE"))
        return {evento::PreRelacaoImpressa, QStringLiteral("Saida na Impressao da Pre RE NR ")};
    return {evento::RelacaoImpressa, QStringLiteral("Saida na Impressao da RE NR ")};
}

QList<CestasDaRelacao> ContarCestasDaRelacao(db::Banco &banco, const QString &serie, const QString &numero)
{
    db::Comando c(banco, QStringLiteral("SELECT P.CodigoDaCesta, COUNT(*)") + fichasDaRelacao
                             + QStringLiteral("JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo") + daRelacao
                             + QStringLiteral(" GROUP BY P.CodigoDaCesta ORDER BY P.CodigoDaCesta"));
    c.bind(QStringLiteral("Serie"), serie).bind(QStringLiteral("Numero"), numero).executar();
    QList<CestasDaRelacao> cestas;
    while (c.proxima())
        cestas.append({c.texto(0), c.valor(1).toInt()});
    return cestas;
}

BaixaNaImpressao BaixarEstoqueNaImpressao(db::Banco &banco, const QString &login, const QString &serie,
                                          const QString &numero, const TextosDaImpressao &textos)
{
    db::Transacao transacao(banco);
    // Two workstations may both have read "NAO": only the one whose update
    // changes the row goes on, and the row stays locked until the end.
    db::Comando marca(banco, QStringLiteral("UPDATE RelacaoDeEntrega SET Impresso = 'SIM' "
                                            "WHERE SerieRelacaoEntrega = :Serie AND RelacaoEntrega = :Numero "
                                            "AND Impresso = 'NAO'"));
    marca.bind(QStringLiteral("Serie"), serie).bind(QStringLiteral("Numero"), numero).executar();
    if (marca.linhasAfetadas() == 0)
        return BaixaNaImpressao::JaImpressa;

    const QString hora = banco.horaServidor();
    QStringList fichas;
    {
        db::Comando c(banco, QStringLiteral("SELECT M.Controle") + fichasDaRelacao + daRelacao
                                     + QStringLiteral(" ORDER BY M.Controle"));
        c.bind(QStringLiteral("Serie"), serie).bind(QStringLiteral("Numero"), numero).executar();
        while (c.proxima())
            fichas << c.texto(0);
    }
    for (const QString &ficha : fichas)
        RegistrarOcorrenciaFicha(banco, ficha, textos.evento + numero, login, hora);

    // Balances are read only under the stock lock, so no other exit slips
    // between the check and the movement.
    BloquearEstoque(banco);
    const QList<CestasDaRelacao> cestas = ContarCestasDaRelacao(banco, serie, numero);
    for (const CestasDaRelacao &cesta : cestas)
        if (cesta.total > saldoOuZero(banco, cesta.codigoDaCesta) + 1e-9)
            throw Recusa(MensagemSaldoInsuficiente(cesta.codigoDaCesta));
    for (const CestasDaRelacao &cesta : cestas) {
        MovimentoEstoque saida;
        saida.codigoDaCesta = cesta.codigoDaCesta;
        saida.tipo = tipo_estoque::SaidaNaRelacao;
        saida.documento = QStringLiteral("RE ") + numero;
        saida.descricao = textos.descricao + numero;
        saida.sentido = Sentido::Saida;
        saida.quantidade = cesta.total;
        LancarMovimentoEstoque(banco, login, saida);
    }
    transacao.confirmar();
    return BaixaNaImpressao::Baixada;
}

}  // namespace ktrm
