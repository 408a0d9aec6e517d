/*
 * Puts delivery records on a list one by one, by bar code or by whole route, takes them off again
 * and cancels lists, keeping links, record events and basket stock in step. Each change runs in
 * one transaction that takes the list's head first, then the records, their returns and links, and
 * the stock last. The reads before a write only choose the refusal text; a conditional UPDATE
 * decides whether the change happens. Refusals leave as exceptions before the transaction is
 * confirmed, so a refused operation leaves nothing half done. A route is the exception: it skips
 * the records it can't take and reports them.
 */
#include "lancamento_na_relacao.h"

#include "cabeca_da_relacao.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "shell/funcoes.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "stock/estoque.h"
#include "stock/estorno_de_retornos.h"

#include <QMap>
#include <optional>
#include <vector>

namespace ktrm {

namespace {

// Adding and removing records require this situation; cancelling only asks that the list is not
// cancelled yet. FichaContaNaRelacao spells the same word inside its SQL, so both must change
// together.
const QString Aberta = QStringLiteral("Aberta");

// The record as the refusals see it.
struct FichaLida {
    QString controle;
    QString relacao;
    QString pendente;
    // Kept as a variant because null is the test for "not delivered", while a value supplies the
    // date shown in the refusal.
    QVariant entrega;
    // True when the join to Usuario found a row. A record without one is refused with the same
    // text as a record that does not exist.
    bool temFuncionario = false;
    QString cesta;
};

// The LEFT JOINs keep the record even when its employee or period row is missing, so an empty
// result means only that no such Controle exists. The answer can be stale by the time of a write,
// which is why juntar tests the same state again.
std::optional<FichaLida> lerFicha(db::Banco &banco, const QString &controle)
{
    db::Comando c(banco, QStringLiteral("SELECT M.Controle, M.RelacaoEntrega, M.OcorrenciaPendente, M.Entrega, U.Usuario, "
                                        "EP.CodigoDaCesta FROM Movimento M "
                                        "LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
                                        "LEFT JOIN EmpresaPeriodo EP ON EP.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                        "WHERE M.Controle = :c"));
    c.bind(QStringLiteral("c"), controle);
    if (!c.primeira())
        return std::nullopt;
    return FichaLida{c.texto(0), c.texto(1), c.texto(2), c.valor(3), !c.valor(4).isNull(), c.texto(5)};
}

// The refusal of a record read, in the window's order; none when it may join.
std::optional<RecusaDaFicha> recusaDe(const std::optional<FichaLida> &f, const QString &controle,
                                      const TextosDaRelacao &t)
{
    // This test has to stay first: the ones below dereference the record without checking it
    // again.
    if (!f || !f->temFuncionario)
        return RecusaDaFicha{controle, t.naoEncontrada, false};
    // The true is limparCampo. Here it is set only for a record already on a list, and recusaAtual
    // relies on that to tell this refusal from the others.
    if (!f->relacao.isEmpty())
        return RecusaDaFicha{controle, t.emOutraRelacao + f->relacao, true};
    if (!f->pendente.isEmpty())
        return RecusaDaFicha{controle, t.pendente + f->pendente, false};
    if (!f->entrega.isNull())
        return RecusaDaFicha{controle, t.baixada + db::comoData(f->entrega).toString(QStringLiteral("dd/MM/yyyy")),
                             false};
    return std::nullopt;
}

// Never returns, and callers depend on it: the code after a call assumes the record was accepted
// or goes on to a fallback refusal. A refusal with a warning carries both texts, one without it
// only the message.
[[noreturn]] void recusar(const RecusaDaFicha &r)
{
    if (!r.aviso.isEmpty())
        throw RecusaComAviso(r.aviso, r.mensagem, QStringLiteral("RzEdit_Numero"));
    throw Recusa(r.mensagem, QStringLiteral("RzEdit_Numero"));
}

// A basket of the record that came back on a list of another vehicle than
// the one of `relacao` and is not yet back in stock.
bool estornoDeOutroVeiculo(db::Banco &banco, const QString &controle, const Relacao &relacao)
{
    // L is the list the basket came back on and P the list being loaded. Plates are compared
    // trimmed, with null as blank, so a return from a list with a plate counts as another
    // vehicle's when the present list has none. If the present list has no head row, the join
    // yields nothing and the answer is false.
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM Retorno R JOIN RelacaoDeEntrega L "
                                        "ON L.SerieRelacaoEntrega = R.SerieRelacaoDeEntrega "
                                        "AND L.RelacaoEntrega = R.RelacaoDeEntrega "
                                        "JOIN RelacaoDeEntrega P ON P.SerieRelacaoEntrega = :s AND P.RelacaoEntrega = :n "
                                        "WHERE R.Controle = :c AND R.Situacao = 'Nao Estornado' "
                                        "AND COALESCE(TRIM(L.Placa), '') <> COALESCE(TRIM(P.Placa), '')"));
    c.bind(QStringLiteral("c"), controle).bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero);
    return c.primeira() && c.valor(0).toInt() > 0;
}

// The refusal the record earns now, read again, with the window's warning
// about a returned basket of another vehicle when it asks for one.
std::optional<RecusaDaFicha> recusaAtual(db::Banco &banco, const QString &controle, const Relacao &relacao,
                                         const TextosDaRelacao &t)
{
    // One read serves both the refusal and the list number in the warning, so the two texts can't
    // name different lists.
    const std::optional<FichaLida> f = lerFicha(banco, controle);
    std::optional<RecusaDaFicha> r = recusaDe(f, controle, t);
    // Both boxes name the list the record is on.
    if (r && r->limparCampo && !t.existeEstorno.isEmpty() && estornoDeOutroVeiculo(banco, controle, relacao))
        r->aviso = t.existeEstorno + f->relacao;
    return r;
}

// The join itself, guarded by what made the record free: no list, no
// pending occurrence, no delivery. Zero rows: another workstation won.
bool juntar(db::Banco &banco, const Relacao &relacao, const QString &controle, bool comRoteiro)
{
    // The WHERE repeats the list, occurrence and delivery tests of recusaDe at the moment of
    // writing, closing the gap between read and update. With comRoteiro the record also gets Re =
    // 'SIM', the mark IncluirRoteiroNaRelacao looks for to refuse a route already used.
    db::Comando c(banco,
                  QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = :s, RelacaoEntrega = :n, "
                                 "OcorrenciaLivre = NULL%1 WHERE Controle = :c "
                                 "AND COALESCE(TRIM(SerieRelacaoEntrega), '') = '' "
                                 "AND COALESCE(TRIM(RelacaoEntrega), '') = '' "
                                 "AND COALESCE(TRIM(OcorrenciaPendente), '') = '' AND Entrega IS NULL")
                      .arg(comRoteiro ? QStringLiteral(", Re = 'SIM'") : QString()),
                  QStringLiteral("Movimento"));
    c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).bind(QStringLiteral("c"), controle);
    c.executar();
    return c.linhasAfetadas() == 1;
}

// A returned basket of an earlier list of the same vehicle, not yet back in
// stock, goes back now. Returns the movement to write at the end.
std::optional<MovimentoEstoque> estornoAutomatico(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                                                  const QString &placa, const QString &controle)
{
    // The plate is fetched rather than filtered here, and the order by series and number makes the
    // choice repeatable when several returns are pending.
    db::Comando r(banco, QStringLiteral("SELECT R.SerieRelacaoDeEntrega, R.RelacaoDeEntrega, R.CodigoDaCesta, L.Placa "
                                        "FROM Retorno R JOIN RelacaoDeEntrega L "
                                        "ON L.SerieRelacaoEntrega = R.SerieRelacaoDeEntrega "
                                        "AND L.RelacaoEntrega = R.RelacaoDeEntrega "
                                        "WHERE R.Controle = :c AND R.Situacao = 'Nao Estornado' "
                                        "ORDER BY R.SerieRelacaoDeEntrega, R.RelacaoDeEntrega"));
    r.bind(QStringLiteral("c"), controle).executar();
    QString serie, numero, cesta;
    // The first return with the same plate wins and the loop stops, so one joining puts back at
    // most one basket.
    while (r.proxima())
        if (r.texto(3) == placa.trimmed()) {
            serie = r.texto(0);
            numero = r.texto(1);
            cesta = r.texto(2);
            break;
        }
    // An empty number means no return matched. The mark comes before the movement is built, so a
    // return that could not be marked brings no basket into stock. The movement itself is handed
    // back unwritten, because the caller writes stock only after records and links.
    if (numero.isEmpty() || !MarcarRetornoEstornado(banco, operador.login, operador.hoje, controle, serie, numero))
        return std::nullopt;
    return EntradaDeEstornoDaRelacao(cesta, numero,
                            QStringLiteral("Estorno Automatico da Ficha %1 - RE NR %2 - Nova RE NR %3")
                                .arg(controle, numero, relacao.numero));
}

// FichaEstorno records whether this joining put a returned basket back. When the link row already
// exists, the new joining's answer replaces the old one, so the text speaks of the latest joining.
void gravarLigacao(db::Banco &banco, const Relacao &relacao, const QString &controle, bool estornada)
{
    // A link row may outlive its record's leaving (a written-off list keeps
    // it): a record back on that list reuses it.
    db::Comando c(banco,
                  QStringLiteral("INSERT INTO RelacaoDeEntregaMovimento (SerieRelacaoEntrega, NumeroRelacaoEntrega, Controle, "
                                 "FichaEstorno) VALUES (:s, :n, :c, :e) "
                                 "ON CONFLICT (SerieRelacaoEntrega, NumeroRelacaoEntrega, Controle) "
                                 "DO UPDATE SET FichaEstorno = excluded.FichaEstorno"),
                  QStringLiteral("RelacaoDeEntregaMovimento"));
    c.bind(QStringLiteral("s"), relacao.serie)
        .bind(QStringLiteral("n"), relacao.numero)
        .bind(QStringLiteral("c"), controle)
        .bind(QStringLiteral("e"), estornada ? QStringLiteral("Ficha Estornada") : QStringLiteral("Ficha sem Estorno"))
        .executar();
}

// Leaving a printed list: does the record's basket go back into stock? Not
// when delivered, nor when its return on this list is already back.
bool cestaVolta(db::Banco &banco, const Operador &operador, const Relacao &relacao, const QString &controle,
                bool entregue)
{
    // The order of the && matters: for a delivered record CestaDaFichaVolta is not called at all.
    return !entregue && CestaDaFichaVolta(banco, operador.login, operador.hoje, controle, relacao.serie, relacao.numero);
}

// Callers gather their movements and call this as the last step before confirming, which keeps the
// stock at the end of the lock order.
void lancar(db::Banco &banco, const Operador &operador, const std::vector<MovimentoEstoque> &movimentos)
{
    for (const MovimentoEstoque &m : movimentos)
        LancarMovimentoEstoque(banco, operador.login, m);
}

// The window's own message stays on the first line and the server's text goes on the second.
QString comTextoDoServidor(const QString &mensagem, const db::ErroBanco &erro)
{
    return mensagem + QLatin1Char('\n') + erro.textoDoServidor();
}

}  // namespace

// Builds an SQL condition from two table aliases, l for the link table and m for Movimento. A link
// counts while its record still points at that list, or once the list is not open. If a record
// moved from list 10 to list 12, its link on 10 does not count while 10 is 'Aberta' and does count
// afterwards. A list without a head row is treated as not open. The outer parentheses let callers
// combine it with AND; the aliases go in as plain SQL, so pass only fixed names.
QString FichaContaNaRelacao(const QString &l, const QString &m)
{
    return QStringLiteral("(%2.SerieRelacaoEntrega = %1.SerieRelacaoEntrega AND %2.RelacaoEntrega = %1.NumeroRelacaoEntrega "
                          "OR NOT EXISTS (SELECT 1 FROM RelacaoDeEntrega RA WHERE RA.SerieRelacaoEntrega = %1.SerieRelacaoEntrega "
                          "AND RA.RelacaoEntrega = %1.NumeroRelacaoEntrega AND RA.Situacao = 'Aberta'))")
        .arg(l, m);
}

// Goes by the link rows, not by the list a record points at now, so it also returns records that
// have since moved to another list. Links whose record no longer exists drop out through the join.
QStringList FichasLigadasARelacao(db::Banco &banco, const Relacao &relacao)
{
    db::Comando c(banco, QStringLiteral("SELECT L.Controle FROM RelacaoDeEntregaMovimento L "
                                        "JOIN Movimento M ON M.Controle = L.Controle "
                                        "WHERE L.SerieRelacaoEntrega = :s AND L.NumeroRelacaoEntrega = :n "
                                        "ORDER BY L.Controle"));
    c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();
    QStringList fichas;
    while (c.proxima())
        fichas << c.texto(0);
    return fichas;
}

// Turns the typed text into a 12-character number by adding zero with zero padding, so "123"
// becomes "000000000123". If the text is not a number, the exception comes before the assignment
// and `numero` keeps its old value.
Entrada PrepararEntrada(const QString &texto, QString &numero, const TextosDaRelacao &textos)
{
    try {
        numero = IncrementaComZeros(texto.trimmed(), 0, 12);
    } catch (const ErroDeConversao &) {
        throw Recusa(textos.naoNumerico, QStringLiteral("RzEdit_Numero"));
    }
    // Padding sets a minimum width, not a maximum, so a longer number has to be refused here, and
    // so does a negative one, which converts without error.
    if (numero.size() > 12 || numero.startsWith(QLatin1Char('-')))
        throw Recusa(textos.naoNumerico, QStringLiteral("RzEdit_Numero"));
    // All zeros is reported apart from a real number so that the caller can give it its own
    // meaning; typing "0" is enough to get it.
    return numero == QStringLiteral("000000000000") ? Entrada::Zeros : Entrada::Numero;
}

namespace {

// Adds the record `ficha`; `digitada` is what the operator typed (number or
// bar code), named by the "SAIDA".
FichaIncluida incluir(db::Banco &banco, const Operador &operador, const Relacao &relacao, const QString &ficha,
                      const QString &digitada, const TextosDaRelacao &t)
{
    // Checked before the transaction opens, so the common refusals cost no lock on the head. It
    // proves nothing for later: the head and the record are both tested again below.
    if (auto r = recusaAtual(banco, ficha, relacao, t))
        recusar(*r);
    FichaIncluida resultado;
    try {
        db::Transacao transacao(banco);
        const auto cabeca = TravarCabecaDaRelacao(banco, relacao);
        if (!cabeca || cabeca->situacao != Aberta)
            throw Recusa(t.naoIncluida, QStringLiteral("RzEdit_Numero"));
        if (!juntar(banco, relacao, ficha, false)) {
            // Another workstation took it meanwhile: say what it did.
            if (auto r = recusaAtual(banco, ficha, relacao, t))
                recusar(*r);
            // Reached when the update matched no row and yet the new read finds no reason, for
            // instance because the record became free again in between.
            throw Recusa(t.naoIncluida, QStringLiteral("RzEdit_Numero"));
        }
        RegistrarOcorrenciaFicha(banco, ficha, t.eventoDeInclusao + relacao.numero + evento::LancamentoPorFicha,
                                 operador.login);
        // Collected here and written after the link row. A return put back comes before the exit,
        // so a basket going round again enters the stock before it leaves.
        std::vector<MovimentoEstoque> movimentos;
        if (auto estorno = estornoAutomatico(banco, operador, relacao, cabeca->placa, ficha)) {
            movimentos.push_back(*estorno);
            resultado.estornada = true;
        }
        // Must follow the automatic return, whose outcome it stores.
        gravarLigacao(banco, relacao, ficha, resultado.estornada);
        // The baskets of a printed list have already left the stock, so a record added afterwards
        // needs its own exit of one basket. On a list not yet printed no exit is written here.
        if (cabeca->impresso) {
            const auto f = lerFicha(banco, ficha);
            movimentos.push_back({.codigoDaCesta = f ? f->cesta : QString(),
                                  .tipo = tipo_estoque::Saida,
                                  .documento = QStringLiteral("RE ") + relacao.numero,
                                  .descricao = t.saidaIndividual + relacao.numero + QStringLiteral(" - Ficha NR ")
                                               + digitada,
                                  .sentido = Sentido::Saida,
                                  .quantidade = 1});
            resultado.saida = true;
        }
        lancar(banco, operador, movimentos);
        transacao.confirmar();
    } catch (const db::ErroBanco &erro) {
        throw Recusa(comTextoDoServidor(t.naoIncluida, erro), QStringLiteral("RzEdit_Numero"));
    }
    return resultado;
}

}  // namespace

// Sets only the texts that differ for this kind of list; the rest keep the defaults of
// TextosDaRelacao. Several end in a space or a colon because the list number is appended directly
// to them. A non-empty existeEstorno is also what turns on the other-vehicle warning in
// recusaAtual.
TextosDaRelacao TextosDaPreRelacao()
{
    TextosDaRelacao t;
    t.serie = QStringLiteral("PRE");
    t.eventoDeInclusao = evento::IncluidaNaPreRelacao;
    t.eventoDeExclusao = evento::ExcluidaDaPreRelacao;
    t.digitoErrado = QStringLiteral("Número da Ficha está errado");
    t.naoEncontrada = QStringLiteral("Ficha não encontrada");
    t.naoIncluida = QStringLiteral("Ficha não incluida...");
    t.saidaIndividual = QStringLiteral("Saida por Lancamento Individual Pre RE NR ");
    t.estornoDaFicha = QStringLiteral("Estorno da Pre RE NR ");
    t.jaRetirada = QStringLiteral("Esta ficha já não está nesta Pre-Relação de Entrega");
    t.existeEstorno = QStringLiteral("Existe Estorno desta Ficha Referente Relação de Entrega Nr : ");
    return t;
}

FichaIncluida IncluirFichaNaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                                    const QString &ficha, const TextosDaRelacao &t)
{
    // Expects the zero-padded form: 11 characters and then the check digit computed from them. The
    // length is tested first, so a text of another size never reaches the digit calculation.
    if (ficha.size() != 12 || ficha.right(1) != DigitoControle(ficha.left(11)))
        throw Recusa(t.digitoErrado, QStringLiteral("RzEdit_Numero"));
    // The record number is also what was typed, hence the same value twice.
    return incluir(banco, operador, relacao, ficha, ficha, t);
}

FichaIncluida IncluirCodigoBarraNaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                                          const QString &codigoBarra, const TextosDaRelacao &t)
{
    // Records of one employee share the bar code, month after month: the
    // oldest one still free is the one being loaded; with none free, the
    // newest one says why.
    QString controle;
    {
        // Uses the same conditions of freedom as juntar, plus an existing employee. With records
        // 101 delivered and 102 and 103 free under one bar code, 102 is chosen; with all three
        // delivered, the next query picks 103 and its delivery date goes into the refusal.
        db::Comando livre(banco, QStringLiteral("SELECT M.Controle FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                                "WHERE M.CodigoBarra = :b AND COALESCE(TRIM(M.RelacaoEntrega), '') = '' "
                                                "AND COALESCE(TRIM(M.OcorrenciaPendente), '') = '' AND M.Entrega IS NULL "
                                                "ORDER BY M.Controle LIMIT 1"),
                          QStringLiteral("Movimento"));
        livre.bind(QStringLiteral("b"), codigoBarra);
        if (livre.primeira())
            controle = livre.texto(0);
    }
    if (controle.isEmpty()) {
        db::Comando ultima(banco, QStringLiteral("SELECT Controle FROM Movimento WHERE CodigoBarra = :b "
                                                 "ORDER BY Controle DESC LIMIT 1"),
                           QStringLiteral("Movimento"));
        ultima.bind(QStringLiteral("b"), codigoBarra);
        if (!ultima.primeira())
            throw Recusa(t.naoEncontrada, QStringLiteral("RzEdit_Numero"));
        controle = ultima.texto(0);
    }
    // The record chosen is checked again inside incluir. If another workstation takes it in the
    // meantime, the operator gets a refusal and the next free record is not tried. The bar code
    // goes along so that the exit names what was typed.
    return incluir(banco, operador, relacao, controle, codigoBarra, t);
}

RoteiroIncluido IncluirRoteiroNaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao,
                                        const QString &roteiro, const TextosDaRelacao &t)
{
    RoteiroIncluido resultado;
    try {
        // Routes are padded to six places, so "42" is looked up as "000042".
        resultado.roteiro = IncrementaComZeros(roteiro.trimmed(), 0, 6);
    } catch (const ErroDeConversao &) {
        throw Recusa(t.naoNumerico, QStringLiteral("RzEdit_Numero"));
    }
    try {
        db::Transacao transacao(banco);
        const auto cabeca = TravarCabecaDaRelacao(banco, relacao);
        // Tested before the situation, so a printed list gets its own message even when it is also
        // no longer open.
        if (cabeca && cabeca->impresso)
            throw Recusa(t.jaAtualizada, QStringLiteral("RzEdit_Numero"));
        if (!cabeca || cabeca->situacao != Aberta)
            throw Recusa(t.naoIncluida, QStringLiteral("RzEdit_Numero"));

        // The record together with its Re mark as it stood before this run.
        struct Membro {
            FichaLida ficha;
            QString re;
        };
        // All members are read into memory and the query is closed before the first update, so the
        // loop below does not change rows it is still reading.
        std::vector<Membro> membros;
        {
            db::Comando c(banco, QStringLiteral("SELECT M.Controle, M.RelacaoEntrega, M.OcorrenciaPendente, M.Entrega, "
                                                "M.Re FROM Movimento M "
                                                "WHERE M.SerieRomaneio = 'ROM' AND M.Romaneio = :r ORDER BY M.Controle"));
            c.bind(QStringLiteral("r"), resultado.roteiro).executar();
            while (c.proxima())
                membros.push_back({FichaLida{c.texto(0), c.texto(1), c.texto(2), c.valor(3), true, {}}, c.texto(4)});
        }
        if (membros.empty())
            throw Recusa(t.roteiroNaoCadastrado, QStringLiteral("RzEdit_Numero"));
        // The first member in Controle order speaks for the whole route; juntar sets this mark on
        // each record that joins by route.
        if (membros.front().re == QLatin1String("SIM"))
            throw Recusa(t.roteiroUtilizado, QStringLiteral("RzEdit_Numero"));

        // Records first, then their returns, then the stock: the lock order.
        const QString hora = banco.horaServidor();
        // One text and one server time serve all the records, so the events of a route carry the
        // same moment.
        const QString texto = t.eventoDeInclusao + relacao.numero + evento::LancamentoPorRoteiro + resultado.roteiro;
        QStringList juntadas;
        for (const Membro &m : membros) {
            // Judged from the rows read above, where the employee is taken as present. The read in
            // recusaAtual does look the employee up, but it runs only when the update failed.
            std::optional<RecusaDaFicha> recusa = recusaDe(m.ficha, m.ficha.controle, t);
            if (!recusa && !juntar(banco, relacao, m.ficha.controle, true)) {
                recusa = recusaAtual(banco, m.ficha.controle, relacao, t);
                if (!recusa)
                    recusa = RecusaDaFicha{m.ficha.controle, t.naoIncluida, false};
            }
            // A member that can't join is reported and the rest go on. It must not reach
            // `juntadas`, or it would get a link and perhaps a returned basket without being on
            // the list.
            if (recusa) {
                resultado.puladas << *recusa;
                continue;
            }
            RegistrarOcorrenciaFicha(banco, m.ficha.controle, texto, operador.login, hora);
            juntadas << m.ficha.controle;
        }
        if (juntadas.isEmpty())
            return resultado;   // nothing written: the transaction rolls back
        // Only returned baskets are gathered here. No exit is needed, since a printed list was
        // refused above.
        std::vector<MovimentoEstoque> movimentos;
        for (const QString &controle : juntadas) {
            const auto estorno = estornoAutomatico(banco, operador, relacao, cabeca->placa, controle);
            if (estorno)
                movimentos.push_back(*estorno);
            gravarLigacao(banco, relacao, controle, estorno.has_value());
        }
        lancar(banco, operador, movimentos);
        transacao.confirmar();
        resultado.incluidas = int(juntadas.size());
    } catch (const db::ErroBanco &erro) {
        throw Recusa(comTextoDoServidor(t.naoIncluida, erro), QStringLiteral("RzEdit_Numero"));
    }
    return resultado;
}

// Gives one line per skipped record, such as "Ficha 000000000123: Ficha não encontrada", and an
// empty text for an empty list.
QString TextoDasPuladas(const QList<RecusaDaFicha> &puladas)
{
    QStringList linhas;
    for (const RecusaDaFicha &r : puladas)
        linhas << QStringLiteral("Ficha %1: %2").arg(r.controle, r.mensagem);
    return linhas.join(QLatin1Char('\n'));
}

namespace {

// Where a record that is no longer on `relacao` stands now, as the
// operator who still sees it on the list is told.
QString ondeEstaAFicha(db::Banco &banco, const Relacao &relacao, const QString &controle, const TextosDaRelacao &t)
{
    db::Comando f(banco, QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega FROM Movimento WHERE Controle = :c"));
    f.bind(QStringLiteral("c"), controle);
    if (!f.primeira())
        return t.naoEncontrada;
    const QString serie = f.texto(0).trimmed();
    const QString numero = f.texto(1).trimmed();
    // A record on no list, or one that points at this list again by the time of this read, gets
    // the same answer; only a different list is named.
    if (numero.isEmpty() || (serie == relacao.serie && numero == relacao.numero))
        return t.jaRetirada;
    return t.emOutraRelacao + numero;
}

}  // namespace

void ExcluirFichaDaRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao, const QString &controle,
                           const TextosDaRelacao &t)
{
    try {
        db::Transacao transacao(banco);
        const auto cabeca = TravarCabecaDaRelacao(banco, relacao);
        if (!cabeca || cabeca->situacao != Aberta)
            throw Recusa(t.naoExcluida);
        QVariant entrega;
        // Read before the update together with the delivery, since both decide below whether the
        // basket goes back. It stays empty when the record has no period or the period no basket,
        // and then no stock is moved.
        QString cesta;
        {
            db::Comando f(banco, QStringLiteral("SELECT M.Entrega, EP.CodigoDaCesta FROM Movimento M "
                                                "LEFT JOIN EmpresaPeriodo EP ON EP.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                                "WHERE M.Controle = :c"));
            f.bind(QStringLiteral("c"), controle);
            if (f.primeira()) {
                entrega = f.valor(0);
                cesta = f.texto(1);
            }
        }
        // Only while the record is still on this list: a link row that
        // outlived its record's move must not pull it off its new list.
        db::Comando u(banco, QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = NULL, RelacaoEntrega = NULL "
                                            "WHERE Controle = :c AND SerieRelacaoEntrega = :s AND RelacaoEntrega = :n"));
        u.bind(QStringLiteral("c"), controle).bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero);
        u.executar();
        // No row means the record left this list after the window showed it. The exception also
        // leaves the old link row in place.
        if (u.linhasAfetadas() != 1)
            throw Recusa(t.naoExcluida + QLatin1Char('\n') + ondeEstaAFicha(banco, relacao, controle, t));
        db::Comando d(banco, QStringLiteral("DELETE FROM RelacaoDeEntregaMovimento WHERE SerieRelacaoEntrega = :s "
                                            "AND NumeroRelacaoEntrega = :n AND Controle = :c"));
        d.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).bind(QStringLiteral("c"), controle);
        d.executar();
        RegistrarOcorrenciaFicha(banco, controle, t.eventoDeExclusao + relacao.numero, operador.login);
        // The basket goes back only if the list was printed, as otherwise it never left the stock.
        // The cheap tests come first, so cestaVolta is asked only when its answer can matter.
        if (cabeca->impresso && !cesta.isEmpty() && cestaVolta(banco, operador, relacao, controle, !entrega.isNull())) {
            LancarMovimentoEstoque(banco, operador.login,
                                   EntradaDeEstornoDaRelacao(cesta, relacao.numero,
                                                    t.estornoDaFicha + relacao.numero + QStringLiteral(" - Ficha ") + controle));
        }
        transacao.confirmar();
    } catch (const db::ErroBanco &erro) {
        throw Recusa(comTextoDoServidor(t.naoExcluida, erro));
    }
}

int CancelarRelacao(db::Banco &banco, const Operador &operador, const Relacao &relacao, const TextosDaRelacao &t)
{
    try {
        db::Transacao transacao(banco);
        const auto cabeca = TravarCabecaDaRelacao(banco, relacao);
        if (!cabeca)
            throw Recusa(t.naoCancelada);
        // The test on the old situation makes cancelling happen once: of two workstations, the
        // second matches no row and is refused, so events and stock are not written twice. A null
        // situation counts as not cancelled, and the list need not be open.
        db::Comando s(banco, QStringLiteral("UPDATE RelacaoDeEntrega SET Situacao = 'Cancelada' WHERE SerieRelacaoEntrega = :s "
                                            "AND RelacaoEntrega = :n AND COALESCE(Situacao, '') <> 'Cancelada'"));
        s.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();
        if (s.linhasAfetadas() != 1)
            throw Recusa(t.naoCancelada);

        struct Retida {
            QString controle;
            bool entregue;
            QString cesta;
        };
        // Must be filled before the update below clears the very columns this query filters on. It
        // holds the records still on the list, which may be fewer than the linked ones.
        std::vector<Retida> retidas;
        {
            db::Comando c(banco, QStringLiteral("SELECT M.Controle, M.Entrega, EP.CodigoDaCesta FROM Movimento M "
                                                "LEFT JOIN EmpresaPeriodo EP ON EP.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                                "WHERE M.SerieRelacaoEntrega = :s AND M.RelacaoEntrega = :n "
                                                "ORDER BY M.Controle"));
            c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();
            while (c.proxima())
                retidas.push_back({c.texto(0), !c.valor(1).isNull(), c.texto(2)});
        }
        // One event line per link row, also for a record a write-off moved
        // to another list: the line tells its history on this one.
        const QStringList ligadas = FichasLigadasARelacao(banco, relacao);
        const QString hora = banco.horaServidor();
        const QString texto = t.eventoDeExclusao + relacao.numero + evento::ReCancelada;
        for (const QString &controle : ligadas)
            RegistrarOcorrenciaFicha(banco, controle, texto, operador.login, hora);
        // Goes by the list the record points at, so a linked record that has moved elsewhere keeps
        // its new list.
        db::Comando u(banco, QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = NULL, RelacaoEntrega = NULL "
                                            "WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n"));
        u.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();
        db::Comando d(banco, QStringLiteral("DELETE FROM RelacaoDeEntregaMovimento WHERE SerieRelacaoEntrega = :s "
                                            "AND NumeroRelacaoEntrega = :n"));
        d.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();

        // A printed list's baskets left the stock: those still held come
        // back, or they would leave twice on the next printed list.
        if (cabeca->impresso) {
            // Adds up the baskets by code so that each code gets one movement: three records with
            // basket A and two with basket B give entries of 3 and 2. The map also writes them in
            // code order, whatever the order of the records.
            QMap<QString, int> porCesta;
            for (const Retida &r : retidas)
                if (!r.cesta.isEmpty() && cestaVolta(banco, operador, relacao, r.controle, r.entregue))
                    ++porCesta[r.cesta];
            for (auto i = porCesta.cbegin(); i != porCesta.cend(); ++i)
                LancarMovimentoEstoque(banco, operador.login,
                                       EntradaDeEstornoDaRelacao(i.key(), relacao.numero,
                                                        QStringLiteral("Estorno do Cancelamento da RE NR ") + relacao.numero,
                                                        i.value()));
        }
        transacao.confirmar();
        // Counts the records that were still on the list, not the link rows: a record moved
        // elsewhere got its event line but is not in this number.
        return int(retidas.size());
    } catch (const db::ErroBanco &erro) {
        throw Recusa(comTextoDoServidor(t.naoCancelada, erro));
    }
}

}  // namespace ktrm
