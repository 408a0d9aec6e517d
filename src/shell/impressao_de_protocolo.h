#pragma once
// "Impressão de Protocolo de Liberação de Cadastro": finds a company, lists
// the release protocols the client module recorded for it and prints one.

#include "platform/db/modelo_de_linhas.h"
#include "platform/print/text_report.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;
struct Protocolo;

class TForm_ImpressaoDeProtocolo : public QWidget {
    Q_OBJECT
public:
    explicit TForm_ImpressaoDeProtocolo(Sessao &sessao, QWidget *parent = nullptr);

    void Edit_PesquisaExit();
    // Prints the selected protocol; false when none is selected or the setup was cancelled.
    bool BitBtn_ImprimirClick();

    static print::ReportSettings configuracao();
    // The one page of a protocol; `hoje` is the workstation's date.
    static void compor(print::TextReport &relatorio, const Protocolo &protocolo, const QDate &hoje);

private:
    void empresaMudou();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    db::ModeloDeLinhas empresas_;
    db::ModeloDeLinhas protocolos_;

    QComboBox *ComboBox_Tipo;
    QLineEdit *Edit_Pesquisa;
    QTableView *DBGrid_Empresa;
    QTableView *DBGrid_Protocolo;
    QPushButton *BitBtn_Imprimir;
    QPushButton *BitBtn_Sair;
};

}  // namespace ktrm
