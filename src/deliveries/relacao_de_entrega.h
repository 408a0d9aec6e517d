#pragma once
// "Relação de Entregas": finds delivery lists, creates and edits a list's
// head for a vehicle (plate checks and release code), puts records and
// routes on it, takes records off, searches its records and cancels it.

#include "deliveries/cabeca_da_relacao.h"
#include "deliveries/lancamento_na_relacao.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <functional>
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

class TForm_RelacaoDeEntrega : public QWidget {
    Q_OBJECT

public:
    explicit TForm_RelacaoDeEntrega(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_RelacaoDeEntrega() override;

    // The release prompt (tests put a scripted one).
    void definirPedidoDeSenha(std::unique_ptr<PedidoDeSenha> pedido);
    // What "Impressão" does with the list shown: its series, number and
    // whether "Sintético" is checked. The lists are read again afterwards.
    std::function<void(const QString &serie, const QString &numero, bool sintetico)> imprimirRelacao;

    enum class Estado { Navegando, Inserindo, Editando };
    Estado estado() const { return estado_; }
    // The list shown, if any.
    const CabecaDaRelacao *atual() const;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ComboBox_AcessoChange();
    void SpeedButton_OkClick();
    void MaskEdit_RelacaoEntregaExit();
    void SpeedButton_Novo_ReClick();
    void SpeedButton_Gravar_ReClick();
    void SpeedButton_Cancel_ReClick();
    void DBEdit_PlacaExit();
    void SpeedButton_Excluir_FichaClick();
    void SpeedButton_CancelarClick();
    void SpeedButton_ImprimirClick();
    void ComboBox_AcessoReChange();
    void RzEdit_NumeroChange();
    void RzEdit_NumeroExit();
    void RzEdit_ControleChange();
    void RzEdit_ControleExit();
    void RadioButton_ControleClick();

    // The plate checks for the head being entered; true when they ended it
    // (abandoned or saved).
    bool conferirPlaca();
    // Saves the head being entered; false when it stays being entered.
    bool gravar(bool liberada);
    void abandonar();
    bool comecarEdicao();
    void irPara(int indice);
    void mostrarCabeca();
    void lerFichas();
    void habilitar();
    CabecaDaRelacao doBuffer() const;
    Relacao relacaoAtual() const;
    QString controleAtual() const;

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    TextosDaRelacao textos_;
    std::unique_ptr<PedidoDeSenha> pedidoDeSenha_;
    QList<CabecaDaRelacao> lista_;
    int indice_ = -1;
    Estado estado_ = Estado::Navegando;
    CabecaDaRelacao buffer_;
    QString placaConferida_;   // the plate whose checks passed for this head
    QList<FichaDaRelacao> fichas_;
    ContadoresDaRelacao contadores_;
    bool canceladaAgora_ = false;
    QString tratado_;   // the entry text last added or refused
    bool mostrando_ = false;

    QStandardItemModel *modeloDasRelacoes_, *modeloDasFichas_;
    QTabWidget *PageControl_Entrega;
    QWidget *TabSheet_Consultar, *TabSheet_Manutencao;
    QPushButton *SpeedButton_Imprimir, *SpeedButton2, *SpeedButton_Cancelar, *SpeedButton_Ok, *SpeedButton_Novo_Re,
        *SpeedButton_Gravar_Re, *SpeedButton_Cancel_Re, *SpeedButton_Excluir_Ficha;
    QWidget *DBNavigator1;
    QCheckBox *CheckBox_Sintetico;
    QComboBox *ComboBox_Acesso, *ComboBox_AcessoRe;
    QLabel *Label_Descricao, *Label_Re;
    QLineEdit *MaskEdit_RelacaoEntrega;
    QDateEdit *DateTimePicker_Data;
    QTableView *DBGrid_Usuario, *DBGrid2;
    QLineEdit *DBEdit6, *DBEdit_Placa, *DBEdit8, *DBEdit9, *DBEdit_Saida, *DBEdit11, *DBEdit1, *DBEdit4, *DBEdit5,
        *DBEdit2, *DBEdit3, *RzEdit_Numero, *RzEdit_Controle;
    QRadioButton *RadioButton_Controle, *RadioButton_Nome;
};

}  // namespace ktrm
