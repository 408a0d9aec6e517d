#pragma once
// What "Avançar" does, without the window: the first press connects and
// lets the operator choose, the second downloads the chosen module's signed
// archive, closes the running module, puts the new program in place and
// starts it. Calls block; the window runs them on a thread of their own.

#include "platform/net/atualizacao.h"

#include <QString>
#include <functional>
#include <memory>

namespace ktrm::atualizador {

namespace texto {
inline const QString Avancar = QStringLiteral("Avançar");
inline const QString AvancarPonto = QStringLiteral("Avançar.");
inline const QString EscolhaUmModulo = QStringLiteral("Você precisa escolher um Modulo para atualização");
inline const QString Aguarde = QStringLiteral("Aguarde...Atualizando o Modulo ");
inline const QString ProblemaNaExecucao = QStringLiteral("Houve um problema na Execusão do Arquivo");
inline const QString NaoLocalizado = QStringLiteral("O arquivo baixado não foi localizado na pasta ");
inline const QString ExecuteNovamente = QStringLiteral("Favor executar a atualização novamente...");
}  // namespace texto

// What the window shows. Called from the flow's thread; `mensagem` returns
// once the operator has read it.
class TelaDoAtualizador {
public:
    virtual ~TelaDoAtualizador() = default;
    virtual void mensagem(const QString &texto) = 0;
    // Shown in the status bar and added to the log.
    virtual void status(const QString &texto) = 0;
    virtual void registro(const QString &linha) = 0;
    virtual void aguarde(const QString &texto) = 0;
    virtual void inicioDaTransferencia(qint64 total) = 0;
    virtual void andamento(qint64 recebidos, qint64 total, const net::TextosDeProgresso &textos) = 0;
    // `completa`: arrived whole and signed; the step's caption may change.
    virtual void fimDaTransferencia(bool completa) = 0;
    virtual void extracao(qint64 feitos, qint64 total) = 0;
};

class FluxoDeAtualizacao {
public:
    // Starts `programa` with no arguments; false when it could not.
    using Iniciador = std::function<bool(const QString &programa)>;

    FluxoDeAtualizacao(net::ConfiguracaoDeAtualizacao configuracao, QString pasta, TelaDoAtualizador &tela,
                       Iniciador iniciar = {});
    ~FluxoDeAtualizacao();

    enum class Fim { Continua, FecharAtualizador };
    // `modulo`: the checked row of the module table, -1 for none.
    Fim avancar(int modulo);
    // From any thread: the transfer in progress stops at its next progress.
    void cancelar() { acompanhamento_.cancelar = true; }
    void desconectar();

    bool escolhaVisivel() const { return escolhaVisivel_; }
    QString legendaDoBotao() const { return legenda_; }
    QString pasta() const { return pasta_; }

private:
    Fim conectar();
    Fim atualizar(int modulo);
    Fim substituir(int modulo, const QString &arquivo);

    net::ConfiguracaoDeAtualizacao configuracao_;
    QString pasta_;
    TelaDoAtualizador &tela_;
    Iniciador iniciar_;
    std::unique_ptr<net::SessaoFtp> ftp_;
    net::Acompanhamento acompanhamento_;
    bool escolhaVisivel_ = false;
    QString legenda_ = texto::Avancar;
};

}  // namespace ktrm::atualizador
