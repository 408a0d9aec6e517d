#pragma once
// The updater's one window. It shows; the flow behind "Avançar" lives in
// FluxoDeAtualizacao and runs on a thread of its own, so the window stays
// painted and "Cancelar" answers during a transfer.

#include "fluxo_de_atualizacao.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;
class QWidget;

namespace ktrm::atualizador {

// The class name the main program looks for.
inline const QString ClasseDoAtualizador = QStringLiteral("TFORM_ATUALIZA");

class TFORM_ATUALIZA : public QMainWindow, public TelaDoAtualizador {
    Q_OBJECT
public:
    TFORM_ATUALIZA(net::ConfiguracaoDeAtualizacao configuracao, const QString &pasta, const QStringList &argumentos,
                   QWidget *parent = nullptr, FluxoDeAtualizacao::Iniciador iniciar = {});
    ~TFORM_ATUALIZA() override;

    // Message boxes; tests put a recorder here.
    std::function<void(const QString &)> mostrarMensagem;
    bool trabalhando() const { return trabalho_ != nullptr; }

    void BitBtn_AvancarClick();
    void AbortButtonClick();

    // TelaDoAtualizador: safe from the flow's thread.
    void mensagem(const QString &texto) override;
    void status(const QString &texto) override;
    void registro(const QString &linha) override;
    void aguarde(const QString &texto) override;
    void inicioDaTransferencia(qint64 total) override;
    void andamento(qint64 recebidos, qint64 total, const net::TextosDeProgresso &textos) override;
    void fimDaTransferencia(bool completa) override;
    void extracao(qint64 feitos, qint64 total) override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    // Runs `f` on the window's thread: at once when already there.
    void naJanela(std::function<void()> f, bool esperar = false);
    void terminou(FluxoDeAtualizacao::Fim fim);
    int marcado() const;

    FluxoDeAtualizacao fluxo_;
    QThread *trabalho_ = nullptr;
    bool fecharAoTerminar_ = false;
    QWidget *panelBenvindo_;
    QWidget *panelModulos_;
    QLabel *labelAguarde_;
    QProgressBar *animacao_;
    QList<QRadioButton *> radios_;
    QListWidget *log_;
    QLabel *labelRecebido_;
    QProgressBar *meter_;
    QProgressBar *progresso_;
    QPushButton *avancar_;
    QPushButton *abort_;
    QPushButton *fechar_;
    QLabel *status1_;
};

}  // namespace ktrm::atualizador
