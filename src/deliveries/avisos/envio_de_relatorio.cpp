/*
 * Writes a composed report as a text file, mails that file, and holds the dialogs the report
 * windows need around both steps. A window first has its address checked by PedirEnvio, then hands
 * the result to ImprimirEEnviar, which composes the pages, writes the file, asks the operator and
 * sends. The bytes built for the file are the same ones attached to the message, so the file is
 * not read back. painelDeEnvio supplies the two callbacks that show progress and hold the window
 * open meanwhile.
 */
#include "envio_de_relatorio.h"

#include "deliveries/avisos/conta_de_email.h"
#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "shell/configuracao.h"
#include "shell/contexto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ktrm {

ArquivoDoRelatorio GravarArquivoDoRelatorio(const print::ReportDocument &documento, const QString &pasta,
                                            const QString &nome, const QStringList &arquivosDoBanco)
{
    ArquivoDoRelatorio a;
    a.caminho = QDir(pasta).filePath(nome);
    // Each line straight into the file's bytes: a long report is never held
    // a second time as one text.
    qsizetype tamanho = 0;
    // Room for each line at full width plus CR LF: a page of 66 lines at 140 columns counts 66 *
    // 142 = 9372 bytes. This sets the capacity only; the content is what the loop below appends.
    for (const print::TextPage &pagina : documento.pages)
        tamanho += qsizetype(pagina.lineCount()) * (documento.settings.columns + 2);
    a.bytes.reserve(tamanho);
    for (const print::TextPage &pagina : documento.pages)
        for (int linha = 1; linha <= pagina.lineCount(); ++linha) {
            files::appendCp1252(a.bytes, pagina.lineText(linha));
            a.bytes.append("\r\n", 2);
        }
    files::FileWriter f(a.caminho, arquivosDoBanco);
    // The initializer of the second test writes the bytes and its condition commits them. An error
    // text left in `erro` is what makes ok() false for the caller.
    if (!f.open())
        a.erro = f.errorString();
    else if (f.writeLinesBytes(a.bytes); !f.commit())
        a.erro = f.errorString();
    return a;
}

ResultadoDoEnvio EnviarRelatorioPorEmail(const Contexto &contexto, const QStringList &para, const QString &assunto,
                                         const QString &corpo, const ArquivoDoRelatorio &arquivo,
                                         const net::SmtpStatus &status)
{
    const ContaDeEmail conta = LerContaDeEmail(contexto);
    // An account without a usable server ends here with its own explanation, before a message is
    // built.
    if (!conta.semServidor.isEmpty())
        return {false, conta.semServidor};
    // The attachment carries the file's name without its folder, and the charset has to match the
    // encoding appendCp1252 gave the bytes.
    const net::MailMessage m = mensagemDoDepartamento(
        conta, contexto.dataHoraServidor(), para, assunto, corpo,
        {QFileInfo(arquivo.caminho).fileName(), "text/plain; charset=windows-1252", arquivo.bytes});
    // The status lines come from the sending thread: shown on this one.
    net::SmtpStatus noFio;
    // With no status callback noFio stays empty. Otherwise the callback and the line are captured
    // by value, since the queued call runs later, from the application's event loop, when the
    // sending thread's line may be gone.
    if (status)
        noFio = [status](const QString &linha) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [status, linha] { status(linha); },
                                      Qt::QueuedConnection);
        };
    net::SmtpClient cliente(conta.servidor, noFio);
    const net::SmtpResult r = net::sendInBackground(cliente, m);
    cliente.close();
    if (r.accepted())
        return {true, QStringLiteral("Seu e-mail foi enviado com sucesso...")};
    // A failed connection is told in the client's own words; other failures get the general
    // heading in front of them.
    if (r.status == net::SmtpResult::ConnectionFailed)
        return {false, r.text()};
    return {false, QStringLiteral("Houve um Erro ao tentar enviar os e-mails!\n") + r.text()};
}

// Hands back the good addresses even when another part is bad, so the caller has to look at the
// returned text before using the list. With several bad parts the first one alone is named.
QString ConferirDestino(const QString &texto, QStringList *enderecos)
{
    const Enderecos e = separarEnderecos(texto);
    if (enderecos)
        *enderecos = e.validos;
    if (!e.recusados.isEmpty())
        return QStringLiteral("E-mail de destino inválido: ") + listaDeRecusados({e.recusados.first()});
    return {};
}

}  // namespace ktrm

#include "platform/ui/dialogos.h"
#include "platform/ui/saida_de_campo.h"
#include "shell/sessao.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

namespace ktrm {

// Has three outcomes: nothing set when the mail option is off, `recusado` when the address was
// turned down, and `envio` filled when the report may go out. `modelo` is a copy, completed here
// with the typed text and its checked parts.
PedidoDeEnvio PedirEnvio(Sessao &sessao, ui::SaidaDeCampo &saida, bool marcado, QLineEdit *destino,
                         EnvioDoRelatorio modelo)
{
    PedidoDeEnvio pedido;
    if (!marcado)
        return pedido;
    modelo.destino = destino->text().trimmed();
    QString recusa = modelo.destino.isEmpty()
                         ? QStringLiteral("Você escolheu a opção de envio de e-mail, porem não indicou nenhum e-mail "
                                          "de desstino...")
                         : ConferirDestino(modelo.destino, &modelo.enderecos);
    if (!recusa.isEmpty()) {
        sessao.dialogos().recusar(destino, recusa);
        pedido.recusado = true;
        return pedido;
    }
    pedido.envio = std::move(modelo);
    return pedido;
}

namespace {

// Swallows the close of any window that holds `painel`, as long as it lives.
class TravaDeFechamento : public QObject {
public:
    explicit TravaDeFechamento(QWidget *painel)
        : painel_(painel)
    {
        // Installed on the application because the window to hold open may be any ancestor of the
        // panel, which is not known here. QObject's destructor removes the filter, so deleting
        // this object ends the lock.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // The cast is valid because isWidgetType() was tested first. A dialog that does not
        // contain the panel still closes normally, and once the panel is destroyed painel_ is null
        // and no close is held back.
        if (evento->type() == QEvent::Close && objeto->isWidgetType() && painel_
            && static_cast<QWidget *>(objeto)->isAncestorOf(painel_)) {
            evento->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> painel_;
};

}  // namespace

PainelDeEnvio painelDeEnvio(QWidget *painel, QPlainTextEdit *memo)
{
    // While the mail is on its way the window and the ones holding it stay open.
    auto trava = std::make_shared<std::unique_ptr<TravaDeFechamento>>();
    // std::function needs a callable that can be copied, which a unique_ptr is not; the shared_ptr
    // around it lets the copies share one lock. The QPointers turn null if the widgets are
    // destroyed, and the callbacks then do nothing.
    return {[painel = QPointer<QWidget>(painel), memo = QPointer<QPlainTextEdit>(memo), trava](bool mostrar) {
                if (!painel || !memo)
                    return;
                // The arrow reaches the inner unique_ptr: showing the panel installs a lock,
                // hiding it deletes the lock and lets the windows close again.
                trava->reset(mostrar ? new TravaDeFechamento(painel) : nullptr);
                memo->clear();
                if (mostrar)
                    memo->appendPlainText(QStringLiteral("Aguarde! Enviando seu e-mail..."));
                painel->setVisible(mostrar);
            },
            [memo = QPointer<QPlainTextEdit>(memo)](const QString &linha) {
                if (memo)
                    memo->appendPlainText(linha);
            }};
}

QDateEdit *campoDeData(QWidget *janela, const QString &nome, const QDate &data, bool habilitado)
{
    auto *d = new QDateEdit(data, janela);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setEnabled(habilitado);
    return d;
}

void ImprimirEEnviar(Sessao &sessao, const print::ReportSettings &configuracao,
                     const std::function<void(print::TextReport &)> &compor,
                     const std::optional<EnvioDoRelatorio> &envio, const std::function<void(bool)> &painel,
                     const net::SmtpStatus &status)
{
    print::TextReport relatorio(sessao.impressao(), configuracao);
    // The setup dialog belongs to printing, so it is skipped when the report is to be mailed;
    // cancelling it ends the call before `compor` runs.
    if (!envio && !relatorio.setup())
        return;
    compor(relatorio);
    ArquivoDoRelatorio arquivo;
    if (envio)
        arquivo = GravarArquivoDoRelatorio(relatorio.document(), PastaDeExportacao(sessao.configuracao()),
                                           envio->arquivo, sessao.banco().arquivos());
    relatorio.close();
    if (!envio)
        return;
    // A file that was not written is never attached, not even an older one.
    if (!arquivo.ok()) {
        sessao.dialogos().erro(arquivo.erro);
        return;
    }
    // Declining leaves the written file in the export folder and skips the mail.
    if (!sessao.dialogos().confirma(QStringLiteral("Deseja Enviar o e-mail deste relatório para ") + envio->destino
                                    + QStringLiteral(" agora?")))
        return;
    // The two calls of `painel` go in pairs: the first also locks the window against closing, and
    // the second releases it before the result is shown.
    if (painel)
        painel(true);
    const ResultadoDoEnvio r =
        EnviarRelatorioPorEmail(sessao, envio->enderecos, envio->assunto, envio->corpo, arquivo, status);
    if (painel)
        painel(false);
    if (r.ok)
        sessao.dialogos().mensagem(r.mensagem);
    else
        sessao.dialogos().erro(r.mensagem);
}

}  // namespace ktrm
