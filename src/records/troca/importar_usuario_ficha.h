#pragma once
// "Cadastro de Usuário e fichas automático": the voucher firm's beneficiary
// file replaces a company's active employees, then their records of a
// period are issued with the beneficiaries' bar codes.

#include "records/fichas/selecao_da_empresa_da_ficha.h"

class QToolButton;

namespace ktrm {

class TForm_ImportarUsuarioFicha : public JanelaDeFichasDaEmpresa {
    Q_OBJECT

public:
    explicit TForm_ImportarUsuarioFicha(Sessao &sessao, QWidget *parent = nullptr);

private:
    void SpeedButton_OrigemClick();
    void BitBtn_ConfirmarClick();
    void BitBtn_OkClick();
    void empresaMudou();
    void usuariosMudaram();
    void habilitarImportacao();

    QLineEdit *Edit_Origem;
    QToolButton *SpeedButton_Origem;
    QPushButton *BitBtn_Confirmar;
    QLineEdit *RxCalcEdit_Total, *RxCalcEdit_Atualizado, *RxCalcEdit_Recusado;
    QProgressBar *ProgressBar_Emissao;
};

}  // namespace ktrm
