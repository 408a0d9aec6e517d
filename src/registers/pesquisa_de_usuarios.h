#pragma once
// The employee search every employee window shows: criterion list, search
// field or "Nova empresa" with its company picker, the count of the rows
// found and the list, read a page at a time.

#include "platform/ui/saida_de_campo.h"
#include "registers/regras_de_usuario.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;
class TForm_UsuarioEmpresa;

namespace ui {
class Navegador;
}

// A form in a scroll area filling `pagina` (the employee windows' pages, a
// register's tall entry page), so long forms fit the main window's height
// whatever its size; it scrolls up and down only and the page is as wide as
// the form, so every field and label shows whole.
QFormLayout *formularioRolavel(QWidget *pagina);

class PesquisaDeUsuarios : public QWidget {
    Q_OBJECT

public:
    struct Opcoes {
        QStringList criterios = criterio_de_usuario::todos();
        QString naoEncontrado = QString::fromUtf8("Usuário não encontrado");
        // The register lists a company's employees by name.
        bool empresaPeloNome = true;
        // The report's output order (an item of OrdensDeSaida()); empty: the search's own.
        QString ordemDeSaida;
        QString nomeDaGrade = QStringLiteral("DBGrid1");
    };

    PesquisaDeUsuarios(Sessao &sessao, Opcoes opcoes, ui::SaidaDeCampo &saida, QWidget *parent = nullptr);
    ~PesquisaDeUsuarios() override;

    // Leaving Edit_Consultar: searches its text by the chosen criterion.
    void Edit_ConsultarExit();
    // "Nova empresa": the company picker; OK lists that company's employees.
    void SpeedButton_EmpresaClick();
    // Runs the current search again (after a save), keeping `usuario` current
    // when it is still listed; one that left the search is listed alone.
    void reabrir(const QString &usuario = {});
    // Lists one employee alone.
    void mostrarSo(const QString &usuario);
    // The report's new output order: the same search again in that order.
    void definirOrdemDeSaida(const QString &ordem);

    const BuscaDeUsuarios &busca() const { return busca_; }
    db::ConsultaPaginada consulta() const;
    db::ModeloPaginado *lista() const { return lista_.get(); }
    int total() const;
    int atual() const;
    void irPara(int linha);
    QString usuarioAtual() const;
    QVariant valor(const QString &coluna) const;
    // The registered name of the company picked for "Por Empresa" (empty otherwise).
    QString empresaDaBusca() const;

    QComboBox *criterios() const { return ComboBox_Ordem; }
    QLineEdit *campoConsultar() const { return Edit_Consultar; }
    QTableView *grade() const { return DBGrid1; }
    ui::Navegador *navegador() const { return DBNavigator1; }
    TForm_UsuarioEmpresa *seletorDeEmpresa() const { return seletor_; }

Q_SIGNALS:
    // The list was read again or its current row moved.
    void listaMudou();
    void linhaMudou();

private:
    void ComboBox_OrdemClick();
    void executar(const BuscaDeUsuarios &busca, const QString &manter = {});
    void contar();

    Sessao &sessao_;
    Opcoes opcoes_;
    ui::SaidaDeCampo &saida_;
    BuscaDeUsuarios busca_;
    QString empresaDaBusca_;
    std::unique_ptr<db::ModeloPaginado> lista_;
    TForm_UsuarioEmpresa *seletor_ = nullptr;
    QComboBox *ComboBox_Ordem = nullptr;
    QLineEdit *Edit_Consultar = nullptr;
    QPushButton *SpeedButton_Empresa = nullptr;
    QLineEdit *RxCalcEdit_Usuarios = nullptr;
    QTableView *DBGrid1 = nullptr;
    ui::Navegador *DBNavigator1 = nullptr;
};

}  // namespace ktrm
