#pragma once
// "Resumo Geral": per client company the five record counts of a month or a
// date range, for one company, all, a seller's or a supervisor's; printed,
// and optionally written as "ResumoGeral.txt" and e-mailed.

#include "deliveries/avisos/resumo_geral.h"
#include "platform/print/text_report.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ktrm {

class Sessao;
class EmpresaDoRelatorio;
class TForm_MovimentoRelatorioSelecao01Empresa;

struct CabecalhoDoResumo {
    QDate hoje;          // the workstation's day
    QString periodo;     // after "Periodo.: "
    QString selecao;     // "Todas as Empresa", "Empresa ...", "Vendedor ...", "Supervisor ..."
};

print::ReportSettings ConfiguracaoDoResumoGeral();
void ComporResumoGeral(print::TextReport &relatorio, const QList<LinhaDoResumoGeral> &linhas,
                       const CabecalhoDoResumo &cabecalho, const std::function<void()> &aoContar = {});

class TForm_Resumo : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Resumo(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_Resumo() override;

    void ComboBox_EmpresaClick();
    void ComboBox_VendedorChange();
    void ComboBox_TipoChange();
    void CheckBox_EmailClick();
    void BitBtn_ImprimirClick();

private:
    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    TForm_MovimentoRelatorioSelecao01Empresa *lista_;
    EmpresaDoRelatorio *empresa_;
    QComboBox *modo_;
    QWidget *painelEmpresa_, *painelVendedor_, *painelSupervisor_;
    QComboBox *vendedor_, *supervisor_;
    QComboBox *tipo_;
    QLineEdit *mes_;
    QDateEdit *inicio_, *fim_;
    QCheckBox *email_;
    QLabel *rotuloEmail_;
    QLineEdit *destino_;
    QProgressBar *gauge_;
    QLabel *calculando_;
    QWidget *painelStatus_;
    QPlainTextEdit *memo_;
    QPushButton *imprimir_;
};

}  // namespace ktrm
