/*
 * Looks up a postal code through a SOAP call and turns the answer into text lines. ConsultaCep
 * chains the steps: RequisicaoCep fills the template, envelope wraps it, net::postar sends it,
 * documentoDaResposta takes the inner document out of the reply, and LerResultadoCep reads its
 * lines. Network errors, redirects, SOAP faults and malformed XML are turned into
 * FalhaDaConsultaCep, while an answer without the result marker gives an empty list.
 */
#include "cep_correios.h"

#include "platform/net/http.h"
#include "shell/configuracao.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace ktrm {

namespace {

const QString EspacoDaBusca = QStringLiteral("urn:Microsoft.Search");
const QString AcaoSoap = QStringLiteral("urn:Microsoft.Search/Query");
const QString EnvelopeSoap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The query goes in as the text of queryXml, not as nested elements: writeTextElement escapes its
// markup, and the service gets a string holding an XML document.
QByteArray envelope(const QString &queryXml)
{
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.writeStartDocument();
    w.writeNamespace(EnvelopeSoap, QStringLiteral("soap"));
    w.writeStartElement(EnvelopeSoap, QStringLiteral("Envelope"));
    w.writeStartElement(EnvelopeSoap, QStringLiteral("Body"));
    // Declared on the Body element just opened, so Query and queryXml are written without a
    // prefix; Body keeps its soap prefix.
    w.writeDefaultNamespace(EspacoDaBusca);
    w.writeStartElement(EspacoDaBusca, QStringLiteral("Query"));
    w.writeTextElement(EspacoDaBusca, QStringLiteral("queryXml"), queryXml);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return saida;
}

// The SOAP answer: a Fault's faultstring is the failure; otherwise the text
// of the response element's first child is the answer document.
QString documentoDaResposta(const QByteArray &corpo, long status)
{
    QXmlStreamReader r(corpo);
    bool noCorpo = false;
    // Depth of the open elements, and the depth of the response element once found. With Envelope
    // at 1 and Body at 2, the response element is at 3, and the first start tag at 4 holds the
    // answer.
    int nivelDaResposta = -1, nivel = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++nivel;
            const auto nome = r.name();
            if (nome.compare(QLatin1String("Body"), Qt::CaseInsensitive) == 0) {
                noCorpo = true;
            } else if (noCorpo && nome.compare(QLatin1String("Fault"), Qt::CaseInsensitive) == 0) {
                // Fault is tested before the response element because it stands in the same place
                // under Body. The first faultstring after it becomes the reason; without one, the
                // HTTP status does.
                while (!r.atEnd()) {
                    r.readNext();
                    if (r.isStartElement() && r.name().compare(QLatin1String("faultstring"), Qt::CaseInsensitive) == 0)
                        throw FalhaDaConsultaCep(r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
                }
                throw FalhaDaConsultaCep(QStringLiteral("Falha do serviço (HTTP %1)").arg(status));
            } else if (noCorpo && nivelDaResposta < 0) {
                nivelDaResposta = nivel;
            } else if (nivelDaResposta >= 0 && nivel == nivelDaResposta + 1) {
                if (status >= 400)
                    break;
                return r.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (r.isEndElement()) {
            --nivel;
        }
    }
    // Tested before the XML error, so an HTML error page sent with status 500 is reported as "HTTP
    // 500" and not as a parsing problem.
    if (status >= 400)
        throw FalhaDaConsultaCep(QStringLiteral("HTTP %1").arg(status));
    if (r.hasError())
        throw FalhaDaConsultaCep(QStringLiteral("Resposta inválida: %1").arg(r.errorString()));
    throw FalhaDaConsultaCep(QStringLiteral("Resposta sem resultado"));
}

// Text that is no integer, zero and negative numbers all give padrao: "0" for TempoDeConexao
// yields 10, "45" yields 45.
int segundos(const Configuracao &c, const char *chave, int padrao)
{
    bool ok = false;
    const int v = c.valor(QString::fromLatin1(chave)).toInt(&ok);
    return ok && v > 0 ? v : padrao;
}

}  // namespace

ConfiguracaoCep ConfiguracaoCep::ler(const Configuracao &c)
{
    ConfiguracaoCep cep;
    cep.endereco = c.valor(QStringLiteral("ConsultaCep/Endereco")).trimmed();
    cep.tempoDeConexao = segundos(c, "ConsultaCep/TempoDeConexao", 10);
    cep.tempoMaximo = segundos(c, "ConsultaCep/TempoMaximo", 30);
    cep.certificadoCA = c.valor(QStringLiteral("ConsultaCep/CertificadoCA")).trimmed();
    cep.site = c.valor(QStringLiteral("ConsultaCep/Site"), QStringLiteral("https://www.correios.com.br/"));
    return cep;
}

// what() carries the bare reason, such as "HTTP 500", while texto() puts the general message and a
// line break before it.
FalhaDaConsultaCep::FalhaDaConsultaCep(const QString &motivo)
    : std::runtime_error(motivo.toStdString())
    , texto_(MensagemConsultaCepFalhou + QLatin1Char('\n') + motivo)
{
}

QString RequisicaoCep(const QString &cep)
{
    QFile modelo(QStringLiteral(":/registers/QUERY_XML"));
    if (!modelo.open(QIODevice::ReadOnly))
        throw FalhaDaConsultaCep(QStringLiteral("modelo QUERY_XML ausente"));
    // This escaping serves the inner document; envelope escapes the whole query again. A "&" in
    // the CEP becomes "&amp;" here and "&amp;amp;" in the request body, and both layers are needed
    // for it to come out right after two parses.
    return QString::fromUtf8(modelo.readAll()).replace(QStringLiteral("$(CEP)"), cep.toHtmlEscaped());
}

QString ExecutarConsultaCep(const ConfiguracaoCep &configuracao, const QString &cep,
                            const std::function<bool()> &continuar)
{
    net::PedidoHttp pedido;
    pedido.endereco = configuracao.endereco;
    pedido.corpo = envelope(RequisicaoCep(cep));
    pedido.cabecalhos = {{"Content-Type", "text/xml; charset=utf-8"},
                         {"SOAPAction", '"' + AcaoSoap.toUtf8() + '"'}};
    pedido.tempoDeConexao = configuracao.tempoDeConexao;
    pedido.tempoMaximo = configuracao.tempoMaximo;
    pedido.arquivoCA = configuracao.certificadoCA;
    pedido.continuar = continuar;
    net::RespostaHttp resposta;
    // Network errors are rethrown as FalhaDaConsultaCep so that callers handle one type; a
    // cancelled call is marked, which lets them tell it from a real failure.
    try {
        resposta = net::postar(pedido);
    } catch (const net::ErroHttp &erro) {
        FalhaDaConsultaCep falha(erro.texto());
        if (erro.tipo() == net::ErroHttp::Tipo::Cancelado)
            falha.marcarCancelada();
        throw falha;
    }
    // The service's address is the installation's: a move is told, not followed.
    if (resposta.status >= 300 && resposta.status < 400)
        throw FalhaDaConsultaCep(QStringLiteral("O serviço respondeu com redirecionamento (HTTP %1) para %2")
                                     .arg(resposta.status)
                                     .arg(resposta.redirecionamento.isEmpty() ? QStringLiteral("(sem endereço)")
                                                                               : resposta.redirecionamento));
    // Statuses of 400 and above are passed on with the body, since SOAP 1.1 sends a Fault with
    // HTTP 500 and its text says more than the number.
    return documentoDaResposta(resposta.corpo, resposta.status);
}

// Text is held until the next tag closes it, then judged by the tag before it. After the marker in
// a Char element, <P>Rua A</P><P/><P>Centro</P> gives "Rua A", an empty line and "Centro".
QStringList LerResultadoCep(const QString &resposta)
{
    QXmlStreamReader r(resposta);
    QStringList linhas;
    bool coletando = false;
    QString ultimaTag;          // the nearest tag before the text being gathered
    QString texto;              // character data since that tag, tokens joined
    // A start tag followed by its end tag at the same offset is self-closing.
    QString aberta;
    qint64 posicaoDaAbertura = -1;
    // Must run before ultimaTag changes, or the text would be credited to the wrong tag.
    // Whitespace runs shrink to one space and blank text is dropped, so indentation makes no
    // lines. The marker has to be the element's whole text.
    const auto fecharTexto = [&] {
        const QString t = texto.simplified();
        texto.clear();
        if (t.isEmpty())
            return;
        if (ultimaTag.compare(QLatin1String("Char"), Qt::CaseInsensitive) == 0 &&
            t.compare(MarcadorDoResultadoCep, Qt::CaseInsensitive) == 0)
            coletando = true;
        else if (coletando && ultimaTag.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0)
            linhas << t;
    };
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::Characters) {
            if (!r.isCDATA())
                texto += r.text();
            continue;
        }
        if (token == QXmlStreamReader::StartElement) {
            fecharTexto();
            if (r.name().compare(QLatin1String("Actions"), Qt::CaseInsensitive) == 0)
                return linhas;
            ultimaTag = r.name().toString();
            aberta = ultimaTag;
            posicaoDaAbertura = r.characterOffset();
        } else if (token == QXmlStreamReader::EndElement) {
            // For <P/> the reader reports start and end at the same offset. <P></P> has two
            // offsets and therefore adds no empty line.
            const bool vazia = r.characterOffset() == posicaoDaAbertura && r.name() == aberta;
            fecharTexto();
            if (vazia && coletando && r.name().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0)
                linhas << QString();
            ultimaTag = r.name().toString();
            posicaoDaAbertura = -1;
        }
    }
    if (r.hasError())
        throw FalhaDaConsultaCep(QStringLiteral("Resposta inválida: %1").arg(r.errorString()));
    fecharTexto();
    return linhas;
}

QStringList ConsultaCep(const ConfiguracaoCep &configuracao, const QString &cep, const std::function<bool()> &continuar)
{
    return LerResultadoCep(ExecutarConsultaCep(configuracao, cep, continuar));
}

}  // namespace ktrm
