#pragma once
// "Baixar Relação de Entregas": the open lists, their write-off and summary
// (first page), and for the records the vehicle brought back an occurrence
// and a new list, record by record or all at once (second and third pages).

#include "deliveries/baixa/baixa_da_relacao.h"
#include "deliveries/baixa/nova_relacao.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace ktrm {

class Sessao;
class TForm_OcorrenciasParaDescarga;

class TForm_BaixarRelacaoDeEntregas : public QWidget {
    Q_OBJECT

public:
    explicit TForm_BaixarRelacaoDeEntregas(Sessao &sessao, QWidget *parent = nullptr);

    // The list the pages act on; none when the grid is empty.
    const std::optional<CabecaDaRelacao> &relacaoAtual() const { return atual_; }
    const TotaisDaRelacao &totais() const { return totais_; }
    const db::ModeloDeLinhas &fichas() const { return fichas_; }

    // The write-off of the current list with its confirmation; true when it
    // was written off.
    bool BitBtn_BaixarClick();
    void BitBtn_ImpressaoResumoClick();
    void BitBtn_PesquisaClick();
    // The second and third pages.
    bool VerificarVeiculo(QLineEdit *placa);
    void GerarOcorrenciaIndividual();
    void GerarNovaRelacao();
    void BitBtn_ProcessarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ComboBox_PesquisarPorChange();
    void CalcularTotais();
    // Reads the open lists again with the search as it stands.
    void abrirRelacoes();
    void mostrarRelacoes();
    void relacaoMudou(int linha);
    void limparAtual();
    void abrirFichas();
    void mostrarTotais();
    void mostrarCabecaNasPaginas();
    void habilitar();
    void retirarFicha();
    void focarData();
    std::optional<TipoDeOcorrencia> tipoEscolhido() const;
    QStringList linhasDoHistorico() const;
    QuemLanca quemLanca() const;
    // Both "Gerar": the new list for the working set, then the write-off of
    // the old list with its own question when every record moved.
    void gerar(QLineEdit *placa, const std::optional<OcorrenciaParaTodas> &ocorrencia);

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    TForm_OcorrenciasParaDescarga *descarga_;
    QList<CabecaDaRelacao> relacoes_;
    std::optional<PesquisaDeRelacoes> pesquisa_;
    std::optional<CabecaDaRelacao> atual_;
    TotaisDaRelacao totais_;
    db::ModeloDeLinhas fichas_;
    db::ModeloDeLinhas tipos_;
    bool mostrando_ = false;

    QStandardItemModel *modeloDasRelacoes_;
    QPushButton *SpeedButton_Sair;
    QLineEdit *RxCalcEdit_TotalFicha, *RxCalcEdit_TotalOcorrenciaRetida, *RxCalcEdit_TotalOcorrenciaNaoRetida,
        *RxCalcEdit_TotalFichaNaoBaixada, *RxCalcEdit_TotalFichaJaBaixada;
    QTabWidget *PageControl_Re;
    QWidget *TabSheet_Re, *TabSheet_Fichas, *TabSheet_Lancar;
    QTableView *DBGrid_Usuario;
    QDateEdit *DateTimePicker_Data;
    QPushButton *BitBtn_Baixar, *BitBtn_ImpressaoResumo, *BitBtn_Pesquisa;
    QComboBox *ComboBox_PesquisarPor;
    QLineEdit *MaskEdit_Pesquisa;
    QCheckBox *CheckBox_Incremental;
    QList<QLineEdit *> cabecas_;   // number, plate, issue, leaving, driver; on each of the other pages
    QTableView *DBGrid1, *DBGrid3, *DBGrid2;
    QPushButton *BitBtn_GerarOcondividual, *BitBtn_GeraReIndividual, *BitBtn_Processar;
    QLineEdit *MaskEdit_PlacaIndividual, *MaskEdit_Placa, *Edit_Motorista, *Edit_Observacao;
    QPlainTextEdit *Memo_Historico;
    QProgressBar *ProgressBar_Progresso;
};

}  // namespace ktrm
