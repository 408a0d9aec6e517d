#include "folhas_da_relacao.h"

#include "lancamento_na_relacao.h"
#include "platform/db/banco.h"

namespace ktrm {

namespace {

void lista(db::Comando &c, const QString &serie, const QString &numero)
{
    c.bind(QStringLiteral("Serie"), serie).bind(QStringLiteral("Numero"), numero);
}

QList<FichaDaFolha> lerFichas(db::Comando &c)
{
    QList<FichaDaFolha> fichas;
    c.executar();
    while (c.proxima())
        fichas.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5), c.texto(6),
                       db::comoDataHora(c.valor(7))});
    return fichas;
}

// The totals of a sheet: per company period with its basket name and per
// company with its name, over the rows `de` reads for the list (`a`, the
// alias of the row holding CodigoDoPeriodo and Empresa; `onde`, the list's
// condition), and the grand total.
void lerTotais(db::Banco &banco, const QString &de, const QString &a, const QString &onde, const QString &serie,
               const QString &numero, FolhaDaRelacao &folha)
{
    const auto ler = [&](const QString &codigo, const QString &juncao, const QString &nome, bool somar) {
        db::Comando c(banco, QStringLiteral("SELECT %1.%2, %3, COUNT(*) ").arg(a, codigo, nome) + de + juncao + onde
                                 + QStringLiteral("GROUP BY %1.%2, %3 ORDER BY %1.%2").arg(a, codigo, nome));
        lista(c, serie, numero);
        c.executar();
        QList<TotalDaFolha> totais;
        while (c.proxima()) {
            totais.append({c.texto(0), c.texto(1), c.valor(2).toInt()});
            if (somar)
                folha.total += totais.last().quantidade;
        }
        return totais;
    };
    folha.porPeriodo = ler(QStringLiteral("CodigoDoPeriodo"),
                           QStringLiteral(" LEFT JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = %1.CodigoDoPeriodo").arg(a),
                           QStringLiteral("P.NomeDaCesta"), true);
    folha.porEmpresa = ler(QStringLiteral("Empresa"), QStringLiteral(" LEFT JOIN Empresa E ON E.Empresa = %1.Empresa").arg(a),
                           QStringLiteral("E.RazaoSocial"), false);
}

// Record columns of both sheets; the inner joins leave out a record whose
// employee, company or period row is missing.
const QString colunasDaFicha = QStringLiteral(
    "SELECT M.Controle, M.MesReferencia, M.Ordem, U.Pagina, P.NomeDaCesta, E.RazaoSocial, U.Nome, M.Entrega "
    "FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle "
    "JOIN Usuario U ON U.Usuario = M.Usuario JOIN Empresa E ON E.Empresa = M.Empresa "
    "JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo ");

}  // namespace

std::optional<CabecalhoDaRelacao> LerCabecalhoDaRelacao(db::Banco &banco, const QString &serie, const QString &numero)
{
    db::Comando c(banco, QStringLiteral(
        "SELECT R.SerieRelacaoEntrega, R.RelacaoEntrega, R.Emissao, R.Saida, R.Observacoes, R.Situacao, R.Impresso, "
        "V.Placa, V.MotNome FROM RelacaoDeEntrega R JOIN Veiculo V ON V.Placa = R.Placa "
        "WHERE R.SerieRelacaoEntrega = :Serie AND R.RelacaoEntrega = :Numero"));
    lista(c, serie, numero);
    if (!c.primeira())
        return std::nullopt;
    return CabecalhoDaRelacao{c.texto(0), c.texto(1), db::comoDataHora(c.valor(2)), db::comoDataHora(c.valor(3)),
                              c.texto(4), c.texto(5), c.texto(6), c.texto(7), c.texto(8)};
}

std::optional<FolhaDaRelacao> CarregarFolhaDaRelacao(db::Banco &banco, const QString &serie, const QString &numero)
{
    std::optional<CabecalhoDaRelacao> cabecalho = LerCabecalhoDaRelacao(banco, serie, numero);
    if (!cabecalho)
        return std::nullopt;
    FolhaDaRelacao folha{*cabecalho, {}, {}, {}, 0};
    const QString daLista = QStringLiteral(" WHERE L.SerieRelacaoEntrega = :Serie AND L.NumeroRelacaoEntrega = :Numero AND ")
                            + FichaContaNaRelacao() + QLatin1Char(' ');
    // By basket name and company name as the sheet has always listed them;
    // the codes keep two companies of one name apart.
    db::Comando fichas(banco, colunasDaFicha + daLista
                                  + QStringLiteral("ORDER BY P.NomeDaCesta, E.RazaoSocial, E.Empresa, M.Controle"));
    lista(fichas, serie, numero);
    folha.fichas = lerFichas(fichas);
    // The counts need the record alone.
    lerTotais(banco, QStringLiteral("FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle"),
              QStringLiteral("M"), daLista, serie, numero, folha);
    return folha;
}

std::optional<FolhaDaRelacao> CarregarFolhaDeDescarga(db::Banco &banco, const QString &serie, const QString &numero)
{
    std::optional<CabecalhoDaRelacao> cabecalho = LerCabecalhoDaRelacao(banco, serie, numero);
    if (!cabecalho)
        return std::nullopt;
    FolhaDaRelacao folha{*cabecalho, {}, {}, {}, 0};
    const QString doRetorno =
        QStringLiteral(" WHERE T.SerieRelacaoDeEntrega = :Serie AND T.RelacaoDeEntrega = :Numero ");
    lerTotais(banco, QStringLiteral("FROM Retorno T"), QStringLiteral("T"), doRetorno, serie, numero, folha);
    if (folha.porPeriodo.isEmpty())
        return std::nullopt;
    // A record's returned basket of another list (or of the other series)
    // is not this list's: the match names the record, the series and the number.
    db::Comando fichas(banco, colunasDaFicha + QStringLiteral(
        "JOIN Retorno T ON T.Controle = L.Controle AND T.SerieRelacaoDeEntrega = L.SerieRelacaoEntrega "
        "AND T.RelacaoDeEntrega = L.NumeroRelacaoEntrega") + doRetorno + QStringLiteral("ORDER BY M.Controle"));
    lista(fichas, serie, numero);
    folha.fichas = lerFichas(fichas);
    return folha;
}

}  // namespace ktrm
