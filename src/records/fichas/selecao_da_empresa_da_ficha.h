#pragma once
// What the issue windows of a whole company share: "Empresa" typed and
// looked up on leaving the field (by trade name, or by code when the
// caption says so), the window's own pick list when several match, the
// company's active periods with their navigator; the employees grid and the
// issue's panel under them, and the window those issues are built on.

#include "emissao_de_fichas.h"
#include "empresa_da_ficha.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <functional>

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

// The window of an issue for a whole company: the company selection on top,
// whatever the window puts under it, the grid of the company's active
// employees and the panel. It stays open while it works.
class JanelaDeFichasDaEmpresa : public QWidget {
    Q_OBJECT

protected:
    // The company selection in `acesso_` (added to the window's layout by
    // montarGradeEPainel).
    JanelaDeFichasDaEmpresa(Sessao &sessao, QWidget *parent, const QString &legendaFantasia, bool buscaPorCodigo);
    void montarGradeEPainel(const char *nomeDaBarra);

    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

    // The chosen company's active employees, read again.
    void lerUsuarios();
    // The start of a run: a company chosen, nothing under way and an active
    // period (said when there is none); the panel shows zero counts.
    bool comecarGeracao();
    // Runs `gerar` and shows its counts; the message to show, if any.
    QString gerarFichas(const std::function<ResultadoDaGeracao()> &gerar);

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    QVBoxLayout *layout_;
    QGridLayout *acesso_;
    SelecaoDaEmpresaDaFicha *selecao_;
    bool ocupado_ = false;
    // The last run's counts, its interruption and the employees it left.
    ResultadoDaGeracao ultimaGeracao_;
    db::ModeloDeLinhas *usuarios_ = nullptr;
    QTableView *grade_ = nullptr;
    PainelDaGeracao painel_{};
};

}  // namespace ktrm
