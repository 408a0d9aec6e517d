#pragma once
// "Roteiro": creates routes, reads records into them by number or bar code,
// takes records off, frees a route and prints its sheet.

#include "deliveries/roteiros/regras_do_roteiro.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace ktrm {

class Sessao;

class TForm_Roteiro : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Roteiro(Sessao &sessao, QWidget *parent = nullptr);

    // Counts the route's records into "Fichas" and goes back to the first.
    void ContarFichas();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void SpeedButton_NovoClick();
    void BitBtn_IncluirClick();
    void MaskEdit_FichaExit();
    void BitBtn_AbrirClick();
    void Edit_NumeroExit();
    void SpeedButton_ExcluirRoteiroClick();
    void SpeedButton_CancelarUsuarioClick();
    void SpeedButton_ImprimirClick();
    // Reads the route shown again; false when it has no record.
    bool lerRoteiro(const QString &numero);
    void habilitar();
    int linhaAtual() const;

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    QList<FichaDoRoteiro> fichas_;
    bool aberto_ = false;   // the records of a route are shown
    bool novoSemFichas_ = false;
    QString recusada_;   // the record text last refused, until it is typed again
    QStandardItemModel *modelo_;
    QTabWidget *PageControl;
    QWidget *TabSheet_Consultar, *TabSheet_Manutencao;
    QTableView *DBGrid_Consulta, *DBGrid_Manutencao;
    QPushButton *SpeedButton_Novo, *SpeedButton_ExcluirRoteiro, *SpeedButton_CancelarUsuario, *SpeedButton_Imprimir,
        *SpeedButton_Sair, *BitBtn_Abrir, *BitBtn_Incluir;
    QLineEdit *Edit_Numero, *DBEdit_Roteiro, *MaskEdit_Ficha, *RxCalcEdit_Fichas;
    QComboBox *ComboBox_Selecao;
    QCheckBox *CheckBox_Sintetico;
};

}  // namespace ktrm
