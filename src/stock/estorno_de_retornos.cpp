/*
 * Moves returned baskets from 'Nao Estornado' to 'Estornado' in Retorno and turns the number of
 * rows changed into stock entries. Two loaders fill the models with the lists and then with one
 * list's baskets. The whole-list reversal works in one transaction: it locks the list head and the
 * records, marks and counts the rows, then takes the stock lock and writes the entries. The
 * single-record functions mark at most the one return they are asked about and write no stock
 * entry, so their caller has to act on the bool they return. All of these paths test Situacao
 * again in the UPDATE itself, which keeps a basket from counting twice.
 */
#include "estorno_de_retornos.h"

#include "estoque.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "shell/recusa.h"

#include <numeric>
#include <optional>

namespace ktrm {

// The columns stand in the order of the SELECT in CarregarRelacoesAEstornar, where the fourth
// value, V.MotNome, is the one titled Motorista here. Change both lists together.
QList<db::ColunaDoModelo> ColunasDasRelacoesAEstornar()
{
    using C = db::ColunaDoModelo;
    return {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("Série")},
            {QStringLiteral("RelacaoEntrega"), QStringLiteral("Relação Entrega")},
            {QStringLiteral("Placa")},
            {QStringLiteral("Motorista")},
            {QStringLiteral("Saida"), {}, C::Data}};
}

void CarregarRelacoesAEstornar(db::Banco &banco, const FiltroDeEstornos &filtro, db::ModeloDeLinhas &modelo)
{
    // The baskets still out pick the lists (index on Situacao), and each
    // list is its series and number together.
    QString condicao;
    // Todas leaves condicao empty, so %1 disappears from the query. The other two narrow the inner
    // SELECT on Retorno, not the outer one: a record number finds its list through the basket
    // still out, and a list with none out stays hidden even when its number is asked for.
    if (filtro.tipo == FiltroDeEstornos::PorRelacao)
        condicao = QStringLiteral(" AND RelacaoDeEntrega = :n");
    else if (filtro.tipo == FiltroDeEstornos::PorFicha)
        condicao = QStringLiteral(" AND Controle = :n");
    // DISTINCT reduces the baskets to their lists, so a list with three baskets still out appears
    // once. The vehicle comes by LEFT JOIN so that a list whose plate has no Veiculo row still
    // shows, with no driver.
    db::Comando c(banco,
                  QStringLiteral("SELECT L.SerieRelacaoEntrega, L.RelacaoEntrega, L.Placa, V.MotNome, L.Saida "
                                 "FROM (SELECT DISTINCT SerieRelacaoDeEntrega, RelacaoDeEntrega FROM Retorno "
                                 "WHERE Situacao = 'Nao Estornado'%1) R "
                                 "JOIN RelacaoDeEntrega L ON L.SerieRelacaoEntrega = R.SerieRelacaoDeEntrega "
                                 "AND L.RelacaoEntrega = R.RelacaoDeEntrega "
                                 "LEFT JOIN Veiculo V ON V.Placa = L.Placa "
                                 "ORDER BY L.RelacaoEntrega, L.SerieRelacaoEntrega")
                      .arg(condicao));
    // The :n placeholder exists only when a condition was added above, so the bind follows the
    // same test.
    if (filtro.tipo != FiltroDeEstornos::Todas)
        c.bind(QStringLiteral("n"), filtro.numero);
    modelo.carregar(c);
}

QList<db::ColunaDoModelo> ColunasDosRetornosAEstornar()
{
    using C = db::ColunaDoModelo;
    // Thirteen columns in the order of the SELECT in CarregarRetornosAEstornar. That query returns
    // two values called Descricao, so the fifth and seventh get distinct names here:
    // DescricaoCesta and DescricaoOcorrencia.
    return {{QStringLiteral("Controle"), QStringLiteral("Ficha/Controle")},
            {QStringLiteral("DataDoEstorno"), QStringLiteral("Estornado em:"), C::Data},
            {QStringLiteral("Situacao"), QStringLiteral("Situação")},
            {QStringLiteral("CodigoDaCesta"), QStringLiteral("Cesta")},
            {QStringLiteral("DescricaoCesta"), QStringLiteral("Descrição Cesta")},
            {QStringLiteral("TipoDeOcorrencia"), QStringLiteral("Ocor.")},
            {QStringLiteral("DescricaoOcorrencia"), QStringLiteral("Descricao Ocorrencia")},
            {QStringLiteral("Login_Ocorrencia"), QStringLiteral("Login Ocorrencia")},
            {QStringLiteral("Login_Estorno"), QStringLiteral("Login Estorno")},
            {QStringLiteral("SerieRelacaoDeEntrega")},
            {QStringLiteral("RelacaoDeEntrega")},
            {QStringLiteral("Ocorrencia")},
            {QStringLiteral("DataDoLancamento"), {}, C::DataHora}};
}

void CarregarRetornosAEstornar(db::Banco &banco, const QString &serie, const QString &numero,
                               db::ModeloDeLinhas &modelo)
{
    // Both joins are LEFT so that a basket whose type or occurrence has no row of its own still
    // appears, with an empty description. An inner join would hide it here while the reversal,
    // which reads Retorno alone, would still mark it.
    db::Comando c(banco, QStringLiteral(
        "SELECT T.Controle, T.DataDoEstorno, T.Situacao, T.CodigoDaCesta, P.Descricao, T.TipoDeOcorrencia, "
        "O.Descricao, T.Login_Ocorrencia, T.Login_Estorno, T.SerieRelacaoDeEntrega, T.RelacaoDeEntrega, "
        "T.Ocorrencia, T.DataDoLancamento "
        "FROM Retorno T LEFT JOIN Produto P ON P.CodigoDaCesta = T.CodigoDaCesta "
        "LEFT JOIN Ocorrencia O ON O.Ocorrencia = T.TipoDeOcorrencia "
        "WHERE T.SerieRelacaoDeEntrega = :s AND T.RelacaoDeEntrega = :n AND T.Situacao = 'Nao Estornado' "
        "ORDER BY T.Controle"));
    c.bind(QStringLiteral("s"), serie).bind(QStringLiteral("n"), numero);
    modelo.carregar(c);
}

// Two baskets of one type and three of another give 5; an empty map gives 0.
int EstornoDaRelacao::total() const { return std::accumulate(porCesta.cbegin(), porCesta.cend(), 0); }

namespace {

// What the stock entries' description needs from the list head and its vehicle.
struct CabecaDoEstorno {
    QString placa;
    QString motorista;
};

// Locks the list head before anything else is touched, so two reversals of the same list run one
// after the other where the dialect has a row lock. Gives nullopt when the list does not exist.
std::optional<CabecaDoEstorno> travarCabeca(db::Banco &banco, const QString &serie, const QString &numero)
{
    db::Comando c(banco, QStringLiteral("SELECT Placa FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = :s "
                                        "AND RelacaoEntrega = :n")
                             + banco.dialeto().paraAtualizar());
    c.bind(QStringLiteral("s"), serie).bind(QStringLiteral("n"), numero);
    if (!c.primeira())
        return std::nullopt;
    CabecaDoEstorno cabeca{c.texto(0), {}};
    // The vehicle is only read: register rows come before the list head.
    db::Comando v(banco, QStringLiteral("SELECT MotNome FROM Veiculo WHERE Placa = :p"));
    v.bind(QStringLiteral("p"), cabeca.placa);
    // A plate without a vehicle row is no reason to refuse: the driver stays empty and the
    // description simply ends without a name.
    if (v.primeira())
        cabeca.motorista = v.texto(0);
    return cabeca;
}

// The records of the baskets still out, in Controle order, before their
// returns: the order every rule touching a record and its return keeps.
void travarFichas(db::Banco &banco, const QString &serie, const QString &numero)
{
    const QString trava = banco.dialeto().paraAtualizar();
    // Without a lock clause this SELECT would do nothing, since its rows are never read.
    if (trava.isEmpty())
        return;
    // ORDER BY makes concurrent transactions ask for the record locks in the same sequence, which
    // avoids deadlocks between them. Retorno is only read in the subquery, so a return may still
    // change before the UPDATE, which is why marcarEstornados tests Situacao again.
    db::Comando c(banco, QStringLiteral("SELECT M.Controle FROM Movimento M WHERE M.Controle IN "
                                        "(SELECT R.Controle FROM Retorno R WHERE R.SerieRelacaoDeEntrega = :s "
                                        "AND R.RelacaoDeEntrega = :n AND R.Situacao = 'Nao Estornado') "
                                        "ORDER BY M.Controle")
                             + trava);
    c.bind(QStringLiteral("s"), serie).bind(QStringLiteral("n"), numero).executar();
}

// Marks what is still out and counts, per basket type, only the rows this
// statement changed: a row another workstation marked first is not seen.
QMap<QString, int> marcarEstornados(db::Banco &banco, const QString &login, const QDate &hoje, const QString &serie,
                                    const QString &numero)
{
    // RETURNING hands back the basket type of each row changed, so marking and counting are one
    // statement. A separate count before or after could include rows changed by someone else.
    db::Comando u(banco,
                  QStringLiteral("UPDATE Retorno SET Situacao = 'Estornado', DataDoEstorno = :d, Login_Estorno = :l "
                                 "WHERE SerieRelacaoDeEntrega = :s AND RelacaoDeEntrega = :n "
                                 "AND Situacao = 'Nao Estornado' RETURNING CodigoDaCesta"),
                  QStringLiteral("Retorno"));
    u.bind(QStringLiteral("d"), hoje)
        .bind(QStringLiteral("l"), login)
        .bind(QStringLiteral("s"), serie)
        .bind(QStringLiteral("n"), numero)
        .executar();
    QMap<QString, int> porCesta;
    // A type not yet in the map starts at zero, so returned rows A, B, A give A = 2 and B = 1.
    while (u.proxima())
        ++porCesta[u.texto(0)];
    return porCesta;
}

}  // namespace

// Refusals and database errors both leave by exception, so a caller that gets a result knows the
// marks and the stock entries were committed together.
EstornoDaRelacao EstornarRelacaoDeEntrega(db::Banco &banco, const QString &login, const QDate &hoje,
                                          const QString &serie, const QString &numero)
{
    EstornoDaRelacao estorno;
    try {
        // Declared inside the try so that a throw from any later step destroys it before confirmar
        // is reached, and the marks do not stay without their stock entries.
        db::Transacao transacao(banco);
        const auto cabeca = travarCabeca(banco, serie, numero);
        if (!cabeca)
            throw Recusa(MensagemEstornoDaRelacaoNaoEfetuado);
        travarFichas(banco, serie, numero);
        estorno.porCesta = marcarEstornados(banco, login, hoje, serie, numero);
        // An empty count means that no row was waiting, perhaps because another workstation
        // finished first. Refusing here also avoids taking the stock lock for nothing.
        if (estorno.porCesta.isEmpty())
            throw Recusa(MensagemEstornoDaRelacaoNaoEfetuado);
        // Taken after the row locks and just before the entries are written, so other stock work
        // waits as briefly as possible. Moving it up would change the lock order.
        BloquearEstoque(banco);
        // The three texts go in through one arg call, which replaces the markers in a single pass.
        // With chained calls, a value containing something like %2 would be taken for a marker.
        const QString descricao = QStringLiteral("Estorno da RE NR %1 - Veiculo Placa - %2 - Motorista - %3")
                                      .arg(numero, cabeca->placa, cabeca->motorista);
        // A count of A = 2 and B = 1 writes two entries, with quantities 2 and 1, in basket type
        // order because QMap iterates by key. The fields match those of EntradaDeEstornoDaRelacao;
        // keep the two alike.
        for (auto i = estorno.porCesta.cbegin(); i != estorno.porCesta.cend(); ++i)
            LancarMovimentoEstoque(banco, login,
                                   {.codigoDaCesta = i.key(),
                                    .tipo = tipo_estoque::Estorno,
                                    .documento = QStringLiteral("RE ") + numero,
                                    .descricao = descricao,
                                    .sentido = Sentido::Entrada,
                                    .quantidade = double(i.value())});
        transacao.confirmar();
    } catch (const db::ErroBanco &erro) {
        throw Recusa(MensagemEstornoDaRelacaoNaoEfetuado + QLatin1Char('\n') + erro.textoDoServidor());
    }
    return estorno;
}

// The WHERE clause carries the guard: a first call changes one row and gives true, and a repeated
// call finds none waiting and gives false. A record with no return on this list also gives false,
// unlike in CestaDaFichaVolta. The comparison with 1 relies on record, series and number naming at
// most one row.
bool MarcarRetornoEstornado(db::Banco &banco, const QString &login, const QDate &hoje, const QString &controle,
                            const QString &serie, const QString &numero)
{
    db::Comando u(banco, QStringLiteral("UPDATE Retorno SET Situacao = 'Estornado', DataDoEstorno = :d, Login_Estorno = :l "
                                        "WHERE Controle = :c AND SerieRelacaoDeEntrega = :s AND RelacaoDeEntrega = :n "
                                        "AND Situacao = 'Nao Estornado'"),
                  QStringLiteral("Retorno"));
    u.bind(QStringLiteral("d"), hoje)
        .bind(QStringLiteral("l"), login)
        .bind(QStringLiteral("c"), controle)
        .bind(QStringLiteral("s"), serie)
        .bind(QStringLiteral("n"), numero)
        .executar();
    return u.linhasAfetadas() == 1;
}

// Three outcomes: no return for this record on the list gives true with nothing written; a return
// in a state other than 'Nao Estornado' gives false; a waiting one is marked and gives true if the
// UPDATE changed it. The stock entry is left to the caller.
bool CestaDaFichaVolta(db::Banco &banco, const QString &login, const QDate &hoje, const QString &controle,
                       const QString &serie, const QString &numero)
{
    // Reads with the dialect's row lock, so the state tested below still holds when the UPDATE
    // runs.
    db::Comando r(banco, QStringLiteral("SELECT Situacao FROM Retorno WHERE Controle = :c AND SerieRelacaoDeEntrega = :s "
                                        "AND RelacaoDeEntrega = :n")
                             + banco.dialeto().paraAtualizar());
    r.bind(QStringLiteral("c"), controle).bind(QStringLiteral("s"), serie).bind(QStringLiteral("n"), numero);
    // No return was ever registered, so nothing can have brought this basket back yet.
    if (!r.primeira())
        return true;
    if (r.texto(0) != QLatin1String("Nao Estornado"))
        return false;
    return MarcarRetornoEstornado(banco, login, hoje, controle, serie, numero);
}

MovimentoEstoque EntradaDeEstornoDaRelacao(const QString &cesta, const QString &numero, const QString &descricao,
                                           int quantidade)
{
    // The quantity is converted explicitly because a braced initialiser does not accept an
    // implicit int to double conversion. For list 000123 the document reads "RE 000123".
    return {.codigoDaCesta = cesta,
            .tipo = tipo_estoque::Estorno,
            .documento = QStringLiteral("RE ") + numero,
            .descricao = descricao,
            .sentido = Sentido::Entrada,
            .quantidade = double(quantidade)};
}

}  // namespace ktrm
