/*
 * Builds and runs the SQL around an open delivery list: searching for it, counting and loading its
 * records, reading its head and writing it off. The reading functions run on their own and change
 * nothing, while BaixarRelacaoDeEntrega does its work inside one transaction. The SQL fragments at
 * the top are shared, so their placeholders and the two binding helpers belong together: a
 * statement built on AindaNaRelacao needs four values, the others two. Series and number are bound
 * as a pair in each of them, because a number alone does not identify a list.
 */
#include "baixa_da_relacao.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/db/textos.h"
#include "shell/funcoes.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

// The text ends in a blank and already has its WHERE, so a caller may append "AND ..." or "ORDER
// BY ..." directly. The inner join leaves out a list whose plate has no row in Veiculo.
// BuscarRelacoesAbertas reads the ten columns by position, so a change of order here must be made
// there too.
const QString SelecaoDasAbertas =
    QStringLiteral("SELECT R.SerieRelacaoEntrega, R.RelacaoEntrega, R.Placa, R.Emissao, R.Saida, R.Observacoes, "
                   "R.Situacao, R.Login, V.MotNome, R.Impresso FROM RelacaoDeEntrega R "
                   "JOIN Veiculo V ON V.Placa = R.Placa WHERE R.Situacao = 'Aberta' ");

// The link rows of the list.
const QString LigacoesDaRelacao =
    QStringLiteral("SELECT L.Controle FROM RelacaoDeEntregaMovimento L "
                   "WHERE L.SerieRelacaoEntrega = :s AND L.NumeroRelacaoEntrega = :n");

// Records the write-off may still change: on this list (series and number)
// and undelivered.
const QString AindaNaRelacao =
    QStringLiteral(" WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n AND Entrega IS NULL "
                   "AND Controle IN (SELECT L.Controle FROM RelacaoDeEntregaMovimento L "
                   "WHERE L.SerieRelacaoEntrega = :ls AND L.NumeroRelacaoEntrega = :ln)");

// Fills :s and :n and hands the same command back, so that further binds or executar can be
// chained. It fits statements with just that pair.
db::Comando &daRelacao(db::Comando &c, const Relacao &r)
{
    return c.bind(QStringLiteral("s"), r.serie).bind(QStringLiteral("n"), r.numero);
}

// The same list again, for the link rows of AindaNaRelacao.
db::Comando &aindaNaRelacao(db::Comando &c, const Relacao &r)
{
    return daRelacao(c, r).bind(QStringLiteral("ls"), r.serie).bind(QStringLiteral("ln"), r.numero);
}

}  // namespace

// Each criterion appends its own condition and order to the shared SELECT and leaves its value in
// `parametro`, which is bound as :p at the end. The list number closes each order, with the series
// after it, so equal numbers of two series keep a fixed order.
RelacoesEncontradas BuscarRelacoesAbertas(db::Banco &banco, const std::optional<PesquisaDeRelacoes> &pesquisa)
{
    RelacoesEncontradas achadas;
    QString sql = SelecaoDasAbertas;
    QString parametro;
    if (!pesquisa) {
        sql += QStringLiteral("ORDER BY R.RelacaoEntrega, R.SerieRelacaoEntrega");
    } else {
        const QString texto = pesquisa->texto.trimmed();
        switch (pesquisa->criterio) {
        case CriterioDaPesquisa::Motorista:
            parametro = db::padraoQueComecaCom(texto);
            // Added after the pattern is built, so this % works as a wildcard while a typed one
            // stays a letter. The name may then have other text before the one searched for.
            if (pesquisa->incremental)
                parametro.prepend(QLatin1Char('%'));
            sql += QStringLiteral("AND ") + db::condicaoComecaCom(QStringLiteral("V.MotNome"), QStringLiteral("p"))
                   + QStringLiteral(" ORDER BY V.MotNome, R.RelacaoEntrega, R.SerieRelacaoEntrega");
            break;
        case CriterioDaPesquisa::Placa:
            parametro = texto;
            sql += QStringLiteral("AND R.Placa = :p ORDER BY R.RelacaoEntrega, R.SerieRelacaoEntrega");
            break;
        case CriterioDaPesquisa::Relacao:
            try {
                // Adds 0 and pads to six digits, the form the numbers are compared in: "123" is
                // searched as "000123".
                parametro = IncrementaComZeros(texto, 0, 6);
            } catch (const ErroDeConversao &) {
                // The search still runs, with the text untrimmed, and the flag lets the caller
                // tell the operator why nothing may be found.
                achadas.naoNumerica = true;
                parametro = pesquisa->texto;
            }
            sql += QStringLiteral("AND R.RelacaoEntrega = :p ORDER BY R.RelacaoEntrega, R.SerieRelacaoEntrega");
            break;
        }
    }
    db::Comando c(banco, sql);
    // Without a search the SQL has no :p, so nothing may be bound.
    if (pesquisa)
        c.bind(QStringLiteral("p"), parametro);
    c.executar();
    while (c.proxima())
        achadas.relacoes.append({c.texto(0), c.texto(1), c.texto(2), db::comoDataHora(c.valor(3)),
                                 db::comoDataHora(c.valor(4)), c.texto(5), c.texto(6), c.texto(7), c.texto(8),
                                 c.texto(9) == QLatin1String("SIM")});
    return achadas;
}

// The occurrence counters are independent: a record with both kinds set counts once in each, so
// they need not add up to the total. For a list with no counted rows the sums come back null and
// are read as 0.
TotaisDaRelacao CalcularTotais(db::Banco &banco, const Relacao &relacao)
{
    db::Comando c(banco, QStringLiteral(
        "SELECT COUNT(*), "
        "SUM(CASE WHEN M.OcorrenciaPendente IS NOT NULL THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN M.OcorrenciaLivre IS NOT NULL THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN M.Entrega IS NULL THEN 1 ELSE 0 END) "
        "FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle "
        "WHERE L.SerieRelacaoEntrega = :s AND L.NumeroRelacaoEntrega = :n AND ") + FichaContaNaRelacao());
    TotaisDaRelacao t;
    if (!daRelacao(c, relacao).primeira())
        return t;
    t.fichas = c.valor(0).toInt();
    t.retidas = c.valor(1).toInt();
    t.naoRetidas = c.valor(2).toInt();
    t.naoBaixadas = c.valor(3).toInt();
    // Derived instead of queried, so delivered and undelivered add up to the total: 12 records
    // with 5 undelivered give 7.
    t.jaBaixadas = t.fichas - t.naoBaixadas;
    return t;
}

// Names and order follow the SELECT of CarregarFichasNaoEntregues. The window fetches cells by
// these names, "Empresa" included, which its grid does not show.
QList<db::ColunaDoModelo> colunasDasFichasNaoEntregues()
{
    return {{QStringLiteral("Controle"), QStringLiteral("Ficha")},
            {QStringLiteral("Nome"), QStringLiteral("Nome")},
            {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social da Empresa do Funcionário)")},
            {QStringLiteral("Empresa"), QStringLiteral("Empresa")}};
}

void CarregarFichasNaoEntregues(db::Banco &banco, const Relacao &relacao, db::ModeloDeLinhas &fichas)
{
    // The join also compares the list written on the record itself, so a link row whose record has
    // since left for another list is dropped. The left joins keep a record whose company or
    // employee is not registered; its name cells are then empty.
    db::Comando c(banco, QStringLiteral(
        "SELECT M.Controle, U.Nome, E.RazaoSocial, M.Empresa "
        "FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle "
        "AND M.SerieRelacaoEntrega = L.SerieRelacaoEntrega AND M.RelacaoEntrega = L.NumeroRelacaoEntrega "
        "LEFT JOIN Empresa E ON E.Empresa = M.Empresa LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
        "WHERE L.SerieRelacaoEntrega = :s AND L.NumeroRelacaoEntrega = :n AND M.Entrega IS NULL "
        "ORDER BY M.Empresa, U.Nome, M.Controle"));
    daRelacao(c, relacao);
    fichas.carregar(c);
}

std::optional<CabecaDoResumo> LerCabecaDoResumo(db::Banco &banco, const Relacao &relacao)
{
    db::Comando c(banco, QStringLiteral(
        "SELECT R.SerieRelacaoEntrega, R.RelacaoEntrega, R.Emissao, R.Placa, V.MotCpf, V.MotNome "
        "FROM RelacaoDeEntrega R LEFT JOIN Veiculo V ON V.Placa = R.Placa "
        "WHERE R.SerieRelacaoEntrega = :s AND R.RelacaoEntrega = :n"));
    if (!daRelacao(c, relacao).primeira())
        return std::nullopt;
    return CabecaDoResumo{c.texto(0), c.texto(1), db::comoDataHora(c.valor(2)), c.texto(3), c.texto(4), c.texto(5)};
}

BaixaDaRelacao BaixarRelacaoDeEntrega(db::Banco &banco, const Relacao &relacao, const QDate &entrega,
                                      const QString &login)
{
    BaixaDaRelacao baixa;
    // Leaving by an exception before confirmar keeps none of the changes, the head's new state
    // included.
    db::Transacao transacao(banco);
    // The head first in the lock order; a second workstation finds it
    // written off already and writes nothing.
    db::Comando cabeca(banco, QStringLiteral("UPDATE RelacaoDeEntrega SET Situacao = 'Baixada' "
                                             "WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n "
                                             "AND Situacao = 'Aberta'"));
    daRelacao(cabeca, relacao).executar();
    if (cabeca.linhasAfetadas() == 0)
        throw Recusa(MensagemRelacaoNaoBaixada);

    const QString hora = banco.horaServidor();
    // The numbers are collected first and the query ends with its block, before the event lines
    // are written.
    QStringList ligadas;
    {
        db::Comando c(banco, LigacoesDaRelacao + QStringLiteral(" ORDER BY L.Controle"));
        daRelacao(c, relacao).executar();
        while (c.proxima())
            ligadas << c.texto(0);
    }
    // Done for each link row, whether or not its record is changed below; the list number is
    // joined directly to the event text.
    for (const QString &ficha : ligadas)
        RegistrarOcorrenciaFicha(banco, ficha, evento::RelacaoBaixada + relacao.numero, login, hora);
    baixa.eventos = int(ligadas.size());

    // The records by Controle, then decided on what they hold now: an
    // occurrence recorded after the list was chosen is seen here.
    {
        // The rows are not read: the statement runs for its locks, taken in Controle order so that
        // two transactions locking the same records do not wait for each other crosswise.
        db::Comando trava(banco, QStringLiteral("SELECT Controle FROM Movimento") + AindaNaRelacao
                                     + QStringLiteral(" ORDER BY Controle") + banco.dialeto().paraAtualizar());
        aindaNaRelacao(trava, relacao).executar();
    }
    // This update and the next split the locked records by opposite conditions: no occurrence of
    // either kind here, at least one there. With 10 records of which 3 have an occurrence, 7 are
    // delivered and 3 taken off.
    db::Comando entregar(banco, QStringLiteral("UPDATE Movimento SET Entrega = :e, TipoDeBaixa = :t") + AindaNaRelacao
                                    + QStringLiteral(" AND OcorrenciaPendente IS NULL AND OcorrenciaLivre IS NULL"),
                         QStringLiteral("Movimento"));
    aindaNaRelacao(entregar, relacao)
        .bind(QStringLiteral("e"), QDateTime(entrega, QTime(0, 0)))
        .bind(QStringLiteral("t"), TipoDeBaixaNaRelacao)
        .executar();
    baixa.entregues = entregar.linhasAfetadas();
    // The delivery date of these records stays null, and their link rows are not touched.
    db::Comando retirar(banco, QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = NULL, RelacaoEntrega = NULL, "
                                              "SerieRomaneio = NULL, Romaneio = NULL")
                                   + AindaNaRelacao
                                   + QStringLiteral(" AND (OcorrenciaPendente IS NOT NULL OR OcorrenciaLivre IS NOT NULL)"));
    aindaNaRelacao(retirar, relacao).executar();
    baixa.retiradas = retirar.linhasAfetadas();

    // Retorno spells its list columns with "De", unlike Movimento.
    db::Comando retorno(banco, QStringLiteral("SELECT COUNT(*) FROM Retorno "
                                              "WHERE SerieRelacaoDeEntrega = :s AND RelacaoDeEntrega = :n"));
    baixa.temRetorno = daRelacao(retorno, relacao).primeira() && retorno.valor(0).toInt() > 0;
    transacao.confirmar();
    return baixa;
}

}  // namespace ktrm
