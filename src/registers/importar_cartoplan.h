/*
 * Declares the import window, whose progresso_ and fecharAoTerminar_ carry the state of a running
 * import between the click handler and closeEvent.
 */
#pragma once
// "Importar Base de Dados - CARTOPLAM": the street guide's index from its file.

#include <QWidget>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ktrm {

class Sessao;
class ProgressoDaTroca;

class TForm_ImportarCartoplan : public QWidget {
    Q_OBJECT

public:
    explicit TForm_ImportarCartoplan(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void SpeedButton_OrigemClick();
    void BitBtn_ConfirmarClick();

    Sessao &sessao_;
    ProgressoDaTroca *progresso_ = nullptr;   // while importing
    // Set when the window is closed during an import; the click handler reads it at the end and
    // then closes the window.
    bool fecharAoTerminar_ = false;
    QLineEdit *Edit_Origem;
    QToolButton *SpeedButton_Origem;
    QPushButton *BitBtn_Confirmar, *BitBtn_Cancelar;
    QWidget *Panel_Total;
    QLineEdit *RxCalcEdit_Lido, *RxCalcEdit_Atualizado, *RxCalcEdit_Cancelado;
    QProgressBar *ProgressBar_Emissao;
};

}  // namespace ktrm
