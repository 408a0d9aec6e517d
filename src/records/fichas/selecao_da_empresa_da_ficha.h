#pragma once
// What the issue windows of a whole company share: "Empresa" typed and
// looked up on leaving the field (by trade name, or by code when the
// caption says so), the window's own pick list when several match, the
// company's active periods with their navigator.

#include "empresa_da_ficha.h"

#include <QObject>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QTableView;
class QToolButton;
class QWidget;

namespace ktrm {

class Sessao;
namespace ui {
class SaidaDeCampo;
}
namespace db {
class ModeloDeLinhas;
}

// The grid of the company's active employees ("DBGrid_Usuario") over a new
// model of the columns CarregarUsuariosAtivos fills, both children of `janela`.
QTableView *GradeDeUsuariosAtivos(QWidget *janela, db::ModeloDeLinhas *&modelo);

// The rows under that grid: "Total de Usuários", "Gerar Fichas", "&Close",
// the bar (component name `nomeDaBarra`) and the hidden summary panel.
struct PainelDaGeracao {
    QLabel *Label_Usuarios;
    QLineEdit *RxCalcEdit_Usuarios, *RxCalcEdit_FichasLancadas, *RxCalcEdit_FichasRecusadas;
    QPushButton *BitBtn_Ok, *BitBtn1;
    QProgressBar *barra;
    QWidget *Panel_Resumo;
};
PainelDaGeracao MontarPainelDaGeracao(QWidget *janela, QVBoxLayout *layout, const char *nomeDaBarra);

class SelecaoDaEmpresaDaFicha : public QObject {
    Q_OBJECT

public:
    // Puts its controls (the system's component names) on `janela`, in rows
    // 0 to 3 of `grade`. `legendaFantasia`: the caption of the lookup by
    // trade name; `buscaPorCodigo`: whether the code caption looks up by code.
    SelecaoDaEmpresaDaFicha(Sessao &sessao, QWidget *janela, ui::SaidaDeCampo &saidaDeCampo, QGridLayout *grade,
                            const QString &legendaFantasia, bool buscaPorCodigo);

    QString empresa() const { return empresa_; }
    // The period shown; none when the company has no active period.
    const PeriodoAtivo *periodo() const { return periodo_ >= 0 ? &periodos_.at(periodo_) : nullptr; }
    QLineEdit *campo() const { return Edit_Empresa; }
    void fechar();

Q_SIGNALS:
    // A company was chosen, or none is.
    void empresaMudou();

private:
    void Edit_EmpresaExit();
    void abrir(const QString &codigo);
    void mostrarPeriodo();

    Sessao &sessao_;
    QWidget *janela_;
    ui::SaidaDeCampo &saidaDeCampo_;
    QString legendaFantasia_;
    bool buscaPorCodigo_;
    QString empresa_;
    QList<PeriodoAtivo> periodos_;
    int periodo_ = -1;
    QLabel *Label_Empresa;
    QLineEdit *Edit_Empresa, *mesDeReferencia_, *entregaInicial_, *entregaFinal_, *nomeDaCesta_;
    QToolButton *anterior_, *proximo_;
};

}  // namespace ktrm
