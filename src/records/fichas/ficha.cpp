/*
 * Reads delivery records through one shared select, either a single record into a Ficha or a list
 * into a grid model. Each query is that select with a WHERE clause, and for some an ORDER BY,
 * added at its end. LerFicha unpacks its row by column position, while the Carregar functions hand
 * a clause and its values to carregar, which fills the caller's model and reports whether it got
 * rows. The select, the indexes in LerFicha and the list in ColunasDaFicha follow the same column
 * order, so a column inserted in one has to be matched in the others.
 */
#include "ficha.h"

#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"

namespace ktrm {

namespace {

// One select for every window that shows records: outer joins, so a record
// is found whatever became of its employee, company or period.
const QString SelecaoDeFichas = QStringLiteral(
    "SELECT M.Controle, M.Cadastro, M.Empresa, M.Usuario, M.MesReferencia, M.Ordem, M.Entrega, "
    "M.SerieRomaneio, M.Romaneio, M.SerieRelacaoEntrega, M.RelacaoEntrega, M.OcorrenciaPendente, "
    "M.Login, M.DataEntregaInicial, M.DataEntregaFinal, M.CodigoDoPeriodo, M.Impresso, "
    "COALESCE(M.QuantidadeDeImpressao, 0), P.NomeDaCesta, U.Nome, E.RazaoSocial, U.Pagina "
    "FROM Movimento M "
    "LEFT JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo "
    "LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
    "LEFT JOIN Empresa E ON E.Empresa = M.Empresa ");

// `condicao` is joined to the select as plain text, so callers pass fixed clauses and send what
// the user typed through `parametros`, whose names match the :names in the clause. The result is
// read from the model after loading: no rows gives false.
bool carregar(db::Banco &banco, const QString &condicao, const QList<QPair<QString, QVariant>> &parametros,
              db::ModeloDeLinhas &modelo)
{
    db::Comando c(banco, SelecaoDeFichas + condicao);
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
    modelo.carregar(c);
    return modelo.rowCount() > 0;
}

}  // namespace

std::optional<Ficha> LerFicha(db::Banco &banco, const QString &controle)
{
    db::Comando c(banco, SelecaoDeFichas + QStringLiteral("WHERE M.Controle = :c"));
    c.bind(QStringLiteral("c"), controle);
    if (!c.primeira())
        return std::nullopt;
    // The indexes are positions in SelecaoDeFichas, from 0 for Controle to 20 for RazaoSocial;
    // U.Pagina, at 21, is selected for the lists and has no place in Ficha.
    Ficha f;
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
    // The COALESCE in the select has already turned a missing count into 0.
    f.quantidadeDeImpressao = c.valor(17).toInt();
    f.nomeDaCesta = c.texto(18);
    f.nome = c.texto(19);
    f.razaoSocial = c.texto(20);
    return f;
}

QList<db::ColunaDoModelo> ColunasDaFicha()
{
    using C = db::ColunaDoModelo;
    // Same order as the select, 22 entries. Where a second text is given, it differs from the
    // column's name, as Romaneio with "Roteiro".
    return {{QStringLiteral("Controle")},
            {QStringLiteral("Cadastro"), {}, C::Data},
            {QStringLiteral("Empresa")},
            {QStringLiteral("Usuario"), QStringLiteral("Usuário")},
            {QStringLiteral("MesReferencia"), QStringLiteral("Referencia")},
            {QStringLiteral("Ordem")},
            {QStringLiteral("Entrega"), {}, C::Data},
            {QStringLiteral("SerieRomaneio")},
            {QStringLiteral("Romaneio"), QStringLiteral("Roteiro")},
            {QStringLiteral("SerieRelacaoEntrega")},
            {QStringLiteral("RelacaoEntrega"), QStringLiteral("Rel Entrega")},
            {QStringLiteral("OcorrenciaPendente"), QStringLiteral("Ocorrencia")},
            {QStringLiteral("Login")},
            {QStringLiteral("DataEntregaInicial"), {}, C::Data},
            {QStringLiteral("DataEntregaFinal"), {}, C::Data},
            {QStringLiteral("CodigoDoPeriodo")},
            {QStringLiteral("Impresso")},
            {QStringLiteral("QuantidadeDeImpressao"), {}, C::Numero},
            {QStringLiteral("NomeDaCesta"), QStringLiteral("Nome da Cesta")},
            {QStringLiteral("Nome")},
            {QStringLiteral("RazaoSocial")},
            {QStringLiteral("Pagina")}};
}

bool CarregarFichaPeloControle(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo)
{
    return carregar(banco, QStringLiteral("WHERE M.Controle = :c"), {{QStringLiteral("c"), controle}}, modelo);
}

bool CarregarFichaPeloCodigoBarra(db::Banco &banco, const QString &codigoBarra, db::ModeloDeLinhas &modelo)
{
    return carregar(banco, QStringLiteral("WHERE M.CodigoBarra = :b ORDER BY M.Controle"),
                    {{QStringLiteral("b"), codigoBarra}}, modelo);
}

bool CarregarFichaAEntregarPeloCodigoBarra(db::Banco &banco, const QString &codigoBarra, db::ModeloDeLinhas &modelo)
{
    // Three sort keys: undelivered before delivered, then Controle ascending, which is NULL and so
    // equal for the delivered ones, then Controle descending, which orders those. With 10 and 12
    // undelivered and 8 and 11 delivered the rows come as 10, 12, 11, 8.
    return carregar(banco,
                    QStringLiteral("WHERE M.CodigoBarra = :b ORDER BY CASE WHEN M.Entrega IS NULL THEN 0 ELSE 1 END, "
                                   "CASE WHEN M.Entrega IS NULL THEN M.Controle END, M.Controle DESC"),
                    {{QStringLiteral("b"), codigoBarra}}, modelo);
}

bool CarregarFichasDoUsuario(db::Banco &banco, const QString &empresa, const QString &usuario,
                             db::ModeloDeLinhas &modelo)
{
    // The period code decides the order first, and Controle puts the latest record first within
    // one period.
    return carregar(banco,
                    QStringLiteral("WHERE M.Empresa = :e AND M.Usuario = :u "
                                   "ORDER BY M.CodigoDoPeriodo DESC, M.Controle DESC"),
                    {{QStringLiteral("e"), empresa}, {QStringLiteral("u"), usuario}}, modelo);
}

}  // namespace ktrm
