/*
 * Decides whether a plate may stand on a list head. ConferirPlaca applies the open-list rule
 * first, asking for the release code if needed, then the vehicle checks; messages are collected in
 * order and returned, not shown here. The outcome starts as Continuar, a release raises it to
 * Gravar, and a vehicle failure overrules both. The checks also write: an expired date blocks the
 * vehicle in the database.
 */
#include "verificacao_de_veiculo.h"

#include "cabeca_da_relacao.h"
#include "platform/db/banco.h"
#include "senha_de_liberacao.h"
#include "shell/configuracao.h"
#include "shell/contexto.h"

namespace ktrm {

namespace {

// Outside the caller's transaction it is a short one of its own: the block
// stays even when the operator then abandons what the plate was for.
void bloquear(db::Banco &banco, const QString &placa)
{
    // Inside a caller's transaction this stays empty, and the block is kept or rolled back with
    // the caller's work.
    std::optional<db::Transacao> propria;
    if (!banco.emTransacao())
        propria.emplace(banco);
    db::Comando c(banco, QStringLiteral("UPDATE Veiculo SET Ativo = 'NAO' WHERE Placa = :p"));
    c.bind(QStringLiteral("p"), placa).executar();
    if (propria)
        propria->confirmar();
}

}  // namespace

ConferenciaDoVeiculo ConferirVeiculo(db::Banco &banco, const QString &placa, const QDate &hoje, bool todosOsPassos,
                                     const QString &semVeiculo)
{
    ConferenciaDoVeiculo v;
    const QString p = placa.trimmed();
    db::Comando c(banco, QStringLiteral("SELECT Ativo, ValidadeCnh, ValidadeDocumento, MotNome FROM Veiculo WHERE Placa = :p"));
    c.bind(QStringLiteral("p"), p);
    if (!c.primeira()) {
        if (todosOsPassos) {
            v.abandonar = true;
            v.mensagens << MensagemDaPlaca{semVeiculo};
        }
        return v;
    }
    v.encontrado = true;
    v.motorista = c.texto(3);
    const QString ativo = c.texto(0);
    const QDate cnh = db::comoData(c.valor(1));
    const QDate documento = db::comoData(c.valor(2));
    if (ativo == QLatin1String("NAO")) {
        v.abandonar = true;
        // The second value is `atencao`: the titled box is used only when the checks stop at the
        // first failure.
        v.mensagens << MensagemDaPlaca{MensagemVeiculoBloqueado, !todosOsPassos};
        if (!todosOsPassos)
            return v;
    }
    QString avisoDaCnh;
    // A date that does not come out valid is skipped: it neither warns nor blocks.
    if (cnh.isValid()) {
        // Counted from today to the expiry. On 10 March, an expiry of 9 March gives -1 and blocks,
        // 10 March gives 0 and still only warns, and 9 April gives 30, the last value that warns.
        const qint64 d = hoje.daysTo(cnh);
        if (d < 0) {
            v.mensagens << MensagemDaPlaca{MensagemCarteiraVencida};
            bloquear(banco, p);
            v.abandonar = true;
            if (!todosOsPassos)
                return v;
        } else if (d <= 30) {
            avisoDaCnh = QStringLiteral("Faltam %1 dias para o vencimento da carteira de motorista").arg(d);
            v.mensagens << MensagemDaPlaca{avisoDaCnh};
            v.observacoes = avisoDaCnh;
        }
    }
    if (documento.isValid()) {
        const qint64 d = hoje.daysTo(documento);
        if (d < 0) {
            v.mensagens << MensagemDaPlaca{MensagemDocumentoVencido};
            bloquear(banco, p);
            v.abandonar = true;
        } else if (d <= 30) {
            const QString aviso = QStringLiteral("Faltam %1 dias para o vencimento do documento do veiculo").arg(d);
            v.mensagens << MensagemDaPlaca{aviso};
            // This replaces the observations set by the licence step, so it has to carry that
            // notice along.
            v.observacoes = avisoDaCnh + QStringLiteral(" // ") + aviso;
        }
    }
    return v;
}

VerificacaoDoVeiculo VerificarVeiculo(db::Banco &banco, const QString &placa, const QDate &hoje)
{
    // Returning the base type drops `encontrado` and `motorista`; a caller that needs them must
    // use ConferirVeiculo.
    return ConferirVeiculo(banco, placa, hoje, false);
}

ResultadoDaPlaca ConferirPlaca(const Contexto &contexto, const QString &placa, const Relacao &propria, bool isencao,
                               const std::function<QString()> &pedirSenha)
{
    ResultadoDaPlaca r;
    db::Banco &banco = contexto.banco();
    // An exempt firm skips both the search for another list and the prompt, but the vehicle checks
    // below still run.
    if (isencao && IsentoPeloCnpj(contexto.licenca().cgcCpf, contexto.configuracao().valor(ChaveCnpjConfigurado))) {
        r.desfecho = DesfechoDaPlaca::Gravar;
    } else if (OutraRelacaoAberta(banco, placa, propria)) {
        // Read before the prompt opens, so the code expected is that of the day the question was
        // asked, even if midnight passes meanwhile.
        const QDate diaDoServidor = contexto.dataServidor();
        if (!SenhaDeLiberacaoConfere(contexto.configuracao(), diaDoServidor, pedirSenha())) {
            r.desfecho = DesfechoDaPlaca::Abandonar;
            r.mensagens << MensagemDaPlaca{MensagemSenhaIncorreta};
            return r;
        }
        r.desfecho = DesfechoDaPlaca::Gravar;
    }
    const VerificacaoDoVeiculo v = VerificarVeiculo(banco, placa, contexto.relogio().hoje());
    r.mensagens += v.mensagens;
    r.observacoes = v.observacoes;
    // A correct release code does not save a plate whose vehicle fails.
    if (v.abandonar)
        r.desfecho = DesfechoDaPlaca::Abandonar;
    return r;
}

}  // namespace ktrm
