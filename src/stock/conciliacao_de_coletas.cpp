/*
 * Asks for a month's blocks in one statement and folds the rows, one per pickup, into a block per
 * basket and company. The ORDER BY keeps the rows of a block together, which the comparison with
 * the last block needs.
 */
#include "conciliacao_de_coletas.h"

#include "stock/estoque.h"

namespace ktrm {

// The record count and the forecast are subqueries on the block, so joining several pickups does
// not multiply them. Active employees with NULL, 1 and 3 in QuantidadeDeFichas forecast 1 + 1 + 3
// = 5. The month is bound under three names, one for each place the statement uses it.
ConsultaDeRelatorio ConsultaDaConciliacao(const QString &mes)
{
    // The blocks come from the month's periods, DISTINCT so a company with
    // two periods is one block; its pickups join by month and type.
    return {QStringLiteral(
                "SELECT B.CodigoDaCesta, B.Descricao, B.Empresa, B.Fantasia, B.RazaoSocial, "
                "(SELECT COUNT(*) FROM Movimento M WHERE M.MesReferencia = :MesDaFicha AND M.Empresa = B.Empresa), "
                "(SELECT COALESCE(SUM(CASE WHEN COALESCE(U.QuantidadeDeFichas, 0) > 1 THEN U.QuantidadeDeFichas "
                "ELSE 1 END), 0) FROM Usuario U WHERE U.Empresa = B.Empresa AND U.Ativo = 'SIM'), "
                "I.Controle, I.Movimento, I.Documento, I.Entrada, I.Faturado "
                "FROM (SELECT DISTINCT E.CodigoDaCesta, P.Descricao, E.Empresa, E.Fantasia, E.RazaoSocial "
                "FROM EmpresaPeriodo EP JOIN Empresa E ON E.Empresa = EP.Empresa "
                "JOIN Produto P ON P.CodigoDaCesta = E.CodigoDaCesta WHERE EP.MesDeReferencia = :MesDoPeriodo) B "
                "LEFT JOIN ProdutoItem I ON I.MesReferencia = :MesDaColeta AND I.Tipo = :Tipo "
                "AND I.Empresa = B.Empresa AND I.CodigoDaCesta = B.CodigoDaCesta "
                "ORDER BY COALESCE(B.Descricao, ''), B.CodigoDaCesta, COALESCE(B.RazaoSocial, ''), B.Empresa, "
                "I.Movimento, I.Controle"),
            {{QStringLiteral("MesDaFicha"), mes},
             {QStringLiteral("MesDoPeriodo"), mes},
             {QStringLiteral("MesDaColeta"), mes},
             {QStringLiteral("Tipo"), tipo_estoque::EntradaDeColeta}}};
}

QList<BlocoDaConciliacao> CarregarConciliacao(db::Banco &banco, const QString &mes)
{
    const ConsultaDeRelatorio consulta = ConsultaDaConciliacao(mes);
    db::Comando c(banco, consulta.sql);
    vincular(c, consulta).executar();
    QList<BlocoDaConciliacao> blocos;
    while (c.proxima()) {
        const QString cesta = c.texto(0);
        const QString empresa = c.texto(2);
        // The counts repeat on each row of a block and are taken from its first one.
        if (blocos.isEmpty() || blocos.last().cesta != cesta || blocos.last().empresa != empresa)
            blocos.append({cesta, c.texto(1), empresa, c.texto(3), c.texto(4), c.valor(5).toInt(), c.valor(6).toInt(), {}});
        // A company without pickups comes as one row with NULL here; its block stays, with coletas
        // empty, so its records and forecast still show.
        if (!c.valor(7).isNull())
            blocos.last().coletas.append(
                {c.texto(7), db::comoDataHora(c.valor(8)), c.texto(9), c.valor(10).toDouble(), c.texto(11)});
    }
    return blocos;
}

}  // namespace ktrm
