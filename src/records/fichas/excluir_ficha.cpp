#include "excluir_ficha.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "stock/estoque.h"
#include "stock/estorno_de_retornos.h"

#include <optional>

namespace ktrm {

namespace {

int apagar(db::Banco &banco, const QString &sql, const QString &controle)
{
    db::Comando c(banco, sql);
    c.bind(QStringLiteral("c"), controle).executar();
    return c.linhasAfetadas();
}

// The record as the deletion reads it: its list (series and number) and
// its basket type.
struct FichaAExcluir {
    QVariant entrega;
    QString serie;
    QString numero;
    QString cesta;
};

std::optional<FichaAExcluir> lerFicha(db::Banco &banco, const QString &controle, bool travar)
{
    db::Comando f(banco, QStringLiteral("SELECT Entrega, SerieRelacaoEntrega, RelacaoEntrega, CodigoDoPeriodo "
                                        "FROM Movimento WHERE Controle = :c")
                             + (travar ? banco.dialeto().paraAtualizar() : QString()));
    f.bind(QStringLiteral("c"), controle);
    if (!f.primeira())
        return std::nullopt;
    FichaAExcluir ficha{f.valor(0), f.texto(1), f.texto(2), {}};
    db::Comando p(banco, QStringLiteral("SELECT CodigoDaCesta FROM EmpresaPeriodo WHERE CodigoDoPeriodo = :p"));
    p.bind(QStringLiteral("p"), f.texto(3));
    if (p.primeira())
        ficha.cesta = p.texto(0);
    return ficha;
}

// Whether the list was printed, its head locked until the transaction ends.
bool travarListaImpressa(db::Banco &banco, const QString &serie, const QString &numero)
{
    db::Comando c(banco, QStringLiteral("SELECT Impresso FROM RelacaoDeEntrega "
                                        "WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n")
                             + banco.dialeto().paraAtualizar());
    c.bind(QStringLiteral("s"), serie).bind(QStringLiteral("n"), numero);
    return c.primeira() && c.texto(0) == QLatin1String("SIM");
}

void excluir(db::Banco &banco, const QString &controle, const QString &login, const QDate &hoje, ModoDeExclusao modo)
{
    db::Transacao transacao(banco);
    // The list head comes before the record in the lock order: read the
    // record's list unlocked, lock that head, then the record, and start
    // over when the record moved to another list in between.
    std::optional<FichaAExcluir> ficha;
    bool impressa = false;
    for (;;) {
        const std::optional<FichaAExcluir> lida = lerFicha(banco, controle, false);
        if (!lida)
            throw Recusa(MensagemFichaNaoEncontrada);
        impressa = !lida->numero.isEmpty() && travarListaImpressa(banco, lida->serie, lida->numero);
        ficha = lerFicha(banco, controle, true);
        if (!ficha)
            throw Recusa(MensagemFichaNaoEncontrada);
        if (ficha->serie == lida->serie && ficha->numero == lida->numero)
            break;
    }
    if (!ficha->entrega.isNull())
        throw Recusa(MensagemFichaJaEntregue);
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
    // A printed list's basket left the stock with it: it comes back as when
    // the record is taken off the list, stock lock last.
    if (impressa && !ficha->cesta.isEmpty()
        && CestaDaFichaVolta(banco, login, hoje, controle, ficha->serie, ficha->numero)) {
        const QString lista = ficha->serie == QLatin1String("PRE") ? QStringLiteral("Estorno da Pre RE NR ")
                                                                    : QStringLiteral("Estorno da RE NR ");
        LancarMovimentoEstoque(banco, login,
                               EntradaDeEstornoDaRelacao(ficha->cesta, ficha->numero,
                                                         lista + ficha->numero + QStringLiteral(" - Ficha ") + controle));
    }
    transacao.confirmar();
}

}  // namespace

void ExcluirFicha(db::Banco &banco, const QString &controle, const QString &login, const QDate &hoje,
                  ModoDeExclusao modo)
{
    try {
        excluir(banco, controle, login, hoje, modo);
    } catch (const db::ErroBanco &erro) {
        if (modo == ModoDeExclusao::RecusarSeEmRelacao)
            throw Recusa(MensagemFichaComMovimento + QLatin1Char('\n') + erro.textoDoServidor());
        throw Recusa(MensagemExclusaoNaoEfetuada + QStringLiteral("\n\n") + erro.textoDoServidor());
    }
}

}  // namespace ktrm
