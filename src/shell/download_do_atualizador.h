#pragma once
// The main program's download of the updater: one run connects, downloads
// the signed CorveloNetUpDate.Zip, closes a running updater and puts the new
// program beside the main one. Blocks; the window runs it on a thread.

#include "platform/net/atualizacao.h"

#include <functional>
#include <memory>

namespace ktrm {

namespace texto {
inline const QString AtualizadorAberto =
    QStringLiteral("Você precisa fechar o programa CorveloNetUpDate\npara efetuar o Download, feche o programa e tente novamente");
inline const QString AtualizadorAbertoNoDownload =
    QStringLiteral("Você precisa fechar o programa CorveloNetUpDate\npara efetuar o Download. Feche o programa e tente novamente");
inline const QString AtualizadorAbertoAoBaixar = QStringLiteral(
    "Você precisa fechar o programa CorveloNetUpDate para efetuar\no Download, feche o program e clique em Avançar novamente");
inline const QString AtualizadorNaoIniciou = QStringLiteral("Houve um problea na execução do Arquivo");
inline const QString AtualizadorAusente = QStringLiteral(
    "O Modulo de Atualização (CorveloNetUpDate) não esta instalado\nno seu computador, deseja efetuar o download e intala-lo agora?");
inline const QString AtualizadorInstalado =
    QStringLiteral("A Versão do CorveloNetUpDate foi atualizada com Exito\ne já foi instalada no seu computador...");
}  // namespace texto

// The updater as the main program knows it.
namespace atualizador {
inline const QString Classe = QStringLiteral("TFORM_ATUALIZA");
inline const QString Nome = QStringLiteral("CorveloNetUpDate");
inline const QString Arquivo = QStringLiteral("CorveloNetUpDate.Zip");
inline const QString Executavel = QStringLiteral("CorveloNetUpDate.Exe");
// Its program in `pasta` (found ignoring case); empty when not installed.
QString programa(const QString &pasta);
}  // namespace atualizador

class DownloadDoAtualizador {
public:
    struct Eventos {
        std::function<void(const QString &)> status;    // status bar and log
        std::function<void(const QString &)> registro;  // log only
        std::function<void(qint64 total)> inicio;
        std::function<void(qint64 recebidos, qint64 total, const net::TextosDeProgresso &)> andamento;
        std::function<void(bool completa)> fim;
        std::function<void(qint64, qint64)> extracao;
    };
    struct Resultado {
        QString mensagem;
        bool erro = false;          // shown as an error
        bool fecharJanela = false;
        bool conectado = false;
        bool encerrado = false;     // only the window's close button is left
        bool podeFinalizar = false; // the archive is here but not yet unpacked: "Finalizar" may try again
    };

    DownloadDoAtualizador(net::ConfiguracaoDeAtualizacao configuracao, QString pasta, Eventos eventos);
    ~DownloadDoAtualizador();

    // "Conectar": connects, then downloads and finishes by itself.
    Resultado conectar();
    // "Download": downloads and finishes.
    Resultado baixar();
    void cancelar() { acompanhamento_.cancelar = true; }
    void desconectar();
    // "Finalizar": unpacks the archive the last download brought.
    Resultado finalizar();

private:
    Resultado finalizar(const QString &arquivo);
    QString arquivo_;   // the archive of the last complete download

    net::ConfiguracaoDeAtualizacao configuracao_;
    QString pasta_;
    Eventos eventos_;
    std::unique_ptr<net::SessaoFtp> ftp_;
    net::Acompanhamento acompanhamento_;
};

}  // namespace ktrm
