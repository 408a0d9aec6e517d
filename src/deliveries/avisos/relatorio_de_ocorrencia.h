#pragma once
// "Relatório de Ocorrências": the queued occurrences open or solved, per
// company, on 158 columns at 20 characters per inch, and its window.

#include "deliveries/avisos/ocorrencias_do_relatorio.h"
#include "platform/print/text_report.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ktrm {

class Sessao;
class TForm_UsuarioEmpresa;

struct CabecalhoDeOcorrencias {
    QString firma;
    QDate dataDoServidor;        // read once per run
    std::optional<QDate> inicio;
    std::optional<QDate> fim;
    QString empresa;             // RazaoSocial; empty: every company
    bool resolvidas = false;
};

print::ReportSettings ConfiguracaoDoRelatorioDeOcorrencia();
// Writes the pages; returns the rows printed. `aoImprimir` runs after each row.
int ComporRelatorioDeOcorrencia(print::TextReport &relatorio, const QList<LinhaDaFila> &linhas,
                                const CabecalhoDeOcorrencias &cabecalho,
                                const std::function<void()> &aoImprimir = {});

class TForm_RelatorioDeOcorrencia : public QWidget {
    Q_OBJECT

public:
    explicit TForm_RelatorioDeOcorrencia(Sessao &sessao, QWidget *parent = nullptr);

    void CheckBox_TodosClick();
    void SpeedButton_ImprimirClick();

private:
    Sessao &sessao_;
    TForm_UsuarioEmpresa *picker_;
    QCheckBox *marcaInicio_;
    QCheckBox *marcaFim_;
    QDateEdit *inicio_;
    QDateEdit *fim_;
    QComboBox *baixada_;
    QCheckBox *todos_;
    QWidget *painelCliente_;
    QLineEdit *cliente_;
    QProgressBar *progresso_;
    QPushButton *imprimir_;
    QString empresa_;
    QString razaoSocial_;
};

}  // namespace ktrm
