/*
 * Declares a window over three row models: the operators, the companies of one operator, and the
 * full company list. Its state is one of three values, readable from outside through estado() but
 * set only inside the class, starting at Navegando. The models and flags live inside the object,
 * while the widgets are plain pointers.
 */
#pragma once
// "Cadastro de Senha (Clientes Externos)": the operators of the client
// companies' module and the companies each one controls. The rules are in
// operadores.h; this window shows them.

#include "platform/db/modelo_de_linhas.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace ktrm {

class Sessao;
namespace ui {
class Navegador;
}

class TForm_Operador : public QWidget {
    Q_OBJECT
public:
    enum class Estado { Navegando, Editando, Inserindo };

    explicit TForm_Operador(Sessao &sessao, QWidget *parent = nullptr);

    Estado estado() const { return estado_; }

    void BitBtn_NovoClick();
    void BitBtn_SalvarClick();
    void BitBtn_CancelarClick();
    void BitBtn_ExcluirClick();
    void SpeedButton_AdicionaClick();
    void SpeedButton_SubtraiClick();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carregarOperadores(const QString &selecionar = {});
    void operadorMudou();
    void carregarEmpresasDoOperador();
    void definirEstado(Estado estado);
    void DataSource_OperadorStateChange();
    QString loginAtual() const;

    // Held by reference, not copied: the session must outlive the window.
    Sessao &sessao_;
    Estado estado_ = Estado::Navegando;
    bool ativada_ = false;
    bool carregando_ = false;

    // As members, these models are destroyed before the QWidget base deletes its child widgets, so
    // a child view briefly outlives its model.
    db::ModeloDeLinhas operadores_;
    db::ModeloDeLinhas empresasDoOperador_;
    db::ModeloDeLinhas todasAsEmpresas_;

    // The pointers have no initial value here; the constructor has to set each one before another
    // method uses it.
    ui::Navegador *DBNavigator_Operador;
    QPushButton *BitBtn_Novo;
    QPushButton *BitBtn_Salvar;
    QPushButton *BitBtn_Cancelar;
    QPushButton *BitBtn_Excluir;
    QPushButton *BitBtn_Fechar;
    QTabWidget *PageControl;
    QTableView *DBGrid_Operador;
    QTableView *DBGrid_EmpresasControladas;
    QLineEdit *DBEdit_LoginDoOperador;
    QLineEdit *DBEdit_SenhaDoOperador;
    QComboBox *DBComboBox_Altera;
    QTableView *DBGrid_Empresas;
    QTableView *DBGrid_EmpresasDoOperador;
    QToolButton *SpeedButton_Adiciona;
    QToolButton *SpeedButton_Subtrai;
};

}  // namespace ktrm
