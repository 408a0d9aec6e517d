#pragma once
// "Relação de Entregas": finds delivery lists, creates and edits a list's
// head for a vehicle (plate checks and release code), puts records and
// routes on it, takes records off, searches its records and cancels it.

#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"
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

namespace ui {
class Navegador;
}
class PedidoDeSenha;
class Sessao;

// What sets the list window of one series apart from the other's; the
// defaults are the delivery list's ("ENT").
struct VarianteDaRelacao {
    QString serie = QStringLiteral("ENT");
    QString nome = QStringLiteral("Form_RelacaoDeEntrega");
    QString titulo = QStringLiteral("Relação de Entregas");
    QString paginaConsultar = QStringLiteral("Consultar Relação de Entrega");
    QString paginaManutencao = QStringLiteral("Manutenção Relação de Entrega");
    TextosDaRelacao textos;
    QString confirmaExclusao = QStringLiteral("Confirma a Exclusão ? ");
    bool isencao = true;            // the configured CNPJ skips the one-open-list rule
    bool cancela = true;            // "Canelar" is offered
    bool painelDePesquisa = true;   // the search over the list's records
    bool mostraSituacao = true;     // the situation field of the head
    bool focoAoAtivar = true;       // the search number takes the focus on showing
    // The entry of records: false, `RzEdit_Numero` of 12 characters adding
    // as soon as it is full or when left; true, `Edit_Numero` of any length
    // adding when left or by "Incluir Ficha", with the mode "Por Codigo
    // Barra" and a beep after each add.
    bool entradaPorBotao = false;
};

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
    TForm_RelacaoDeEntrega(Sessao &sessao, const VarianteDaRelacao &variante, QWidget *parent);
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
    void BitBtn_Gravar_FichaClick();
    // Adds what the entry field holds by the chosen mode.
    void incluir(const QString &texto);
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
    // After a refused add or take-off: the head as another workstation may
    // have left it; the line that tells its new state, empty when unchanged.
    QString releerCabeca();
    void habilitar();
    CabecaDaRelacao doBuffer() const;
    Relacao relacaoAtual() const;
    QString controleAtual() const;

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    const VarianteDaRelacao variante_;
    const TextosDaRelacao &textos_ = variante_.textos;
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
    QPushButton *SpeedButton_Imprimir, *SpeedButton2, *SpeedButton_Cancelar = nullptr, *SpeedButton_Ok,
        *SpeedButton_Novo_Re, *SpeedButton_Gravar_Re, *SpeedButton_Cancel_Re, *SpeedButton_Excluir_Ficha,
        *BitBtn_Gravar_Ficha = nullptr;
    ui::Navegador *DBNavigator1, *DBNavigator_Manifesto;
    QCheckBox *CheckBox_Sintetico;
    QComboBox *ComboBox_Acesso, *ComboBox_AcessoRe;
    QLabel *Label_Descricao, *Label_Re;
    QLineEdit *MaskEdit_RelacaoEntrega;
    QDateEdit *DateTimePicker_Data;
    QTableView *DBGrid_Usuario, *DBGrid2;
    QLineEdit *DBEdit6, *DBEdit_Placa, *DBEdit8, *DBEdit9, *DBEdit_Saida, *DBEdit11, *DBEdit1, *DBEdit4 = nullptr,
        *DBEdit5, *DBEdit2, *DBEdit3, *RzEdit_Controle = nullptr;
    QLineEdit *entrada_;   // RzEdit_Numero or Edit_Numero
    QRadioButton *RadioButton_Controle = nullptr, *RadioButton_Nome = nullptr;
};

}  // namespace ktrm
