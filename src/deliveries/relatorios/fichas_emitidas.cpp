/*
 * Builds the SQL for the records issued by delivery period, runs it and copies the rows into plain
 * structs. The month list and the single-period list go in two steps: a Consulta function returns
 * the statement with its named values, and the Carregar function after it binds those and runs it
 * through executarLeituraDoRelatorio. A company's periods are read in one function. Rows are taken
 * by column position, so a SELECT list and the append that reads it must change together.
 */
#include "fichas_emitidas.h"

#include "platform/db/banco.h"

#include <algorithm>

namespace ktrm {

// The counts are grouped apart and joined by period code, so a period without records still gives
// a row, its missing counts turned to 0. Joining Usuario inside the group leaves out records whose
// employee is missing. Five records, three of them carrying `mes`, come back as 5 and 3.
ConsultaDeRelatorio ConsultaDePeriodosDoMes(const QString &mes, const std::optional<QString> &empresa)
{
    // The counts come from the month's periods only: the derived table reads
    // their records by period code, never the rest of the history.
    const QString daEmpresa = empresa ? QStringLiteral(" AND Q.Empresa = :Empresa2") : QString();
    ConsultaDeRelatorio c;
    c.sql = QStringLiteral(
                "SELECT P.CodigoDoPeriodo, P.Empresa, E.RazaoSocial, P.NomeDaCesta, P.CodigoDaCesta, P.MesDeReferencia, "
                "P.DataEntregaInicial, P.DataEntregaFinal, P.PeriodoAtivo, COALESCE(N.Fichas, 0), COALESCE(N.DoMes, 0) "
                "FROM EmpresaPeriodo P LEFT JOIN Empresa E ON E.Empresa = P.Empresa "
                "LEFT JOIN (SELECT M.CodigoDoPeriodo, COUNT(*) AS Fichas, "
                "SUM(CASE WHEN M.MesReferencia = :MesDaFicha THEN 1 ELSE 0 END) AS DoMes "
                "FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                "WHERE M.CodigoDoPeriodo IN (SELECT Q.CodigoDoPeriodo FROM EmpresaPeriodo Q "
                "WHERE Q.MesDeReferencia = :MesDoPeriodo")
            + daEmpresa
            + QStringLiteral(") GROUP BY M.CodigoDoPeriodo) N ON N.CodigoDoPeriodo = P.CodigoDoPeriodo "
                             "WHERE P.MesDeReferencia = :Mes")
            + (empresa ? QStringLiteral(" AND P.Empresa = :Empresa") : QString())
            + QStringLiteral(" ORDER BY COALESCE(E.RazaoSocial, ''), P.Empresa, P.CodigoDoPeriodo");
    // The month goes in under three names, one for each place that uses it, since drivers differ
    // in how they bind a repeated name.
    c.parametros = {{QStringLiteral("MesDaFicha"), mes}, {QStringLiteral("MesDoPeriodo"), mes}, {QStringLiteral("Mes"), mes}};
    // Added under the same test that put :Empresa2 and :Empresa in the text, so placeholders and
    // values agree.
    if (empresa)
        c.parametros += {{QStringLiteral("Empresa2"), *empresa}, {QStringLiteral("Empresa"), *empresa}};
    return c;
}

QList<PeriodoEmitido> CarregarPeriodosDoMes(db::Banco &banco, const QString &mes, const std::optional<QString> &empresa)
{
    const ConsultaDeRelatorio consulta = ConsultaDePeriodosDoMes(mes, empresa);
    db::Comando c(banco, consulta.sql);
    // A month's counts, read as the other month reports read (on PostgreSQL
    // without parallel workers, whose start and gathering cost several times
    // the count itself).
    executarLeituraDoRelatorio(banco, vincular(c, consulta));
    QList<PeriodoEmitido> periodos;
    while (c.proxima())
        periodos.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5),
                         db::comoDataHora(c.valor(6)), db::comoDataHora(c.valor(7)), c.texto(8), c.valor(9).toInt(),
                         c.valor(10).toInt()});
    return periodos;
}

// The LEFT JOIN keeps a period whose company row is missing. Both counts stay at their default 0,
// which says nothing about the period's records.
QList<PeriodoEmitido> CarregarPeriodosDaEmpresa(db::Banco &banco, const QString &empresa)
{
    db::Comando c(banco, QStringLiteral(
                             "SELECT P.CodigoDoPeriodo, P.Empresa, E.RazaoSocial, P.NomeDaCesta, P.CodigoDaCesta, "
                             "P.MesDeReferencia, P.DataEntregaInicial, P.DataEntregaFinal, P.PeriodoAtivo "
                             "FROM EmpresaPeriodo P LEFT JOIN Empresa E ON E.Empresa = P.Empresa "
                             "WHERE P.Empresa = :Empresa ORDER BY P.CodigoDoPeriodo DESC"));
    c.bind(QStringLiteral("Empresa"), empresa).executar();
    QList<PeriodoEmitido> periodos;
    while (c.proxima())
        periodos.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5),
                         db::comoDataHora(c.valor(6)), db::comoDataHora(c.valor(7)), c.texto(8)});
    return periodos;
}

ConsultaDeRelatorio ConsultaDeFichasDoPeriodo(const QString &codigoDoPeriodo, OrdemDasFichas ordem)
{
    QString ordenar;
    // The key ends in a comma because M.Controle follows it in the text; Controle adds no key and
    // sorts by that column alone.
    switch (ordem) {
    case OrdemDasFichas::Nome:
        ordenar = QStringLiteral("COALESCE(U.Nome, ''), ");
        break;
    case OrdemDasFichas::Registro:
        ordenar = QStringLiteral("COALESCE(U.Registro, ''), ");
        break;
    case OrdemDasFichas::Controle:
        break;
    }
    return {QStringLiteral("SELECT M.Controle, M.Usuario, M.Ordem, M.Entrega, M.OcorrenciaPendente, U.Registro, U.Nome "
                           "FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                           "WHERE M.CodigoDoPeriodo = :CodigoDoPeriodo ORDER BY ")
                + ordenar + QStringLiteral("M.Controle"),
            {{QStringLiteral("CodigoDoPeriodo"), codigoDoPeriodo}}};
}

QList<FichaEmitida> CarregarFichasDoPeriodo(db::Banco &banco, const QString &codigoDoPeriodo, OrdemDasFichas ordem)
{
    const ConsultaDeRelatorio consulta = ConsultaDeFichasDoPeriodo(codigoDoPeriodo, ordem);
    db::Comando c(banco, consulta.sql);
    executarLeituraDoRelatorio(banco, vincular(c, consulta));
    QList<FichaEmitida> fichas;
    while (c.proxima())
        fichas.append({c.texto(0), c.texto(1), c.texto(2), db::comoDataHora(c.valor(3)), c.texto(4), c.texto(5),
                       c.texto(6)});
    return fichas;
}

std::pair<QString, QString> PrimeiraEUltimaFicha(const QList<FichaEmitida> &fichas)
{
    // On an empty list minmax_element gives the end iterator, which can't be read; two null
    // strings go back instead.
    if (fichas.isEmpty())
        return {};
    // Record numbers compare as text: "0099" comes before "0100", but "99" after "100", so this is
    // the numeric range only where the numbers have one length.
    const auto [menor, maior] = std::minmax_element(
        fichas.cbegin(), fichas.cend(), [](const FichaEmitida &a, const FichaEmitida &b) { return a.controle < b.controle; });
    return {menor->controle, maior->controle};
}

}  // namespace ktrm
