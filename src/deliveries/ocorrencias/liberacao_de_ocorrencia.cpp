/*
 * Releases or deletes one occurrence of a record, each inside a single transaction. Both
 * operations lock the record first, change the occurrence, add history lines, clear the record's
 * pending flag if nothing retains it any more, and log the event. A refusal is thrown before
 * confirmar is reached, so none of the steps is confirmed without the others.
 */
#include "liberacao_de_ocorrencia.h"

#include "platform/db/banco.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

// The record's list head, then the record; a record moved to another list
// between the read and the lock is locked again under its new list.
void travarFicha(db::Banco &banco, const QString &controle, const QString &mensagem)
{
    // The attempts are limited to three, so a record that keeps changing lists ends in a refusal
    // with the caller's message instead of an endless loop.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        const auto ficha = TravarFichaESuaRelacao(banco, controle);
        if (!ficha)
            throw Recusa(mensagem);
        if (ficha->mesmaRelacao)
            return;
    }
    throw Recusa(mensagem);
}

bool existe(db::Banco &banco, const QString &controle, const QString &codigo)
{
    db::Comando c(banco, QStringLiteral("SELECT Codigo FROM MovimentoOcorrencia WHERE Codigo = :k AND Controle = :c"));
    c.bind(QStringLiteral("k"), codigo).bind(QStringLiteral("c"), controle);
    return c.primeira();
}

// The flag is one for the record: it stays while any occurrence still holds it.
void liberarFichaSemRetencao(db::Banco &banco, const QString &controle)
{
    // Has to run after the occurrence itself is changed, or the subquery would still find it. With
    // two retained occurrences, releasing the first leaves the flag set and releasing the second
    // clears it.
    db::Comando c(banco, QStringLiteral("UPDATE Movimento SET OcorrenciaPendente = NULL WHERE Controle = :c "
                                        "AND NOT EXISTS (SELECT 1 FROM MovimentoOcorrencia O WHERE O.Controle = :o "
                                        "AND TRIM(O.Situacao) = :s)"));
    c.bind(QStringLiteral("c"), controle)
        .bind(QStringLiteral("o"), controle)
        .bind(QStringLiteral("s"), SituacaoFichaRetida)
        .executar();
}

}  // namespace

void LiberarOcorrencia(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QString &codigo,
                       const QStringList &linhas)
{
    db::Transacao t(banco);
    travarFicha(banco, controle, MensagemSemOcorrenciaParaLiberar);
    // The retained state is part of the condition, so the check and the change are one statement
    // and an occurrence already released is not released twice.
    db::Comando liberar(banco, QStringLiteral("UPDATE MovimentoOcorrencia SET Situacao = :nova WHERE Codigo = :k "
                                              "AND Controle = :c AND TRIM(Situacao) = :retida"));
    liberar.bind(QStringLiteral("nova"), SituacaoFichaLiberada)
        .bind(QStringLiteral("k"), codigo)
        .bind(QStringLiteral("c"), controle)
        .bind(QStringLiteral("retida"), SituacaoFichaRetida)
        .executar();
    // No row changed means either that the occurrence is no longer retained or that this record
    // has none with the code; the extra query only chooses between the two messages.
    if (liberar.linhasAfetadas() != 1)
        throw Recusa(existe(banco, controle, codigo) ? MensagemFichaJaLiberada : MensagemSemOcorrenciaParaLiberar);
    // The name of who released it comes first, then the caller's lines in their order.
    GravarHistorico(banco, controle, quem.dataDoServidor, QStringList{QStringLiteral("Liberado por: ") + quem.nome} + linhas);
    liberarFichaSemRetencao(banco, controle);
    RegistrarOcorrenciaFicha(banco, controle, evento::FichaLiberada, quem.login);
    t.confirmar();
}

void ExcluirOcorrencia(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QString &codigo)
{
    db::Transacao t(banco);
    travarFicha(banco, controle, MensagemSemOcorrenciaParaExcluir);
    // The state is not tested here, so a released occurrence can be deleted as well as a retained
    // one.
    db::Comando excluir(banco, QStringLiteral("DELETE FROM MovimentoOcorrencia WHERE Codigo = :k AND Controle = :c"));
    excluir.bind(QStringLiteral("k"), codigo).bind(QStringLiteral("c"), controle).executar();
    if (excluir.linhasAfetadas() != 1)
        throw Recusa(MensagemSemOcorrenciaParaExcluir);
    // These rows are matched by the code alone, so they are deleted only after the statement above
    // has shown that the code belongs to this record.
    db::Comando linhas(banco, QStringLiteral("DELETE FROM MovimentoOcorrenciaDescricao WHERE Codigo = :k"));
    linhas.bind(QStringLiteral("k"), codigo).executar();
    GravarHistorico(banco, controle, quem.dataDoServidor,
                    {QStringLiteral("Ocorrencia Excluida pelo Usuario ") + quem.nome});
    // Comes after the delete for the same reason as in a release: the flag depends on the
    // occurrences that remain.
    liberarFichaSemRetencao(banco, controle);
    RegistrarOcorrenciaFicha(banco, controle, evento::OcorrenciaExcluida, quem.login);
    t.confirmar();
}

}  // namespace ktrm
