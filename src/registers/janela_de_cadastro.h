#pragma once
// The window every register is shown in: a search page with the list, the
// criterion list and the search field, a maintenance page with one field per
// column, and the button bar. What differs between registers is data.

#include "platform/ui/campos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/saida_de_campo.h"
#include "shell/cadastro.h"

#include <QWidget>

class QBoxLayout;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ktrm {
class Recusa;
}

namespace ktrm {

class Sessao;

struct CampoDaJanela {
    // Data: dd/MM/yyyy typed, a date or NULL stored; DataHora: shown only.
    enum Tipo { Texto, SimNao, Lista, Data, DataHora };
    QString objeto;   // objectName of the control
    QString rotulo;
    QString coluna;
    Tipo tipo = Texto;
    bool somenteLeitura = false;
    // Lista: items read when the window opens (value, text), and the column
    // of the row that shows the chosen item's text.
    QString consultaDaLista;
    QString colunaMostrada;
    QString mascara;   // input mask as the system writes it ("999.999.999-99")
};

struct DescricaoDaJanela {
    QString objeto;            // "Form_Ocorrencia"
    QString titulo;
    QString paginas;           // objectName of the page control
    QString tituloConsultar;
    QString tituloManutencao;
    QString objetoDaGrade = QStringLiteral("DBGrid1");
    QList<ui::ColunaDaGrade> grade;
    // The search field; without the criterion list it searches by the first criterion.
    QString campoConsultar = QStringLiteral("Edit_Consultar");
    QString rotuloConsultar = QStringLiteral("Consultar");
    QString dicaConsultar;
    bool listaDeCriterios = true;
    QList<CampoDaJanela> campos;
    QString campoInicial;      // control that takes the focus on New
    QString textoNovo = QStringLiteral("&Novo");
    QString botaoSair = QStringLiteral("SpeedButton_Sair");
    bool imprime = false;
    bool consultaEmMaiusculas = true;
    // The maintenance page scrolls up and down by itself: a form taller than
    // the main window's area leaves the search page, its list and the
    // window's buttons in sight.
    bool manutencaoRolavel = false;
};

class JanelaDeCadastro : public QWidget {
    Q_OBJECT

public:
    JanelaDeCadastro(Sessao &sessao, DescricaoDeCadastro cadastro, DescricaoDaJanela janela,
                     QWidget *parent = nullptr);

    Cadastro &cadastro() { return cadastro_; }

protected:
    // The register's print; only where the register prints.
    virtual void imprimir() {}
    // After every change of state or row, once the buttons are set: where a
    // register adds controls that follow them.
    virtual void telaAtualizada() {}
    // How Save stores the row: where a register checks more before the template's save.
    virtual void gravarRegistro();
    void atualizarTela();
    void mostrarBuffer();

    QTabWidget *paginas() const { return paginas_; }
    QWidget *paginaDeManutencao() const { return manutencao_; }
    QFormLayout *formularioDeManutencao() const;
    QPushButton *botaoImprimir() const { return imprimir_; }
    // A page of the register's own with a button bar of its own: the
    // template's bar is hidden while it is shown, so one bar shows at a time.
    void paginaComBotoesProprios(QWidget *pagina);
    // Shows a rule's refusal and puts the focus on the control it names.
    void mostrarRecusa(const Recusa &recusa);
    Sessao &sessao_;
    ui::SaidaDeCampo saida_;

private:
    void montarConsulta(QWidget *pagina);
    void montarManutencao(QWidget *pagina);
    void montarBotoes(QBoxLayout *layout);
    void pesquisar();
    void digitado(const CampoDaJanela &campo, QWidget *controle);

    void novo();
    void gravar();
    void cancelar();
    void excluir();

    Cadastro cadastro_;
    DescricaoDaJanela janela_;
    QTabWidget *paginas_ = nullptr;
    QWidget *barra_ = nullptr;
    QList<QWidget *> paginasComBotoes_;
    QWidget *consultar_ = nullptr;
    QWidget *manutencao_ = nullptr;
    QFormLayout *formulario_ = nullptr;
    QTableView *grade_ = nullptr;
    ui::Navegador *navegador_ = nullptr;
    QComboBox *ordem_ = nullptr;
    QLineEdit *consulta_ = nullptr;
    QList<QPair<CampoDaJanela, QWidget *>> controles_;
    QPushButton *novo_ = nullptr, *gravar_ = nullptr, *cancelar_ = nullptr, *excluir_ = nullptr,
                *imprimir_ = nullptr, *sair_ = nullptr;
};

}  // namespace ktrm
