#pragma once
// "Consultar fichas": the read-only inquiry of delivery records, found by
// number, by bar code or through their employee, one tab per view.

#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ktrm {

class Sessao;
class TForm_FichaOcorrencia;
namespace db {
class ModeloDeLinhas;
class ModeloPaginado;
}
namespace ui {
class Navegador;
}

class TForm_ConsultarFicha : public QWidget {
    Q_OBJECT

public:
    explicit TForm_ConsultarFicha(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_ConsultarFicha() override;

    // The records of the employee under the cursor of the employee list, in
    // its company, newest period first. false (and the records shown stay)
    // when it has none.
    bool CarregarFichasDoUsuario();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    struct Campos;

    void Edit_ConsultarExit();
    void PageControl_FichaChange();
    void mostrarAba(QWidget *aba);
    void listarUsuarios(int modo, const QString &texto);
    void usuarioAtualMudou();
    void fichaAtualMudou();
    QString controleAtual() const;

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    // The text (and option) last refused: leaving it again says nothing,
    // so "Consultar por" stays reachable until the text changes.
    QString recusado_;
    bool mudandoAba_ = false;
    TForm_FichaOcorrencia *Form_FichaOcorrencia;
    std::unique_ptr<db::ModeloPaginado> usuarios_;
    db::ModeloDeLinhas *fichas_, *ocorrencias_, *linhasDaOcorrencia_, *alteracoes_, *relacoes_, *historico_,
        *eventos_;
    QTabWidget *PageControl_Ficha;
    QWidget *TabSheet_Consultar, *TabSheet_Ficha, *TabSheet_Ocorrencia, *TabSheet_Usuario,
        *TabSheet_AlteracoesDeUsuario, *TabSheet_RelacaoDeEntrega, *TabSheet_OcorrenciaFicha;
    QComboBox *ComboBox_Opcao;
    QLineEdit *Edit_Consultar;
    QTableView *DBGrid_Usuario, *DBGrid_Ficha, *DBGrid_Ocorrencia, *DBGrid_OcorrenciaHst, *DBGrid_Alteracoes,
        *DBGrid_RelacaoDeEntrega, *DBGrid_Historico, *DBGrid_OcorrenciaFicha;
    ui::Navegador *DBNavigator1;
    QPushButton *BitBtn_ImprimirOcorrencia, *SpeedButton_Sair;
    std::unique_ptr<Campos> campos_;
};

}  // namespace ktrm
