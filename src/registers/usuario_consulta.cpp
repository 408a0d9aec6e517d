/*
 * Shows employees for reading: a search page, a page with the columns of the current row and a
 * page with its history of changes. The search widget owns the list, and its signals, like a
 * change of tab, lead to one handler that copies the row to the fields and loads the history when
 * that page is showing. The fields are read-only, so there is no editing state to protect and a
 * refresh can happen at any moment.
 */
#include "usuario_consulta.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/escolha.h"
#include "registers/alteracoes_do_usuario.h"
#include "registers/pesquisa_de_usuarios.h"
#include "registers/usuarios_impressao.h"
#include "shell/sessao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ktrm {

namespace {
QString L(const char *texto) { return QString::fromUtf8(texto); }
}  // namespace

TForm_UsuarioConsulta::TForm_UsuarioConsulta(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(L("Form_UsuarioConsulta"));
    setWindowTitle(L("Usuários Consulta"));
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", L("&Imprimir"));
    SpeedButton_Sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", L("&Sair"));
    barra->addStretch(1);
    layout->addLayout(barra);

    PageControl_Usuario = new QTabWidget(this);
    PageControl_Usuario->setObjectName(L("PageControl_Usuario"));
    // The page tabs take no typing: Ctrl+Tab and a click turn the page.
    PageControl_Usuario->tabBar()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(PageControl_Usuario, 1);

    auto *consultar = new QWidget;
    consultar->setObjectName(L("TabSheet_Consultar"));
    auto *c = new QVBoxLayout(consultar);
    // Starts from the default options and takes the Bairro criterion out of them, so criteria
    // added to the defaults later also appear in this window.
    PesquisaDeUsuarios::Opcoes opcoes;
    opcoes.criterios.removeAll(criterio_de_usuario::Bairro);
    opcoes.empresaPeloNome = false;
    pesquisa_ = new PesquisaDeUsuarios(sessao_, opcoes, saida_, consultar);
    c->addWidget(pesquisa_);
    c->addWidget(pesquisa_->navegador());
    PageControl_Usuario->addTab(consultar, L("Consultar Usuário"));

    auto *detalhe = new QWidget;
    detalhe->setObjectName(L("TabSheet_Manutencao"));
    QFormLayout *formulario = formularioRolavel(detalhe);
    // The query is built with an empty filter just to read its column list. The page thus follows
    // the query: a column added there gets its own field here, with the column's title as label
    // and an object name such as DBEdit_Nome for a column called Nome.
    for (const db::ColunaDoModelo &coluna : ConsultaDeUsuarios(sessao_.banco().dialeto(), {}).colunas) {
        QLineEdit *e = ui::campoDeTexto(detalhe, ("DBEdit_" + coluna.nome.toLatin1()).constData(), true);
        campos_.insert(coluna.nome, e);
        formulario->addRow(coluna.titulo, e);
    }
    PageControl_Usuario->addTab(detalhe, L("Consulta Detalhada"));

    TabSheet_Alteracao = new QWidget;
    TabSheet_Alteracao->setObjectName(L("TabSheet_Alteracao"));
    auto *a = new QVBoxLayout(TabSheet_Alteracao);
    alteracoes_ = new AlteracoesDoUsuario(TabSheet_Alteracao);
    a->addWidget(alteracoes_);
    PageControl_Usuario->addTab(TabSheet_Alteracao, L("Alterações no Usuário"));

    // One handler serves the row, list and tab signals. The history is read from the database just
    // when its tab is current, and since a tab change comes through here too, opening that tab
    // loads the current employee. It is connected after the tabs are added, so building them does
    // not trigger it.
    const auto recarregar = [this] {
        mostrarUsuario();
        if (PageControl_Usuario->currentWidget() == TabSheet_Alteracao)
            alteracoes_->carregar(sessao_.banco(), pesquisa_->usuarioAtual());
    };
    connect(pesquisa_, &PesquisaDeUsuarios::linhaMudou, this, recarregar);
    connect(pesquisa_, &PesquisaDeUsuarios::listaMudou, this, recarregar);
    connect(PageControl_Usuario, &QTabWidget::currentChanged, this, recarregar);
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, [this] { SpeedButton_ImprimirClick(); });
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    mostrarUsuario();
    // Typing starts in the search.
    pesquisa_->campoConsultar()->setFocus(Qt::OtherFocusReason);
}

// Keys of campos_ are the query's column names, the same ones the search row is asked for.
// Printing depends on the list having rows and not on a current row.
void TForm_UsuarioConsulta::mostrarUsuario()
{
    for (auto it = campos_.begin(); it != campos_.end(); ++it)
        it.value()->setText(TextoDoCampo(pesquisa_->valor(it.key())));
    SpeedButton_Imprimir->setEnabled(pesquisa_->lista() && pesquisa_->lista()->rowCount() > 0);
}

void TForm_UsuarioConsulta::SpeedButton_ImprimirClick()
{
    // Repeats the button's condition because the method can also be called directly. With no
    // current row the position passed below is 0 instead of a negative number.
    if (!pesquisa_->lista() || pesquisa_->lista()->rowCount() == 0)
        return;
    ImprimirUsuarios(sessao_, ImpressaoDeUsuarios::Lista, pesquisa_->consulta(), qMax(0, pesquisa_->atual()),
                     pesquisa_->empresaDaBusca());
}

}  // namespace ktrm
