#pragma once
// "Relatório de Fichas Embarcadas": the shipped records by company or by
// driver with a second key (list, driver or company), analytic or
// synthetic, and the client's own layout; printed, and optionally written as
// "FichasEmbarcadas.txt" and e-mailed.

#include "deliveries/avisos/fichas_embarcadas.h"
#include "deliveries/relatorios/linhas_puxadas.h"
#include "platform/print/text_report.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ktrm {

class Sessao;
class EmpresaDoRelatorio;
class TForm_ConsultaMotorista;
class TForm_MovimentoRelatorioSelecao01Empresa;

struct CabecalhoDeFichasEmbarcadas {
    QString firma;
    QDate dataDoServidor;   // read once per run
    std::optional<QDate> inicio;
    std::optional<QDate> fim;
    bool analitico = true;
};

print::ReportSettings ConfiguracaoDeFichasEmbarcadas();
// Returns the records counted.
int ComporFichasEmbarcadas(print::TextReport &relatorio, LayoutDeFichasEmbarcadas layout,
                           const QList<FichaEmbarcada> &fichas, const CabecalhoDeFichasEmbarcadas &cabecalho);
using ProximaFichaEmbarcada = LinhasPuxadas<FichaEmbarcada>::Proxima;
// The same pages from records pulled one at a time (a LeitorDeFichasEmbarcadas as it reads).
int ComporFichasEmbarcadas(print::TextReport &relatorio, LayoutDeFichasEmbarcadas layout,
                           const ProximaFichaEmbarcada &proxima, const CabecalhoDeFichasEmbarcadas &cabecalho);

class TForm_MovimentoRelatorioSelecao02Novo : public QWidget {
    Q_OBJECT

public:
    explicit TForm_MovimentoRelatorioSelecao02Novo(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_MovimentoRelatorioSelecao02Novo() override;

    void ComboBox_EmpresaChange();
    void CheckBox_EmailClick();
    // Driver modes: the lookup on leaving the field. true when one was chosen.
    bool pesquisarMotorista();
    void BitBtn_ImprimirClick();

    TForm_ConsultaMotorista *consultaMotorista() const { return motoristas_; }
    // The chosen driver's CPF, looked up again when the text changed.
    std::optional<QString> motoristaEscolhido();

private:
    bool porMotorista() const;

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    TForm_MovimentoRelatorioSelecao01Empresa *lista_;
    TForm_ConsultaMotorista *motoristas_;
    EmpresaDoRelatorio *empresa_;
    QComboBox *modo_;
    QComboBox *quebra_;
    QLabel *rotuloMotorista_;
    QLineEdit *motorista_;
    QCheckBox *periodo_;
    QDateEdit *inicio_, *fim_;
    QCheckBox *analitico_;
    QCheckBox *email_;
    QLabel *rotuloEmail_;
    QLineEdit *destino_;
    QCheckBox *paraCliente_;
    QWidget *painelStatus_;
    QPlainTextEdit *memo_;
    QPushButton *imprimir_;
    std::optional<Motorista> escolhido_;
    std::optional<QString> textoPesquisado_;
};

}  // namespace ktrm
