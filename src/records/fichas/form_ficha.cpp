/*
 * Runs the window that finds a company and an employee, issues records for them and walks through
 * the records just issued. Leaving a search field runs its query, the pick list settles the
 * choice, and the choice lands in empresa_, periodos_ and usuario_, from which the save builds its
 * request. entrando_ separates entry from browsing: the company and employee searches and the save
 * return at once outside entry, and the navigator and the deletion return at once during it.
 * Whoever changes entrando_, ficha_, emitidas_ or emitida_ must call DataSource_FichaStateChange
 * afterwards, since the buttons are not bound to them.
 */
#include "form_ficha.h"

#include "excluir_ficha.h"
#include "ficha_empresa.h"
#include "ficha_usuario.h"
#include "lancar_fichas_individuais.h"
#include "emissao_de_fichas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_paginado.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "posicao_na_area.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ktrm {

namespace {

// These captions are state as well as text: the search handlers compare the label's text with them
// to pick the kind of search. The label must therefore be set from these constants, never from a
// differently worded literal.
const QString PorCodigoDaEmpresa = QStringLiteral("Código da empresa");
const QString PorFantasia = QStringLiteral("Fantasia");
const QString PorUsuario = QStringLiteral("Usuário");
const QString PorRegistro = QStringLiteral("Registro");
const QString PorNomeDoUsuario = QStringLiteral("Nome Usuário");
const QString UsuarioNaoEncontrado = QStringLiteral("Usuário não encontrado");
const QString EmpresaNaoEncontrada = QStringLiteral("Empresa não encontrada");

// An invalid date becomes an empty text, so the default-built period and record used for "nothing
// to show" blank their fields.
QString emData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QToolButton *seta(QWidget *dono, const char *nome, Qt::ArrowType direcao)
{
    auto *b = new QToolButton(dono);
    b->setObjectName(QString::fromLatin1(nome));
    b->setArrowType(direcao);
    // Without focus the arrows can be clicked while a field is being edited, and the click does
    // not count as leaving that field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// Builds both pages, then the pick lists, then the connections, and only at the end calls the show
// methods, which write to widgets that must exist by then. The column names given to the two row
// models are the keys that valor() and the pick lists use later, so a name changed here must
// change there too.
TForm_Ficha::TForm_Ficha(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , empresas_(QStringList{QStringLiteral("Empresa"), QStringLiteral("Fantasia"), QStringLiteral("RazaoSocial")})
    , usuariosDaEmpresa_(QStringList{QStringLiteral("Usuario"), QStringLiteral("Nome"), QStringLiteral("Endereco")})
{
    setObjectName(QStringLiteral("Form_Ficha"));
    setWindowTitle(QStringLiteral("Ficha de entrega"));
    auto *layout = new QVBoxLayout(this);

    // Top bar with the navigator over the records the last save issued.
    auto *barra = new QHBoxLayout;
    SpeedButton_Novo = ui::botaoDaBarra(this, barra, "SpeedButton_Novo", QStringLiteral("&Nova"));
    SpeedButton_Gravar = ui::botaoDaBarra(this, barra, "SpeedButton_Gravar", QStringLiteral("&Salvar"));
    SpeedButton_Cancelar = ui::botaoDaBarra(this, barra, "SpeedButton_Cancelar", QStringLiteral("&Cancelar"));
    SpeedButton_Excluir = ui::botaoDaBarra(this, barra, "SpeedButton_Excluir", QStringLiteral("&Excluir"));
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("&Imprimir"));
    SpeedButton_Sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    barra->addSpacing(12);
    primeira_ = seta(this, "DBNavigator1_First", Qt::UpArrow);
    anterior_ = seta(this, "DBNavigator1_Prior", Qt::LeftArrow);
    proxima_ = seta(this, "DBNavigator1_Next", Qt::RightArrow);
    ultima_ = seta(this, "DBNavigator1_Last", Qt::DownArrow);
    for (QToolButton *b : {primeira_, anterior_, proxima_, ultima_})
        barra->addWidget(b);
    barra->addStretch(1);
    layout->addLayout(barra);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);

    // Page "Consultar usuário"
    auto *consultar = new QWidget;
    consultar->setObjectName(QStringLiteral("TabSheet_Consultar"));
    auto *lc = new QVBoxLayout(consultar);
    auto *busca = new QHBoxLayout;
    ComboBox_Ordem = new QComboBox(consultar);
    ComboBox_Ordem->setObjectName(QStringLiteral("ComboBox_Ordem"));
    // Edit_ConsultarExit casts the position of the chosen item to ConsultaDeUsuario, so the items
    // must stay in the order of that enum; a new item goes in at the same place in both.
    ComboBox_Ordem->addItems({QStringLiteral("Por Nome"), QStringLiteral("Por Endereço"), QStringLiteral("Por Registro"),
                              QStringLiteral("Por Código"), QStringLiteral("Por Empresa")});
    Edit_Consultar = ui::campoDeTexto(consultar, "Edit_Consultar");
    ui::emMaiusculas(Edit_Consultar);
    auto *rotuloOrdem = new QLabel(QStringLiteral("Ordem"), consultar);
    rotuloOrdem->setBuddy(ComboBox_Ordem);
    auto *rotuloConsultar = new QLabel(QStringLiteral("Consultar"), consultar);
    rotuloConsultar->setBuddy(Edit_Consultar);
    busca->addWidget(rotuloOrdem);
    busca->addWidget(ComboBox_Ordem);
    busca->addWidget(rotuloConsultar);
    busca->addWidget(Edit_Consultar, 1);
    lc->addLayout(busca);
    DBGrid_Consulta = new QTableView(consultar);
    DBGrid_Consulta->setObjectName(QStringLiteral("DBGrid_Consulta"));
    DBGrid_Consulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_Consulta->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid_Consulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_Consulta->verticalHeader()->hide();
    lc->addWidget(DBGrid_Consulta, 1);
    PageControl->addTab(consultar, QStringLiteral("Consultar usuário"));

    // Page "Manutenção de usuário"
    auto *manutencao = new QWidget;
    manutencao->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    auto *lm = new QGridLayout(manutencao);
    int linha = 0;
    // Captures the page by value because the lambda is handed on as a plain helper for every
    // read-only field below, each of which becomes a child of the page.
    const auto somenteLeitura = [manutencao](const char *nome) { return ui::campoDeTexto(manutencao, nome, true); };
    const auto rotulo = [&](const QString &texto, int l, int c) {
        lm->addWidget(new QLabel(texto, manutencao), l, c);
    };

    Label_Empresa = new QLabel(PorFantasia, manutencao);
    Label_Empresa->setObjectName(QStringLiteral("Label_Empresa"));
    Edit_Empresa = ui::campoDeTexto(manutencao, "Edit_Empresa");
    ui::emMaiusculas(Edit_Empresa);
    Label_Empresa->setBuddy(Edit_Empresa);
    Label_Usuario = new QLabel(PorUsuario, manutencao);
    Label_Usuario->setObjectName(QStringLiteral("Label_Usuario"));
    Edit_Usuario = ui::campoDeTexto(manutencao, "Edit_Usuario");
    ui::emMaiusculas(Edit_Usuario);
    Label_Usuario->setBuddy(Edit_Usuario);
    // Three label and field pairs to a row.
    lm->addWidget(Label_Empresa, linha, 0);
    lm->addWidget(Edit_Empresa, linha, 1, 1, 2);
    lm->addWidget(Label_Usuario, linha, 3);
    lm->addWidget(Edit_Usuario, linha, 4, 1, 2);
    ++linha;
    entregaInicial_ = somenteLeitura("DBEdit_DataEntregaInicial");
    entregaFinal_ = somenteLeitura("DBEdit_DataEntregaFinal");
    // Two fields look alike: mesDeReferencia_ shows the month of the period selected, while
    // mesReferencia_ further down shows the month of the record. They agree during entry, where
    // mostrarPeriodo writes both, and may differ while browsing.
    mesDeReferencia_ = somenteLeitura("DBEdit_MesDeReferencia");
    nomeDaCesta_ = somenteLeitura("DBEdit_NomeDaCesta");
    periodoAnterior_ = seta(manutencao, "DBNavigator2_Prior", Qt::LeftArrow);
    periodoProximo_ = seta(manutencao, "DBNavigator2_Next", Qt::RightArrow);
    rotulo(QStringLiteral("Período entrega"), linha, 0);
    lm->addWidget(entregaInicial_, linha, 1);
    lm->addWidget(entregaFinal_, linha, 2);
    rotulo(QStringLiteral("Referência"), linha, 3);
    lm->addWidget(mesDeReferencia_, linha, 4);
    auto *navegadorDePeriodos = new QHBoxLayout;
    navegadorDePeriodos->addWidget(periodoAnterior_);
    navegadorDePeriodos->addWidget(periodoProximo_);
    navegadorDePeriodos->addStretch(1);
    lm->addLayout(navegadorDePeriodos, linha, 5);
    ++linha;
    rotulo(QStringLiteral("Nome da cesta"), linha, 0);
    lm->addWidget(nomeDaCesta_, linha, 1, 1, 4);
    ++linha;

    controle_ = somenteLeitura("DBEdit_Controle");
    cadastro_ = somenteLeitura("DBEdit_Cadastro");
    login_ = somenteLeitura("DBEdit_Login");
    mesReferencia_ = somenteLeitura("DBEdit_MesReferencia");
    ordem_ = somenteLeitura("DBEdit_Ordem");
    RxCalcEdit_Fichas = new QSpinBox(manutencao);
    RxCalcEdit_Fichas->setObjectName(QStringLiteral("RxCalcEdit_Fichas"));
    // The lower bound of 1 means a save can never ask for zero records; setValue also clamps to
    // this range.
    RxCalcEdit_Fichas->setRange(1, 999);
    RxCalcEdit_Fichas->setValue(1);
    rotulo(QStringLiteral("Número da ficha"), linha, 0);
    lm->addWidget(controle_, linha, 1);
    rotulo(QStringLiteral("Cadastro"), linha, 2);
    lm->addWidget(cadastro_, linha, 3);
    rotulo(QStringLiteral("Login"), linha, 4);
    lm->addWidget(login_, linha, 5);
    ++linha;
    rotulo(QStringLiteral("Referência"), linha, 0);
    lm->addWidget(mesReferencia_, linha, 1);
    rotulo(QStringLiteral("Número de Ordem"), linha, 2);
    lm->addWidget(ordem_, linha, 3);
    rotulo(QStringLiteral("Quantidade de Fichas"), linha, 4);
    lm->addWidget(RxCalcEdit_Fichas, linha, 5);
    ++linha;

    // The employee of the record, read-only.
    const struct {
        const char *titulo;
        const char *nome;
        // The pointer to member ties a field on screen to its place in UsuarioDaFicha. The pairs
        // are kept in camposDoUsuario_, so a new row in this table is enough to have
        // mostrarUsuario fill it.
        QString UsuarioDaFicha::*membro;
    } campos[] = {{"Empresa", "DBEdit_UsuarioEmpresa", &UsuarioDaFicha::empresa},
                  {"Fantasia", "DBEdit_Fantasia", &UsuarioDaFicha::fantasia},
                  {"Registro", "DBEdit_Registro", &UsuarioDaFicha::registro},
                  {"Nome", "DBEdit_Nome", &UsuarioDaFicha::nome},
                  {"Endereço", "DBEdit_Endereco", &UsuarioDaFicha::endereco},
                  {"Bairro", "DBEdit_Bairro", &UsuarioDaFicha::bairro},
                  {"Cidade", "DBEdit_Cidade", &UsuarioDaFicha::cidade},
                  {"Uf", "DBEdit_Uf", &UsuarioDaFicha::uf},
                  {"Cep", "DBEdit_Cep", &UsuarioDaFicha::cep},
                  {"Fone", "DBEdit_Fone", &UsuarioDaFicha::fone},
                  {"Página", "DBEdit_Pagina", &UsuarioDaFicha::pagina},
                  {"Referência 1", "DBEdit_Referencia1", &UsuarioDaFicha::referencia1},
                  {"Referência 2", "DBEdit_Referencia2", &UsuarioDaFicha::referencia2},
                  {"Referência 3", "DBEdit_Referencia3", &UsuarioDaFicha::referencia3}};
    int coluna = 0;
    for (const auto &c : campos) {
        QLineEdit *campo = somenteLeitura(c.nome);
        rotulo(QString::fromUtf8(c.titulo), linha, coluna);
        lm->addWidget(campo, linha, coluna + 1);
        camposDoUsuario_.append({campo, c.membro});
        // The column steps 0, 2, 4 and back to 0, a label and a field each time, and the row
        // advances on the return to 0. The 14 fields fill four rows of three and leave two in a
        // fifth.
        coluna = (coluna + 2) % 6;
        if (coluna == 0)
            ++linha;
    }
    // After 14 fields the last row is only part full, so linha still points at it and linha + 1 is
    // the empty row below, which takes the spare height.
    lm->setRowStretch(linha + 1, 1);
    PageControl->addTab(manutencao, QStringLiteral("Manutenção de usuário"));

    // The pop-up menu of the page: the label's caption chooses the search.
    manutencao->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A disabled action serves as a heading in the menu. The menu lists actions in the order they
    // were added, so each heading must be added just before its own entries.
    const auto titulo = [manutencao](const QString &texto) {
        auto *a = new QAction(texto, manutencao);
        a->setEnabled(false);
        manutencao->addAction(a);
    };
    // Choosing an entry changes only the caption and makes the field's last search forgotten: the
    // same text means something else under the new caption and has to be searched again. The
    // object name, menu text and caption are separate because only the caption is compared later.
    const auto acesso = [this, manutencao](const char *nome, const char *texto, QLabel *rotuloDoCampo,
                                           QLineEdit *campo, const QString &legenda) {
        auto *a = new QAction(QString::fromUtf8(texto), manutencao);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, [this, rotuloDoCampo, campo, legenda] {
            rotuloDoCampo->setText(legenda);
            saidaDeCampo_.esquecer(campo);
        });
        manutencao->addAction(a);
    };
    titulo(QStringLiteral("Empresa"));
    acesso("Acessoporcdigodaempresa1", "     Acesso por código da empresa", Label_Empresa, Edit_Empresa,
           PorCodigoDaEmpresa);
    acesso("Acessopornomefantasia1", "     Acesso por nome fantasia", Label_Empresa, Edit_Empresa, PorFantasia);
    titulo(QStringLiteral("Usuário"));
    acesso("Acessoporcdigodeusurio1", "     Acesso por código de usuário", Label_Usuario, Edit_Usuario, PorUsuario);
    acesso("Acessonmeroderegistro1", "     Acesso número de registro", Label_Usuario, Edit_Usuario, PorRegistro);
    acesso("Acessopornomedousurio1", "     Acesso por nome do usuário", Label_Usuario, Edit_Usuario,
           PorNomeDoUsuario);

    // The pick lists get the address of the member models once. Each search refills those models
    // in place with definirLinhas, so the source never has to be set again.
    Form_FichaEmpresa = new TForm_FichaEmpresa(this);
    Form_FichaEmpresa->definirFonte(&empresas_);
    Form_FichaUsuario = new TForm_FichaUsuario(this);
    Form_FichaUsuario->definirFonte(&usuariosDaEmpresa_);

    // When a handler writes its result into its own field, it calls pesquisado next, so that the
    // new text does not pass for a change by the user. Where a field is cleared or its kind of
    // search changes, esquecer is called instead. Keep this pairing when adding a setText on one
    // of these three fields.
    saidaDeCampo_.aoSairAlterado(Edit_Consultar, [this] { Edit_ConsultarExit(); });
    saidaDeCampo_.aoSairAlterado(Edit_Empresa, [this] { Edit_EmpresaExit(); });
    saidaDeCampo_.aoSairAlterado(Edit_Usuario, [this] { Edit_UsuarioExit(); });
    connect(ComboBox_Ordem, &QComboBox::currentIndexChanged, this, [this] { saidaDeCampo_.esquecer(Edit_Consultar); });
    connect(SpeedButton_Novo, &QPushButton::clicked, this, &TForm_Ficha::SpeedButton_NovoClick);
    connect(SpeedButton_Gravar, &QPushButton::clicked, this, &TForm_Ficha::SpeedButton_GravarClick);
    connect(SpeedButton_Cancelar, &QPushButton::clicked, this, &TForm_Ficha::SpeedButton_CancelarClick);
    connect(SpeedButton_Excluir, &QPushButton::clicked, this, &TForm_Ficha::SpeedButton_ExcluirClick);
    // imprimir_ is looked up at the click, not here, so it can be given after the window is built.
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, [this] {
        if (imprimir_ && ficha_)
            imprimir_(ficha_->controle);
    });
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    // The arrows compute an index without checking it; irParaEmitida ignores one outside the list,
    // such as -1 from the first record.
    connect(primeira_, &QToolButton::clicked, this, [this] { irParaEmitida(0); });
    connect(anterior_, &QToolButton::clicked, this, [this] { irParaEmitida(emitida_ - 1); });
    connect(proxima_, &QToolButton::clicked, this, [this] { irParaEmitida(emitida_ + 1); });
    connect(ultima_, &QToolButton::clicked, this, [this] { irParaEmitida(int(emitidas_.size()) - 1); });
    // The records are due for the period shown; the order follows its month.
    connect(periodoAnterior_, &QToolButton::clicked, this, [this] {
        if (periodo_ + 1 < periodos_.size()) {
            ++periodo_;
            mostrarPeriodo();
        }
    });
    connect(periodoProximo_, &QToolButton::clicked, this, [this] {
        if (periodo_ > 0) {
            --periodo_;
            mostrarPeriodo();
        }
    });

    PageControl->setCurrentIndex(0);
    mostrarPeriodo();
    mostrarFicha(std::nullopt);
    mostrarUsuario(std::nullopt);
    DataSource_FichaStateChange();
    // The window opens ready for the employee's search.
    Edit_Consultar->setFocus(Qt::OtherFocusReason);
}

// Defined here and not in the header because consulta_ is a unique_ptr to a type the header only
// declares, and destroying it needs the full type.
TForm_Ficha::~TForm_Ficha() = default;

void TForm_Ficha::showEvent(QShowEvent *evento)
{
    // The base class handles the event first; the placing is repeated at every show event, not
    // just the first.
    QWidget::showEvent(evento);
    colocarNaArea(*this, 14, 1);
}

// Derives the state of the bar, the entry fields and the record navigator from entrando_, ficha_,
// emitidas_ and emitida_. With three records and emitida_ at 0, the first two arrows are off and
// the last two on, as 0 + 1 < 3; at 2 it is the reverse. The period arrows are not handled here
// but in mostrarPeriodo.
void TForm_Ficha::DataSource_FichaStateChange()
{
    SpeedButton_Novo->setEnabled(!entrando_);
    SpeedButton_Gravar->setEnabled(entrando_);
    SpeedButton_Cancelar->setEnabled(entrando_);
    SpeedButton_Excluir->setEnabled(!entrando_ && ficha_.has_value());
    SpeedButton_Imprimir->setEnabled(!entrando_ && ficha_.has_value());
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_Empresa, Edit_Usuario, RxCalcEdit_Fichas})
        w->setEnabled(entrando_);
    const bool navegando = !entrando_ && !emitidas_.isEmpty();
    primeira_->setEnabled(navegando && emitida_ > 0);
    anterior_->setEnabled(navegando && emitida_ > 0);
    proxima_->setEnabled(navegando && emitida_ + 1 < emitidas_.size());
    ultima_->setEnabled(navegando && emitida_ + 1 < emitidas_.size());
}

// Searches employees for the consultation page, whether or not a record is being entered, and
// never touches the record's own employee. An empty text leaves the previous result in the grid.
void TForm_Ficha::Edit_ConsultarExit()
{
    QString texto = Edit_Consultar->text().trimmed();
    if (texto.isEmpty())
        return;
    const auto modo = static_cast<ConsultaDeUsuario>(ComboBox_Ordem->currentIndex());
    // Only a search by code rewrites the text. A text that cannot be converted is refused before
    // any query is made, so the grid keeps what it had.
    if (modo == ConsultaDeUsuario::PorCodigo) {
        try {
            texto = IncrementaComZeros(texto, 0, 8);
        } catch (const ErroDeConversao &e) {
            sessao_.dialogos().recusar(Edit_Consultar, e.texto());
            return;
        }
        Edit_Consultar->setText(texto);
        saidaDeCampo_.pesquisado(Edit_Consultar);
    }
    // The new query is held locally until it has opened; if abrir() throws, the grid and consulta_
    // still have the previous result.
    auto consulta = std::make_unique<db::ModeloPaginado>(
        sessao_.banco(), ConsultaDeUsuariosDaFicha(sessao_.banco().dialeto(), modo, texto));
    consulta->abrir();
    // setModel does not delete the model it replaces, so the old view model is deleted by hand.
    // That comes before the assignment to consulta_, which destroys the old query the view model
    // was built on. In the first search there is no old model, and deleting null does nothing.
    QAbstractItemModel *antiga = DBGrid_Consulta->model();
    DBGrid_Consulta->setModel(ui::visaoDeColunas(consulta.get(), {}, DBGrid_Consulta));
    delete antiga;
    consulta_ = std::move(consulta);
    ui::aplicarLarguras(DBGrid_Consulta);
    // By now the grid already shows the new, empty result, so the message never stands beside rows
    // of an earlier search.
    if (consulta_->total() == 0) {
        sessao_.dialogos().recusar(Edit_Consultar, UsuarioNaoEncontrado);
    }
}

// Turns the text into a company chosen from the list, then loads its periods and moves on to the
// employee. Until a row is chosen empresa_ and periodos_ are untouched, so a failed search or a
// closed list changes neither.
void TForm_Ficha::Edit_EmpresaExit()
{
    if (!entrando_ || Edit_Empresa->text().trimmed().isEmpty())
        return;
    empresas_.definirLinhas(EmpresasDaFicha(sessao_.banco(), Label_Empresa->text() == PorCodigoDaEmpresa,
                                            Edit_Empresa->text()));
    if (empresas_.rowCount() == 0) {
        sessao_.dialogos().recusar(Edit_Empresa, EmpresaNaoEncontrada);
        return;
    }
    const std::optional<int> linha = Form_FichaEmpresa->escolherEntreResultados();
    if (!linha)
        return;
    const QString codigo = empresas_.valor(*linha, QStringLiteral("Empresa")).toString();
    Edit_Empresa->setText(empresas_.valor(*linha, QStringLiteral("Fantasia")).toString());
    saidaDeCampo_.pesquisado(Edit_Empresa);
    // Choosing the same company again keeps the employee; only another code drops it. This must
    // come before mostrarPeriodo, which works out the order number from usuario_ and would
    // otherwise use the employee of the former company.
    if (codigo != empresa_ && usuario_) {
        // The employee chosen belonged to the company before.
        usuario_.reset();
        Edit_Usuario->clear();
        saidaDeCampo_.esquecer(Edit_Usuario);
        mostrarUsuario(std::nullopt);
    }
    empresa_ = codigo;
    periodos_ = PeriodosAtivos(sessao_.banco(), codigo);
    // Entry starts at the first period of the list; -1 stands for no period and is tested before
    // every access to periodos_.
    periodo_ = periodos_.isEmpty() ? -1 : 0;
    mostrarPeriodo();
    saidaDeCampo_.focar(Edit_Usuario);
}

// Finds the employee within empresa_ only, in two steps: the pick list offers the matches, then
// the full data of the one chosen is read by its code. usuario_ is set only when both succeed.
void TForm_Ficha::Edit_UsuarioExit()
{
    if (!entrando_)
        return;
    QString texto = Edit_Usuario->text().trimmed();
    if (texto.isEmpty())
        return;
    // Names are searched as typed. Under the two other captions the text is normalised first, and
    // any caption that is neither name nor registration counts as a code.
    AcessoAoUsuario acesso = AcessoAoUsuario::PorNome;
    if (Label_Usuario->text() != PorNomeDoUsuario) {
        acesso = Label_Usuario->text() == PorRegistro ? AcessoAoUsuario::PorRegistro : AcessoAoUsuario::PorCodigo;
        try {
            texto = IncrementaComZeros(texto, 0, 8);
        } catch (const ErroDeConversao &e) {
            sessao_.dialogos().recusar(Edit_Usuario, e.texto());
            return;
        }
        Edit_Usuario->setText(texto);
        saidaDeCampo_.pesquisado(Edit_Usuario);
    }
    usuariosDaEmpresa_.definirLinhas(UsuariosDaEmpresaDaFicha(sessao_.banco(), empresa_, acesso, texto));
    if (usuariosDaEmpresa_.rowCount() == 0) {
        sessao_.dialogos().recusar(Edit_Usuario, UsuarioNaoEncontrado);
        return;
    }
    const std::optional<int> linha = Form_FichaUsuario->escolherEntreResultados();
    if (!linha)
        return;
    // The list model holds just three columns, so the remaining data comes from a second read. The
    // employee may have gone between the two reads, hence the second check.
    const std::optional<UsuarioDaFicha> usuario =
        LerUsuarioDaFicha(sessao_.banco(), usuariosDaEmpresa_.valor(*linha, QStringLiteral("Usuario")).toString());
    if (!usuario) {
        sessao_.dialogos().recusar(Edit_Usuario, UsuarioNaoEncontrado);
        return;
    }
    usuario_ = usuario;
    Edit_Usuario->setText(usuario->nome);
    saidaDeCampo_.pesquisado(Edit_Usuario);
    mostrarUsuario(usuario_);
    // A stored quantity of 0 is offered as 1, and one above 999 is cut to 999 by the spin box. The
    // user can still change it before saving.
    RxCalcEdit_Fichas->setValue(std::max(1, usuario->quantidadeDeFichas));
    previaDaOrdem();
}

// Shows the period at periodo_, or blanks at -1. The list is walked backwards: the "previous"
// arrow raises the index and the "next" arrow lowers it. With two periods and periodo_ at 0, only
// "previous" is enabled, as 0 + 1 < 2.
void TForm_Ficha::mostrarPeriodo()
{
    const PeriodoAtivo p = periodo_ >= 0 ? periodos_.at(periodo_) : PeriodoAtivo{};
    entregaInicial_->setText(emData(p.entregaInicial));
    entregaFinal_->setText(emData(p.entregaFinal));
    mesDeReferencia_->setText(p.mesDeReferencia);
    nomeDaCesta_->setText(p.nomeDaCesta);
    periodoAnterior_->setEnabled(periodo_ + 1 < periodos_.size());
    periodoProximo_->setEnabled(periodo_ > 0);
    // Outside entry the month and order on screen belong to the record shown, so moving through
    // the periods must not overwrite them.
    if (entrando_) {
        mesReferencia_->setText(p.mesDeReferencia);
        previaDaOrdem();
    }
}

// The order the first record would get now; the issue computes it again
// under the series lock, so another workstation's records count.
void TForm_Ficha::previaDaOrdem()
{
    const bool temPeriodo = periodo_ >= 0;
    // An order needs entry, an employee and a period together; while one is missing the field is
    // blank. The callers set usuario_ and periodo_ before they call.
    ordem_->setText(entrando_ && usuario_ && temPeriodo
                        ? ProximaOrdem(sessao_.banco(), usuario_->usuario, periodos_.at(periodo_).mesDeReferencia)
                        : QString());
}

// Makes the given record the current one, which deletion and printing then act on. Without a
// record it blanks the record's fields but leaves the employee's, so callers passing nothing clear
// those through mostrarUsuario. It does not refresh the buttons.
void TForm_Ficha::mostrarFicha(const std::optional<Ficha> &ficha)
{
    ficha_ = ficha;
    const Ficha f = ficha.value_or(Ficha{});
    controle_->setText(f.controle);
    cadastro_->setText(emData(f.cadastro.date()));
    login_->setText(f.login);
    mesReferencia_->setText(f.mesReferencia);
    ordem_->setText(f.ordem);
    if (ficha)
        mostrarUsuario(LerUsuarioDaFicha(sessao_.banco(), f.usuario));
}

// Only fills the screen: usuario_, the employee the save uses, is not changed here, so a browsed
// record's employee never becomes the one being entered.
void TForm_Ficha::mostrarUsuario(const std::optional<UsuarioDaFicha> &usuario)
{
    const UsuarioDaFicha u = usuario.value_or(UsuarioDaFicha{});
    for (const auto &[campo, membro] : camposDoUsuario_)
        campo->setText(u.*membro);
}

// Reads the record from the database again at each move instead of keeping copies; emitidas_ holds
// just the numbers.
void TForm_Ficha::irParaEmitida(int indice)
{
    if (entrando_ || indice < 0 || indice >= emitidas_.size())
        return;
    emitida_ = indice;
    mostrarFicha(LerFicha(sessao_.banco(), emitidas_.at(indice)));
    DataSource_FichaStateChange();
}

// Opens the entry. emitidas_ and emitida_ are left as they are so that cancelling can go back to
// the record shown before.
void TForm_Ficha::SpeedButton_NovoClick()
{
    if (entrando_)
        return;
    entrando_ = true;
    PageControl->setCurrentIndex(1);
    // Blanks the record's fields first; the date, login and month written below would be lost if
    // this came after them.
    mostrarFicha(std::nullopt);
    // The company found stays; the employee is chosen anew for each record.
    usuario_.reset();
    Edit_Usuario->clear();
    saidaDeCampo_.esquecer(Edit_Usuario);
    mostrarUsuario(std::nullopt);
    cadastro_->setText(emData(sessao_.relogio().hoje()));
    login_->setText(sessao_.usuario().login);
    RxCalcEdit_Fichas->setValue(1);
    // Fills the month for the period still selected from the last entry, which works only because
    // entrando_ is already true.
    mostrarPeriodo();
    DataSource_FichaStateChange();
    saidaDeCampo_.focar(Edit_Empresa);
}

// Checks that there is a company and an employee, issues the records and switches to browsing
// them. The state changes only after the issue has returned, so a refusal leaves the company,
// employee, period and quantity ready for another try.
void TForm_Ficha::SpeedButton_GravarClick()
{
    if (!entrando_)
        return;
    if (empresa_.isEmpty()) {
        sessao_.dialogos().recusar(Edit_Empresa, EmpresaNaoEncontrada);
        return;
    }
    if (!usuario_) {
        sessao_.dialogos().recusar(Edit_Usuario, UsuarioNaoEncontrado);
        return;
    }
    // Without a period the request still goes out, with an empty period code.
    const PedidoDeFichas pedido{empresa_,
                                usuario_->usuario,
                                periodo_ >= 0 ? periodos_.at(periodo_).codigo : QString(),
                                RxCalcEdit_Fichas->value(),
                                sessao_.usuario().login,
                                sessao_.relogio().hoje()};
    QStringList controles;
    try {
        controles = LancarFichasIndividuais(sessao_.banco(), pedido);
    } catch (const Recusa &r) {
        // Nothing was issued: no number may stay on screen. The entry stays open.
        controle_->clear();
        sessao_.dialogos().mensagem(r.mensagem());
        return;
    }
    entrando_ = false;
    emitidas_ = controles;
    // Shows the last record issued: after three, emitida_ is 2 and the arrows lead back to the
    // other two. The list replaces that of the previous save.
    emitida_ = int(controles.size()) - 1;
    mostrarFicha(LerFicha(sessao_.banco(), controles.last()));
    DataSource_FichaStateChange();
}

void TForm_Ficha::SpeedButton_CancelarClick()
{
    if (!entrando_)
        return;
    entrando_ = false;
    usuario_.reset();
    // Cleared before mostrarFicha, which fills the employee again if there is a record to return
    // to and otherwise leaves these fields alone.
    mostrarUsuario(std::nullopt);
    mostrarFicha(emitida_ >= 0 ? LerFicha(sessao_.banco(), emitidas_.at(emitida_)) : std::nullopt);
    DataSource_FichaStateChange();
}

// Deletes the record shown, after confirmation. A refusal arrives as Recusa and leaves the list
// and the screen unchanged.
void TForm_Ficha::SpeedButton_ExcluirClick()
{
    if (entrando_ || !ficha_)
        return;
    if (!sessao_.dialogos().confirma(QStringLiteral("Confirma a exclusão desta ficha ?")))
        return;
    try {
        ExcluirFicha(sessao_.banco(), ficha_->controle, sessao_.usuario().login, sessao_.relogio().hoje(),
                     ModoDeExclusao::RecusarSeEmRelacao);
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        return;
    }
    emitidas_.removeAll(ficha_->controle);
    // The index stays, so the next record moves into view, unless the last one was deleted. Of
    // three records, deleting index 1 gives min(1, 1) and shows the former third; deleting index 2
    // gives min(2, 1) = 1. Deleting the only one gives -1, which means none.
    emitida_ = std::min(emitida_, int(emitidas_.size()) - 1);
    mostrarUsuario(std::nullopt);
    mostrarFicha(emitida_ >= 0 ? LerFicha(sessao_.banco(), emitidas_.at(emitida_)) : std::nullopt);
    DataSource_FichaStateChange();
}

}  // namespace ktrm
