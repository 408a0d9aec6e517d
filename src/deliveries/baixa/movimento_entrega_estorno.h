#pragma once
// "Estornar data de entrega": removes the delivery date of one record.

#include "painel_da_ficha.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ktrm {

class Sessao;

class TForm_MovimentoEntregaEstorno : public QWidget {
    Q_OBJECT

public:
    explicit TForm_MovimentoEntregaEstorno(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void MaskEdit_ControleExit();
    void Button_EstornarClick();
    void DataSource_FichaDataChange();
    void mostrar(const std::optional<Ficha> &ficha);

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    QLineEdit *MaskEdit_Controle;
    QPushButton *Button_Estornar;
    QPushButton *SpeedButton_Sair;
    PainelDaFicha *ficha_;
};

}  // namespace ktrm
