/*
 * Reopens a closed delivery list and, as chosen, takes back the deliveries recorded on it.
 * AtivarRelacao locks the list head, changes the state, reverses the records and notes the event
 * on each linked ficha, all before one confirmation at the end. A database error reaches the
 * caller as a Recusa with the server's text.
 */
#include "ativacao_da_relacao.h"

#include "baixa_individual.h"
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "platform/db/banco.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

#include <QStringList>

namespace ktrm {

QString EventoDaAtivacao(EstornoNaAtivacao escolha)
{
    switch (escolha) {
    case EstornoNaAtivacao::Tudo:
        return evento::ReAtivadaTodasEstornadas;
    case EstornoNaAtivacao::Individual:
        return evento::ReAtivadaIndividuaisEstornadas;
    case EstornoNaAtivacao::BaixadasNaRE:
        return evento::ReAtivadaDaReEstornadas;
    case EstornoNaAtivacao::SemEstorno:
        break;
    }
    // Reached by SemEstorno. AtivarRelacao appends the list number straight to the returned text.
    return evento::ReAtivadaNenhumaEstornada;
}

int AtivarRelacao(db::Banco &banco, const QString &login, const QString &numero, EstornoNaAtivacao escolha)
{
    const Relacao relacao{QStringLiteral("ENT"), numero.trimmed()};
    if (relacao.numero.isEmpty())
        throw Recusa(MensagemRelacaoNaoAtivada);
    try {
        db::Transacao transacao(banco);
        TravarCabecaDaRelacao(banco, relacao);
        // The state test sits in the UPDATE itself, so checking and changing are one step. No row
        // affected means the list does not exist or is not closed, and both are refused.
        db::Comando ativar(banco, QStringLiteral("UPDATE RelacaoDeEntrega SET Situacao = 'Aberta' "
                                                 "WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n "
                                                 "AND Situacao = 'Baixada'"));
        ativar.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();
        if (ativar.linhasAfetadas() == 0)
            throw Recusa(MensagemRelacaoNaoAtivada);

        int estornadas = 0;
        if (escolha != EstornoNaAtivacao::SemEstorno) {
            // Records without a delivery are left out, so the returned count covers real
            // reversals.
            QString sql = QStringLiteral("UPDATE Movimento SET Entrega = NULL, TipoDeBaixa = NULL "
                                         "WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n AND Entrega IS NOT NULL");
            // The filter and its value :t hang on the same condition and must change together.
            // Tudo reverses whatever the type.
            if (escolha != EstornoNaAtivacao::Tudo)
                sql += QStringLiteral(" AND TipoDeBaixa = :t");
            db::Comando estornar(banco, sql);
            estornar.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero);
            if (escolha != EstornoNaAtivacao::Tudo)
                estornar.bind(QStringLiteral("t"), escolha == EstornoNaAtivacao::Individual ? TipoDeBaixaIndividual
                                                                                             : TipoDeBaixaNaRelacao);
            estornar.executar();
            estornadas = estornar.linhasAfetadas();
        }

        // Read once, so the occurrences share one time. They go to every linked ficha, reversed or
        // not.
        const QString hora = banco.horaServidor();
        const QStringList fichas = FichasLigadasARelacao(banco, relacao);
        const QString texto = EventoDaAtivacao(escolha) + relacao.numero;
        for (const QString &ficha : fichas)
            RegistrarOcorrenciaFicha(banco, ficha, texto, login, hora);
        transacao.confirmar();
        return estornadas;
    } catch (const db::ErroBanco &erro) {
        throw Recusa(MensagemRelacaoNaoAtivada + QLatin1Char('\n') + erro.textoDoServidor());
    }
}

}  // namespace ktrm
