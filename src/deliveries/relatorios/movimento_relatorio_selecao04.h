#pragma once
// Records issued per period, synthetic: one line per period of a month,
// for one company or all, with each period's count and a grand total.

#include "deliveries/relatorios/fichas_emitidas.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;
class EmpresaDoRelatorio;

// The period grid both issue windows show (`DBGrid1`).
QList<db::ColunaDoModelo> colunasDePeriodos();
QTableView *gradeDePeriodos(QWidget *dono, db::ModeloDeLinhas &modelo);
void mostrarPeriodos(db::ModeloDeLinhas &modelo, const QList<PeriodoEmitido> &periodos);
// The order combo ("Nome", "Controle", "Registro") with its label.
QComboBox *comboDeOrdem(QWidget *dono, QLabel *&rotulo);
OrdemDasFichas ordemEscolhida(const QComboBox *combo);

class TForm_MovimentoRelatorioSelecao04 : public QWidget {
    Q_OBJECT

public:
    explicit TForm_MovimentoRelatorioSelecao04(Sessao &sessao, QWidget *parent = nullptr);

    // The periods of the typed month for the chosen company or all.
    void CarregarPeriodos();
    void SpeedButton_ImprimirClick();
    const QList<PeriodoEmitido> &periodos() const { return periodos_; }

protected:
    // At left 80, top 80 when it first shows.
    void showEvent(QShowEvent *evento) override;

private:
    bool colocada_ = false;
    void CheckBox_TotdasClick();
    std::optional<QString> empresaEscolhida();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    EmpresaDoRelatorio *empresa_;
    QLineEdit *razao_;
    QLabel *rotuloRazao_;
    QCheckBox *todas_;
    QLineEdit *mes_;
    QComboBox *ordem_;
    db::ModeloDeLinhas modelo_;
    QTableView *grade_;
    QProgressBar *processo_;
    QLabel *rotuloProcesso_;
    QPushButton *imprimir_;
    QList<PeriodoEmitido> periodos_;
};

}  // namespace ktrm
