#pragma once
// What the delivery-list windows share: the top bar, the search page with
// the lists found, the head fields and their plate checks and save, the
// records grid with its navigator and the search over the list's records.
// Each window adds what it does with a list's records and when a head edit
// is saved.

#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace ktrm {

namespace ui {
class Navegador;
}
class PedidoDeSenha;
class Sessao;
class TForm_RelacaoDeEntregaImpressao;

// How one list window looks where the windows differ.
struct FormaDaJanelaDaRelacao {
    QString nome;
    QString titulo;
    QString paginaConsultar;
    QString paginaManutencao;
    QString serie = QStringLiteral("ENT");   // the series a search by number finds
    QStringList colunasDasFichas;
    bool cancela = false;                    // "Canelar" on the top bar
    // The head's situation field (label and component name); none when empty.
    QString rotuloDaSituacao;
    QString campoDaSituacao;
    bool painelDePesquisa = true;            // the search over the list's records
    bool focoAoMostrar = true;               // the search number takes the focus on showing
};

class JanelaDaRelacao : public QWidget {
    Q_OBJECT

public:
    ~JanelaDaRelacao() override;

    // The release prompt (tests put a scripted one).
    void definirPedidoDeSenha(std::unique_ptr<PedidoDeSenha> pedido);

protected:
    // Builds the top bar, the search page and the maintenance page up to
    // the lists navigator; the window adds its own buttons to
    // `linhaDoNavegador_` and then calls montarManutencao().
    JanelaDaRelacao(Sessao &sessao, const FormaDaJanelaDaRelacao &forma, QWidget *parent);
    // The head fields, whatever `entreCabecaEFichas` puts under them, the
    // records grid and its navigator and the search panel; then the shared
    // connections.
    void montarManutencao(const std::function<void(QWidget *pagina, QVBoxLayout *layout)> &entreCabecaEFichas = {});

    // The head the fields show: the one being entered or edited, else the
    // list's.
    virtual const CabecaDaRelacao *cabecaMostrada() const = 0;
    // A head is being entered or edited.
    virtual bool editandoCabeca() const = 0;
    // Before a new search; false keeps the lists found.
    virtual bool antesDeBuscar() = 0;
    virtual bool comecarEdicao() = 0;
    virtual bool conferirPlaca() = 0;
    virtual void abandonar() = 0;
    virtual void lerFichas() = 0;
    virtual void habilitar() = 0;
    virtual void DBEdit_PlacaExit() = 0;
    virtual void SpeedButton_ImprimirClick() = 0;
    // Puts the records grid's cursor on the record the search found.
    virtual void selecionarFicha(int linha) = 0;
    virtual void irPara(int indice);
    virtual void RadioButton_ControleClick();

    void showEvent(QShowEvent *evento) override;

    void SpeedButton_OkClick();
    void mostrarCabeca();
    // The head as its fields stand.
    CabecaDaRelacao doBuffer() const;
    Relacao relacaoAtual() const;
    // The list found under the cursor, if any.
    const CabecaDaRelacao *daLista() const;
    // The list under the cursor as it stands now, when it may still be
    // edited; otherwise says why not.
    std::optional<CabecaDaRelacao> lerParaEditar();
    // The grid row of a list found.
    static QList<QStandardItem *> linhaDaLista(const CabecaDaRelacao &c);
    void mostrarContadores();
    void imprimirComBaixa(const QString &serie, const QString &numero, bool sintetico);

    enum class Conferencia { SemVeiculo, Abandonada, Conferida, Gravar };
    // The plate checks of the head in the fields, `propria` being its list:
    // the driver, the release prompt, the messages; "Abandonada" after
    // abandonar(). The plate passed unless "SemVeiculo" or "Abandonada".
    Conferencia conferirPlacaDaCabeca(const Relacao &propria, bool isencao);
    enum class Gravacao { Gravada, Reconferida, Recusada, Relida };
    // Writes head `c`: "Reconferida" when another list of the vehicle
    // appeared since its checks (they ran again), "Recusada" when refused
    // (said; a list no longer open is abandoned), "Relida" when another
    // workstation changed the head since it was read (said, the edit
    // abandoned and the head shown as it now stands).
    Gravacao gravarCabeca(const CabecaDaRelacao &c, bool nova, bool liberada);

    static QString emData(const QDateTime &d);
    static void selecionarLinha(QTableView *grade, int linha);

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    const FormaDaJanelaDaRelacao forma_;
    std::unique_ptr<PedidoDeSenha> pedidoDeSenha_;
    TForm_RelacaoDeEntregaImpressao *impressao_;
    QList<CabecaDaRelacao> lista_;
    int indice_ = -1;
    CabecaDaRelacao buffer_;
    QString placaConferida_;   // the plate whose checks passed for this head
    ContadoresDaRelacao contadores_;
    bool mostrando_ = false;

    QStandardItemModel *modeloDasRelacoes_, *modeloDasFichas_;
    QVBoxLayout *manutencao_;
    QHBoxLayout *linhaDoNavegador_;
    QTabWidget *PageControl_Entrega;
    QWidget *TabSheet_Consultar, *TabSheet_Manutencao;
    QPushButton *SpeedButton_Imprimir, *SpeedButton2, *SpeedButton_Cancelar = nullptr, *SpeedButton_Ok;
    ui::Navegador *DBNavigator1, *DBNavigator_Manifesto = nullptr;
    QCheckBox *CheckBox_Sintetico;
    QComboBox *ComboBox_Acesso;
    QLabel *Label_Descricao;
    QLineEdit *MaskEdit_RelacaoEntrega;
    QDateEdit *DateTimePicker_Data;
    QTableView *DBGrid_Usuario, *DBGrid2 = nullptr;
    QLineEdit *DBEdit6 = nullptr, *DBEdit_Placa = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr,
              *DBEdit_Saida = nullptr, *DBEdit11 = nullptr, *DBEdit1 = nullptr, *campoDaSituacao_ = nullptr,
              *DBEdit5 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *RzEdit_Controle = nullptr;
    QRadioButton *RadioButton_Controle = nullptr, *RadioButton_Nome = nullptr;

private:
    void ComboBox_AcessoChange();
    void MaskEdit_RelacaoEntregaExit();
    void RzEdit_ControleChange();
    void RzEdit_ControleExit();
};

}  // namespace ktrm
