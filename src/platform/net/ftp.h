#pragma once
// FTP client over libcurl for the update downloads. Only ftp and ftps are
// allowed, explicit TLS is required before the login (certificates
// checked; only the one host named as a plain relay may go without), and the user and password go to libcurl as options, never inside an
// address. Every call blocks; progress and cancelling go through a callback.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace ktrm::net {

struct ServidorFtp {
    QString servidor;
    int porta = 21;
    QString usuario;
    QString senha;
    int prazoDeConexao = 15;   // seconds
    int prazoSemDados = 60;    // seconds below `VelocidadeMinima` before the transfer fails
    QString certificadoCA;     // extra trusted certificates; empty: the system's
    QString servidorSemTls;    // the one host that may get the login without TLS; empty: none
};

// Bytes per second a transfer must average over `prazoSemDados`: any real
// line beats it, a server trickling bytes to hold the download open does not.
constexpr long VelocidadeMinima = 1024;

// One line of the dialogue with the server: "<<- " what it said, "->> "
// what was sent. The password command never reaches it.
using RegistroFtp = std::function<void(const QString &linha)>;
// Bytes received so far and the total (-1 when unknown); false cancels.
using ProgressoFtp = std::function<bool(qint64 recebidos, qint64 total)>;

struct ResultadoFtp {
    enum Situacao { Ok, Falha, ArquivoAusente, Cancelado };
    Situacao situacao = Falha;
    qint64 bytes = 0;
    QString erro;   // libcurl's text, with the password taken out
    bool ok() const { return situacao == Ok; }
};

class SessaoFtp {
public:
    explicit SessaoFtp(ServidorFtp servidor, RegistroFtp registro = {});
    ~SessaoFtp();
    SessaoFtp(const SessaoFtp &) = delete;
    SessaoFtp &operator=(const SessaoFtp &) = delete;

    // Logs in and reads the folder's listing: the "connect" step, which
    // proves the login and the folder.
    ResultadoFtp listar(const QString &pasta, QByteArray *listagem = nullptr);
    // The size the server gives for the file, when it gives one.
    std::optional<qint64> tamanho(const QString &pasta, const QString &nome);
    // Writes the file to `destino` from its start (never resumed). Ok only
    // when libcurl finished and, when the server gave the size, exactly that
    // many bytes arrived.
    ResultadoFtp baixar(const QString &pasta, const QString &nome, const QString &destino,
                        const ProgressoFtp &progresso = {}, std::optional<qint64> tamanhoEsperado = {});
    // Ends the session; the next call connects again.
    void fechar();

    // `texto` with the password taken out, for anything shown or logged.
    QString semSenha(QString texto) const;

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};

}  // namespace ktrm::net
