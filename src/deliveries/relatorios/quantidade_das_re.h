#pragma once
// Records on delivery lists by driver: for a month, per company and driver,
// each list with its issue date and the company's records on it.

#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ktrm {

class Sessao;
class EmpresaDoRelatorio;

class TForm_QuantidadeDasRE : public QWidget {
    Q_OBJECT

public:
    explicit TForm_QuantidadeDasRE(Sessao &sessao, QWidget *parent = nullptr);

    void BitBtn_ImprimirClick();

protected:
    // At left 207, top 120 each time it is activated.
    void showEvent(QShowEvent *evento) override;

private:
    void ComboBox_EmpresaClick();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    EmpresaDoRelatorio *empresa_;
    QComboBox *comboEmpresa_;
    QLineEdit *periodo_;
    QCheckBox *analitico_;
};

}  // namespace ktrm
