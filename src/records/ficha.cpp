/*
 * Loads one Movimento record by its Controle, together with the basket, user and company names
 * that belong to it, in a single query. The result is empty when no row has that key, so callers
 * must test it before use.
 */
#include "ficha.h"

#include "platform/db/banco.h"

namespace ktrm {

std::optional<Ficha> LerFicha(db::Banco &banco, const QString &controle)
{
    // LEFT JOIN keeps the record even when its period, user or company has no matching row; the
    // joined columns are then null.
    db::Comando c(banco, QStringLiteral(
                             "SELECT M.Controle, M.Cadastro, M.Empresa, M.Usuario, M.MesReferencia, M.Ordem, M.Entrega, "
                             "M.SerieRomaneio, M.Romaneio, M.SerieRelacaoEntrega, M.RelacaoEntrega, M.OcorrenciaPendente, "
                             "M.Login, M.DataEntregaInicial, M.DataEntregaFinal, M.CodigoDoPeriodo, M.Impresso, "
                             "M.QuantidadeDeImpressao, P.NomeDaCesta, U.Nome, E.RazaoSocial "
                             "FROM Movimento M "
                             "LEFT JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo "
                             "LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
                             "LEFT JOIN Empresa E ON E.Empresa = M.Empresa "
                             "WHERE M.Controle = :c"));
    c.bind(QStringLiteral("c"), controle);
    if (!c.primeira())
        return std::nullopt;
    Ficha f;
    // Values are read by position, from 0 (M.Controle) to 20 (E.RazaoSocial). A column added or
    // moved in the SELECT shifts the indexes after it, so both lists must change together.
    f.controle = c.texto(0);
    f.cadastro = db::comoDataHora(c.valor(1));
    f.empresa = c.texto(2);
    f.usuario = c.texto(3);
    f.mesReferencia = c.texto(4);
    f.ordem = c.texto(5);
    f.entrega = db::comoDataHora(c.valor(6));
    f.serieRomaneio = c.texto(7);
    f.romaneio = c.texto(8);
    f.serieRelacaoEntrega = c.texto(9);
    f.relacaoEntrega = c.texto(10);
    f.ocorrenciaPendente = c.texto(11);
    f.login = c.texto(12);
    f.entregaInicial = db::comoDataHora(c.valor(13));
    f.entregaFinal = db::comoDataHora(c.valor(14));
    f.codigoDoPeriodo = c.texto(15);
    f.impresso = c.texto(16);
    f.quantidadeDeImpressao = c.valor(17).toInt();
    f.nomeDaCesta = c.texto(18);
    f.nome = c.texto(19);
    f.razaoSocial = c.texto(20);
    return f;
}

}  // namespace ktrm
