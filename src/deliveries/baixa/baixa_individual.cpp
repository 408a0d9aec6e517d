/*
 * Writes a single record off or takes its delivery date back, and reopens the list it is on. Both
 * operations take the same path: lock head and record, check, change the record by a guarded
 * update, add event and history, reopen the list, commit. The locking step returns the record as
 * read under the lock, and the later steps decide on that reading. Database errors leave as a
 * Recusa carrying the server's text, so a caller has one kind of refusal to show.
 */
#include "baixa_individual.h"

#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

// The wording that differs between the two operations, passed to the locking step they share:
// `naoEncontrada` for a missing record, `falha` for one that changed lists.
struct Textos {
    QString naoEncontrada;
    QString falha;
};

// What the checks need from a record, as it was at one read. An empty list number means the record
// is on no list.
struct FichaLida {
    QDateTime cadastro;
    Relacao relacao;
    bool entregue = false;
    bool pendente = false;

    bool naLista() const { return !relacao.numero.isEmpty(); }
};

// With `travar` the same SELECT also locks the row, so both reads yield values that can be
// compared directly. No row gives nullopt, and the caller chooses the message.
std::optional<FichaLida> lerFicha(db::Banco &banco, const QString &controle, bool travar)
{
    // A pending occurrence of blanks only counts as none, the same test the guarded update of the
    // write-off makes.
    db::Comando c(banco, QStringLiteral("SELECT Cadastro, SerieRelacaoEntrega, RelacaoEntrega, Entrega, "
                                        "COALESCE(TRIM(OcorrenciaPendente), '') FROM Movimento WHERE Controle = :c")
                             + (travar ? banco.dialeto().paraAtualizar() : QString()));
    c.bind(QStringLiteral("c"), controle);
    if (!c.primeira())
        return std::nullopt;
    FichaLida f;
    f.cadastro = db::comoDataHora(c.valor(0));
    f.relacao = {c.texto(1).trimmed(), c.texto(2).trimmed()};
    // A list number with no series is an "ENT" list.
    if (f.relacao.serie.isEmpty() && !f.relacao.numero.isEmpty())
        f.relacao.serie = QStringLiteral("ENT");
    f.entregue = !c.valor(3).isNull();
    f.pendente = !c.texto(4).isEmpty();
    return f;
}

// The record's list head first, then the record: the order every rule that
// reopens or fills a list keeps. A record that moved to another list between
// the two reads would have its new head locked after the record, against
// that order, so it is refused instead.
FichaLida travarFichaESuaRelacao(db::Banco &banco, const QString &controle, const Textos &t)
{
    // Read without a lock just to learn which head must be locked first; its other values are not
    // used.
    const auto lida = lerFicha(banco, controle, false);
    if (!lida)
        throw Recusa(t.naoEncontrada);
    if (lida->naLista())
        TravarCabecaDaRelacao(banco, lida->relacao);
    const auto travada = lerFicha(banco, controle, true);
    if (!travada)
        throw Recusa(t.naoEncontrada);
    // If the first read gave ENT 000123 and the locked one ENT 000124, the locked head is the
    // wrong one. A record that was on no list and has just joined one is refused as well.
    if (travada->relacao.serie != lida->relacao.serie || travada->relacao.numero != lida->relacao.numero)
        throw Recusa(t.falha);
    return *travada;
}

// A list written off goes back to open; an open one stays as it is.
void reabrirRelacao(db::Banco &banco, const FichaLida &ficha)
{
    if (!ficha.naLista())
        return;
    // An open list matches no row, which is normal here, so the number of changed rows is not
    // checked.
    db::Comando c(banco, QStringLiteral("UPDATE RelacaoDeEntrega SET Situacao = 'Aberta' "
                                        "WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n AND Situacao = 'Baixada'"));
    c.bind(QStringLiteral("s"), ficha.relacao.serie).bind(QStringLiteral("n"), ficha.relacao.numero).executar();
}

// The author line goes first and the memo lines follow in their order; an empty memo leaves the
// author line alone.
void gravarHistorico(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QString &autor,
                     const QStringList &memo)
{
    GravarHistorico(banco, controle, quem.dataDoServidor, QStringList{autor + quem.nome} + memo);
}

QString comTextoDoServidor(const QString &mensagem, const db::ErroBanco &erro)
{
    return mensagem + QLatin1Char('\n') + erro.textoDoServidor();
}

}  // namespace

void BaixarFichaIndividual(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QDateTime &entrega,
                           const QStringList &memo)
{
    // A blank number ends quietly, with no message and no transaction.
    if (controle.trimmed().isEmpty())
        return;
    try {
        db::Transacao transacao(banco);
        const FichaLida ficha = travarFichaESuaRelacao(
            banco, controle, {QStringLiteral("Ficha não Encontrada"), MensagemBaixaNaoEfetuada});
        // Date and time are compared together: a delivery at 09:00 for a record issued at 10:00
        // the same day is refused.
        if (entrega < ficha.cadastro)
            throw Recusa(MensagemDataInvalida);
        if (ficha.entregue)
            throw Recusa(MensagemFichaJaBaixada);
        if (ficha.pendente)
            throw Recusa(MensagemFichaComOcorrenciaPendente);
        // The conditions repeat the checks above in the statement itself, so a row that no longer
        // meets them is not overwritten and the zero count below refuses it.
        db::Comando c(banco, QStringLiteral("UPDATE Movimento SET Entrega = :e, TipoDeBaixa = :t WHERE Controle = :c "
                                            "AND Entrega IS NULL AND COALESCE(TRIM(OcorrenciaPendente), '') = ''"));
        c.bind(QStringLiteral("e"), entrega)
            .bind(QStringLiteral("t"), TipoDeBaixaIndividual)
            .bind(QStringLiteral("c"), controle)
            .executar();
        if (c.linhasAfetadas() == 0)
            throw Recusa(MensagemBaixaNaoEfetuada);
        RegistrarOcorrenciaFicha(banco, controle, evento::BaixadaIndividual, quem.login);
        gravarHistorico(banco, quem, controle, QStringLiteral("Baixa Individual efetuada por: "), memo);
        // Inside the same transaction, so the record's change and the reopened list are kept or
        // dropped together.
        reabrirRelacao(banco, ficha);
        transacao.confirmar();
    } catch (const db::ErroBanco &erro) {
        throw Recusa(comTextoDoServidor(MensagemBaixaNaoEfetuada, erro));
    }
}

// Unlike the write-off, it makes no separate test of the record's state: an undelivered record is
// caught by the update's own condition, and a pending occurrence does not stop the reversal.
void EstornarEntrega(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QStringList &memo)
{
    if (controle.trimmed().isEmpty())
        return;
    try {
        db::Transacao transacao(banco);
        const FichaLida ficha = travarFichaESuaRelacao(
            banco, controle, {QStringLiteral("Ficha não encontrada"), MensagemEstornoDeEntregaNaoEfetuado});
        db::Comando c(banco, QStringLiteral("UPDATE Movimento SET Re = NULL, Entrega = NULL, TipoDeBaixa = NULL "
                                            "WHERE Controle = :c AND Entrega IS NOT NULL"));
        c.bind(QStringLiteral("c"), controle).executar();
        if (c.linhasAfetadas() == 0)
            throw Recusa(MensagemEstornoDeEntregaNaoEfetuado);
        RegistrarOcorrenciaFicha(banco, controle, evento::EntregaEstornadaIndividualmente, quem.login);
        gravarHistorico(banco, quem, controle, QStringLiteral("Estornado a Data de Entrega por: "), memo);
        reabrirRelacao(banco, ficha);
        transacao.confirmar();
    } catch (const db::ErroBanco &erro) {
        throw Recusa(comTextoDoServidor(MensagemEstornoDeEntregaNaoEfetuado, erro));
    }
}

}  // namespace ktrm
