#pragma once
// The windows of records by delivery state: awaiting shipment (with its
// "Período"), shipped, with a pending occurrence, forecast and late. They
// share the company selection, "Analítico" and the print button.

#include "deliveries/relatorios/fichas_por_situacao.h"
#include "platform/ui/saida_de_campo.h"

#include <QSize>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QSpinBox;

namespace ktrm {

class Sessao;
class EmpresaDoRelatorio;
class TForm_MovimentoRelatorioSelecao01Empresa;

class JanelaDeFichasPorSituacao : public QWidget {
    Q_OBJECT

public:
    JanelaDeFichasPorSituacao(Sessao &sessao, SituacaoDaFicha situacao, const QString &nome, const QString &titulo,
                              QWidget *parent = nullptr);

    ~JanelaDeFichasPorSituacao() override;

    // `BitBtn_ImprimirClick`: reads the selection, then prints it.
    void BitBtn_ImprimirClick();

protected:
    // At left 207, top 120 each time it is activated, `tamanho_` over its frame.
    void showEvent(QShowEvent *evento) override;
    void ComboBox_EmpresaClick();
    // What the window's selection controls add to the report's selection.
    virtual void lerSelecao(SelecaoDeFichas &selecao);
    // Awaiting shipment adds the period between the company and "Analítico".
    void adicionarPeriodo();
    // The forecast adds its number of days ahead.
    void adicionarDias();

    Sessao &sessao_;
    SituacaoDaFicha situacao_;
    ui::SaidaDeCampo saida_;
    TForm_MovimentoRelatorioSelecao01Empresa *lista_;
    EmpresaDoRelatorio *empresa_;
    QComboBox *comboEmpresa_;
    QCheckBox *analitico_;
    QCheckBox *periodo_ = nullptr;
    QDateEdit *inicio_ = nullptr;
    QDateEdit *fim_ = nullptr;
    QSpinBox *dias_ = nullptr;
    QPushButton *imprimir_;
    QSize tamanho_{347, 230};
};

class TForm_MovimentoRelatorioSelecao01 : public JanelaDeFichasPorSituacao {
    Q_OBJECT
public:
    explicit TForm_MovimentoRelatorioSelecao01(Sessao &sessao, QWidget *parent = nullptr);
};

}  // namespace ktrm
