/*
 * Reads the delivery lists that a month's records belong to, one row per company and list, with
 * driver, issue date and record count. One function writes the SQL and its parameters,
 * LeitorDeRelacoes steps through the rows, and CarregarFichasEmRelacoes gathers them in memory.
 * The reader takes columns by position, so the SELECT order and proxima() must change together.
 */
#include "fichas_em_relacoes.h"

namespace ktrm {

ConsultaDeRelatorio ConsultaDeFichasEmRelacoes(const QString &mes, const std::optional<QString> &empresa)
{
    // The month's records name the lists; each list is counted by its
    // series and number, so "ENT" 000012 and "PRE" 000012 stay two.
    ConsultaDeRelatorio c;
    // The month picks the lists but does not limit the count: a list with 3 of the company's
    // records in this month and 2 in another shows 5. Records on no list are left out by the `>
    // ''` test. A list without a head row drops out, while a missing company or vehicle row only
    // leaves its columns null.
    c.sql = QStringLiteral(
                "SELECT L.Empresa, E.RazaoSocial, L.SerieRelacaoEntrega, L.RelacaoEntrega, V.MotCpf, V.MotNome, V.MotFone, "
                "R.Emissao, (SELECT COUNT(*) FROM Movimento C WHERE C.SerieRelacaoEntrega = L.SerieRelacaoEntrega "
                "AND C.RelacaoEntrega = L.RelacaoEntrega AND C.Empresa = L.Empresa) AS Fichas "
                "FROM (SELECT DISTINCT M.Empresa, M.SerieRelacaoEntrega, M.RelacaoEntrega FROM Movimento M "
                "WHERE M.MesReferencia = :MesReferencia AND M.RelacaoEntrega > ''")
            + (empresa ? QStringLiteral(" AND M.Empresa = :Empresa") : QString())
            + QStringLiteral(") L JOIN RelacaoDeEntrega R ON R.SerieRelacaoEntrega = L.SerieRelacaoEntrega "
                             "AND R.RelacaoEntrega = L.RelacaoEntrega "
                             "LEFT JOIN Empresa E ON E.Empresa = L.Empresa LEFT JOIN Veiculo V ON V.Placa = R.Placa "
                             "ORDER BY COALESCE(E.RazaoSocial, ''), L.Empresa, COALESCE(TRIM(V.MotCpf), ''), "
                             "L.RelacaoEntrega, L.SerieRelacaoEntrega");
    c.parametros = {{QStringLiteral("MesReferencia"), mes}};
    // Bound under the same condition that adds the placeholder to the SQL. An empty code still
    // filters; only an absent one means all companies.
    if (empresa)
        c.parametros += {QStringLiteral("Empresa"), *empresa};
    return c;
}

QList<RelacaoDaEmpresa> CarregarFichasEmRelacoes(db::Banco &banco, const QString &mes,
                                                const std::optional<QString> &empresa)
{
    LeitorDeRelacoes leitor(banco, mes, empresa);
    QList<RelacaoDaEmpresa> relacoes;
    RelacaoDaEmpresa r;
    // One `r` is refilled for each row; append stores a copy, so earlier entries keep their
    // values.
    while (leitor.proxima(r))
        relacoes.append(r);
    return relacoes;
}

LeitorDeRelacoes::LeitorDeRelacoes(db::Banco &banco, const QString &mes, const std::optional<QString> &empresa)
    : linhas_(banco, ConsultaDeFichasEmRelacoes(mes, empresa))
{
}

bool LeitorDeRelacoes::proxima(RelacaoDaEmpresa &r)
{
    const db::Comando *linha = linhas_.proxima();
    // At the end `r` is left as it was, still holding the last row read.
    if (!linha)
        return false;
    const db::Comando &c = *linha;
    r.empresa = c.texto(0);
    r.razaoSocial = c.texto(1);
    r.serie = c.texto(2);
    r.relacao = c.texto(3);
    r.motCpf = c.texto(4);
    r.motNome = c.texto(5);
    r.motFone = c.texto(6);
    r.emissao = db::comoDataHora(c.valor(7));
    r.fichas = c.valor(8).toInt();
    return true;
}

}  // namespace ktrm
