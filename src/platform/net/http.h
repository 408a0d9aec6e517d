#pragma once
// HTTP(S) POST over libcurl for the web services the program calls. Only
// http and https; TLS peer and host always verified (an optional CA file
// adds to nothing: it replaces the system store, it never switches checks
// off); connect and total time-outs; no redirects; a cap on the answer's
// size; user and password never inside an address; loopback never through
// a proxy. The call blocks; the callback repaints and may cancel.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <stdexcept>

namespace ktrm::net {

// libcurl's global start, once per program (every transfer calls it first).
void iniciarCurl();

struct PedidoHttp {
    QString endereco;
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    int tempoDeConexao = 10;   // seconds
    int tempoMaximo = 30;      // seconds, the whole call
    QString arquivoCA;         // empty: the system's store
    qint64 limiteDeBytes = 4 * 1024 * 1024;
    // Called while the call runs (several times a second); false cancels it.
    std::function<bool()> continuar;
};

struct RespostaHttp {
    long status = 0;
    QByteArray corpo;
    QString redirecionamento;   // where a 3xx points (never followed); empty otherwise
};

class ErroHttp : public std::runtime_error {
public:
    enum class Tipo { Endereco, Conexao, Tempo, Tls, Status, Tamanho, Cancelado, Outro };
    ErroHttp(Tipo tipo, const QString &texto, long status = 0);
    Tipo tipo() const { return tipo_; }
    long status() const { return status_; }
    QString texto() const { return texto_; }

private:
    Tipo tipo_;
    QString texto_;
    long status_;
};

// Returns the answer of any status; throws ErroHttp when no answer came
// (address refused, connection, time-out, TLS, size, cancel).
RespostaHttp postar(const PedidoHttp &pedido);

}  // namespace ktrm::net
