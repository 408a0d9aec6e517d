#include "fichas_em_relacoes.h"

namespace ktrm {

ConsultaDeRelatorio ConsultaDeFichasEmRelacoes(const QString &mes, const std::optional<QString> &empresa)
{
    // The month's records name the lists; each list is counted by its
    // series and number, so "ENT" 000012 and "PRE" 000012 stay two.
    ConsultaDeRelatorio c;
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
    if (empresa)
        c.parametros += {QStringLiteral("Empresa"), *empresa};
    return c;
}

QList<RelacaoDaEmpresa> CarregarFichasEmRelacoes(db::Banco &banco, const QString &mes,
                                                const std::optional<QString> &empresa)
{
    const ConsultaDeRelatorio consulta = ConsultaDeFichasEmRelacoes(mes, empresa);
    db::Comando c(banco, consulta.sql);
    vincular(c, consulta).executar();
    QList<RelacaoDaEmpresa> relacoes;
    while (c.proxima())
        relacoes.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5), c.texto(6),
                         db::comoDataHora(c.valor(7)), c.valor(8).toInt()});
    return relacoes;
}

}  // namespace ktrm
