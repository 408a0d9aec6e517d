/*
 * Creates a delivery list and moves undelivered records onto it from an old one, or records an
 * occurrence on a single record. The list is committed in its own transaction before the first
 * record moves, so a run that stops midway leaves the new list and the records already moved in
 * place. Locks go from series rows to list heads to the record, and new code has to keep that
 * order to avoid deadlocks between workstations. Problems of one record come back as skips, while
 * refusals and database errors end the run and are turned into its result text.
 */
#include "nova_relacao.h"

#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

const QString SerieDaNovaRelacao = QStringLiteral("ENT");

struct FichaLida {
    Relacao relacao;
    bool entregue = false;
};

// The record locked until the transaction ends, with its list (a number
// without a series is an "ENT" list) and whether it is delivered.
std::optional<FichaLida> travarFicha(db::Banco &banco, const QString &controle)
{
    db::Comando c(banco, QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega, Entrega FROM Movimento "
                                        "WHERE Controle = :c")
                             + banco.dialeto().paraAtualizar());
    c.bind(QStringLiteral("c"), controle);
    if (!c.primeira())
        return std::nullopt;
    // Delivered means that the column holds a value at all; the date itself is not looked at.
    FichaLida f{{c.texto(0).trimmed(), c.texto(1).trimmed()}, !c.valor(2).isNull()};
    // A record with number "1234" and a blank series reads as "ENT" "1234". With the number blank
    // too, both stay empty and match no numbered list.
    if (f.relacao.serie.isEmpty() && !f.relacao.numero.isEmpty())
        f.relacao.serie = SerieDaNovaRelacao;
    return f;
}

// A plain comparison without the "ENT" default: travarFicha() has filled it in on the record's
// side, so the other list must arrive with its series written out.
bool mesmaRelacao(const Relacao &a, const Relacao &b) { return a.serie == b.serie && a.numero == b.numero; }

QString comMotivo(const QString &mensagem, const QString &motivo) { return mensagem + QLatin1Char('\n') + motivo; }

// Runs `corpo` in one transaction; a refusal or a database error comes back
// as a refusal with the window's fixed text, a line break and the reason.
template <typename Corpo>
auto numaTransacao(db::Banco &banco, const QString &falha, Corpo corpo)
{
    try {
        // Declared inside the try, so an exception destroys it unconfirmed before a catch builds
        // the new refusal.
        db::Transacao transacao(banco);
        auto resultado = corpo();
        transacao.confirmar();
        return resultado;
    } catch (const Recusa &r) {
        throw Recusa(comMotivo(falha, r.mensagem()));
    } catch (const db::ErroBanco &e) {
        throw Recusa(comMotivo(falha, e.textoDoServidor()));
    }
}

// Points the record at the new list, only while it is still on the old one
// and undelivered; its delivery column is never written.
bool apontarParaNovaRelacao(db::Banco &banco, const QString &controle, const Relacao &antiga, const QString &nova)
{
    // COALESCE and NULLIF give the same default as travarFicha(): a null or empty series counts as
    // 'ENT'. Without it, a record that passed the check there would match no row here.
    db::Comando c(banco, QStringLiteral("UPDATE Movimento SET OcorrenciaLivre = NULL, SerieRelacaoEntrega = :ns, "
                                        "RelacaoEntrega = :nn WHERE Controle = :c "
                                        "AND COALESCE(NULLIF(SerieRelacaoEntrega, ''), 'ENT') = :s "
                                        "AND RelacaoEntrega = :n AND Entrega IS NULL"),
                  QStringLiteral("Movimento"));
    c.bind(QStringLiteral("ns"), SerieDaNovaRelacao)
        .bind(QStringLiteral("nn"), nova)
        .bind(QStringLiteral("c"), controle)
        .bind(QStringLiteral("s"), antiga.serie)
        .bind(QStringLiteral("n"), antiga.numero)
        .executar();
    // Zero rows means that the record left the old list or was delivered; the caller treats it as
    // a skip.
    return c.linhasAfetadas() == 1;
}

void gravarLigacao(db::Banco &banco, const QString &nova, const QString &controle)
{
    db::Comando c(banco, QStringLiteral("INSERT INTO RelacaoDeEntregaMovimento (SerieRelacaoEntrega, NumeroRelacaoEntrega, "
                                        "Controle, FichaEstorno) VALUES (:s, :n, :c, 'Ficha sem Estorno')"),
                  QStringLiteral("RelacaoDeEntregaMovimento"));
    c.bind(QStringLiteral("s"), SerieDaNovaRelacao).bind(QStringLiteral("n"), nova).bind(QStringLiteral("c"), controle).executar();
}

}  // namespace

VerificacaoDaNovaRelacao VerificarVeiculoDaNovaRelacao(db::Banco &banco, const QString &placa, const QDate &hoje)
{
    // The messages are handed on whether or not the vehicle passes, since warnings can accompany
    // an approval.
    const ConferenciaDoVeiculo c = ConferirVeiculo(banco, placa, hoje, true, MensagemVeiculoNaoLocalizado);
    return {!c.abandonar, c.mensagens, c.observacoes, c.motorista};
}

std::optional<QString> GerarOcorrenciaIndividual(db::Banco &banco, const QuemLanca &quem, const Relacao &atual,
                                                 const QString &controle, const TipoDeOcorrencia &tipo,
                                                 const QStringList &linhas)
{
    return numaTransacao(banco, MensagemOcorrenciaNaoGerada, [&] {
        BloquearSeriesDaOcorrencia(banco, tipo);
        // Called for the lock alone; the head it returns is not used.
        TravarCabecaDaRelacao(banco, atual);
        const auto ficha = travarFicha(banco, controle);
        if (!ficha)
            throw Recusa(MensagemFichaNaoEncontradaOcorrencia);
        if (!ficha->entregue && !mesmaRelacao(ficha->relacao, atual))
            throw Recusa(MensagemFichaForaDaRelacao);
        return LancarOcorrencia(banco, quem, {controle, tipo, linhas, evento::OcorrenciaGeradaIndividualmente});
    });
}

QString CriarNovaRelacao(db::Banco &banco, const DadosDaNovaRelacao &dados)
{
    return numaTransacao(banco, MensagemNovaRelacaoNaoCriada, [&] {
        // The number first: series rows come before the vehicle and any list head.
        const QString numero = ReservarNumeroDaRelacao(banco);
        CabecaDaRelacao cabeca = NovaCabeca(SerieDaNovaRelacao, numero, dados.hoje, dados.login);
        cabeca.placa = dados.placa.trimmed();
        cabeca.observacoes = dados.observacao.trimmed();
        // Released: the vehicle's old list is still open until the write-off
        // that follows. The vehicle check approved it, driver's name or not.
        InserirCabecaDaRelacao(banco, cabeca, true, true);
        return numero;
    });
}

FichaMovida MoverFichaParaNovaRelacao(db::Banco &banco, const QuemLanca &quem, const Relacao &antiga,
                                      const QString &nova, const QString &controle,
                                      const std::optional<OcorrenciaParaTodas> &ocorrencia)
{
    // Every return before confirmar() leaves this transaction unconfirmed, which is how a skipped
    // record ends with nothing written.
    db::Transacao transacao(banco);
    if (ocorrencia)
        BloquearSeriesDaOcorrencia(banco, ocorrencia->tipo);
    // Both heads before the record: the old one orders the move against its
    // write-off, the new one against its first print and its other changes.
    TravarCabecaDaRelacao(banco, antiga);
    const auto cabeca = TravarCabecaDaRelacao(banco, {SerieDaNovaRelacao, nova});
    // Thrown, not returned as a skip: the state of the new list concerns every record still to
    // come, so the run has to stop, while the record checks below let it go on.
    if (!cabeca || cabeca->situacao != QLatin1String("Aberta"))
        throw Recusa(MensagemNovaRelacaoFechada);
    if (cabeca->impresso)
        throw Recusa(MensagemNovaRelacaoImpressa);

    const auto ficha = travarFicha(banco, controle);
    if (!ficha)
        return {DesfechoDaFicha::Pulada, MensagemFichaNaoEncontradaOcorrencia};
    if (ficha->entregue)
        return {DesfechoDaFicha::Pulada, MensagemFichaJaEntregue};
    if (!mesmaRelacao(ficha->relacao, antiga))
        return {DesfechoDaFicha::Pulada, MensagemFichaForaDaRelacao};

    if (ocorrencia)
        LancarOcorrencia(banco, quem,
                         {controle, ocorrencia->tipo, ocorrencia->linhas, evento::OcorrenciaGeradaAutomaticamente, true});
    // The occurrence may already be written at this point; returning without confirming takes it
    // back together with the move.
    if (!apontarParaNovaRelacao(banco, controle, antiga, nova))
        return {DesfechoDaFicha::Pulada, MensagemFichaForaDaRelacao};
    RegistrarOcorrenciaFicha(banco, controle, evento::IncluidaNaRelacao + nova + evento::LancamentoAutomaticoDeOcorrencia,
                             quem.login);
    gravarLigacao(banco, nova, controle);
    transacao.confirmar();
    // The default value stands for a moved record without a reason.
    return {};
}

ResultadoDaNovaRelacao MoverFichasParaNovaRelacao(db::Banco &banco, const QuemLanca &quem, const Relacao &antiga,
                                                  const QString &nova, const QStringList &controles,
                                                  const std::optional<OcorrenciaParaTodas> &ocorrencia,
                                                  const ProgressoDaNovaRelacao &progresso)
{
    ResultadoDaNovaRelacao r;
    r.numero = nova;
    int feitas = 0;
    for (const QString &controle : controles) {
        // Null means no failure. The test below uses isNull(), so a reason that is empty but not
        // null still stops the run.
        QString motivo;
        try {
            const FichaMovida m = MoverFichaParaNovaRelacao(banco, quem, antiga, nova, controle, ocorrencia);
            if (m.desfecho == DesfechoDaFicha::Movida)
                ++r.movidas;
            else
                r.puladas.append({controle, m.motivo});
        } catch (const Recusa &e) {
            motivo = e.mensagem();
        } catch (const db::ErroBanco &e) {
            motivo = e.textoDoServidor();
        }
        if (!motivo.isNull()) {
            // With records A, B and C and a failure at B, movidas is 1 if A moved, fichaComFalha
            // is B, C is never tried and progresso has been called once, with 1.
            r.fichaComFalha = controle;
            // The two-argument arg() replaces both places in one pass, so a "%1" or "%2" inside
            // the server's text stays as it is.
            r.mensagem = comMotivo(MensagemNovaRelacaoFalhou, QStringLiteral("Ficha %1: %2").arg(controle, motivo));
            return r;
        }
        // Tested first because calling an empty std::function throws.
        if (progresso)
            progresso(++feitas);
    }
    r.concluido = true;
    r.mensagem = TextoDeSucessoDaNovaRelacao(nova);
    return r;
}

ResultadoDaNovaRelacao GerarNovaRelacao(db::Banco &banco, const QuemLanca &quem, const PedidoDeNovaRelacao &pedido,
                                        const ProgressoDaNovaRelacao &progresso)
{
    // Committed once this returns. With no controles the list still exists and the run ends
    // concluido with movidas at 0.
    const QString numero = CriarNovaRelacao(banco, pedido.dados);
    return MoverFichasParaNovaRelacao(banco, quem, pedido.antiga, numero, pedido.controles, pedido.ocorrencia, progresso);
}

QString TextoDeSucessoDaNovaRelacao(const QString &numero)
{
    return QStringLiteral("Processo executado com Sucesso...A nova Relação") + QLatin1Char('\n')
           + QStringLiteral("de Entrega ficou com o numero ") + numero
           + QStringLiteral(" e já esta pronta para ser impressa!");
}

}  // namespace ktrm
