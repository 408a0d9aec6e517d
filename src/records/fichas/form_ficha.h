#pragma once
// "Ficha de entrega": the records of one employee issued one at a time.
// (The rules' Ficha lives in ficha.h, hence this file's name.)

#include "empresa_da_ficha.h"
#include "ficha.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/saida_de_campo.h"
#include "usuarios_da_ficha.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;

namespace ktrm {

class Sessao;
class TForm_FichaEmpresa;
class TForm_FichaUsuario;
namespace db {
class ModeloPaginado;
}

class TForm_Ficha : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Ficha(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_Ficha() override;

    // What "&Imprimir" does with the record shown (its number); until it is
    // given the button does nothing.
    void definirImpressao(std::function<void(const QString &controle)> imprimir) { imprimir_ = std::move(imprimir); }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Edit_ConsultarExit();
    void Edit_EmpresaExit();
    void Edit_UsuarioExit();
    void SpeedButton_NovoClick();
    void SpeedButton_GravarClick();
    void SpeedButton_CancelarClick();
    void SpeedButton_ExcluirClick();
    void DataSource_FichaStateChange();
    void mostrarPeriodo();
    void mostrarFicha(const std::optional<Ficha> &ficha);
    void mostrarUsuario(const std::optional<UsuarioDaFicha> &usuario);
    void irParaEmitida(int indice);
    void previaDaOrdem();

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    std::function<void(const QString &)> imprimir_;

    bool entrando_ = false;
    QString empresa_;                          // the company found
    QList<PeriodoAtivo> periodos_;
    int periodo_ = -1;
    std::optional<UsuarioDaFicha> usuario_;    // the employee of the record
    std::optional<Ficha> ficha_;               // the record shown
    QStringList emitidas_;                     // the records the last save issued
    int emitida_ = -1;

    db::ModeloDeLinhas empresas_;
    db::ModeloDeLinhas usuariosDaEmpresa_;
    std::unique_ptr<db::ModeloPaginado> consulta_;
    TForm_FichaEmpresa *Form_FichaEmpresa;
    TForm_FichaUsuario *Form_FichaUsuario;

    QPushButton *SpeedButton_Novo, *SpeedButton_Gravar, *SpeedButton_Cancelar, *SpeedButton_Excluir,
        *SpeedButton_Imprimir, *SpeedButton_Sair;
    QToolButton *primeira_, *anterior_, *proxima_, *ultima_;
    QTabWidget *PageControl;
    QTableView *DBGrid_Consulta;
    QComboBox *ComboBox_Ordem;
    QLineEdit *Edit_Consultar;
    QLabel *Label_Empresa, *Label_Usuario;
    QLineEdit *Edit_Empresa, *Edit_Usuario;
    QLineEdit *entregaInicial_, *entregaFinal_, *mesDeReferencia_, *nomeDaCesta_;
    QToolButton *periodoAnterior_, *periodoProximo_;
    QLineEdit *controle_, *cadastro_, *login_, *mesReferencia_, *ordem_;
    QSpinBox *RxCalcEdit_Fichas;
    QList<QPair<QLineEdit *, QString UsuarioDaFicha::*>> camposDoUsuario_;
};

}  // namespace ktrm
