/*
 * Defines the columns of the returned baskets and runs the query that fills a model with them, the
 * two being tied together by position.
 */
#include "retornos_da_relacao.h"

#include "platform/db/banco.h"

namespace ktrm {

QList<db::ColunaDoModelo> colunasDosRetornos()
{
    using C = db::ColunaDoModelo;
    // The order is that of the SELECT in CarregarRetornosDaRelacao, eleven entries for eleven
    // expressions. Names cannot do the matching, since both descriptions are called Descricao in
    // their tables; a column added or moved here must be added or moved there too.
    return {{QStringLiteral("SerieRelacaoDeEntrega"), QStringLiteral("Série")},
            {QStringLiteral("Controle"), QStringLiteral("Ficha/Controle")},
            {QStringLiteral("DataDoEstorno"), QStringLiteral("Estornado em:"), C::DataHora},
            {QStringLiteral("Situacao"), QStringLiteral("Situação")},
            {QStringLiteral("CodigoDaCesta"), QStringLiteral("Cesta")},
            {QStringLiteral("DescricaoCesta"), QStringLiteral("Descrição Cesta")},
            {QStringLiteral("TipoDeOcorrencia"), QStringLiteral("Ocor.")},
            {QStringLiteral("DescricaoOcorrencia"), QStringLiteral("Descricao Ocorrencia")},
            {QStringLiteral("Login_Ocorrencia"), QStringLiteral("Login Ocorrencia")},
            {QStringLiteral("Login_Estorno"), QStringLiteral("Login Estorno")},
            {QStringLiteral("RelacaoDeEntrega")}};
}

// The left joins keep a return whose basket or occurrence code has no match, with its description
// null; an inner join would drop the row from the summary.
void CarregarRetornosDaRelacao(db::Banco &banco, const QString &numero, db::ModeloDeLinhas &modelo)
{
    // The series named, so the list index serves a number of either.
    db::Comando c(banco, QStringLiteral(
        "SELECT T.SerieRelacaoDeEntrega, T.Controle, T.DataDoEstorno, T.Situacao, T.CodigoDaCesta, "
        "P.Descricao, T.TipoDeOcorrencia, O.Descricao, T.Login_Ocorrencia, T.Login_Estorno, T.RelacaoDeEntrega "
        "FROM Retorno T LEFT JOIN Produto P ON P.CodigoDaCesta = T.CodigoDaCesta "
        "LEFT JOIN Ocorrencia O ON O.Ocorrencia = T.TipoDeOcorrencia "
        "WHERE T.SerieRelacaoDeEntrega IN ('ENT', 'PRE') AND T.RelacaoDeEntrega = :Numero ORDER BY T.Controle, T.SerieRelacaoDeEntrega"));
    c.bind(QStringLiteral("Numero"), numero);
    modelo.carregar(c);
}

}  // namespace ktrm
