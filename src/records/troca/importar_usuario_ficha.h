#pragma once
// "Cadastro de Usuário e fichas automático": the voucher firm's beneficiary
// file replaces a company's active employees, then their records of a
// period are issued with the beneficiaries' bar codes.

#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace ktrm {

class Sessao;
class SelecaoDaEmpresaDaFicha;
namespace db {
class ModeloDeLinhas;
}

class TForm_ImportarUsuarioFicha : public QWidget {
    Q_OBJECT

public:
    explicit TForm_ImportarUsuarioFicha(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void SpeedButton_OrigemClick();
    void BitBtn_ConfirmarClick();
    void BitBtn_OkClick();
    void empresaMudou();
    void usuariosMudaram();
    void habilitarImportacao();

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    SelecaoDaEmpresaDaFicha *selecao_;
    bool ocupado_ = false;
    db::ModeloDeLinhas *usuarios_;
    QLabel *Label_Usuarios;
    QLineEdit *Edit_Origem;
    QToolButton *SpeedButton_Origem;
    QPushButton *BitBtn_Confirmar, *BitBtn_Ok, *BitBtn1;
    QLineEdit *RxCalcEdit_Total, *RxCalcEdit_Atualizado, *RxCalcEdit_Recusado, *RxCalcEdit_Usuarios;
    QLineEdit *RxCalcEdit_FichasLancadas, *RxCalcEdit_FichasRecusadas;
    QProgressBar *ProgressBar_Emissao, *ProgressBar_Fichas;
    QTableView *grade_;
    QWidget *Panel_Resumo;
};

}  // namespace ktrm
