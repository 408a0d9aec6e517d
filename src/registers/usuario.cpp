/*
 * Runs the employee window around one state: browsing, editing or inserting. The search widget
 * holds the list and its current row; mostrarUsuario copies that row to the fields, typing moves
 * the state through digitado, and linhaDaTela gathers the fields again for the save. The rules
 * that write to the database refuse by throwing Recusa, which the handlers catch and show. After a
 * successful write the list is reopened, so the screen follows what was stored. A handler must put
 * the state back to Navegando before it calls mostrarUsuario, which otherwise leaves the typing
 * alone.
 */
#include "usuario.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "registers/alteracoes_do_usuario.h"
#include "registers/consulta_cartoplam.h"
#include "registers/pesquisa_de_usuarios.h"
#include "registers/usuarios_impressao.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ktrm {

namespace {

// The literals hold UTF-8, so accented captions have to pass through here; the fromLatin1 calls
// further down take plain ASCII names.
QString L(const char *texto) { return QString::fromUtf8(texto); }

// The guide page: three digits and the grid square's column and row, one
// character each ("012-A-1" is typed 012A1). The guide's rows are digits,
// so the square takes a letter or a digit (a letters-only mask would refuse
// every page the guide gives).
const QString MascaraDaPagina = QStringLiteral(">999-A-A;1;_");

// The page typed: none when only the mask's dashes show.
QString textoDaPagina(const QLineEdit &pagina)
{
    const QString texto = ui::textoComMascara(pagina);
    // An untouched field still reads as its separators, which a test for an empty string would
    // miss. One letter or digit is enough to count as typed, so a half-filled page is returned
    // too.
    if (std::none_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        return {};
    return texto.trimmed();
}

// One entry of the table that drives montarManutencao. coluna is the key in campos_ and in the row
// sent to the rules, objeto is the object name a refusal can point to, and largura is the typing
// limit. That limit is not applied to read-only fields or to Pagina, whose mask fixes the length.
struct CampoDoUsuario {
    const char *coluna;
    const char *objeto;
    const char *rotulo;
    int largura;
    bool somenteLeitura;
};

// The maintenance fields in the order the page shows them.
const CampoDoUsuario CamposDoUsuario[] = {
    {"Usuario", "DBEdit1", "Código", 8, true},
    {"Registro", "DBEdit_Registro", "Registro", 20, false},
    {"Nome", "DBEdit4", "Nome", 60, false},
    {"Endereco", "DBEdit5", "Endereço", 60, false},
    {"Bairro", "DBEdit2", "Bairro", 60, false},
    {"Cidade", "DBEdit7", "Cidade", 60, false},
    {"Uf", "DBEdit8", "Uf", 2, false},
    {"Cep", "DBEdit_Cep", "Cep", 8, false},
    {"Fone", "DBEdit_Fone", "Fone", 60, false},
    {"Pagina", "DBEdit_Pagina", "Página", 20, false},
    {"Cadastro", "DBEdit6", "Cadastro", 19, true},
    {"Referencia1", "DBEdit_Obs1", "Referência", 100, false},
    {"Referencia2", "DBEdit_Obs2", "", 100, false},
    {"Referencia3", "DBEdit_Obs3", "", 100, false},
    {"PessoaAutorizada", "DBEdit_PessoaAutorizada", "Pessoa Autorizada", 60, false},
    {"QuantidadeDeFichas", "DBEdit_Quantidade", "Fichas por mês", 4, false},
};

QComboBox *comboDeEmpresas(QWidget *dono, const char *nome)
{
    auto *c = new QComboBox(dono);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// The code travels as item data beside the visible "name - code" text, and findData and
// currentData depend on it. Signals are blocked because clearing and refilling would report
// changes nobody made. Filling an empty combo makes its first item current, so callers set the
// index they want afterwards.
void encherEmpresas(QComboBox *combo, const db::ModeloDeLinhas &empresas)
{
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    for (int i = 0; i < empresas.rowCount(); ++i) {
        const QString codigo = empresas.valor(i, L("Empresa")).toString();
        combo->addItem(empresas.valor(i, L("RazaoSocial")).toString() + L(" - ") + codigo, codigo);
    }
}

}  // namespace

// The pages are built before the signals are connected, because the slots reach across them:
// atualizarBotoes reads alteracoes_ and mostrarUsuario writes the maintenance combos. Connecting
// currentChanged late also keeps the first addTab, which makes that page current, from running
// paginaMudou on a half-built window.
TForm_Usuario::TForm_Usuario(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , empresas_(QStringList{L("Empresa"), L("RazaoSocial")})
    , destinos_(QStringList{L("Empresa"), L("RazaoSocial")})
{
    setObjectName(L("Form_Usuario"));
    setWindowTitle(L("Usuários"));
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    SpeedButton_Novo = ui::botaoDaBarra(this, barra, "SpeedButton_Novo", L("&Novo"));
    SpeedButton_Gravar = ui::botaoDaBarra(this, barra, "SpeedButton_Gravar", L("&Salvar"));
    SpeedButton_Cancelar = ui::botaoDaBarra(this, barra, "SpeedButton_Cancelar", L("&Cancelar"));
    SpeedButton_Excluir = ui::botaoDaBarra(this, barra, "SpeedButton_Excluir", L("&Excluir"));
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", L("&Imprimir"));
    SpeedButton_Sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", L("&Sair"));
    barra->addStretch(1);
    layout->addLayout(barra);

    PageControl_Usuario = new QTabWidget(this);
    PageControl_Usuario->setObjectName(L("PageControl_Usuario"));
    // The page tabs take no typing: Ctrl+Tab and a click turn the page.
    PageControl_Usuario->tabBar()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(PageControl_Usuario, 1);

    TabSheet_Consultar = new QWidget;
    TabSheet_Consultar->setObjectName(L("TabSheet_Consultar"));
    auto *consultar = new QVBoxLayout(TabSheet_Consultar);
    pesquisa_ = new PesquisaDeUsuarios(sessao_, {}, saida_, TabSheet_Consultar);
    consultar->addWidget(pesquisa_);
    consultar->addWidget(pesquisa_->navegador());
    PageControl_Usuario->addTab(TabSheet_Consultar, L("Consultar Usuário"));

    TabSheet_Manutencao = new QWidget;
    TabSheet_Manutencao->setObjectName(L("TabSheet_Manutencao"));
    montarManutencao(TabSheet_Manutencao);
    PageControl_Usuario->addTab(TabSheet_Manutencao, L("Manutenção de Usuário"));

    TabSheet_Alterado = new QWidget;
    TabSheet_Alterado->setObjectName(L("TabSheet_Alterado"));
    montarAlteracoes(TabSheet_Alterado);
    PageControl_Usuario->addTab(TabSheet_Alterado, L("Alterações de Usuário"));

    TabSheet_Transferencia = new QWidget;
    TabSheet_Transferencia->setObjectName(L("TabSheet_Transferencia"));
    montarTransferencia(TabSheet_Transferencia);
    PageControl_Usuario->addTab(TabSheet_Transferencia, L("Transferência de Usuário"));

    consultaCartoplam_ = new TForm_ConsultaCartoplam(sessao_, this);

    connect(SpeedButton_Novo, &QPushButton::clicked, this, [this] { SpeedButton_NovoClick(); });
    connect(SpeedButton_Gravar, &QPushButton::clicked, this, [this] { SpeedButton_GravarClick(); });
    connect(SpeedButton_Cancelar, &QPushButton::clicked, this, [this] { SpeedButton_CancelarClick(); });
    connect(SpeedButton_Excluir, &QPushButton::clicked, this, [this] { SpeedButton_ExcluirClick(); });
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, [this] { SpeedButton_ImprimirClick(); });
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    // A new current row refills the maintenance fields at once. The history takes a database read,
    // so it is loaded here just while its page is showing; otherwise paginaMudou loads it on
    // entry.
    connect(pesquisa_, &PesquisaDeUsuarios::linhaMudou, this, [this] {
        mostrarUsuario();
        if (PageControl_Usuario->currentWidget() == TabSheet_Alterado)
            CarregarAlteracoes();
    });
    connect(pesquisa_, &PesquisaDeUsuarios::listaMudou, this, [this] { mostrarUsuario(); });
    connect(PageControl_Usuario, &QTabWidget::currentChanged, this, [this](int p) { paginaMudou(p); });

    // The combo is filled before the first mostrarUsuario, which looks the employee's company up
    // in it with findData; an empty combo would show no company.
    CarregarEmpresas(sessao_.banco(), empresas_);
    encherEmpresas(DBLookupComboBox_Empresa, empresas_);
    mostrarUsuario();
    // The window opens ready for the search: what the operator types first
    // is what to look for.
    pesquisa_->campoConsultar()->setFocus(Qt::OtherFocusReason);
}

// Walks CamposDoUsuario and makes one line edit per entry, then hangs the remaining controls on
// three of them: the guide button beside Cep, the company combo after Usuario and the SIM/NAO
// combo after Cadastro. Moving one of those entries in the table moves its extra control with it,
// and removing it leaves a null pointer that other methods use.
void TForm_Usuario::montarManutencao(QWidget *pagina)
{
    QFormLayout *formulario = formularioRolavel(pagina);
    for (const CampoDoUsuario &c : CamposDoUsuario) {
        QLineEdit *campo = ui::campoDeTexto(pagina, c.objeto, c.somenteLeitura);
        const bool ehPagina = QLatin1String(c.coluna) == QLatin1String("Pagina");
        if (ehPagina)
            ui::aplicarMascara(*campo, MascaraDaPagina);   // upper case by the mask itself
        else if (!c.somenteLeitura)
            ui::limitarCaracteres(campo, c.largura);
        if (!c.somenteLeitura) {
            if (!ehPagina)
                ui::emMaiusculas(campo);
            // textEdited fires for typing but not for setText, just as activated on the combos
            // fires for the operator's choice but not for setCurrentIndex. Filling the form from
            // code therefore does not start an edit.
            connect(campo, &QLineEdit::textEdited, this, [this] { digitado(); });
        }
        campos_.insert(QString::fromLatin1(c.coluna), campo);
        if (QLatin1String(c.coluna) == QLatin1String("Cep")) {
            auto *linha = new QHBoxLayout;
            linha->addWidget(campo, 1);
            SpeedButton_Cep = new QPushButton(L("Cep"), pagina);
            SpeedButton_Cep->setObjectName(L("SpeedButton_Cep"));
            SpeedButton_Cep->setToolTip(L("Trocar a Página e CEP"));
            // Without a focus policy a click leaves the keyboard focus where it is, so pressing
            // the button does not itself leave the Cep field, whose exit runs the same handler.
            SpeedButton_Cep->setFocusPolicy(Qt::NoFocus);
            linha->addWidget(SpeedButton_Cep);
            formulario->addRow(L(c.rotulo), linha);
        } else {
            formulario->addRow(L(c.rotulo), campo);
        }
        if (QLatin1String(c.coluna) == QLatin1String("Usuario")) {
            DBLookupComboBox_Empresa = comboDeEmpresas(pagina, "DBLookupComboBox_Empresa");
            connect(DBLookupComboBox_Empresa, &QComboBox::activated, this, [this] { digitado(); });
            formulario->addRow(L("Empresa"), DBLookupComboBox_Empresa);
        }
        if (QLatin1String(c.coluna) == QLatin1String("Cadastro")) {
            DBComboBox_Ativo = new QComboBox(pagina);
            DBComboBox_Ativo->setObjectName(L("DBComboBox_Ativo"));
            DBComboBox_Ativo->addItems({L("SIM"), L("NAO")});
            connect(DBComboBox_Ativo, &QComboBox::activated, this, [this] { digitado(); });
            formulario->addRow(L("Ativo"), DBComboBox_Ativo);
        }
    }
    // The reference fields of this installation.
    if (LayoutCompacto(sessao_)) {
        // The limit of 100 given in the loop drops to 92 here, which is why this comes after it.
        // The two fields hidden next stay in campos_, so mostrarUsuario still fills them and
        // linhaDaTela still puts them in the row to be saved.
        ui::limitarCaracteres(campos_.value(L("Referencia1")), 92);
        for (const char *c : {"Referencia2", "Referencia3"}) {
            QLineEdit *campo = campos_.value(QString::fromLatin1(c));
            campo->setVisible(false);
            if (QWidget *rotulo = formulario->labelForField(campo))
                rotulo->setVisible(false);
        }
    }

    QLineEdit *registro = campos_.value(L("Registro"));
    // Leaving the field while browsing changes nothing. During an edit or insert the text is
    // rewritten by RegistroComZeros, and a register it refuses is reported against this field with
    // the typed text left in place.
    saida_.aoSair(registro, [this, registro] {
        if (estado_ == Estado::Navegando)
            return;
        try {
            registro->setText(RegistroComZeros(registro->text()));
        } catch (const Recusa &r) {
            mostrarRecusa(r.mensagem(), registro->objectName());
        }
    });
    QLineEdit *quantidade = campos_.value(L("QuantidadeDeFichas"));
    // A quantity of exactly 1 becomes 0 on leaving the field, while 2 or 10 stays as typed. An
    // empty field is left empty here and turns into 0 when linhaDaTela converts it to a number.
    saida_.aoSair(quantidade, [quantidade] {
        if (quantidade->text().trimmed() == QLatin1String("1"))
            quantidade->setText(L("0"));
    });
    // Leaving the postal code opens the street guide just as the button does, so the handler has
    // to cope with both ways in.
    saida_.aoSair(campos_.value(L("Cep")), [this] { SpeedButton_CepClick(); });
    connect(SpeedButton_Cep, &QPushButton::clicked, this, [this] { SpeedButton_CepClick(); });
}

void TForm_Usuario::montarAlteracoes(QWidget *pagina)
{
    auto *layout = new QVBoxLayout(pagina);
    alteracoes_ = new AlteracoesDoUsuario(pagina);
    layout->addWidget(alteracoes_, 1);
    // atualizarBotoes enables this button when the window is browsing and the history has rows.
    // The handler still checks that a history row is current.
    BitBtn_Restaura = new QPushButton(L("Restaurar este Endereço"), pagina);
    BitBtn_Restaura->setObjectName(L("BitBtn_Restaura"));
    BitBtn_Restaura->setToolTip(L("Restaura o Último Endereço"));
    layout->addWidget(BitBtn_Restaura, 0, Qt::AlignLeft);
    connect(BitBtn_Restaura, &QPushButton::clicked, this, [this] { BitBtn_RestauraClick(); });
}

// These fields are read-only copies kept in transferencia_, apart from campos_, so linhaDaTela
// does not take them into a save. carregarTransferencia fills them by column name, which makes the
// coluna texts below keys into the search row.
void TForm_Usuario::montarTransferencia(QWidget *pagina)
{
    auto *layout = new QVBoxLayout(pagina);
    auto *formulario = new QFormLayout;
    const struct {
        const char *coluna, *objeto, *rotulo;
    } mostrados[] = {{"Usuario", "DBEdit30", "Código"},     {"Fantasia", "DBEdit31", "Empresa"},
                     {"Registro", "DBEdit32", "Registro"}, {"Nome", "DBEdit33", "Nome"},
                     {"Endereco", "DBEdit34", "Endereço"}, {"Bairro", "DBEdit35", "Bairro"},
                     {"Cep", "DBEdit36", "Cep"},           {"Pagina", "DBEdit37", "Página"}};
    for (const auto &m : mostrados) {
        QLineEdit *e = ui::campoDeTexto(pagina, m.objeto, true);
        transferencia_.insert(QString::fromLatin1(m.coluna), e);
        formulario->addRow(L(m.rotulo), e);
    }
    layout->addLayout(formulario);
    saida_.aoSair(transferencia_.value(L("Cep")), [this] { SpeedButton_CepClick(); });

    auto *destino = new QGroupBox(L("Empresa Destino"), pagina);
    auto *linha = new QHBoxLayout(destino);
    DBLookupComboBox_EmpresaTransferencia = comboDeEmpresas(destino, "DBLookupComboBox_EmpresaTransferencia");
    linha->addWidget(DBLookupComboBox_EmpresaTransferencia, 1);
    SpeedButton_Transferencia = new QPushButton(L("Transferir"), destino);
    SpeedButton_Transferencia->setObjectName(L("SpeedButton_Transferencia"));
    linha->addWidget(SpeedButton_Transferencia);
    layout->addWidget(destino);
    layout->addStretch(1);
    connect(SpeedButton_Transferencia, &QPushButton::clicked, this, [this] { SpeedButton_TransferenciaClick(); });
}

// Copies the current row of the search to the maintenance page. It does nothing during an edit or
// insert, so a signal from the list cannot overwrite what is being typed. Because setText also
// clears a field's modified flag, linhaDaTela can later tell a typed page from a loaded one.
void TForm_Usuario::mostrarUsuario()
{
    if (estado_ != Estado::Navegando)
        return;
    mostrando_ = true;
    for (auto it = campos_.begin(); it != campos_.end(); ++it)
        it.value()->setText(TextoDoCampo(pesquisa_->valor(it.key())));
    // A company missing from the combo gives -1 and shows blank rather than another company's
    // name. Ativo works the same way: no current row, or a value other than SIM or NAO, leaves it
    // without a choice.
    const int empresa = DBLookupComboBox_Empresa->findData(pesquisa_->valor(L("Empresa")).toString());
    DBLookupComboBox_Empresa->setCurrentIndex(empresa);
    DBComboBox_Ativo->setCurrentIndex(pesquisa_->atual() < 0 ? -1 : DBComboBox_Ativo->findText(
                                                                         pesquisa_->valor(L("Ativo")).toString()));
    mostrando_ = false;
    // The transfer page has its own fields and destination list, so it is refreshed here while
    // visible; otherwise it waits for paginaMudou.
    if (PageControl_Usuario->currentWidget() == TabSheet_Transferencia)
        carregarTransferencia();
    atualizarBotoes();
}

// Builds the row for the rules from what is on screen, with text trimmed and keyed by column. It
// reads the state and the mask of Pagina as well as the fields, so the moment of the call matters:
// SpeedButton_CepClick relies on calling it while the mask is off.
LinhaDeUsuario TForm_Usuario::linhaDaTela() const
{
    LinhaDeUsuario l;
    for (auto it = campos_.begin(); it != campos_.end(); ++it)
        l.insert(it.key(), it.value()->text().trimmed());
    // A page the mask cannot show as stored (imported in another form) is
    // kept until the operator types over it; the street guide writes it
    // with the mask off.
    QLineEdit *pagina = campos_.value(L("Pagina"));
    // With the mask off, the raw text counts. With it on, a page the operator edited is read
    // through textoDaPagina, and an unedited one comes from the search row, or is empty for a new
    // employee. A stored "000--" thus survives an edit of the name, although the mask cannot show
    // it properly.
    if (pagina->inputMask().isEmpty())
        l[L("Pagina")] = pagina->text().trimmed();
    else if (pagina->isModified())
        l[L("Pagina")] = textoDaPagina(*pagina);
    else
        l[L("Pagina")] = estado_ == Estado::Inserindo ? QString() : TextoDoCampo(pesquisa_->valor(L("Pagina")));
    // Usuario and Cadastro are shown for reading, so they are left out of the row sent to an
    // insert or update.
    l.remove(L("Usuario"));
    l.remove(L("Cadastro"));
    // Text that is not a whole number becomes 0: an empty field gives 0 and "12" gives 12.
    l[L("QuantidadeDeFichas")] = l.value(L("QuantidadeDeFichas")).toString().toInt();
    l[L("Empresa")] = DBLookupComboBox_Empresa->currentData().toString();
    l[L("Ativo")] = DBComboBox_Ativo->currentText();
    return l;
}

// The first change to a loaded employee turns browsing into editing. With no current row the state
// stays Navegando, since there is nothing to update, and an insert stays an insert so that the
// save still creates a new employee.
void TForm_Usuario::digitado()
{
    if (mostrando_)
        return;
    if (estado_ == Estado::Navegando && pesquisa_->atual() >= 0)
        estado_ = Estado::Editando;
    atualizarBotoes();
}

// Derives what is enabled from the state, the current row and the list, so it must run after a
// change to one of them. Deleting needs a current row, while printing needs just a list that is
// not empty. The guide button also works during an insert, when the list may have no rows.
void TForm_Usuario::atualizarBotoes()
{
    const bool navegando = estado_ == Estado::Navegando;
    const bool linha = pesquisa_->atual() >= 0;
    const bool linhas = pesquisa_->lista() && pesquisa_->lista()->rowCount() > 0;
    SpeedButton_Novo->setEnabled(navegando);
    SpeedButton_Gravar->setEnabled(!navegando);
    SpeedButton_Cancelar->setEnabled(!navegando);
    SpeedButton_Excluir->setEnabled(navegando && linha);
    SpeedButton_Imprimir->setEnabled(navegando && linhas);
    SpeedButton_Sair->setEnabled(navegando);
    SpeedButton_Cep->setEnabled(linhas || estado_ == Estado::Inserindo);
    // The list stays on the employee being typed.
    pesquisa_->grade()->setEnabled(navegando);
    pesquisa_->navegador()->setEnabled(navegando);
    BitBtn_Restaura->setEnabled(navegando && alteracoes_->linhas() > 0);
}

// The control is looked up by object name among the window's children, so the names given to the
// fields must match those the rules put in a Recusa. An empty name passes a null widget, for
// refusals that belong to no field.
void TForm_Usuario::mostrarRecusa(const QString &mensagem, const QString &controle)
{
    sessao_.dialogos().recusar(controle.isEmpty() ? nullptr : findChild<QWidget *>(controle), mensagem,
                               ui::TipoDeCaixa::Erro);
}

void TForm_Usuario::SpeedButton_NovoClick()
{
    if (estado_ != Estado::Navegando)
        return;
    // Read before the form is cleared: the new employee starts in the company of the one being
    // shown.
    const QString empresa = pesquisa_->valor(L("Empresa")).toString();
    // Any company may be chosen: the list is read again in full.
    CarregarEmpresas(sessao_.banco(), empresas_);
    encherEmpresas(DBLookupComboBox_Empresa, empresas_);
    estado_ = Estado::Inserindo;
    mostrando_ = true;
    for (QLineEdit *campo : std::as_const(campos_))
        campo->clear();
    const int indice = DBLookupComboBox_Empresa->findData(empresa);
    // If that company is not in the fresh list the first one is taken, and with no companies at
    // all the index is -1 and the combo stays blank.
    DBLookupComboBox_Empresa->setCurrentIndex(indice >= 0 ? indice : (empresas_.rowCount() > 0 ? 0 : -1));
    DBComboBox_Ativo->setCurrentText(L("SIM"));
    campos_.value(L("QuantidadeDeFichas"))->setText(L("0"));
    mostrando_ = false;
    PageControl_Usuario->setCurrentWidget(TabSheet_Manutencao);
    atualizarBotoes();
    saida_.focar(campos_.value(L("Registro")));
}

// Stores the row in the way the state calls for: an insert returns the new code, an update uses
// the code of the current employee. It returns false while browsing, so a caller that wants to
// save has to leave that state first, as SpeedButton_CepClick does.
bool TForm_Usuario::SpeedButton_GravarClick()
{
    if (estado_ == Estado::Navegando)
        return false;
    const LinhaDeUsuario linha = linhaDaTela();
    QString codigo = pesquisa_->usuarioAtual();
    try {
        if (estado_ == Estado::Inserindo) {
            codigo = IncluirUsuario(sessao_, linha);
        } else {
            // The employee as the fields showed it before the operator typed.
            LinhaDeUsuario lida;
            // The search row has not been touched by the typing, so it still holds the values as
            // loaded. They go along with the new ones so that a change made meanwhile at another
            // station can be detected.
            for (const QString &coluna : ColunasAlteradas())
                lida.insert(coluna, pesquisa_->valor(coluna));
            AlterarUsuario(sessao_, codigo, linha, lida);
        }
    } catch (const AlteradaEmOutraEstacao &r) {
        // This conflict is handled apart from the plain refusal below because it ends the edit:
        // the typing is dropped and the employee is shown again. After a plain Recusa the state is
        // kept, so the operator can correct the field and save again.
        mostrarRecusa(r.mensagem(), {});
        // What the typing would have overwritten is shown as it now stands.
        estado_ = Estado::Navegando;
        pesquisa_->reabrir(codigo);
        mostrarUsuario();
        return false;
    } catch (const Recusa &r) {
        mostrarRecusa(r.mensagem(), r.controle());
        return false;
    }
    // The state goes back before the refresh, since mostrarUsuario returns early in the other two
    // states and would leave Salvar enabled. Passing the code tells the list which employee was
    // saved, including one just created.
    estado_ = Estado::Navegando;
    pesquisa_->reabrir(codigo);
    mostrarUsuario();
    return true;
}

// Nothing is read from the database: once the state is Navegando, mostrarUsuario overwrites the
// typing with the row the search still holds.
void TForm_Usuario::SpeedButton_CancelarClick()
{
    estado_ = Estado::Navegando;
    mostrarUsuario();
}

void TForm_Usuario::SpeedButton_ExcluirClick()
{
    if (estado_ != Estado::Navegando || pesquisa_->atual() < 0)
        return;
    try {
        ExcluirUsuario(sessao_, pesquisa_->usuarioAtual());
    } catch (const Recusa &r) {
        mostrarRecusa(r.mensagem(), {});
        return;
    }
    // Reopened without a code, since the employee that was current is gone. A refusal returns
    // earlier and leaves the list as it was.
    pesquisa_->reabrir();
    saida_.focar(pesquisa_->grade());
}

void TForm_Usuario::SpeedButton_ImprimirClick()
{
    if (estado_ != Estado::Navegando || !pesquisa_->lista() || pesquisa_->lista()->rowCount() == 0)
        return;
    // The search's own query is passed on, so the print follows the list on screen. With no
    // current row atual() is negative and qMax turns it into 0, the first row.
    ImprimirUsuarios(sessao_, ImpressaoDeUsuarios::Lista, pesquisa_->consulta(), qMax(0, pesquisa_->atual()),
                     pesquisa_->empresaDaBusca());
}

// The street guide fills the postal code and the page (and the address,
// when asked) and the employee is saved at once. Cancel leaves the employee
// and its typing as they were.
void TForm_Usuario::SpeedButton_CepClick()
{
    // Browsing with no current row has no employee to receive an address. In the other cases the
    // work goes on, including while browsing, where the choice of a street starts the edit by
    // itself.
    if (estado_ == Estado::Navegando && pesquisa_->atual() < 0)
        return;
    // The page the guide gives is stored as it comes ("000--" for a page
    // the guide writes in another form): the mask is off while it is
    // written, and back on after.
    QLineEdit *pagina = campos_.value(L("Pagina"));
    // Taken while the mask is still on, so that a blank page goes back into the field as empty
    // text and not as dashes.
    const QString semMascara = textoDaPagina(*pagina);
    pagina->setInputMask(QString());
    pagina->setText(semMascara);
    // Runs on each way out of the method, whether the guide is cancelled, the save is refused or
    // it succeeds. The text is read at that moment and not now, because the guide's page or the
    // refresh after the save may have replaced it.
    const auto mascaraDeVolta = qScopeGuard([pagina] {
        const QString texto = pagina->text();
        ui::aplicarMascara(*pagina, MascaraDaPagina);
        pagina->setText(texto);
    });
    consultaCartoplam_->consultarCep(campos_.value(L("Cep"))->text());
    // An empty result means that no street was chosen; the state has not been changed yet, so an
    // employee being browsed is still just browsed.
    const std::optional<RuaDoCartoplam> rua = consultaCartoplam_->escolher();
    if (!rua)
        return;
    const bool completo = consultaCartoplam_->completo();
    // SpeedButton_GravarClick refuses to work while browsing, so a browsed employee becomes an
    // edit here. An insert keeps its state and is stored as a new employee.
    if (estado_ == Estado::Navegando)
        estado_ = Estado::Editando;
    LinhaDeUsuario linha = linhaDaTela();
    AplicarRua(linha, *rua, completo);
    mostrando_ = true;
    // The values have to go back to the fields because the save does not take this row: it calls
    // linhaDaTela again and reads the screen. The mask is still off at that point, so the guide's
    // page is stored unchanged.
    for (const char *c : {"Endereco", "Bairro", "Cidade", "Uf", "Cep", "Pagina"})
        campos_.value(QString::fromLatin1(c))->setText(linha.value(QString::fromLatin1(c)).toString());
    mostrando_ = false;
    if (!SpeedButton_GravarClick())
        return;
    // After a full address change the cursor goes to Endereco, where the number has to be added;
    // typing it starts a new edit, because the save has already ended this one. Otherwise the next
    // field to fill is Fone.
    if (completo) {
        sessao_.dialogos().mensagem(L("Você Optou por Alterar Todo o Endereço, não se Esqueça de Adicionar o Numero"));
        PageControl_Usuario->setCurrentWidget(TabSheet_Manutencao);
        saida_.focar(campos_.value(L("Endereco")));
    } else {
        saida_.focar(campos_.value(L("Fone")));
    }
}

// The buttons are updated after the load because the restore button depends on the number of
// history rows just read.
void TForm_Usuario::CarregarAlteracoes()
{
    alteracoes_->carregar(sessao_.banco(), pesquisa_->usuarioAtual());
    atualizarBotoes();
}

void TForm_Usuario::BitBtn_RestauraClick()
{
    const LinhaDeUsuario historico = alteracoes_->atual();
    if (estado_ != Estado::Navegando || historico.isEmpty())
        return;
    if (!sessao_.dialogos().confirma(L("Confirma a Restauração deste Endereço? ")))
        return;
    // The employee's code comes from the history row, so the restore goes to the owner of that
    // address. The same code then narrows the search to this employee, and the history is read
    // again for the page still showing.
    const QString usuario = historico.value(L("Usuario")).toString();
    try {
        RestaurarEndereco(sessao_, usuario, historico);
    } catch (const Recusa &r) {
        mostrarRecusa(r.mensagem(), {});
        return;
    }
    pesquisa_->mostrarSo(usuario);
    CarregarAlteracoes();
}

// Fills the read-only copies and the list of destinations. That list is read using the employee's
// own company and kept in destinos_, so it does not disturb the maintenance combo, which works
// from empresas_. Without a company the list is emptied.
void TForm_Usuario::carregarTransferencia()
{
    for (auto it = transferencia_.begin(); it != transferencia_.end(); ++it)
        it.value()->setText(TextoDoCampo(pesquisa_->valor(it.key())));
    const QString empresa = pesquisa_->valor(L("Empresa")).toString();
    if (empresa.isEmpty())
        destinos_.definirLinhas({});
    else
        CarregarEmpresas(sessao_.banco(), destinos_, empresa);
    encherEmpresas(DBLookupComboBox_EmpresaTransferencia, destinos_);
    // Filling the combo made the first company current. Clearing the choice forces the operator to
    // pick a destination, and SpeedButton_TransferenciaClick refuses while none is picked.
    DBLookupComboBox_EmpresaTransferencia->setCurrentIndex(-1);
    const bool pode = destinos_.rowCount() > 0 && pesquisa_->atual() >= 0;
    DBLookupComboBox_EmpresaTransferencia->setEnabled(pode);
    SpeedButton_Transferencia->setEnabled(pode);
}

// The empty destination is refused before the confirmation, so the question is asked just for a
// transfer that has a target. Afterwards the list is reopened with the same code, because the
// employee's company has changed.
void TForm_Usuario::SpeedButton_TransferenciaClick()
{
    if (estado_ != Estado::Navegando || pesquisa_->atual() < 0)
        return;
    const QString destino = DBLookupComboBox_EmpresaTransferencia->currentData().toString();
    if (destino.isEmpty()) {
        mostrarRecusa(L("Escolha uma Empresa Destino"), DBLookupComboBox_EmpresaTransferencia->objectName());
        return;
    }
    if (!sessao_.dialogos().confirma(L("Confirma a Transferência deste Usuário? ")))
        return;
    const QString usuario = pesquisa_->usuarioAtual();
    try {
        TransferirUsuario(sessao_, usuario, destino);
    } catch (const Recusa &r) {
        mostrarRecusa(r.mensagem(), r.controle());
        return;
    }
    sessao_.dialogos().mensagem(L("OK - Usuário Transferido com Sucesso !!!"));
    pesquisa_->reabrir(usuario);
}

// Pages are told apart by widget and not by index, so the tabs can be reordered freely. History
// and transfer data are loaded on entry to spare those reads during normal browsing; the
// maintenance page needs nothing here because mostrarUsuario keeps it filled.
void TForm_Usuario::paginaMudou(int)
{
    QWidget *pagina = PageControl_Usuario->currentWidget();
    if (pagina == TabSheet_Consultar) {
        saida_.focar(pesquisa_->grade());
    } else if (pagina == TabSheet_Alterado) {
        CarregarAlteracoes();
    } else if (pagina == TabSheet_Transferencia) {
        carregarTransferencia();
    }
}

}  // namespace ktrm
