#include "excluir_ficha.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

int apagar(db::Banco &banco, const QString &sql, const QString &controle)
{
    db::Comando c(banco, sql);
    c.bind(QStringLiteral("c"), controle).executar();
    return c.linhasAfetadas();
}

void excluir(db::Banco &banco, const QString &controle, const QString &login, ModoDeExclusao modo)
{
    db::Transacao transacao(banco);
    {
        db::Comando ficha(banco, QStringLiteral("SELECT Entrega FROM Movimento WHERE Controle = :c")
                                     + banco.dialeto().paraAtualizar());
        ficha.bind(QStringLiteral("c"), controle);
        if (!ficha.primeira())
            throw Recusa(MensagemFichaNaoEncontrada);
        if (!ficha.valor(0).isNull())
            throw Recusa(MensagemFichaJaEntregue);
    }
    if (modo == ModoDeExclusao::RecusarSeEmRelacao) {
        db::Comando lista(banco, QStringLiteral("SELECT COUNT(*) FROM RelacaoDeEntregaMovimento WHERE Controle = :c"));
        lista.bind(QStringLiteral("c"), controle);
        if (lista.primeira() && lista.valor(0).toInt() > 0)
            throw Recusa(MensagemFichaComMovimento);
    }
    apagar(banco, QStringLiteral("DELETE FROM MovimentoHistorico WHERE Controle = :c"), controle);
    apagar(banco, QStringLiteral("DELETE FROM RelacaoDeEntregaMovimento WHERE Controle = :c"), controle);
    // The lock above keeps the row as read; the guard states the rule anyway.
    if (apagar(banco, QStringLiteral("DELETE FROM Movimento WHERE Controle = :c AND Entrega IS NULL"), controle) != 1)
        throw Recusa(MensagemFichaJaEntregue);
    RegistrarOcorrenciaFicha(banco, controle, evento::FichaExcluida, login);
    transacao.confirmar();
}

}  // namespace

void ExcluirFicha(db::Banco &banco, const QString &controle, const QString &login, ModoDeExclusao modo)
{
    try {
        excluir(banco, controle, login, modo);
    } catch (const db::ErroBanco &erro) {
        if (modo == ModoDeExclusao::RecusarSeEmRelacao)
            throw Recusa(MensagemFichaComMovimento + QLatin1Char('\n') + erro.textoDoServidor());
        throw Recusa(MensagemExclusaoNaoEfetuada + QStringLiteral("\n\n") + erro.textoDoServidor());
    }
}

}  // namespace ktrm
