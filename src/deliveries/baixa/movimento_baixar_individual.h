#pragma once
// "Baixa de Ficha Individual": writes off one delivery record at a time on a
// chosen date, or every record typed in turn on one fixed date.

#include "painel_da_ficha.h"
#include "platform/ui/saida_de_campo.h"

#include <QTime>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ktrm {

class Sessao;

class TForm_MovimentoBaixarIndividual : public QWidget {
    Q_OBJECT

public:
    explicit TForm_MovimentoBaixarIndividual(Sessao &sessao, QWidget *parent = nullptr);

    // The date and time the next write-off takes: the picker's day at the
    // time of day the server's moment carried when the window opened.
    QDateTime dataDeEntrega() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void MaskEdit_ControleExit();
    void CheckBox_SempreClick();
    void Button_BaixaClick();
    void DataSource_FichaDataChange();
    void mostrar(const std::optional<Ficha> &ficha);
    void voltarAoNumero();
    // The record shown is the one of the number the field shows: a number
    // typed or read and not looked up yet is looked up first.
    bool numeroConferido();

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    QTime horaDaEntrega_;
    int contador_ = 0;
    QLineEdit *MaskEdit_Controle;
    QString numeroCarregado_;   // the field's text when its record was looked up
    QDateEdit *DateTimePicker_Entrega;
    QCheckBox *CheckBox_Sempre;
    QPushButton *Button_Baixa;
    QLineEdit *CurrencyEdit_Contador;
    QPushButton *SpeedButton_Sair;
    PainelDaFicha *ficha_;
};

}  // namespace ktrm
