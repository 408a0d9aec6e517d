#pragma once
// The postal-code lookup at the postal service's research web service: the
// request built from the QUERY_XML template, its SOAP call, and the reading
// of the answer's lines.

#include <QString>
#include <QStringList>
#include <functional>

namespace ktrm {

class Configuracao;

inline const QString MensagemCepNaoEncontrado =
    QStringLiteral("Não foi possível encontrar nenhum Endereço com os dados informado!");
inline const QString MensagemConsultaCepFalhou = QStringLiteral("Não foi possível consultar o CEP");
inline const QString MarcadorDoResultadoCep = QStringLiteral("A sua busca retornou o seguinte resultado:");

// KTRM.Ini, group ConsultaCep.
struct ConfiguracaoCep {
    QString endereco;           // Endereco: the service's address (http or https); none built in
    int tempoDeConexao = 10;    // TempoDeConexao, seconds
    int tempoMaximo = 30;       // TempoMaximo, seconds
    QString certificadoCA;      // CertificadoCA: empty, the system's store
    QString site;               // Site: the postal service's public site

    static ConfiguracaoCep ler(const Configuracao &configuracao);
};

// The lookup failed (no answer, an error answer, a malformed one): the text
// is "Não foi possível consultar o CEP", a line break and the reason.
class FalhaDaConsultaCep : public std::runtime_error {
public:
    explicit FalhaDaConsultaCep(const QString &motivo);
    QString texto() const { return texto_; }
    bool cancelada() const { return cancelada_; }
    void marcarCancelada() { cancelada_ = true; }

private:
    QString texto_;
    bool cancelada_ = false;
};

// QUERY_XML with every "$(CEP)" replaced by the CEP as given, XML-escaped.
QString RequisicaoCep(const QString &cep);

// Calls the service and returns the answer document; FalhaDaConsultaCep
// otherwise. `continuar` is called while the call runs; false cancels it.
QString ExecutarConsultaCep(const ConfiguracaoCep &configuracao, const QString &cep,
                            const std::function<bool()> &continuar = {});

// The answer's lines: after the text "A sua busca retornou o seguinte
// resultado:" of a Char element, each text after a P tag is a line and a
// <P/> an empty one; a start tag Actions ends the reading. Malformed XML
// before that throws FalhaDaConsultaCep.
QStringList LerResultadoCep(const QString &resposta);

// Both: the lines for the CEP (none when the service found no address).
QStringList ConsultaCep(const ConfiguracaoCep &configuracao, const QString &cep,
                        const std::function<bool()> &continuar = {});

}  // namespace ktrm
