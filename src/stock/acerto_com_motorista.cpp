/*
 * Builds one SELECT and folds its flat result, a row per delivery list and returned basket, into
 * one entry per list with its baskets inside. The folding compares each row with the last entry
 * alone, so it relies on the ORDER BY ending in series, number and Controle to keep a list's rows
 * adjacent. The plate lookup stands apart and reads nothing but Veiculo.
 */
#include "acerto_com_motorista.h"

namespace ktrm {

ConsultaDeRelatorio ConsultaDoAcertoComMotorista(const QDate &inicio, const QDate &fim, const std::optional<QString> &placa)
{
    // The range's write-offs name the lists (by series and number, each
    // once); then their vehicle and their returned baskets.
    ConsultaDeRelatorio c;
    // EXISTS keeps a list that has some row in Retorno, even one whose occurrence, basket type or
    // period is not registered; the LEFT JOIN then yields that list once with a NULL Controle.
    // Veiculo is an inner join, so a list whose plate is not registered drops out.
    c.sql = QStringLiteral(
                "SELECT L.SerieRelacaoEntrega, L.RelacaoEntrega, L.Placa, V.MotNome, V.MotCpf, L.Entrega, "
                "T.Controle, T.NomeDaCesta "
                "FROM (SELECT R.SerieRelacaoEntrega, R.RelacaoEntrega, R.Placa, MAX(M.Entrega) AS Entrega "
                "FROM Movimento M JOIN RelacaoDeEntrega R ON R.SerieRelacaoEntrega = M.SerieRelacaoEntrega "
                "AND R.RelacaoEntrega = M.RelacaoEntrega "
                "WHERE M.Entrega >= :Inicio AND M.Entrega < :FimSeguinte")
            + (placa ? QStringLiteral(" AND R.Placa = :Placa") : QString())
            + QStringLiteral(
                " AND EXISTS (SELECT 1 FROM Retorno X WHERE X.SerieRelacaoDeEntrega = R.SerieRelacaoEntrega "
                "AND X.RelacaoDeEntrega = R.RelacaoEntrega) "
                "GROUP BY R.SerieRelacaoEntrega, R.RelacaoEntrega, R.Placa) L "
                "JOIN Veiculo V ON V.Placa = L.Placa "
                "LEFT JOIN (SELECT D.SerieRelacaoDeEntrega, D.RelacaoDeEntrega, D.Controle, EP.NomeDaCesta "
                "FROM Retorno D JOIN Ocorrencia O ON O.Ocorrencia = D.TipoDeOcorrencia "
                "JOIN Produto P ON P.CodigoDaCesta = D.CodigoDaCesta "
                "JOIN EmpresaPeriodo EP ON EP.CodigoDoPeriodo = D.CodigoDoPeriodo) T "
                "ON T.SerieRelacaoDeEntrega = L.SerieRelacaoEntrega AND T.RelacaoDeEntrega = L.RelacaoEntrega "
                "ORDER BY COALESCE(V.MotNome, ''), COALESCE(V.MotCpf, ''), L.Placa, L.SerieRelacaoEntrega, "
                "L.RelacaoEntrega, T.Controle");
    // The end is exclusive and one day ahead, so the whole last day counts: 01/03 to 31/03 binds
    // 01/04 00:00, and a write-off at 31/03 18:30 is in.
    c.parametros = {{QStringLiteral("Inicio"), QDateTime(inicio, QTime(0, 0))},
                    {QStringLiteral("FimSeguinte"), QDateTime(fim.addDays(1), QTime(0, 0))}};
    // Bound under the same condition that put :Placa in the text; the two must change together.
    if (placa)
        c.parametros += {QStringLiteral("Placa"), *placa};
    return c;
}

QList<RelacaoComRetorno> CarregarAcertoComMotorista(db::Banco &banco, const QDate &inicio, const QDate &fim,
                                                   const std::optional<QString> &placa)
{
    const ConsultaDeRelatorio consulta = ConsultaDoAcertoComMotorista(inicio, fim, placa);
    db::Comando c(banco, consulta.sql);
    vincular(c, consulta).executar();
    QList<RelacaoComRetorno> relacoes;
    while (c.proxima()) {
        const QString serie = c.texto(0);
        const QString relacao = c.texto(1);
        if (relacoes.isEmpty() || relacoes.last().serie != serie || relacoes.last().relacao != relacao)
            relacoes.append({serie, relacao, c.texto(2), c.texto(3), c.texto(4), db::comoDataHora(c.valor(5)), {}});
        // NULL marks a list without a registered basket: it stays, with cestas empty.
        if (!c.valor(6).isNull())
            relacoes.last().cestas.append({c.texto(6), c.texto(7)});
    }
    return relacoes;
}

bool VeiculoCadastrado(db::Banco &banco, const QString &placa)
{
    db::Comando c(banco, QStringLiteral("SELECT Placa FROM Veiculo WHERE Placa = :Placa"));
    return c.bind(QStringLiteral("Placa"), placa).primeira();
}

}  // namespace ktrm
