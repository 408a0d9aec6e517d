#pragma once
// "Relação de Entregas": finds delivery lists, creates and edits a list's
// head for a vehicle (plate checks and release code), puts records and
// routes on it, takes records off, searches its records and cancels it.

#include "deliveries/relacoes/janela_da_relacao.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"

namespace ktrm {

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

class TForm_RelacaoDeEntrega : public JanelaDaRelacao {
    Q_OBJECT

public:
    explicit TForm_RelacaoDeEntrega(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_RelacaoDeEntrega() override;

    // What "Impressão" does with the list shown: its series, number and
    // whether "Sintético" is checked. The lists are read again afterwards.
    std::function<void(const QString &serie, const QString &numero, bool sintetico)> imprimirRelacao;

    enum class Estado { Navegando, Inserindo, Editando };
    Estado estado() const { return estado_; }
    // The list shown, if any.
    const CabecaDaRelacao *atual() const;

protected:
    TForm_RelacaoDeEntrega(Sessao &sessao, const VarianteDaRelacao &variante, QWidget *parent);
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    const CabecaDaRelacao *cabecaMostrada() const override { return atual(); }
    bool editandoCabeca() const override { return estado_ != Estado::Navegando; }
    bool antesDeBuscar() override;
    void SpeedButton_Novo_ReClick();
    void SpeedButton_Gravar_ReClick();
    void SpeedButton_Cancel_ReClick();
    void DBEdit_PlacaExit() override;
    void SpeedButton_Excluir_FichaClick();
    void SpeedButton_CancelarClick();
    void SpeedButton_ImprimirClick() override;
    void ComboBox_AcessoReChange();
    void RzEdit_NumeroChange();
    void RzEdit_NumeroExit();
    void BitBtn_Gravar_FichaClick();
    // Adds what the entry field holds by the chosen mode.
    void incluir(const QString &texto);
    void selecionarFicha(int linha) override;

    // The plate checks for the head being entered; true when they ended it
    // (abandoned or saved).
    bool conferirPlaca() override;
    // Saves the head being entered; false when it stays being entered.
    bool gravar(bool liberada);
    void abandonar() override;
    bool comecarEdicao() override;
    void irPara(int indice) override;
    void lerFichas() override;
    // After a refused add or take-off: the head as another workstation may
    // have left it; the line that tells its new state, empty when unchanged.
    QString releerCabeca();
    void habilitar() override;
    QString controleAtual() const;

    const VarianteDaRelacao variante_;
    const TextosDaRelacao &textos_ = variante_.textos;
    Estado estado_ = Estado::Navegando;
    QList<FichaDaRelacao> fichas_;
    bool canceladaAgora_ = false;
    QString tratado_;   // the entry text last added or refused

    QPushButton *SpeedButton_Novo_Re, *SpeedButton_Gravar_Re, *SpeedButton_Cancel_Re, *SpeedButton_Excluir_Ficha,
        *BitBtn_Gravar_Ficha = nullptr;
    QComboBox *ComboBox_AcessoRe;
    QLabel *Label_Re;
    QLineEdit *entrada_;   // RzEdit_Numero or Edit_Numero
};

}  // namespace ktrm
