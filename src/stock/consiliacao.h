#pragma once
// "Consiliação de Coletas": leaving the month prints the reconciliation of
// its pickups against the records issued and the forecast.

#include "platform/print/text_report.h"
#include "platform/ui/saida_de_campo.h"
#include "stock/conciliacao_de_coletas.h"

#include <QDate>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ktrm {

class Sessao;

class TForm_Consiliacao : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Consiliacao(Sessao &sessao, QWidget *parent = nullptr);

    void SpeedButton_ImprimirClick();

    static print::ReportSettings configuracao();
    static void compor(print::TextReport &relatorio, const QList<BlocoDaConciliacao> &blocos, const QDate &hoje);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    QLineEdit *periodo_;
};

}  // namespace ktrm
