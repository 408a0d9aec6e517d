/*
 * Declares a Qt window that keeps a company code, a list of active periods with a position in it
 * and a busy flag beside its entry fields, counters, grid and progress bar.
 */
#pragma once
// "Geração de fichas automático": the records of every active employee of one
// company for one of its active periods, in one run.

#include "empresa_da_ficha.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace ktrm {

class Sessao;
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
    void Edit_EmpresaExit();
    void BitBtn_OkClick();
    void abrirEmpresa(const QString &codigo);
    void fecharEmpresa();
    void mostrarPeriodo();
    void usuariosMudaram();

    // Held by reference, so the session has to outlive this window.
    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    QString empresa_;
    QList<PeriodoAtivo> periodos_;
    int periodo_ = -1;
    bool gerando_ = false;
    // This and the widget pointers below have no initialiser, so nothing may read them before the
    // constructor has assigned them.
    db::ModeloDeLinhas *usuarios_;
    QLabel *Label_Empresa, *Label_Usuarios;
    QLineEdit *Edit_Empresa, *mesDeReferencia_, *entregaInicial_, *entregaFinal_, *nomeDaCesta_;
    QLineEdit *RxCalcEdit_Usuarios, *RxCalcEdit_FichasLancadas, *RxCalcEdit_FichasRecusadas;
    QToolButton *anterior_, *proximo_;
    QTableView *grade_;
    QPushButton *BitBtn_Ok, *BitBtn1;
    QProgressBar *ProgressBar;
    QWidget *Panel_Resumo;
};


}  // namespace ktrm
