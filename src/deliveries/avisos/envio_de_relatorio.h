#pragma once

#include "shell/troca_de_arquivos.h"
// A report written as a text file in the export folder and e-mailed through
// the firm's mail account: the summary and the shipped-records analysis.
// The file is the frame's text output (every page its 66 lines, CR LF) in
// Windows-1252, replaced at once; the attachment is the bytes just written.

#include "platform/net/smtp.h"
#include "platform/print/text_page.h"
#include "platform/print/text_report.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ktrm {

class Configuracao;
class Contexto;

struct ArquivoDoRelatorio {
    QString caminho;
    QByteArray bytes;   // exactly what was written
    QString erro;       // empty when written
    bool ok() const { return erro.isEmpty(); }
};

// Creates the folder when missing and replaces `nome` in it, through the
// program's file writer (never over `arquivosDoBanco`, the open database's).
ArquivoDoRelatorio GravarArquivoDoRelatorio(const print::ReportDocument &documento, const QString &pasta,
                                            const QString &nome, const QStringList &arquivosDoBanco);

struct ResultadoDoEnvio {
    bool ok = false;
    QString mensagem;   // the text the window shows
};

// Sends the file from "Departamento (Revur-e-Zavud)" to the addresses; the
// client's status lines go to `status`.
ResultadoDoEnvio EnviarRelatorioPorEmail(const Contexto &contexto, const QStringList &para, const QString &assunto,
                                         const QString &corpo, const ArquivoDoRelatorio &arquivo,
                                         const net::SmtpStatus &status = {});

// "E-mail de destino inválido: " with the first bad part, or "" when every
// part of the typed text is an address.
QString ConferirDestino(const QString &texto, QStringList *enderecos);

}  // namespace ktrm

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace ktrm {

class Sessao;
namespace ui {
class SaidaDeCampo;
}

struct EnvioDoRelatorio {
    QString destino;        // the typed address, trimmed
    QStringList enderecos;  // its checked parts
    QString arquivo;        // "ResumoGeral.txt"
    QString assunto;
    QString corpo;
};

// The e-mail part of a report window's "Imprimir": with "Enviar E-Mail"
// off, no sending; with it on, the typed address is checked first, and an
// empty address or a bad part is shown with the focus put back on the
// address (`recusado`). `modelo` carries the file, subject and body.
struct PedidoDeEnvio {
    bool recusado = false;
    std::optional<EnvioDoRelatorio> envio;
};
PedidoDeEnvio PedirEnvio(Sessao &sessao, ui::SaidaDeCampo &saida, bool marcado, QLineEdit *destino,
                         EnvioDoRelatorio modelo);

// A report window's status panel while it sends: "Aguarde! Enviando seu
// e-mail..." and then the client's lines in the memo.
struct PainelDeEnvio {
    std::function<void(bool)> mostrar;
    net::SmtpStatus status;
};
PainelDeEnvio painelDeEnvio(QWidget *painel, QPlainTextEdit *memo);

// A date picker of the report windows: dd/MM/yyyy with a calendar.
QDateEdit *campoDeData(QWidget *janela, const QString &nome, const QDate &data, bool habilitado);

// What a report window does on "Imprimir" once its rows are read: without
// e-mail, the setup dialog first (cancel: nothing at all); with e-mail, the
// file is written from the composed pages, the report goes out, and when the
// file was written the operator is asked whether to send it now. `painel`
// shows or hides the window's status panel; `status` gets the client's lines.
void ImprimirEEnviar(Sessao &sessao, const print::ReportSettings &configuracao,
                     const std::function<void(print::TextReport &)> &compor,
                     const std::optional<EnvioDoRelatorio> &envio, const std::function<void(bool)> &painel = {},
                     const net::SmtpStatus &status = {});

}  // namespace ktrm
