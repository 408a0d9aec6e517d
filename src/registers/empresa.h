#pragma once
// "Empresas": the client companies on the register template, with a page of
// their delivery periods and the basket lookups of both pages.

#include "registers/janela_de_cadastro.h"
#include "registers/regras_de_empresa.h"

#include <QHash>

class QLineEdit;
class QComboBox;
class QPushButton;
class QTableView;

namespace ktrm {

namespace ui {
class Escolha;
}

class TForm_Empresa : public JanelaDeCadastro {
    Q_OBJECT

public:
    explicit TForm_Empresa(Sessao &sessao, QWidget *parent = nullptr);

    PeriodosDaEmpresa &periodos() { return periodos_; }
    // The basket picker of this window (TForm_ConsultaProduto01).
    ui::Escolha *consultaProduto() const { return consultaProduto_; }

protected:
    void imprimir() override;
    void telaAtualizada() override;
    void gravarRegistro() override;

private:
    void montarPeriodos();
    void atualizarPeriodos();
    void mostrarPeriodo();
    void MostrarTipoDeCesta();
    void cestaPelaDescricao(QLineEdit *descricao, bool periodo);
    void cestaPeloCodigo(QLineEdit *codigo, bool periodo);
    void definirCesta(bool periodo, const QString &codigo);
    void verificarCgc();

    void novoPeriodo();
    void gravarPeriodo();
    void cancelarPeriodo();
    void excluirPeriodo();

    PeriodosDaEmpresa periodos_;
    db::ModeloDeLinhas cestas_;
    ui::Escolha *consultaProduto_ = nullptr;
    QString empresaDosPeriodos_;
    bool primeiraVez_ = true;

    QWidget *paginaPeriodo_ = nullptr;
    QLineEdit *tipoCesta_ = nullptr;   // Edit_TipoCesta
    // Per basket code field, the code last refused: its message is shown
    // once, not at every pass of the field.
    QHash<QLineEdit *, QString> codigoRecusado_;
    QLineEdit *produto_ = nullptr;     // Edit_Produto
    QTableView *gradePeriodo_ = nullptr;
    ui::Navegador *navegadorPeriodo_ = nullptr;
    QLineEdit *mes_ = nullptr, *inicial_ = nullptr, *final_ = nullptr, *nome_ = nullptr, *cestaPeriodo_ = nullptr;
    QComboBox *ativo_ = nullptr;
    QPushButton *novoPeriodo_ = nullptr, *gravarPeriodo_ = nullptr, *cancelarPeriodo_ = nullptr,
                *excluirPeriodo_ = nullptr, *sair2_ = nullptr;
};

}  // namespace ktrm
