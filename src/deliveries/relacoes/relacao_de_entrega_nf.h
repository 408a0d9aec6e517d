#pragma once
// "Relação de Entregas" of the invoice numbers: finds delivery lists, shows
// a list's head and records, prints it (the first print takes its baskets
// out of stock) and takes one invoice number per record. It creates no list
// and puts no record on or off one; the head's plate, exit date and
// observations stay editable while the list is "Aberta".

#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/nota_fiscal.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace ktrm {

class PedidoDeSenha;
class Sessao;
class TForm_RelacaoDeEntregaImpressao;

namespace ui {
class Navegador;
}
namespace relacao_nf {
class EdicaoDaNota;
}

class TForm_RelacaoDeEntregaNf : public QWidget {
    Q_OBJECT

public:
    explicit TForm_RelacaoDeEntregaNf(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_RelacaoDeEntregaNf() override;

    // The release prompt (tests put a scripted one).
    void definirPedidoDeSenha(std::unique_ptr<PedidoDeSenha> pedido);

    // A head edit not saved yet.
    bool editando() const { return editando_; }
    // The list shown, if any.
    const CabecaDaRelacao *atual() const;

    // Grid columns of the records.
    enum Coluna { ColunaFicha, ColunaNome, ColunaEntrega, ColunaTipoDeBaixa, ColunaNotaFiscal };

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ComboBox_AcessoChange();
    void SpeedButton_OkClick();
    void MaskEdit_RelacaoEntregaExit();
    void DBEdit_PlacaExit();
    void SpeedButton_ImprimirClick();
    void DBGrid2Enter();
    // Enter or an arrow in the invoice column: saves the row, moves `passo` rows.
    void DBGrid2KeyDown(QWidget *editor, const QString &texto, int passo);
    void RzEdit_ControleChange();
    void RzEdit_ControleExit();
    void RadioButton_ControleClick();

    // Saves the pending head edit; false when it stays pending (refused).
    bool gravarPendente();
    // The plate checks of the head being edited; false when they dropped it.
    bool conferirPlaca();
    bool gravar(bool liberada);
    void abandonar();
    bool comecarEdicao();
    void irPara(int indice);
    void mostrarCabeca();
    void lerFichas();
    void habilitar();
    CabecaDaRelacao doBuffer() const;
    Relacao relacaoAtual() const;
    // Writes the invoice number typed on a record row; false when refused
    // (the row keeps its number).
    bool gravarNota(int linha, const QString &texto);
    // The record row in edit: the cursor on its invoice number.
    void editarNota(int linha);

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    std::unique_ptr<PedidoDeSenha> pedidoDeSenha_;
    TForm_RelacaoDeEntregaImpressao *impressao_;
    QList<CabecaDaRelacao> lista_;
    int indice_ = -1;
    bool editando_ = false;
    CabecaDaRelacao buffer_;
    QString placaLida_;        // the plate as the list had it when the edit began
    QString placaConferida_;   // the plate whose checks passed for this edit
    QList<FichaComNotaFiscal> fichas_;
    ContadoresDaRelacao contadores_;
    bool porNome_ = true;
    bool mostrando_ = false;
    bool gravandoNota_ = false;
    bool movendoNaGrade_ = false;

    QStandardItemModel *modeloDasRelacoes_, *modeloDasFichas_;
    relacao_nf::EdicaoDaNota *edicaoDaNota_;
    QTabWidget *PageControl_Entrega;
    QWidget *TabSheet_Consultar, *TabSheet_Manutencao;
    QPushButton *SpeedButton_Imprimir, *SpeedButton2, *SpeedButton_Ok;
    ui::Navegador *DBNavigator1, *DBNavigator_Manifesto;
    QCheckBox *CheckBox_Sintetico;
    QComboBox *ComboBox_Acesso;
    QLabel *Label_Descricao;
    QLineEdit *MaskEdit_RelacaoEntrega;
    QDateEdit *DateTimePicker_Data;
    QTableView *DBGrid_Usuario, *DBGrid2;
    QLineEdit *DBEdit6, *DBEdit_Placa, *DBEdit8, *DBEdit9, *DBEdit_Saida, *DBEdit11, *DBEdit1, *DBEdit7, *DBEdit5,
        *DBEdit2, *DBEdit3, *RzEdit_Controle;
    QRadioButton *RadioButton_Controle, *RadioButton_Nome;
};

}  // namespace ktrm
