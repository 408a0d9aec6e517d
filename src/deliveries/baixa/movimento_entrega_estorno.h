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
    // The record shown is the one of the number the field shows: a number
    // typed or read and not looked up yet is looked up first.
    bool numeroConferido();

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    QLineEdit *MaskEdit_Controle;
    QString numeroCarregado_;   // the field's text when its record was looked up
    QPushButton *Button_Estornar;
    QPushButton *SpeedButton_Sair;
    PainelDaFicha *ficha_;
};

}  // namespace ktrm
