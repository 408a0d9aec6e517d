#include "fichas_por_situacao.h"

#include "platform/db/banco.h"
#include "platform/db/textos.h"

namespace ktrm {

namespace {

QString condicaoDaSituacao(SituacaoDaFicha situacao)
{
    // Awaiting and shipped start from the undelivered records; pending from
    // the retained ones, so neither reads the delivered history.
    switch (situacao) {
    case SituacaoDaFicha::AguardandoEmbarque:
    case SituacaoDaFicha::Previsao:
        return QStringLiteral("M.Entrega IS NULL AND COALESCE(TRIM(M.RelacaoEntrega), '') = '' "
                              "AND COALESCE(TRIM(M.OcorrenciaPendente), '') = ''");
    case SituacaoDaFicha::Embarcada:
        return QStringLiteral("M.Entrega IS NULL AND TRIM(M.RelacaoEntrega) <> '' "
                              "AND COALESCE(TRIM(M.OcorrenciaPendente), '') = ''");
    case SituacaoDaFicha::ComOcorrencia:
        return QStringLiteral("M.OcorrenciaPendente > '' AND TRIM(M.OcorrenciaPendente) <> ''");
    case SituacaoDaFicha::Atrasada:
    case SituacaoDaFicha::AtrasadaPorPagina:
        return condicaoDaSituacao(SituacaoDaFicha::AguardandoEmbarque) + QStringLiteral(" AND M.DataEntregaFinal < :Hoje");
    }
    return {};
}

}  // namespace

ConsultaDeRelatorio ConsultaDeFichasPorSituacao(const SelecaoDeFichas &selecao)
{
    const bool comOcorrencia = selecao.situacao == SituacaoDaFicha::ComOcorrencia;
    QString sql = QStringLiteral(
        "SELECT M.Controle, M.Empresa, E.RazaoSocial, E.Fantasia, M.Usuario, U.Nome, U.Pagina, M.MesReferencia, M.Ordem, "
        "M.CodigoDoPeriodo, M.DataEntregaInicial, M.DataEntregaFinal, M.Romaneio, M.RelacaoEntrega, ");
    sql += comOcorrencia ? QStringLiteral("O.Ocorrencia") : QStringLiteral("''");
    sql += QStringLiteral(" FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                          "JOIN Empresa E ON E.Empresa = M.Empresa");
    if (comOcorrencia)
        // Of several retaining occurrences of a record, the latest one's type.
        sql += QStringLiteral(
            " LEFT JOIN (SELECT R.Controle, MAX(R.Codigo) AS Codigo FROM MovimentoOcorrencia R "
            "WHERE R.Situacao = 'Ficha Retida' AND R.Controle IN (SELECT P.Controle FROM Movimento P "
            "WHERE P.OcorrenciaPendente > '') GROUP BY R.Controle) UR ON UR.Controle = M.Controle "
            "LEFT JOIN MovimentoOcorrencia O ON O.Codigo = UR.Codigo");
    sql += QStringLiteral(" WHERE ") + condicaoDaSituacao(selecao.situacao);
    if (selecao.empresa)
        sql += QStringLiteral(" AND M.Empresa = :Empresa");
    if (selecao.inicio && selecao.fim)
        sql += QStringLiteral(" AND M.DataEntregaInicial >= :Inicio AND M.DataEntregaFinal < :FimSeguinte");
    if (selecao.pagina)
        sql += QStringLiteral(" AND ") + db::condicaoComecaCom(QStringLiteral("U.Pagina"), QStringLiteral("Pagina"));
    // Company code after the name keeps two companies of one name apart;
    // COALESCE puts a missing name first on both engines, and a page that
    // is NULL, empty or blank is one group, first.
    if (selecao.situacao == SituacaoDaFicha::AtrasadaPorPagina)
        sql += QStringLiteral(" ORDER BY SUBSTR(COALESCE(RTRIM(U.Pagina), ''), 1, 3), COALESCE(RTRIM(U.Pagina), ''), "
                              "COALESCE(U.Nome, ''), M.Controle");
    else
        sql += QStringLiteral(" ORDER BY COALESCE(E.RazaoSocial, ''), M.Empresa, COALESCE(U.Nome, ''), M.Controle");

    ConsultaDeRelatorio consulta{sql, {}};
    if (selecao.empresa)
        consulta.parametros.append({QStringLiteral("Empresa"), *selecao.empresa});
    if (selecao.inicio && selecao.fim) {
        consulta.parametros.append({QStringLiteral("Inicio"), QDateTime(*selecao.inicio, QTime(0, 0))});
        consulta.parametros.append({QStringLiteral("FimSeguinte"), QDateTime(selecao.fim->addDays(1), QTime(0, 0))});
    }
    if (selecao.pagina)
        consulta.parametros.append({QStringLiteral("Pagina"), db::padraoQueComecaCom(*selecao.pagina)});
    // "Fichas com Atraso" starts the second day after the last delivery day,
    // the by-page report the first.
    if (selecao.situacao == SituacaoDaFicha::Atrasada)
        consulta.parametros.append({QStringLiteral("Hoje"), QDateTime(selecao.hoje.addDays(-1), QTime(0, 0))});
    if (selecao.situacao == SituacaoDaFicha::AtrasadaPorPagina)
        consulta.parametros.append({QStringLiteral("Hoje"), QDateTime(selecao.hoje, QTime(0, 0))});
    return consulta;
}

LeitorDeFichas::LeitorDeFichas(db::Banco &banco, const SelecaoDeFichas &selecao)
    : linhas_(banco, ConsultaDeFichasPorSituacao(selecao))
{
}

bool LeitorDeFichas::proxima(FichaDoRelatorio &f)
{
    const db::Comando *linha = linhas_.proxima();
    if (!linha)
        return false;
    const db::Comando &c = *linha;
    f.controle = c.texto(0);
    f.empresa = c.texto(1);
    f.razaoSocial = c.texto(2);
    f.fantasia = c.texto(3);
    f.usuario = c.texto(4);
    f.nome = c.texto(5);
    f.pagina = c.texto(6);
    f.mesReferencia = c.texto(7);
    f.ordem = c.texto(8);
    f.codigoDoPeriodo = c.texto(9);
    f.dataEntregaInicial = db::comoDataHora(c.valor(10));
    f.dataEntregaFinal = db::comoDataHora(c.valor(11));
    f.romaneio = c.texto(12);
    f.relacaoEntrega = c.texto(13);
    f.ocorrencia = c.texto(14);
    return true;
}

QList<FichaDoRelatorio> CarregarFichasPorSituacao(db::Banco &banco, const SelecaoDeFichas &selecao)
{
    LeitorDeFichas leitor(banco, selecao);
    QList<FichaDoRelatorio> fichas;
    FichaDoRelatorio f;
    while (leitor.proxima(f))
        fichas.append(f);
    return fichas;
}

}  // namespace ktrm
