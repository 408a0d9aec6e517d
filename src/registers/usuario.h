/*
 * Declares the employee window, whose buttons, fields and list are governed by one Estado value.
 * The click handlers are public methods that check that state or the current row themselves where
 * it matters, so they can be called directly as well as through the buttons. Data enters the
 * fields from pesquisa_ and leaves them through linhaDaTela.
 */
#pragma once
// "Usuários": the employee register. Search page with the shared employee
// search, maintenance page, the history of changes with the restore of an
// old address, and the transfer to another company.

#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/saida_de_campo.h"
#include "registers/regras_de_usuario.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ktrm {

class AlteracoesDoUsuario;
class PesquisaDeUsuarios;
class Sessao;
class TForm_ConsultaCartoplam;

class TForm_Usuario : public QWidget {
    Q_OBJECT

public:
    // Navegando shows the list's current row, Editando holds changes to it, and Inserindo holds an
    // employee that has no code yet. The last two lock the list and allow saving or cancelling.
    enum class Estado { Navegando, Editando, Inserindo };

    explicit TForm_Usuario(Sessao &sessao, QWidget *parent = nullptr);

    // The constructor creates the search, so the reference is valid for the window's lifetime.
    PesquisaDeUsuarios &pesquisa() const { return *pesquisa_; }
    TForm_ConsultaCartoplam *consultaCartoplam() const { return consultaCartoplam_; }
    Estado estado() const { return estado_; }

    void SpeedButton_NovoClick();
    // True when the employee was stored.
    bool SpeedButton_GravarClick();
    void SpeedButton_CancelarClick();
    void SpeedButton_ExcluirClick();
    void SpeedButton_ImprimirClick();
    // Also saves the employee when a street is chosen.
    void SpeedButton_CepClick();
    void BitBtn_RestauraClick();
    void SpeedButton_TransferenciaClick();
    void CarregarAlteracoes();

private:
    void montarManutencao(QWidget *pagina);
    void montarAlteracoes(QWidget *pagina);
    void montarTransferencia(QWidget *pagina);
    void mostrarUsuario();
    void carregarTransferencia();
    // Const: it gathers the fields without changing the state.
    LinhaDeUsuario linhaDaTela() const;
    void atualizarBotoes();
    void digitado();
    void paginaMudou(int pagina);
    void mostrarRecusa(const QString &mensagem, const QString &controle);

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    Estado estado_ = Estado::Navegando;
    // True while code is filling the fields, so that digitado does not take it for typing.
    bool mostrando_ = false;
    // The raw pointers here belong to their Qt parents, so the window does not delete them itself.
    PesquisaDeUsuarios *pesquisa_ = nullptr;
    TForm_ConsultaCartoplam *consultaCartoplam_ = nullptr;
    // Companies for the maintenance combo; destinos_ holds those for a transfer and is reloaded
    // for the employee shown.
    db::ModeloDeLinhas empresas_;
    db::ModeloDeLinhas destinos_;
    AlteracoesDoUsuario *alteracoes_ = nullptr;

    QTabWidget *PageControl_Usuario = nullptr;
    QWidget *TabSheet_Consultar = nullptr, *TabSheet_Manutencao = nullptr, *TabSheet_Alterado = nullptr,
            *TabSheet_Transferencia = nullptr;
    QPushButton *SpeedButton_Novo = nullptr, *SpeedButton_Gravar = nullptr, *SpeedButton_Cancelar = nullptr,
                *SpeedButton_Excluir = nullptr, *SpeedButton_Imprimir = nullptr, *SpeedButton_Sair = nullptr,
                *SpeedButton_Cep = nullptr, *BitBtn_Restaura = nullptr, *SpeedButton_Transferencia = nullptr;
    QComboBox *DBLookupComboBox_Empresa = nullptr;
    QComboBox *DBComboBox_Ativo = nullptr;
    QComboBox *DBLookupComboBox_EmpresaTransferencia = nullptr;
    QHash<QString, QLineEdit *> campos_;          // column -> maintenance field
    QHash<QString, QLineEdit *> transferencia_;   // column -> transfer page field (read-only)
};

}  // namespace ktrm
