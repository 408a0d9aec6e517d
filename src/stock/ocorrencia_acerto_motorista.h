#pragma once
// "Ocorrencias para Acerto com Motorista": the lists with returned baskets
// written off in a range, for one vehicle or all, printed per vehicle.

#include "platform/db/modelo_de_linhas.h"
#include "platform/print/text_report.h"
#include "platform/ui/saida_de_campo.h"
#include "stock/acerto_com_motorista.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;

class TForm_OcorrenciaAcertoMotorista : public QWidget {
    Q_OBJECT

public:
    explicit TForm_OcorrenciaAcertoMotorista(Sessao &sessao, QWidget *parent = nullptr);

    void BitBtn_PesquisarClick();
    void SpeedButton_ImprimirClick();
    const QList<RelacaoComRetorno> &relacoes() const { return relacoes_; }

    struct Cabecalho {
        QDate hoje;     // the workstation's
        QDate inicio;   // the range searched
        QDate fim;
        bool analitico = false;
    };
    static print::ReportSettings configuracao();
    static void compor(print::TextReport &relatorio, const QList<RelacaoComRetorno> &relacoes, const Cabecalho &cab);

private:
    void CheckBox_TodosClick();
    void mostrar(QList<RelacaoComRetorno> relacoes);

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    QLineEdit *placa_;
    QLabel *rotuloPlaca_;
    QCheckBox *todos_;
    QDateEdit *inicio_;
    QDateEdit *fim_;
    QCheckBox *analitico_;
    QPushButton *pesquisar_;
    QPushButton *imprimir_;
    QTableView *grade_;
    db::ModeloDeLinhas modelo_;
    QList<RelacaoComRetorno> relacoes_;
    QDate inicioPesquisado_;
    QDate fimPesquisado_;
};

}  // namespace ktrm
