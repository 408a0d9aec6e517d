#pragma once
// "Relatorio de Usuários": the employee search in an output order, printed
// as the complete report or exported to a spreadsheet.

#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace ktrm {

class PesquisaDeUsuarios;
class Sessao;

class TForm_RelatorioDeUsuarios : public QWidget {
    Q_OBJECT

public:
    explicit TForm_RelatorioDeUsuarios(Sessao &sessao, QWidget *parent = nullptr);

    PesquisaDeUsuarios &pesquisa() const { return *pesquisa_; }
    // The output order: the current search again, in that order.
    void AplicarOrdem();
    // "Deseja Abrir em Excel? ": the spreadsheet, else the complete report.
    void SpeedButton_ImprimirClick();

private:
    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    PesquisaDeUsuarios *pesquisa_ = nullptr;
    QComboBox *ComboBox_Ordem2 = nullptr;
    QPushButton *SpeedButton_Imprimir = nullptr, *SpeedButton_Sair = nullptr;
};

}  // namespace ktrm
