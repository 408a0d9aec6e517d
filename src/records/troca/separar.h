#pragma once
// "Separação de Cesta (Arquivo Texto da CestaTicket)": the voucher firm's
// beneficiary file split into one file per basket code.

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ktrm {

class Sessao;

class TForm_Separar : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Separar(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void BitBtn_ConfirmarClick();
    void SpeedButton_NomeArquivoClick();
    void SpeedButton_VerClick();
    void habilitar(bool habilitado);

    Sessao &sessao_;
    bool processando_ = false;
    QStringList gravados_;
    QLineEdit *Edit_Origem;
    QToolButton *SpeedButton_NomeArquivo, *SpeedButton_Ver, *SpeedButton_Sair;
    QPushButton *BitBtn_Confirmar;
    QWidget *Panel_Central;
    QLabel *legenda_;
    QProgressBar *ProgressBar_Processo;
};

}  // namespace ktrm
