/*
 * Holds the selection form and the print run together in one widget. Changes of type, order or
 * company load fichas_ again, and BitBtn_ImprimirClick sends the records in that list. During the
 * run imprimindo_ keeps the window open, while cancelamentoPedido_ carries a press of "Cancelar"
 * to the loop.
 */
#pragma once
// "Impressão de Fichas": selects delivery records (a company's unprinted
// records, a range of numbers, a reprint of a range, every unprinted record,
// a range of delivery pages) and prints them on the firm's printer.

#include "records/fichas/impressao_de_fichas.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;
class TForm_FichaImprimir;
class TForm_FichaImprimirNova;
namespace db {
class ModeloDeLinhas;
}

class TForm_FichaSelecionaImpressao : public QWidget {
    Q_OBJECT

public:
    explicit TForm_FichaSelecionaImpressao(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_FichaSelecionaImpressao() override;

    // True from the blocking of the controls until they are released. The window must not be
    // destroyed in between, since the print handler is still running on it.
    bool imprimindo() const { return imprimindo_; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void ComboBox_TipoClick();
    void RadioGroup_OrdemClick();
    void DataSource_PorEmpresaDataChange();
    void MaskEdit_FichaInicialExit();
    void MaskEdit_FichaFinalExit();
    void BitBtn_PesquisarClick();
    void BitBtn_ImprimirClick();
    // Only raises the flag. The run looks at it in its cancelar callback and asks for confirmation
    // before it stops.
    void BitBtn_CancelarClick() { cancelamentoPedido_ = true; }

    TipoDeSelecao tipo() const;
    SelecaoDeImpressao selecao() const;
    void carregarEmpresas(int linha);
    void carregarFichas();
    void listaCarregada();
    void bloquear(bool imprimindo);

    // Borrowed: the session must outlive the window.
    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    // These holders and the two models are children of the window, so Qt deletes them and no
    // destructor code is needed.
    TForm_FichaImprimirNova *fichaNova_;
    TForm_FichaImprimir *comprovante_;
    db::ModeloDeLinhas *empresas_;
    db::ModeloDeLinhas *fichas_;
    bool imprimindo_ = false;
    bool cancelamentoPedido_ = false;

    // The widget pointers have no initial value; the constructor makes them all before it connects
    // the signals and calls ComboBox_TipoClick, which uses them.
    QComboBox *ComboBox_Tipo;
    QLineEdit *Edit_QtdeTotal;
    QTableView *DBGrid_PorEmpresa, *DBGrid_Ficha;
    QGroupBox *RadioGroup_Ordem;
    QButtonGroup *ordens_;
    QWidget *Panel_Intervalo, *Panel_Pagina;
    QLineEdit *MaskEdit_FichaInicial, *MaskEdit_FichaFinal, *MaskEdit_PaginaInicial, *MaskEdit_PaginaFinal;
    QPushButton *BitBtn_Pesquisar, *BitBtn_Imprimir, *BitBtn_Cancelar, *BitBtn_Sair;
    QCheckBox *CheckBox_FichaNova;
    QLineEdit *RxCalcEdit_Reg, *RxCalcEdit_Saldo;
    QProgressBar *ProgressBar;
};

}  // namespace ktrm
