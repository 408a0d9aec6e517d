#pragma once
// "Estorno de Boletim de Ocorrencia": the delivery lists whose returned
// baskets wait to go back into stock, their baskets and each basket's
// record, and the reversal of a whole list.

#include "platform/ui/saida_de_campo.h"
#include "stock/estorno_de_retornos.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ktrm {

class Sessao;
namespace db {
class ModeloDeLinhas;
}
namespace ui {
class Navegador;
}

class TForm_Estorno : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Estorno(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_Estorno() override;

    // Reads the lists again by the current view, and says so when none is
    // left with a basket to reverse.
    void AtualizarConsulta();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    struct Campos;

    void ComboBox_ConsultaChange();
    void MaskEdit_ControleExit();
    void PageControl_EstornoChange();
    void SpeedButton_GravarClick();
    void relacaoAtualMudou();
    void ConsultarFicha();
    void emEstorno(bool sim);
    void fecharRelacoes();
    QString textoDaRelacao(const QString &coluna) const;
    QString textoDoRetorno(const QString &coluna) const;

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    FiltroDeEstornos filtro_;
    bool mostrada_ = false;
    db::ModeloDeLinhas *relacoes_, *retornos_, *ficha_;
    QPushButton *SpeedButton_Sair, *SpeedButton_Gravar;
    ui::Navegador *DBNavigator_RelacaoDeEntrega, *DBNavigator_Retorno;
    QTabWidget *PageControl_Estorno;
    QWidget *TabSheet_Consulta, *TabSheet_Ficha;
    QTableView *DBGrid_RelacaoDeEntrega, *DBGrid_Estorno;
    QComboBox *ComboBox_Consulta;
    QLabel *Label_Rf;
    QLineEdit *MaskEdit_Controle;
    std::unique_ptr<Campos> campos_;
};

}  // namespace ktrm
