/*
 * Runs the window that lists operators, edits their login, password and access flag, and links
 * companies to them. A three-way state (browsing, inserting, editing) decides which buttons and
 * fields work; every change of it passes through definirEstado. Selecting a row copies it into the
 * fields and loads its companies, and saving, deleting or cancelling ends in that same path, which
 * returns the window to browsing. Operator fields reach the database only on Salvar, while the
 * company arrows write at once.
 */
#include "operador.h"

#include "platform/ui/navegador_de_teclas.h"
#include "operadores.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "recusa.h"
#include "recusa_na_janela.h"
#include "sessao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

namespace {

// The password column shows one mark per character, never the text.
class SenhaMascarada : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the painted text is replaced: operadores_ keeps the real value, which operadorMudou
    // reads from the model and not through this delegate.
    QString displayText(const QVariant &valor, const QLocale &) const override
    {
        return QString(valor.toString().size(), QLatin1Char('*'));
    }
};



}  // namespace

// Builds the Consulta and Manutenção pages, connects the signals and only then loads the data, so
// the first load already passes through the row-change handling. The three table models are
// members set up before the body because the grids are created on top of them.
TForm_Operador::TForm_Operador(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , operadores_(colunasDeOperadores())
    , empresasDoOperador_(colunasDeEmpresasDoOperador())
    , todasAsEmpresas_(colunasDeTodasAsEmpresas())
{
    setObjectName(QStringLiteral("Form_Operador"));
    setWindowTitle(QStringLiteral("Cadastro de Senha (Clientes Externos)"));
    auto *layout = new QVBoxLayout(this);

    // Created before the pages because the navigator below needs the grid; adding it to the
    // Consulta layout later moves it under that page.
    DBGrid_Operador = ui::gradeDeConsulta(this, "DBGrid_Operador", &operadores_);
    // The view does not take ownership of a column delegate, so the grid is made its parent and
    // deletes it.
    DBGrid_Operador->setItemDelegateForColumn(operadores_.coluna(QStringLiteral("SenhaDoOperador")),
                                              new SenhaMascarada(DBGrid_Operador));

    auto *barra = new QHBoxLayout;
    DBNavigator_Operador = new ui::Navegador(DBGrid_Operador, this);
    DBNavigator_Operador->setObjectName(QStringLiteral("DBNavigator_Operador"));
    barra->addWidget(DBNavigator_Operador);
    BitBtn_Novo = ui::botaoDaBarra(this, barra, "BitBtn_Novo", QStringLiteral("Novo"));
    BitBtn_Salvar = ui::botaoDaBarra(this, barra, "BitBtn_Salvar", QStringLiteral("Salvar"));
    BitBtn_Cancelar = ui::botaoDaBarra(this, barra, "BitBtn_Cancelar", QStringLiteral("Cancelar"));
    BitBtn_Excluir = ui::botaoDaBarra(this, barra, "BitBtn_Excluir", QStringLiteral("Excluir"));
    BitBtn_Fechar = ui::botaoDaBarra(this, barra, "BitBtn_Fechar", QStringLiteral("Fechar"));
    layout->addLayout(barra);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The page tabs take no typing: Ctrl+Tab and a click turn the page.
    PageControl->tabBar()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(PageControl);

    auto *consulta = new QWidget;
    auto *lc = new QVBoxLayout(consulta);
    lc->addWidget(DBGrid_Operador);
    lc->addWidget(new QLabel(QStringLiteral("Empresas Controladas")));
    // This grid and DBGrid_EmpresasDoOperador on the other page share one model, so a single load
    // refreshes both, while each keeps its own current row.
    DBGrid_EmpresasControladas = ui::gradeDeConsulta(consulta, "DBGrid_EmpresasControladas", &empresasDoOperador_);
    lc->addWidget(DBGrid_EmpresasControladas);
    PageControl->addTab(consulta, QStringLiteral("Consulta"));

    auto *manutencao = new QWidget;
    auto *lm = new QVBoxLayout(manutencao);
    auto *form = new QFormLayout;
    DBEdit_LoginDoOperador = ui::campoDeTexto(manutencao, "DBEdit_LoginDoOperador");
    ui::emMaiusculas(DBEdit_LoginDoOperador);
    ui::limitarCaracteres(DBEdit_LoginDoOperador, 10);
    form->addRow(QStringLiteral("Login do Operador"), DBEdit_LoginDoOperador);
    DBEdit_SenhaDoOperador = ui::campoDeTexto(manutencao, "DBEdit_SenhaDoOperador");
    ui::emMaiusculas(DBEdit_SenhaDoOperador);
    ui::limitarCaracteres(DBEdit_SenhaDoOperador, 10);
    DBEdit_SenhaDoOperador->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Senha do Operador"), DBEdit_SenhaDoOperador);
    DBComboBox_Altera = new QComboBox(manutencao);
    DBComboBox_Altera->setObjectName(QStringLiteral("DBComboBox_Altera"));
    DBComboBox_Altera->addItems({QStringLiteral("S"), QStringLiteral("N")});
    form->addRow(QStringLiteral("Altera Dados?"), DBComboBox_Altera);
    lm->addLayout(form);
    auto *empresas = new QHBoxLayout;
    DBGrid_Empresas = ui::gradeDeConsulta(manutencao, "DBGrid_Empresas", &todasAsEmpresas_);
    empresas->addWidget(DBGrid_Empresas);
    auto *setas = new QVBoxLayout;
    SpeedButton_Adiciona = new QToolButton(manutencao);
    SpeedButton_Adiciona->setObjectName(QStringLiteral("SpeedButton_Adiciona"));
    SpeedButton_Adiciona->setText(QStringLiteral(">"));
    SpeedButton_Subtrai = new QToolButton(manutencao);
    SpeedButton_Subtrai->setObjectName(QStringLiteral("SpeedButton_Subtrai"));
    SpeedButton_Subtrai->setText(QStringLiteral("<"));
    setas->addStretch();
    setas->addWidget(SpeedButton_Adiciona);
    setas->addWidget(SpeedButton_Subtrai);
    setas->addStretch();
    empresas->addLayout(setas);
    DBGrid_EmpresasDoOperador = ui::gradeDeConsulta(manutencao, "DBGrid_EmpresasDoOperador", &empresasDoOperador_,
                                      {{QStringLiteral("Empresa")}, {QStringLiteral("Fantasia")}});
    empresas->addWidget(DBGrid_EmpresasDoOperador);
    lm->addLayout(empresas);
    PageControl->addTab(manutencao, QStringLiteral("Manutenção"));

    connect(BitBtn_Novo, &QPushButton::clicked, this, &TForm_Operador::BitBtn_NovoClick);
    connect(BitBtn_Salvar, &QPushButton::clicked, this, &TForm_Operador::BitBtn_SalvarClick);
    connect(BitBtn_Cancelar, &QPushButton::clicked, this, &TForm_Operador::BitBtn_CancelarClick);
    connect(BitBtn_Excluir, &QPushButton::clicked, this, &TForm_Operador::BitBtn_ExcluirClick);
    connect(BitBtn_Fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton_Adiciona, &QToolButton::clicked, this, &TForm_Operador::SpeedButton_AdicionaClick);
    connect(SpeedButton_Subtrai, &QToolButton::clicked, this, &TForm_Operador::SpeedButton_SubtraiClick);
    // Typing in an existing operator's fields starts the editing state by itself. The test for
    // Navegando matters while inserting: switching to Editando there would make Salvar treat the
    // new operator as a change to the row still selected in the list. With no row selected there
    // is nothing to edit, so the state stays.
    const auto editar = [this] {
        if (!carregando_ && estado_ == Estado::Navegando && ui::linhaAtual(DBGrid_Operador) >= 0)
            definirEstado(Estado::Editando);
    };
    // textEdited and activated come from the user's input, not from setText or setCurrentText, so
    // filling the fields from code does not start editing. The login field has no such connection
    // because it is read-only outside insertion.
    connect(DBEdit_SenhaDoOperador, &QLineEdit::textEdited, this, editar);
    connect(DBComboBox_Altera, &QComboBox::activated, this, editar);
    // The selection model belongs to the model set on the grid; giving the grid another model
    // later would replace it and lose this connection.
    connect(DBGrid_Operador->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { operadorMudou(); });

    // The full company list is read here once and not reloaded by the other methods;
    // carregarOperadores ends in operadorMudou, which also sets the buttons for the first time.
    CarregarTodasAsEmpresas(sessao_.banco(), todasAsEmpresas_);
    carregarOperadores();
    // The window's own size, grown where its fields need more.
    resize(QSize(560, 357).expandedTo(minimumSizeHint()));
}

void TForm_Operador::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Only the first showing resets page and focus; hiding and showing the window again keeps the
    // user's place.
    if (!ativada_) {
        ativada_ = true;
        PageControl->setCurrentIndex(0);
        // The window opens on its list of operators: the arrows move in it
        // and the window's keys (Ctrl+F4 among them) reach it at once.
        DBGrid_Operador->setFocus(Qt::OtherFocusReason);
    }
}

// Returns an empty string when no row is current, which the click handlers take as "no operator"
// and stop. During insertion it still names the row selected before Novo.
QString TForm_Operador::loginAtual() const
{
    const int linha = ui::linhaAtual(DBGrid_Operador);
    return linha < 0 ? QString() : operadores_.valor(linha, QStringLiteral("LoginDoOperador")).toString();
}

// Reloads the list and selects the given login, compared exactly. Without a match the first row is
// taken, and an empty list selects nothing: with three rows and a match on the second, linha goes
// from 0 to 1.
void TForm_Operador::carregarOperadores(const QString &selecionar)
{
    CarregarOperadores(sessao_.banco(), operadores_);
    int linha = operadores_.rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < operadores_.rowCount(); ++i)
        if (operadores_.valor(i, QStringLiteral("LoginDoOperador")).toString() == selecionar)
            linha = i;
    if (linha >= 0)
        DBGrid_Operador->setCurrentIndex(DBGrid_Operador->model()->index(linha, 0));
    // Called directly because the row-change signal may not come, for instance when the list is
    // empty, and the window must still leave editing. When the signal did come, this only repeats
    // the same load.
    operadorMudou();
}

// Puts the fields back to what the current row holds and returns to browsing, dropping anything
// typed. With no current row the texts are emptied and the access flag shows N.
void TForm_Operador::operadorMudou()
{
    carregando_ = true;
    const int linha = ui::linhaAtual(DBGrid_Operador);
    DBEdit_LoginDoOperador->setText(loginAtual());
    DBEdit_SenhaDoOperador->setText(
        linha < 0 ? QString() : operadores_.valor(linha, QStringLiteral("SenhaDoOperador")).toString());
    DBComboBox_Altera->setCurrentText(
        linha < 0 ? QStringLiteral("N") : operadores_.valor(linha, QStringLiteral("Nivel")).toString());
    carregando_ = false;
    carregarEmpresasDoOperador();
    definirEstado(Estado::Navegando);
}

// Refreshes the state afterwards because the arrows' handlers call this without a change of
// estado_.
void TForm_Operador::carregarEmpresasDoOperador()
{
    CarregarEmpresasDoOperador(sessao_.banco(), loginAtual(), empresasDoOperador_);
    DataSource_OperadorStateChange();
}

void TForm_Operador::definirEstado(Estado estado)
{
    estado_ = estado;
    DataSource_OperadorStateChange();
}

// Derives every button from estado_ and the list. The grid and navigator are off while typing,
// since a row change would run operadorMudou and overwrite the unsaved fields, and because Salvar
// relies on loginAtual() still naming the operator being edited. The arrows are off too: they
// write for the selected row, which during insertion is not the operator on screen.
void TForm_Operador::DataSource_OperadorStateChange()
{
    const bool navegando = estado_ == Estado::Navegando;
    DBNavigator_Operador->setEnabled(navegando);
    DBGrid_Operador->setEnabled(navegando);
    BitBtn_Novo->setEnabled(navegando);
    BitBtn_Excluir->setEnabled(navegando && ui::linhaAtual(DBGrid_Operador) >= 0);
    BitBtn_Fechar->setEnabled(navegando);
    BitBtn_Salvar->setEnabled(!navegando);
    BitBtn_Cancelar->setEnabled(!navegando);
    const bool comOperador = navegando && operadores_.rowCount() > 0;
    SpeedButton_Adiciona->setEnabled(comOperador);
    SpeedButton_Subtrai->setEnabled(comOperador);
    // A login is the key: typed once, when the operator is new.
    DBEdit_LoginDoOperador->setReadOnly(estado_ != Estado::Inserindo);
}

// Clears the fields and the company list but leaves the grid's current row alone, so Cancelar can
// restore that operator.
void TForm_Operador::BitBtn_NovoClick()
{
    PageControl->setCurrentIndex(1);
    carregando_ = true;
    DBEdit_LoginDoOperador->clear();
    DBEdit_SenhaDoOperador->clear();
    DBComboBox_Altera->setCurrentText(QStringLiteral("N"));
    carregando_ = false;
    empresasDoOperador_.definirLinhas({});
    definirEstado(Estado::Inserindo);
    // The focus comes after definirEstado, which makes the login field writable.
    ui::devolverFoco(DBEdit_LoginDoOperador);
}

void TForm_Operador::BitBtn_SalvarClick()
{
    if (estado_ == Estado::Navegando)
        return;
    // An empty antigo stands for a new operator; when editing, it is the login of the row being
    // changed.
    const QString antigo = estado_ == Estado::Inserindo ? QString() : loginAtual();
    const DadosDoOperador dados{DBEdit_LoginDoOperador->text(), DBEdit_SenhaDoOperador->text(),
                                DBComboBox_Altera->currentText()};
    try {
        GravarOperador(sessao_.banco(), antigo, dados);
    } catch (const Recusa &recusa) {
        mostrarRecusa(sessao_.dialogos(), recusa, *this, nullptr, ui::TipoDeCaixa::Erro);
        return;   // stays in editing with what was typed
    }
    // The search for the row to select is exact, so the typed login is trimmed and uppercased
    // first: " ana " is looked up as "ANA". Otherwise the first row could end up selected instead
    // of the saved one.
    carregarOperadores(dados.login.trimmed().toUpper());
}

// The operator's fields come back from the row already in memory, without reading the operators
// again; only the companies are reloaded.
void TForm_Operador::BitBtn_CancelarClick()
{
    operadorMudou();
}

void TForm_Operador::BitBtn_ExcluirClick()
{
    const QString login = loginAtual();
    if (estado_ != Estado::Navegando || login.isEmpty())
        return;
    if (!sessao_.dialogos().confirma(QStringLiteral("Confirma a Exclusão deste Operador? ")))
        return;
    try {
        ExcluirOperador(sessao_.banco(), login);
    } catch (const Recusa &recusa) {
        sessao_.dialogos().erro(recusa.mensagem());
    }
    // Runs after a refusal as well, so the list shows what the database holds; after a deletion
    // the selection goes to the first row, if there is one.
    carregarOperadores();
}

// Links the company selected in the full list to the current operator and writes it immediately.
// The reload follows even a refusal, so both company grids match the database.
void TForm_Operador::SpeedButton_AdicionaClick()
{
    const QString login = loginAtual();
    const int linha = ui::linhaAtual(DBGrid_Empresas);
    if (estado_ != Estado::Navegando || login.isEmpty() || linha < 0)
        return;
    try {
        AdicionarEmpresa(sessao_.banco(), login, todasAsEmpresas_.valor(linha, QStringLiteral("Empresa")).toString());
    } catch (const Recusa &recusa) {
        sessao_.dialogos().mensagem(recusa.mensagem());
    }
    carregarEmpresasDoOperador();
}

void TForm_Operador::SpeedButton_SubtraiClick()
{
    const QString login = loginAtual();
    // The row must come from this page's grid: the one on Consulta shows the same companies but
    // may have another row selected.
    const int linha = ui::linhaAtual(DBGrid_EmpresasDoOperador);
    if (estado_ != Estado::Navegando || login.isEmpty() || linha < 0)
        return;
    try {
        // False: the list was stale and nothing was removed; the reload shows why.
        RemoverEmpresa(sessao_.banco(), login, empresasDoOperador_.valor(linha, QStringLiteral("Empresa")).toString());
    } catch (const Recusa &recusa) {
        sessao_.dialogos().erro(recusa.mensagem());
    }
    carregarEmpresasDoOperador();
}

}  // namespace ktrm
