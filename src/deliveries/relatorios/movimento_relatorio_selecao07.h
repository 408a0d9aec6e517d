#pragma once
// Records issued per period, analytic: every record of one period of the
// chosen company, with the first and last record numbers.

#include "deliveries/relatorios/fichas_emitidas.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableView;

namespace ktrm {

class Sessao;
class EmpresaDoRelatorio;

class TForm_MovimentoRelatorioSelecao07 : public QWidget {
    Q_OBJECT

public:
    explicit TForm_MovimentoRelatorioSelecao07(Sessao &sessao, QWidget *parent = nullptr);

    void SpeedButton_ImprimirClick();
    // The grid follows the chosen company; the current row is the period printed.
    void selecionarPeriodo(int linha);

protected:
    // At left 80, top 80 when it first shows.
    void showEvent(QShowEvent *evento) override;

private:
    bool colocada_ = false;
    void carregarPeriodos();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    EmpresaDoRelatorio *empresa_;
    QLineEdit *razao_;
    QComboBox *ordem_;
    db::ModeloDeLinhas modelo_;
    QTableView *grade_;
    QList<PeriodoEmitido> periodos_;
};

}  // namespace ktrm
