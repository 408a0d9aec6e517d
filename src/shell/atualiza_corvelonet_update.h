#pragma once
// The updater seen from the main program: starting it from the menu, and
// the window that downloads and installs it when it is missing or old.

#include "download_do_atualizador.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;

namespace ktrm {

class Sessao;

// "Atualização do KTRM": starts the updater, or offers to download it.
void AtualizaodoKTRM1Click(Sessao &sessao, QWidget *parent = nullptr);
// "Donwload do KTRMUpDate": downloads the updater again.
void DonwloaddoKTRMUpDate1Click(Sessao &sessao, QWidget *parent = nullptr);

class TForm_AtualizaCorveloNetUpDate : public QDialog {
    Q_OBJECT
public:
    explicit TForm_AtualizaCorveloNetUpDate(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_AtualizaCorveloNetUpDate() override;

    // Modal; the window frees itself when closed.
    static void abrir(Sessao &sessao, QWidget *parent);

    void Button_ConectarClick();
    void BitBtn_DownloadClick();
    void Button_FinalizarClick();
    void AbortButtonClick();

    void reject() override;

private:
    DownloadDoAtualizador::Eventos eventos();
    void executar(std::function<DownloadDoAtualizador::Resultado()> passo);
    void terminou(const DownloadDoAtualizador::Resultado &r);
    void naJanela(std::function<void()> f);
    void status(const QString &texto);
    void registro(const QString &linha);

    Sessao &sessao_;
    DownloadDoAtualizador download_;
    QThread *trabalho_ = nullptr;
    bool fecharAoTerminar_ = false;
    QPushButton *conectar_;
    QPushButton *baixar_;
    QPushButton *finalizar_;
    QPushButton *abort_;
    QProgressBar *progresso_;
    QProgressBar *meter_;
    QLabel *recebido_;
    QProgressBar *animacao_;
    QListWidget *log_;
    QLabel *status1_;
};

}  // namespace ktrm
