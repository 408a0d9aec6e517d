#pragma once
// Basket types: the register, the companies that use each type, and the
// stock statement of a type for a period with its print.

#include "extrato_produto_impressao.h"
#include "produtos.h"
#include "registers/janela_de_cadastro.h"

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class TForm_MovimentoRelatorioSelecao01Empresa;

class TForm_Produto : public JanelaDeCadastro {
    Q_OBJECT

public:
    explicit TForm_Produto(Sessao &sessao, QWidget *parent = nullptr);

    // The companies of the current basket type, and the statement on screen.
    const db::ModeloDeLinhas &empresas() const { return produtoEmpresa_; }
    const QList<LinhaDoExtrato> &extrato() const { return linhasDoExtrato_; }

protected:
    void imprimir() override;
    void telaAtualizada() override;

private:
    void montarEmpresas();
    void montarExtrato();
    // The basket type of the list's current row (not the one being typed in).
    QString cestaAtual();
    QString daCestaAtual(const QString &coluna);

    void carregarEmpresas();
    void incluirEmpresa();
    void excluirEmpresa();

    void definirPeriodo();
    void carregarExtrato();

    db::ModeloDeLinhas produtoEmpresa_;
    db::ModeloDeLinhas consultaEmpresa_;
    db::ModeloDeLinhas extrato_;
    QList<LinhaDoExtrato> linhasDoExtrato_;
    QString empresasDe_;          // basket whose companies are listed
    QString extratoDe_;           // basket whose statement is loaded
    bool extratoVazio_ = false;   // that statement had no rows

    QTableView *gradeEmpresas_ = nullptr;
    QLineEdit *novaEmpresa_ = nullptr;
    QPushButton *excluirEmpresa_ = nullptr;
    QLineEdit *codigoNoExtrato_ = nullptr;
    QLineEdit *ativoNoExtrato_ = nullptr;
    QLineEdit *descricaoNoExtrato_ = nullptr;
    QDateTimeEdit *inicial_ = nullptr;
    QDateTimeEdit *final_ = nullptr;
    TForm_MovimentoRelatorioSelecao01Empresa *listaDeEmpresas_ = nullptr;
    TForm_ExtratoProdutoImpressao *impressao_ = nullptr;
};

}  // namespace ktrm
