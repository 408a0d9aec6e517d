/*
 * Decides whether a delivery list may go on with a given vehicle. ConferirPlaca first settles the
 * case of another open list with the same plate, by exemption or password, then has
 * VerificarVeiculo check the vehicle's block and expiry dates. An expired date also blocks the
 * vehicle in the database, so the check can write as well as read.
 */
#include "verificacao_de_veiculo.h"

#include "cabeca_da_relacao.h"
#include "platform/db/banco.h"
#include "senha_de_liberacao.h"
#include "shell/configuracao.h"
#include "shell/contexto.h"

namespace ktrm {

namespace {

// The block is stored, so the next check of this plate stops at Ativo without looking at the
// dates.
void bloquear(db::Banco &banco, const QString &placa)
{
    db::Comando c(banco, QStringLiteral("UPDATE Veiculo SET Ativo = 'NAO' WHERE Placa = :p"));
    c.bind(QStringLiteral("p"), placa).executar();
}

}  // namespace

VerificacaoDoVeiculo VerificarVeiculo(db::Banco &banco, const QString &placa, const QDate &hoje)
{
    VerificacaoDoVeiculo v;
    db::Comando c(banco, QStringLiteral("SELECT Ativo, ValidadeCnh, ValidadeDocumento FROM Veiculo WHERE Placa = :p"));
    c.bind(QStringLiteral("p"), placa.trimmed());
    // A plate with no vehicle record yields no message and blocks nothing.
    if (!c.primeira())
        return v;
    const QString ativo = c.texto(0);
    const QDate cnh = db::comoData(c.valor(1));
    const QDate documento = db::comoData(c.valor(2));
    if (ativo == QLatin1String("NAO")) {
        v.abandonar = true;
        v.mensagens << MensagemDaPlaca{MensagemVeiculoBloqueado, true};
        return v;
    }
    QString avisoDaCnh;
    if (cnh.isValid()) {
        const qint64 d = hoje.daysTo(cnh);
        // Negative means already past. A licence expiring today gives 0 and still passes with a
        // warning, as does one 30 days away; at 31 nothing is said.
        if (d < 0) {
            v.mensagens << MensagemDaPlaca{MensagemCarteiraVencida};
            bloquear(banco, placa.trimmed());
            v.abandonar = true;
            return v;
        }
        if (d <= 30) {
            avisoDaCnh = QStringLiteral("Faltam %1 dias para o vencimento da carteira de motorista").arg(d);
            v.mensagens << MensagemDaPlaca{avisoDaCnh};
            v.observacoes = avisoDaCnh;
        }
    }
    if (documento.isValid()) {
        const qint64 d = hoje.daysTo(documento);
        if (d < 0) {
            v.mensagens << MensagemDaPlaca{MensagemDocumentoVencido};
            bloquear(banco, placa.trimmed());
            v.abandonar = true;
            return v;
        }
        if (d <= 30) {
            const QString aviso = QStringLiteral("Faltam %1 dias para o vencimento do documento do veiculo").arg(d);
            v.mensagens << MensagemDaPlaca{aviso};
            // This assignment replaces the note written for the licence, so that warning is
            // carried along in front.
            v.observacoes = avisoDaCnh + QStringLiteral(" // ") + aviso;
        }
    }
    return v;
}

ResultadoDaPlaca ConferirPlaca(const Contexto &contexto, const QString &placa, const Relacao &propria, bool isencao,
                               const std::function<QString()> &pedirSenha)
{
    ResultadoDaPlaca r;
    db::Banco &banco = contexto.banco();
    if (isencao && IsentoPeloCnpj(contexto.licenca().cgcCpf, contexto.configuracao().valor(ChaveCnpjConfigurado))) {
        r.desfecho = DesfechoDaPlaca::Gravar;
    } else if (OutraRelacaoAberta(banco, placa, propria)) {
        // The password is checked against the server's day, not the workstation's, and asked for
        // only when another list is open.
        const QDate diaDoServidor = contexto.dataServidor();
        if (!SenhaDeLiberacaoConfere(contexto.configuracao(), diaDoServidor, pedirSenha())) {
            r.desfecho = DesfechoDaPlaca::Abandonar;
            r.mensagens << MensagemDaPlaca{MensagemSenhaIncorreta};
            return r;
        }
        r.desfecho = DesfechoDaPlaca::Gravar;
    }
    // Runs for exempt and password-released plates too: a blocked or expired vehicle turns Gravar
    // into Abandonar. A wrong password has already returned, so it never blocks a vehicle.
    const VerificacaoDoVeiculo v = VerificarVeiculo(banco, placa, contexto.relogio().hoje());
    r.mensagens += v.mensagens;
    r.observacoes = v.observacoes;
    if (v.abandonar)
        r.desfecho = DesfechoDaPlaca::Abandonar;
    return r;
}

}  // namespace ktrm
