#pragma once
// The firm's mail account: read from the firm's settings row at each
// sending, trimmed. `Smtp` is "host" or "host:port" (25 when not given);
// the messages are dated with the server's date and time at sending. Also
// the typed address lists: "a@x;b@y, c@z".

#include "platform/net/smtp.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ktrm {

class Contexto;

struct ContaDeEmail {
    net::SmtpServer servidor;
    QString remetente;      // the firm's trimmed Email
    QString nomeParaEmail;  // the firm's trimmed NomeParaEmail
    // Why nothing can be sent through this account (no server set, or one
    // that is not a server name), told where it is set; empty when usable.
    QString semServidor;
};

// The account as it stands now. An unusable `Smtp` (empty, a user or path
// inside it, a port that is not a number) leaves the host empty, which the
// client refuses before connecting, and says why in `semServidor` (never
// repeating the typed text, which may hold a login). `Email/CertificadoCA` of KTRM.Ini names
// extra trusted certificates, `Email/ServidorSemTLS` the one relay that may
// take the login without TLS, `Email/TempoMaximo` the seconds one message
// may take (120).
ContaDeEmail LerContaDeEmail(const Contexto &contexto);
struct Licenca;
ContaDeEmail ContaDaLicenca(const Licenca &licenca, const QString &certificadoCA);

struct Enderecos {
    QStringList validos;     // in the order typed, each once
    QStringList recusados;   // the parts that are not an address
};

// Splits on ";" and ",", trims, drops empty parts and repeats (ignoring
// case), and checks each: one "@", text on both sides, no blanks, controls
// or any of <>()[],;:" .
Enderecos separarEnderecos(const QString &texto);
bool enderecoValido(const QString &endereco);

// The text of the report files and mails' "E-mails recusados: " line.
QString listaDeRecusados(const QStringList &recusados);

// A message with its attachment from the firm's department, as the report
// windows send their files.
net::MailMessage mensagemDoDepartamento(const ContaDeEmail &conta, const QDateTime &data, const QStringList &para,
                                        const QString &assunto, const QString &corpo,
                                        const net::MailAttachment &anexo);

}  // namespace ktrm
