#pragma once
// Fixtures of the update tests: the FTP server on loopback, archives made on
// the spot, and a "running module" that answers on its local socket.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

namespace ktrm::teste {

// A file's permission bits as the system keeps them (0755, 0600).
int modo(const QString &arquivo);

using EntradasZip = QList<QPair<QByteArray, QByteArray>>;   // name, contents
bool criarZip(const QString &arquivo, const EntradasZip &entradas);

// A module the tests can start: a shell script that appends a line to
// `marcador` each time it runs.
QByteArray scriptDoModulo(const QString &marcador, const QByteArray &versao);
int vezesIniciado(const QString &marcador);

// tests/support/servidor_ftp.py through /usr/bin/python3 on 127.0.0.1,
// stopped by its pid when the object goes.
class ServidorFtpDeTeste {
public:
    struct Opcoes {
        bool metade = false;   // reports the full size, sends half
        int lento = 0;         // bytes per second, 0 = free
        bool tls = false;      // explicit TLS (AUTH TLS) required before the login, self-signed certificate
    };
    static inline const QString Usuario = QStringLiteral("atualiza");
    static inline const QString Senha = QStringLiteral("S3nh@-Secreta-Ftp");
    static inline const QString Pasta = QStringLiteral("/Molvaric/Download/CorveloNet/");

    ServidorFtpDeTeste();
    explicit ServidorFtpDeTeste(Opcoes opcoes);
    ~ServidorFtpDeTeste();

    bool iniciado() const { return porta_ > 0; }
    int porta() const { return porta_; }
    // Where the served folder lives on disk.
    QString pastaLocal() const;
    void publicar(const QString &nome, const QByteArray &conteudo) const;
    void retirar(const QString &nome) const;
    // The self-signed certificate (with tls), to be trusted by the client.
    QString certificado() const;

private:
    QTemporaryDir raiz_;
    QProcess processo_;
    int porta_ = 0;
};

// A port where nothing listens.
int portaFechada();

// A running module: listens as `nome` in its own thread; on "close" it
// ends, unless told to refuse.
class ModuloEmExecucao : public QThread {
public:
    ModuloEmExecucao(const QString &nome, bool fechaQuandoPedido, int demoraAoFecharMs = 0);
    ~ModuloEmExecucao() override;
    bool ouvindo() const { return ouvindo_; }
    int pedidos() const { return pedidos_; }

protected:
    void run() override;

private:
    QString nome_;
    bool fecha_;
    int demora_;
    std::atomic<bool> ouvindo_{false};
    std::atomic<int> pedidos_{0};
};

}  // namespace ktrm::teste
