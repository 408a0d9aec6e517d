/*
 * Builds the mail account from the licence record and the configuration, and prepares address
 * lists and messages for it. ContaDaLicenca does the parsing and reports a bad server through
 * semServidor instead of throwing, so callers test that text before sending. LerContaDeEmail adds
 * the optional settings on top.
 */
#include "conta_de_email.h"

#include "shell/configuracao.h"
#include "shell/contexto.h"

namespace ktrm {

ContaDeEmail LerContaDeEmail(const Contexto &contexto)
{
    ContaDeEmail conta = ContaDaLicenca(
        contexto.licenca(), contexto.configuracao().valor(QStringLiteral("Email/CertificadoCA")).trimmed());
    conta.servidor.plainHost = contexto.configuracao().valor(QStringLiteral("Email/ServidorSemTLS")).trimmed();
    const QString prazo = contexto.configuracao().valor(QStringLiteral("Email/TempoMaximo")).trimmed();
    // toInt() gives 0 for empty or non-numeric text, so the default time limit stays unless a
    // positive number is configured.
    if (prazo.toInt() > 0)
        conta.servidor.messageTimeout = prazo.toInt();
    return conta;
}

ContaDeEmail ContaDaLicenca(const Licenca &licenca, const QString &certificadoCA)
{
    ContaDeEmail conta;
    const QString smtp = licenca.smtp.trimmed();
    // "servidor:587" splits into host "servidor" and port 587. In "servidor:abc" the number fails,
    // which leaves the host empty and the port 0, and the check below rejects it. Without a colon
    // the default port stays.
    const qsizetype doisPontos = smtp.lastIndexOf(QLatin1Char(':'));
    conta.servidor.host = smtp;
    if (doisPontos >= 0) {
        bool ok = false;
        const int porta = smtp.mid(doisPontos + 1).toInt(&ok);
        conta.servidor.host = ok ? smtp.left(doisPontos) : QString();
        conta.servidor.port = porta;
    }
    if (smtp.isEmpty()) {
        conta.semServidor = QStringLiteral("Nenhum servidor de e-mail (SMTP) configurado.\n"
                                           "Informe o SMTP em \"Dados da Empresa\".");
    } else if (!net::SmtpClient::validHost(conta.servidor.host) || conta.servidor.port <= 0
               || conta.servidor.port > 65535) {
        conta.servidor.host.clear();
        conta.semServidor = QStringLiteral("O SMTP informado em \"Dados da Empresa\" não é um servidor válido.\n"
                                           "Informe o nome do servidor, e a porta após \":\" quando não for a 25.");
    }
    conta.servidor.user = licenca.usuario.trimmed();
    conta.servidor.password = licenca.senha.trimmed();
    conta.servidor.caFile = certificadoCA;
    conta.remetente = licenca.email.trimmed();
    conta.nomeParaEmail = licenca.nomeParaEmail.trimmed();
    return conta;
}

// Checks the shape only: one "@" with text on both sides, and no spaces, control characters or
// list and quoting signs. Line breaks count as spaces, so an accepted address stays on one line.
bool enderecoValido(const QString &endereco)
{
    if (endereco.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype arroba = endereco.indexOf(QLatin1Char('@'));
    if (arroba == 0 || arroba == endereco.size() - 1)
        return false;
    static const QString proibidos = QStringLiteral("<>()[],;:\"\\");
    for (QChar c : endereco)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
            || proibidos.contains(c))
            return false;
    return true;
}

Enderecos separarEnderecos(const QString &texto)
{
    Enderecos r;
    QStringList vistos;
    QString normal = texto;
    normal.replace(QLatin1Char(','), QLatin1Char(';'));
    for (const QString &parte : normal.split(QLatin1Char(';'))) {
        const QString e = parte.trimmed();
        // Duplicates are found regardless of case, across accepted and refused parts alike, and
        // the first spelling wins: "x, X; y" gives the two parts x and y.
        if (e.isEmpty() || vistos.contains(e, Qt::CaseInsensitive))
            continue;
        vistos << e;
        (enderecoValido(e) ? r.validos : r.recusados) << e;
    }
    return r;
}

QString listaDeRecusados(const QStringList &recusados)
{
    QStringList limpos;
    // Each entry is copied, so the caller's list keeps its text. Control characters become spaces
    // so that a typed tab or line break cannot split the message shown.
    for (QString r : recusados) {
        for (QChar &c : r)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');
        limpos << r;
    }
    return limpos.join(QStringLiteral("; "));
}

net::MailMessage mensagemDoDepartamento(const ContaDeEmail &conta, const QDateTime &data, const QStringList &para,
                                        const QString &assunto, const QString &corpo,
                                        const net::MailAttachment &anexo)
{
    net::MailMessage m;
    // The sender name is this fixed text, not conta.nomeParaEmail; only the address comes from the
    // account.
    m.fromName = QStringLiteral("Departamento (Revur-e-Zavud)");
    m.fromAddress = conta.remetente;
    m.to = para;
    m.subject = assunto;
    m.date = data;
    m.body = corpo;
    m.attachments = {anexo};
    return m;
}

}  // namespace ktrm
