#pragma once
// "Geração de fichas automático": the records of every active employee of one
// company for one of its active periods, in one run.

#include "platform/ui/saida_de_campo.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;
class SelecaoDaEmpresaDaFicha;
namespace db {
class ModeloDeLinhas;
}

class TForm_FichaCadastroAutomatico : public QWidget {
    Q_OBJECT

public:
    explicit TForm_FichaCadastroAutomatico(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void BitBtn_OkClick();
    // One run: every employee, or the ones an interrupted run left.
    void gerar(const QString &empresa, const QString &periodo, const std::optional<QStringList> &pendentes);
    // The offer to go on; `novaGeracao`: asked when "Gerar Fichas" is pressed again.
    QString textoDaContinuacao(const QStringList &pendentes, bool novaGeracao) const;
    void empresaMudou();
    void usuariosMudaram();

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    SelecaoDaEmpresaDaFicha *selecao_;
    bool gerando_ = false;
    // An interrupted run the operator may go on with.
    struct Interrompida {
        QString empresa;
        QString periodo;
        QStringList pendentes;
    };
    std::optional<Interrompida> interrompida_;
    db::ModeloDeLinhas *usuarios_;
    QLabel *Label_Usuarios;
    QLineEdit *RxCalcEdit_Usuarios, *RxCalcEdit_FichasLancadas, *RxCalcEdit_FichasRecusadas;
    QTableView *grade_;
    QPushButton *BitBtn_Ok, *BitBtn1;
    QProgressBar *ProgressBar;
    QWidget *Panel_Resumo;
};


}  // namespace ktrm
