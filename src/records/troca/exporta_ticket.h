/*
 * Lets the user pick a month and a destination, generates the file and opens the last one written,
 * refusing to close while a run is in progress.
 */
#pragma once
// "Exporta Arquivo para a Ticket": the delivery result file of one month.

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ktrm {

class Sessao;

class TForm_ExportaTicket : public QWidget {
    Q_OBJECT

public:
    explicit TForm_ExportaTicket(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void SpeedButton_NomeArquivoClick();
    void BitBtn_AbrirClick();
    void habilitar(bool habilitado);

    // Held by reference: the session has to outlive the window.
    Sessao &sessao_;
    bool gerando_ = false;
    // Path of the last file generated without error; empty until then.
    QString gravado_;
    QLineEdit *MaskEdit_MesDeReferencia, *Edit_Arquivo;
    QToolButton *SpeedButton_NomeArquivo;
    QPushButton *BitBtn_Abrir, *BitBtn_Sair;
    QLabel *Label_Total;
    QWidget *Panel_Rodape;
    QProgressBar *gauge_;
};

}  // namespace ktrm
