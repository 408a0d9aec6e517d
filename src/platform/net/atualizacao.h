#pragma once
// What the updater and the main program's download of the updater share:
// the settings file, the messages, the progress texts and the download of
// a signed archive.

#include "ftp.h"

#include <QLocale>
#include <QString>
#include <atomic>
#include <chrono>

namespace ktrm::net {

// "CorveloNetUpDate.Ini" beside the programs, group "Atualizacao". It holds
// the FTP password: written with mode 0600.
struct ConfiguracaoDeAtualizacao {
    ServidorFtp servidor;
    QString pasta = QStringLiteral("/Molvaric/Download/CorveloNet/");
    QByteArray chavePublica;   // base64, the publisher's Ed25519 key
    QString suporte = QStringLiteral("o Suporte Técnico da Molvaric Ltda");
    std::chrono::milliseconds prazoDeFechamento{30000};

    static QString arquivo(const QString &pastaDoPrograma);
    // A missing file is written with the defaults, for the installer to fill.
    static ConfiguracaoDeAtualizacao ler(const QString &pastaDoPrograma);
    void gravar(const QString &pastaDoPrograma) const;
};

namespace texto {
inline const QString Conectado = QStringLiteral("Conectado");
inline const QString Desconetado = QStringLiteral("Desconetado");
inline const QString Desconectado = QStringLiteral("Desconectado");
inline const QString TransferenciaCompleta = QStringLiteral("Transferencia foi Completada com Sucesso.");

QString erroDeConexao(const QString &suporte);
QString erroDeDownload(const QString &arquivo, const QString &suporte);
// The operator stopped the download: nothing went wrong with the connection.
QString downloadCancelado(const QString &arquivo);
// The update could not be checked or unpacked; `causa` goes on a last line.
QString naoFoiPossivelAtualizar(const QString &palavra, const QString &causa = {});
QString fecharModulo(const QString &palavra);
}  // namespace texto

// "Bytes Recebidos ..." and "Velocidade da Transferência ...; Tempo
// Restante ..." for `recebidos` of `total` bytes after `decorridoMs`.
struct TextosDeProgresso {
    QString recebido;
    QString status;
};
TextosDeProgresso textosDeProgresso(qint64 recebidos, qint64 total, qint64 decorridoMs,
                                    const QLocale &local = QLocale());

struct ResultadoDoDownload {
    enum Situacao {
        Completo,
        FalhaNaTransferencia,   // dropped, cut short, refused by the server or cancelled
        AssinaturaRecusada      // no key, no signature, or it does not check
    };
    Situacao situacao = FalhaNaTransferencia;
    bool cancelado = false;
    QString causa;    // for the operator
    QString erro;     // libcurl's text (without the password), for the log
    QString arquivo;  // where the archive now is, when complete
};

// Watches one transfer: `inicio` gets the archive's size (-1 unknown) as its
// transfer begins, `andamento` the bytes so far with the texts to show;
// `cancelar` (from any thread) stops it at the next progress.
struct Acompanhamento {
    std::function<void(qint64 total)> inicio;
    std::function<void(qint64 recebidos, qint64 total, const TextosDeProgresso &textos)> andamento;
    std::atomic<bool> cancelar{false};
};

// Fetches `<arquivo>.sig` and `<arquivo>` into `pastaLocal` under temporary
// names and keeps them only when both arrived whole and the signature checks
// against `chavePublica`; then the archive is renamed over the old one. On
// any failure the temporary files go and the old archive stays as it was.
ResultadoDoDownload baixarAssinado(SessaoFtp &ftp, const QString &pastaRemota, const QString &arquivo,
                                   const QString &pastaLocal, const QByteArray &chavePublica,
                                   Acompanhamento &acompanhamento);

// Puts the program `entrada` of the archive in place of `destino`. A
// program running as `classe` is asked to close first and waited for up to
// `prazo`; while it still answers nothing is touched.
struct ResultadoDaSubstituicao {
    enum Situacao { Substituido, ProgramaAberto, FalhaNaExtracao };
    Situacao situacao = FalhaNaExtracao;
    QString causa;
};
ResultadoDaSubstituicao substituirPrograma(const QString &classe, std::chrono::milliseconds prazo,
                                           const QString &arquivo, const QString &entrada, const QString &destino,
                                           const std::function<void(qint64, qint64)> &progresso = {});

}  // namespace ktrm::net
