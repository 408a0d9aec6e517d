/*
 * Runs a tabbed inquiry window: a search by record number, name, registration or bar code fills
 * the employee grid, and the other tabs show the records and details behind it. The record grid is
 * the hub, since the detail tabs take their keys from its current row when they are opened.
 * Leaving the search field starts a search, changing the tab reloads the details, and moving a
 * grid's cursor refills the panels tied to it. A tab change made by the code itself is flagged so
 * that it does not reload what the search has just found.
 */
#include "consultar_ficha.h"

#include "conferir_numero_da_ficha.h"
#include "consulta_de_fichas.h"
#include "excluir_ficha.h"
#include "ficha.h"
#include "ficha_ocorrencia.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/db/modelo_paginado.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "posicao_na_area.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"
#include "usuarios_da_ficha.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {

// These texts are both the items of the combo box and the values the search compares with, so an
// option is recognised only by its exact text.
const QString OpcaoControle = QStringLiteral("Controle");
const QString OpcaoNome = QStringLiteral("Nome do Usuário");
const QString OpcaoRegistro = QStringLiteral("Registro");
const QString OpcaoCodigoBarra = QStringLiteral("Codigo Barra");
const QString UsuarioNaoEncontrado = QStringLiteral("Usuário não encontrado");
const QString UsuarioSemMovimento = QStringLiteral("Usuário sem movimento");

// Read-only fields of one view, each named after its column, three to a row.
class PainelDeCampos {
public:
    PainelDeCampos(QWidget *dono, QGridLayout *grade, const QString &prefixo,
                   const QList<QPair<QString, QString>> &campos)
    {
        // The index gives the place: i = 4 falls in row 1, with the label in grid column 2 and the
        // field in column 3.
        int i = 0;
        for (const auto &[titulo, coluna] : campos) {
            // The Latin-1 buffer is a temporary that lives only until this call returns.
            auto *campo = ui::campoDeTexto(dono, (prefixo + coluna).toLatin1().constData(), true);
            const int linha = i / 3;
            const int col = (i % 3) * 2;
            grade->addWidget(new QLabel(titulo, dono), linha, col);
            grade->addWidget(campo, linha, col + 1);
            campos_.insert(coluna, campo);
            ++i;
        }
        // Columns 1, 3 and 5 hold the fields; stretching them alone gives spare width to the
        // fields and not to the labels.
        for (int c : {1, 3, 5})
            grade->setColumnStretch(c, 1);
    }
    // Asks `valor` for the text of each column by name and copies it into the field. An empty
    // function blanks every field, which is how limpar works. The fields keep no link to a model,
    // so they show old text until this is called again.
    void preencher(const std::function<QString(const QString &)> &valor)
    {
        for (auto i = campos_.cbegin(); i != campos_.cend(); ++i)
            i.value()->setText(valor ? valor(i.key()) : QString());
    }
    void limpar() { preencher({}); }

private:
    QHash<QString, QLineEdit *> campos_;
};

// Title and column of each employee field, in display order. The column names have to match the
// keys of comoCampos for the employee panel and the columns of the change model for the change
// panel; a name found in neither leaves its field blank.
QList<QPair<QString, QString>> camposDoUsuario()
{
    return {{QStringLiteral("Código do usuário"), QStringLiteral("Usuario")},
            {QStringLiteral("Empresa"), QStringLiteral("Empresa")},
            {QStringLiteral("Registro"), QStringLiteral("Registro")},
            {QStringLiteral("Nome"), QStringLiteral("Nome")},
            {QStringLiteral("Endereço"), QStringLiteral("Endereco")},
            {QStringLiteral("Bairro"), QStringLiteral("Bairro")},
            {QStringLiteral("Cidade"), QStringLiteral("Cidade")},
            {QStringLiteral("Fone"), QStringLiteral("Fone")},
            {QStringLiteral("Página"), QStringLiteral("Pagina")},
            {QStringLiteral("Cadastro"), QStringLiteral("Cadastro")},
            {QStringLiteral("Uf"), QStringLiteral("Uf")},
            {QStringLiteral("Cep"), QStringLiteral("Cep")},
            {QStringLiteral("Ativo"), QStringLiteral("Ativo")},
            {QStringLiteral("Referência 1"), QStringLiteral("Referencia1")},
            {QStringLiteral("Referência 2"), QStringLiteral("Referencia2")},
            {QStringLiteral("Referência 3"), QStringLiteral("Referencia3")},
            {QStringLiteral("Pessoa autorizada"), QStringLiteral("PessoaAutorizada")},
            {QStringLiteral("Quantidade de Fichas"), QStringLiteral("QuantidadeDeFichas")}};
}

// Turns the employee into texts keyed by column name, for PainelDeCampos to pick from. A null
// Cadastro becomes an empty text, while a QuantidadeDeFichas of zero is shown as "0".
QHash<QString, QString> comoCampos(const UsuarioDaFicha &u)
{
    return {{QStringLiteral("Usuario"), u.usuario},
            {QStringLiteral("Empresa"), u.empresa},
            {QStringLiteral("Registro"), u.registro},
            {QStringLiteral("Nome"), u.nome},
            {QStringLiteral("Endereco"), u.endereco},
            {QStringLiteral("Bairro"), u.bairro},
            {QStringLiteral("Cidade"), u.cidade},
            {QStringLiteral("Fone"), u.fone},
            {QStringLiteral("Pagina"), u.pagina},
            {QStringLiteral("Cadastro"), u.cadastro.isNull() ? QString() : u.cadastro.toString(QStringLiteral("dd/MM/yyyy"))},
            {QStringLiteral("Uf"), u.uf},
            {QStringLiteral("Cep"), u.cep},
            {QStringLiteral("Ativo"), u.ativo},
            {QStringLiteral("Referencia1"), u.referencia1},
            {QStringLiteral("Referencia2"), u.referencia2},
            {QStringLiteral("Referencia3"), u.referencia3},
            {QStringLiteral("PessoaAutorizada"), u.pessoaAutorizada},
            {QStringLiteral("QuantidadeDeFichas"), QString::number(u.quantidadeDeFichas)}};
}

// The shown text of `coluna` in the row under the grid's cursor.
QString textoAtual(QTableView *grade, const QString &coluna)
{
    // The column is looked up in the source model and not in the grid's view, so columns the grid
    // does not display can be read too. The row has to be mapped back first, because the view may
    // number its rows differently. Without a proxy model, without a current row, or with an
    // unknown name, the result is an empty text.
    auto *visao = qobject_cast<QSortFilterProxyModel *>(grade->model());
    if (!visao || !grade->currentIndex().isValid())
        return {};
    QAbstractItemModel *fonte = visao->sourceModel();
    const int linha = visao->mapToSource(grade->currentIndex()).row();
    for (int c = 0; c < fonte->columnCount(); ++c)
        if (fonte->headerData(c, Qt::Horizontal, db::PapelDoNome).toString().compare(coluna, Qt::CaseInsensitive) == 0)
            return fonte->index(linha, c).data().toString();
    return {};
}

// Moving the cursor is what sets off the currentRowChanged handlers that fill the dependent panels
// and grids. On an empty model nothing moves and no handler runs, so callers must clear the
// dependent data themselves.
void irParaPrimeira(QTableView *grade)
{
    if (grade->model() && grade->model()->rowCount() > 0)
        grade->setCurrentIndex(grade->model()->index(0, 0));
}

}  // namespace

// Defined here because PainelDeCampos is local to this file. The constructor fills the five
// pointers while it builds the tabs, and they must all be set before a handler that uses them can
// run.
struct TForm_ConsultarFicha::Campos {
    std::unique_ptr<PainelDeCampos> ficha, usuario, alteracao, relacao, evento;
};

// Builds the models first, then the tabs with their grids and panels, and connects the search and
// tab handlers at the end. The models have to exist before the grids that show them. Each model
// gets this window as its owner, so nothing here deletes them.
TForm_ConsultarFicha::TForm_ConsultarFicha(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , campos_(std::make_unique<Campos>())
{
    setObjectName(QStringLiteral("Form_ConsultarFicha"));
    setWindowTitle(QStringLiteral("Consultar fichas"));
    Form_FichaOcorrencia = new TForm_FichaOcorrencia(sessao_, this);
    fichas_ = new db::ModeloDeLinhas(ColunasDaFicha(), this);
    ocorrencias_ = NovoModeloDeOcorrencias(this);
    linhasDaOcorrencia_ = NovoModeloDeLinhasDaOcorrencia(this);
    alteracoes_ = NovoModeloDeAlteracoes(this);
    relacoes_ = NovoModeloDeRelacoes(this);
    historico_ = NovoModeloDeHistorico(this);
    eventos_ = NovoModeloDeEventos(this);

    auto *layout = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    SpeedButton_Sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    barra->addStretch(1);
    layout->addLayout(barra);
    PageControl_Ficha = new QTabWidget(this);
    PageControl_Ficha->setObjectName(QStringLiteral("PageControl_Ficha"));
    layout->addWidget(PageControl_Ficha, 1);
    // The page is created without a parent because addTab hands it to the tab widget, which then
    // owns it. Tabs appear in the order of these calls.
    const auto aba = [this](const char *nome, const QString &titulo) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(nome));
        PageControl_Ficha->addTab(w, titulo);
        return w;
    };
    using G = ui::ColunaDaGrade;

    // "Consultar Usuário"
    TabSheet_Consultar = aba("TabSheet_Consultar", QStringLiteral("Consultar Usuário"));
    {
        auto *l = new QVBoxLayout(TabSheet_Consultar);
        auto *busca = new QHBoxLayout;
        ComboBox_Opcao = new QComboBox(TabSheet_Consultar);
        ComboBox_Opcao->setObjectName(QStringLiteral("ComboBox_Opcao"));
        // An editable combo lets the operator type an option that is not in the list, such as
        // OpcaoCodigoBarra. NoInsert keeps the typed text from being added to the items.
        ComboBox_Opcao->setEditable(true);
        ComboBox_Opcao->setInsertPolicy(QComboBox::NoInsert);
        ComboBox_Opcao->addItems({OpcaoControle, OpcaoNome, OpcaoRegistro, QString()});
        Edit_Consultar = ui::campoDeTexto(TabSheet_Consultar, "Edit_Consultar");
        ui::emMaiusculas(Edit_Consultar);
        auto *porRotulo = new QLabel(QStringLiteral("Consultar por"), TabSheet_Consultar);
        porRotulo->setBuddy(ComboBox_Opcao);
        auto *consultarRotulo = new QLabel(QStringLiteral("Consultar"), TabSheet_Consultar);
        consultarRotulo->setBuddy(Edit_Consultar);
        busca->addWidget(porRotulo);
        busca->addWidget(ComboBox_Opcao);
        busca->addWidget(consultarRotulo);
        busca->addWidget(Edit_Consultar);
        busca->addStretch(1);
        l->addLayout(busca);
        // Its model is each search's own list.
        DBGrid_Usuario = new QTableView(TabSheet_Consultar);
        // This grid is set up by hand as it has no model yet. It therefore has no selection model
        // to connect to either; listarUsuarios makes that connection after each search.
        DBGrid_Usuario->setObjectName(QStringLiteral("DBGrid_Usuario"));
        DBGrid_Usuario->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid_Usuario->setSelectionMode(QAbstractItemView::SingleSelection);
        DBGrid_Usuario->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid_Usuario->verticalHeader()->hide();
        l->addWidget(DBGrid_Usuario, 1);
    }

    // "Dados da Ficha"
    TabSheet_Ficha = aba("TabSheet_Ficha", QStringLiteral("Dados da Ficha"));
    {
        auto *l = new QVBoxLayout(TabSheet_Ficha);
        // The navigator sits on the records tab but moves the cursor of the employee grid on the
        // first tab. usuarioAtualMudou then brings in the records of the employee reached.
        DBNavigator1 = new ui::Navegador(DBGrid_Usuario, TabSheet_Ficha);
        DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
        l->addWidget(DBNavigator1, 0, Qt::AlignLeft);
        DBGrid_Ficha = ui::gradeDeConsulta(TabSheet_Ficha, "DBGrid_Ficha", fichas_,
                                           {G{QStringLiteral("Controle")}, G{QStringLiteral("MesReferencia")},
                                            G{QStringLiteral("Ordem")}, G{QStringLiteral("Entrega")},
                                            G{QStringLiteral("Romaneio")}, G{QStringLiteral("RelacaoEntrega")},
                                            G{QStringLiteral("OcorrenciaPendente")}, G{QStringLiteral("NomeDaCesta")}});
        l->addWidget(DBGrid_Ficha, 1);
        auto *g = new QGridLayout;
        // The prefix keeps field names apart between panels: the column Usuario gives
        // "DBEdit_Usuario" here and "DBEdit_Usuario_Usuario" in the employee panel.
        campos_->ficha = std::make_unique<PainelDeCampos>(
            TabSheet_Ficha, g, QStringLiteral("DBEdit_"),
            QList<QPair<QString, QString>>{{QStringLiteral("Controle"), QStringLiteral("Controle")},
                                           {QStringLiteral("Referência"), QStringLiteral("MesReferencia")},
                                           {QStringLiteral("Ordem"), QStringLiteral("Ordem")},
                                           {QStringLiteral("Data entrega inicial"), QStringLiteral("DataEntregaInicial")},
                                           {QStringLiteral("Data final"), QStringLiteral("DataEntregaFinal")},
                                           {QStringLiteral("Nome da Cesta"), QStringLiteral("NomeDaCesta")},
                                           {QStringLiteral("Período"), QStringLiteral("CodigoDoPeriodo")},
                                           {QStringLiteral("Cadastro"), QStringLiteral("Cadastro")},
                                           {QStringLiteral("Login"), QStringLiteral("Login")},
                                           {QStringLiteral("Data de entrega"), QStringLiteral("Entrega")},
                                           {QStringLiteral("Roteiro"), QStringLiteral("Romaneio")},
                                           {QStringLiteral("Empresa"), QStringLiteral("Empresa")},
                                           {QStringLiteral("Usuário"), QStringLiteral("Usuario")},
                                           {QStringLiteral("Relação Entrega"), QStringLiteral("RelacaoEntrega")},
                                           {QStringLiteral("Ficha Impressa"), QStringLiteral("Impresso")},
                                           {QStringLiteral("Vias impressa"), QStringLiteral("QuantidadeDeImpressao")},
                                           {QStringLiteral("Ocorrência"), QStringLiteral("OcorrenciaPendente")},
                                           {QStringLiteral("Página"), QStringLiteral("Pagina")}});
        l->addLayout(g);
    }

    // "Ocorrência"
    TabSheet_Ocorrencia = aba("TabSheet_Ocorrencia", QStringLiteral("Ocorrência"));
    {
        auto *l = new QVBoxLayout(TabSheet_Ocorrencia);
        DBGrid_Ocorrencia = ui::gradeDeConsulta(TabSheet_Ocorrencia, "DBGrid_Ocorrencia", ocorrencias_,
                                                {G{QStringLiteral("Codigo")}, G{QStringLiteral("Situacao")},
                                                 G{QStringLiteral("Data")}, G{QStringLiteral("Ocorrencia")},
                                                 G{QStringLiteral("Descricao")}});
        DBGrid_OcorrenciaHst = ui::gradeDeConsulta(TabSheet_Ocorrencia, "DBGrid_OcorrenciaHst", linhasDaOcorrencia_,
                                                   {G{QStringLiteral("Descricao")}});
        BitBtn_ImprimirOcorrencia = new QPushButton(QStringLiteral("&Imprimir"), TabSheet_Ocorrencia);
        BitBtn_ImprimirOcorrencia->setObjectName(QStringLiteral("BitBtn_ImprimirOcorrencia"));
        l->addWidget(DBGrid_Ocorrencia, 1);
        l->addWidget(DBGrid_OcorrenciaHst, 1);
        l->addWidget(BitBtn_ImprimirOcorrencia, 0, Qt::AlignRight);
    }

    // "Dados usuário"
    TabSheet_Usuario = aba("TabSheet_Usuario", QStringLiteral("Dados usuário"));
    {
        auto *l = new QVBoxLayout(TabSheet_Usuario);
        auto *g = new QGridLayout;
        campos_->usuario = std::make_unique<PainelDeCampos>(TabSheet_Usuario, g, QStringLiteral("DBEdit_Usuario_"),
                                                            camposDoUsuario());
        l->addLayout(g);
        l->addStretch(1);
    }

    // "Alterações de usuário"
    TabSheet_AlteracoesDeUsuario = aba("TabSheet_AlteracoesDeUsuario", QStringLiteral("Alterações de usuário"));
    {
        auto *l = new QVBoxLayout(TabSheet_AlteracoesDeUsuario);
        DBGrid_Alteracoes = ui::gradeDeConsulta(TabSheet_AlteracoesDeUsuario, "DBGrid_Alteracoes", alteracoes_,
                                                {G{QStringLiteral("DataAlteracao")}, G{QStringLiteral("Operacao")},
                                                 G{QStringLiteral("Login")}, G{QStringLiteral("Programa")}});
        auto *navegador = new ui::Navegador(DBGrid_Alteracoes, TabSheet_AlteracoesDeUsuario);
        navegador->setObjectName(QStringLiteral("DBNavigator2"));
        l->addWidget(navegador, 0, Qt::AlignLeft);
        l->addWidget(DBGrid_Alteracoes, 1);
        auto *g = new QGridLayout;
        auto campos = camposDoUsuario();
        // The 18 employee fields are followed by four about the change, 22 in all, so the last one
        // stands alone in the eighth row.
        campos << QPair{QStringLiteral("Alterado por"), QStringLiteral("Login")}
               << QPair{QStringLiteral("Data da operação"), QStringLiteral("DataAlteracao")}
               << QPair{QStringLiteral("Operação"), QStringLiteral("Operacao")}
               << QPair{QStringLiteral("Programa"), QStringLiteral("Programa")};
        campos_->alteracao =
            std::make_unique<PainelDeCampos>(TabSheet_AlteracoesDeUsuario, g, QStringLiteral("DBEdit_Alterado_"), campos);
        l->addLayout(g);
        // The panel shows the whole change line under the cursor, although the grid itself
        // displays only four of its columns. The navigator is refreshed here as well, so that it
        // follows cursor moves made in the grid.
        connect(DBGrid_Alteracoes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, navegador] {
            navegador->atualizar();
            campos_->alteracao->preencher([this](const QString &c) { return textoAtual(DBGrid_Alteracoes, c); });
        });
    }

    // "Relação entrega"
    TabSheet_RelacaoDeEntrega = aba("TabSheet_RelacaoDeEntrega", QStringLiteral("Relação entrega"));
    {
        auto *l = new QVBoxLayout(TabSheet_RelacaoDeEntrega);
        DBGrid_RelacaoDeEntrega = ui::gradeDeConsulta(
            TabSheet_RelacaoDeEntrega, "DBGrid_RelacaoDeEntrega", relacoes_,
            {G{QStringLiteral("RelacaoEntrega")}, G{QStringLiteral("Placa")}, G{QStringLiteral("Emissao")},
             G{QStringLiteral("MotNome")}});
        l->addWidget(DBGrid_RelacaoDeEntrega, 1);
        auto *g = new QGridLayout;
        // The title and the column behind it may differ: "Operador" is read from Login. The lookup
        // uses the second text of each pair.
        campos_->relacao = std::make_unique<PainelDeCampos>(
            TabSheet_RelacaoDeEntrega, g, QStringLiteral("DBEdit_Relacao_"),
            QList<QPair<QString, QString>>{{QStringLiteral("Operador"), QStringLiteral("Login")},
                                           {QStringLiteral("Situação da relação de entrega"), QStringLiteral("Situacao")}});
        l->addLayout(g);
        DBGrid_Historico = ui::gradeDeConsulta(TabSheet_RelacaoDeEntrega, "DBGrid_Historico", historico_,
                                               {G{QStringLiteral("Data")}, G{QStringLiteral("Historico")}});
        l->addWidget(DBGrid_Historico, 1);
        connect(DBGrid_RelacaoDeEntrega->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            campos_->relacao->preencher([this](const QString &c) { return textoAtual(DBGrid_RelacaoDeEntrega, c); });
        });
    }

    // "Ocorrencia da Ficha"
    TabSheet_OcorrenciaFicha = aba("TabSheet_OcorrenciaFicha", QStringLiteral("Ocorrencia da Ficha"));
    {
        auto *l = new QVBoxLayout(TabSheet_OcorrenciaFicha);
        auto *g = new QGridLayout;
        // This panel describes the record and not an event: fichaAtualMudou fills it from the
        // record grid, while the grid below it shows the event log.
        campos_->evento = std::make_unique<PainelDeCampos>(
            TabSheet_OcorrenciaFicha, g, QStringLiteral("DBEdit_Evento_"),
            QList<QPair<QString, QString>>{{QStringLiteral("Controle"), QStringLiteral("Controle")},
                                           {QStringLiteral("Referência"), QStringLiteral("MesReferencia")},
                                           {QStringLiteral("Ordem"), QStringLiteral("Ordem")},
                                           {QStringLiteral("Usuário"), QStringLiteral("Usuario")},
                                           {QStringLiteral("Nome"), QStringLiteral("Nome")},
                                           {QStringLiteral("Empresa"), QStringLiteral("RazaoSocial")}});
        l->addLayout(g);
        DBGrid_OcorrenciaFicha = ui::gradeDeConsulta(TabSheet_OcorrenciaFicha, "DBGrid_OcorrenciaFicha", eventos_,
                                                     {G{QStringLiteral("DataMovimento")},
                                                      G{QStringLiteral("HoraMovimento")},
                                                      G{QStringLiteral("Operador")},
                                                      G{QStringLiteral("HistoricoMovimento")}});
        l->addWidget(DBGrid_OcorrenciaFicha, 1);
    }

    saidaDeCampo_.aoSair(Edit_Consultar, [this] { Edit_ConsultarExit(); });
    // Choosing an option forgets the last refusal, so the same text can be searched again, and
    // sends the operator back to the field.
    connect(ComboBox_Opcao, &QComboBox::activated, this, [this] {
        recusado_.clear();
        saidaDeCampo_.focar(Edit_Consultar);
    });
    // currentTextChanged also fires for typed options, so the field takes its short width for
    // codes and its long one for names however the option was entered.
    connect(ComboBox_Opcao, &QComboBox::currentTextChanged, this, [this](const QString &opcao) {
        const bool curto = opcao == OpcaoControle || opcao == OpcaoRegistro || opcao == OpcaoCodigoBarra;
        Edit_Consultar->setFixedWidth(curto ? 100 : 300);
    });
    // Connected only after all tabs were added, because adding the first one already changes the
    // current tab. The flag is set while mostrarAba switches tabs, so that only other changes
    // reload the details.
    connect(PageControl_Ficha, &QTabWidget::currentChanged, this, [this] {
        if (!mudandoAba_)
            PageControl_FichaChange();
    });
    // The connection belongs to the selection model the grid has now. The records are for that
    // reason replaced inside fichas_, never by giving the grid another model, which would silently
    // cut this handler off.
    connect(DBGrid_Ficha->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm_ConsultarFicha::fichaAtualMudou);
    // Moving to another occurrence loads its text lines, so the lower grid follows the upper one.
    connect(DBGrid_Ocorrencia->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        CarregarLinhasDaOcorrencia(sessao_.banco(), textoAtual(DBGrid_Ocorrencia, QStringLiteral("Codigo")),
                                   *linhasDaOcorrencia_);
    });
    connect(BitBtn_ImprimirOcorrencia, &QPushButton::clicked, this, [this] {
        const QString codigo = textoAtual(DBGrid_Ocorrencia, QStringLiteral("Codigo"));
        if (!codigo.isEmpty())
            Form_FichaOcorrencia->ImprimirOcorrencia(codigo);
    });
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);

    ComboBox_Opcao->setCurrentIndex(0);
    // Set directly because the index may already be 0 since addItems; setting it again then
    // signals no change and the handler above would not run.
    Edit_Consultar->setFixedWidth(100);
    PageControl_Ficha->setCurrentIndex(0);
    // No record is loaded yet, so this starts both record panels with blank fields.
    fichaAtualMudou();
}

// Defaulted here, where Campos is a complete type: a std::unique_ptr cannot destroy a type that is
// only declared.
TForm_ConsultarFicha::~TForm_ConsultarFicha() = default;

void TForm_ConsultarFicha::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    colocarNaArea(*this, 5, 5);
    // The search field lies on the first tab, so it gets the focus only while that tab is the
    // current one.
    if (PageControl_Ficha->currentWidget() == TabSheet_Consultar)
        saidaDeCampo_.focar(Edit_Consultar);
}

// Switches tabs without running PageControl_FichaChange. QTabWidget emits currentChanged inside
// setCurrentWidget, so the flag is still set when the handler looks at it. Without it, a record
// just found by number would be replaced by the full list of its employee.
void TForm_ConsultarFicha::mostrarAba(QWidget *aba)
{
    mudandoAba_ = true;
    PageControl_Ficha->setCurrentWidget(aba);
    mudandoAba_ = false;
}

// Runs an employee search and makes its result the grid's new model. `modo` carries a
// ListaDeUsuarios value as an int, and `texto` is the code, name or registration to look for. The
// cursor ends on the first employee, if there is one.
void TForm_ConsultarFicha::listarUsuarios(int modo, const QString &texto)
{
    auto usuarios = std::make_unique<db::ModeloPaginado>(
        sessao_.banco(),
        ConsultaDeUsuariosDaConsulta(sessao_.banco().dialeto(), static_cast<ListaDeUsuarios>(modo), texto));
    // The new list is opened before the old one is touched, so an exception here leaves the grid
    // as it was.
    usuarios->abrir();
    QAbstractItemModel *antiga = DBGrid_Usuario->model();
    DBGrid_Usuario->setModel(ui::visaoDeColunas(usuarios.get(),
                                                {{QStringLiteral("Registro")},
                                                 {QStringLiteral("Nome")},
                                                 {QStringLiteral("RazaoSocial"), QStringLiteral("Empresa")}},
                                                DBGrid_Usuario));
    // The order matters. setModel does not delete the previous view, so it is deleted here, once
    // the grid no longer uses it. Only then may usuarios_ let go of the old list, which that view
    // was reading. On the first search there is no previous view and the delete does nothing.
    delete antiga;
    usuarios_ = std::move(usuarios);
    ui::aplicarLarguras(DBGrid_Usuario);
    // setModel gives the grid a new selection model, so this connection is needed after each
    // search. It is made before the cursor moves to the first row, and after usuarios_ holds the
    // new list that the handler may read.
    connect(DBGrid_Usuario->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm_ConsultarFicha::usuarioAtualMudou);
    irParaPrimeira(DBGrid_Usuario);
    DBNavigator1->atualizar();
}

// Runs for each move of the employee cursor, whether by the grid, the navigator or a new search.
// Records are loaded only while their tab is open; on the search tab the move costs no query for
// records, and opening the tab loads them later.
void TForm_ConsultarFicha::usuarioAtualMudou()
{
    DBNavigator1->atualizar();
    // The navigator of "Dados da Ficha" walks the employees and shows each one's records.
    if (PageControl_Ficha->currentWidget() == TabSheet_Ficha && !CarregarFichasDoUsuario())
        sessao_.dialogos().mensagem(UsuarioSemMovimento);
}

// Number of the record under the cursor, the key for the detail queries; empty when there is no
// current record.
QString TForm_ConsultarFicha::controleAtual() const
{
    return textoAtual(DBGrid_Ficha, QStringLiteral("Controle"));
}

// Refills both panels that describe the current record, on the records tab and on the events tab.
// With no current row textoAtual gives empty texts, so the panels are blanked.
void TForm_ConsultarFicha::fichaAtualMudou()
{
    const auto valor = [this](const QString &c) { return textoAtual(DBGrid_Ficha, c); };
    campos_->ficha->preencher(valor);
    campos_->evento->preencher(valor);
}

// Replaces the record grid with the records of the employee under the cursor and returns whether
// that worked. False means no search yet, no current employee or nothing loaded; the callers then
// show the message.
bool TForm_ConsultarFicha::CarregarFichasDoUsuario()
{
    if (!usuarios_ || !DBGrid_Usuario->currentIndex().isValid())
        return false;
    auto *visao = static_cast<QSortFilterProxyModel *>(DBGrid_Usuario->model());
    // The cursor counts rows of the view, while usuarios_ is read by its own row numbers, hence
    // the mapping.
    const int linha = visao->mapToSource(DBGrid_Usuario->currentIndex()).row();
    // Loaded into a local model first: if the load fails, the records already on screen stay as
    // they are.
    db::ModeloDeLinhas achadas(ColunasDaFicha());
    // The ktrm:: is needed, because inside the class the plain name means this method and hides
    // the free function.
    if (!ktrm::CarregarFichasDoUsuario(sessao_.banco(), usuarios_->valor(linha, QStringLiteral("Empresa")).toString(),
                                       usuarios_->valor(linha, QStringLiteral("Usuario")).toString(), achadas))
        return false;
    fichas_->definirLinhas(achadas.linhas());
    ui::aplicarLarguras(DBGrid_Ficha);
    irParaPrimeira(DBGrid_Ficha);
    // Called directly so that the panels match the new rows even when the cursor move emits no
    // signal.
    fichaAtualMudou();
    return true;
}

// Runs when the operator leaves the search field, and chooses the search by the option's text. A
// number or bar code leads to one record and opens its tab; a name or registration only lists
// employees. Empty text does nothing, and neither does a pair of option and text that was already
// refused, so leaving the field again does not repeat the message.
void TForm_ConsultarFicha::Edit_ConsultarExit()
{
    QString texto = Edit_Consultar->text().trimmed();
    const QString opcao = ComboBox_Opcao->currentText();
    if (texto.isEmpty() || opcao + QLatin1Char('\n') + Edit_Consultar->text() == recusado_)
        return;
    const auto recusar = [this, opcao](const QString &mensagem) {
        // The field is read again here, after any padding, so that the stored text equals what the
        // next exit will find. "123" refused under Controle is kept as "Controle", a line break
        // and "000000000123". The line break cannot occur in the single-line field, so it
        // separates the two parts clearly.
        recusado_ = opcao + QLatin1Char('\n') + Edit_Consultar->text();
        sessao_.dialogos().recusar(Edit_Consultar, mensagem);
    };
    // A record found by number or bar code: it alone, its employee in the list.
    const auto mostrarFicha = [this](db::ModeloDeLinhas &achada) {
        // The caller must have found a record, as row 0 is read below. The employee list is
        // rebuilt while the search tab is still open; with the records tab open, the cursor move
        // would make usuarioAtualMudou replace this one record with all those of the employee. The
        // tab is therefore switched only after this call.
        fichas_->definirLinhas(achada.linhas());
        ui::aplicarLarguras(DBGrid_Ficha);
        irParaPrimeira(DBGrid_Ficha);
        fichaAtualMudou();
        listarUsuarios(int(ListaDeUsuarios::PorCodigo), achada.valor(0, QStringLiteral("Usuario")).toString());
    };
    if (opcao == OpcaoControle) {
        QString numero;
        try {
            numero = ConferirNumeroDaFicha(texto);
        } catch (const Recusa &r) {
            // A number refused for its check digit is still shown padded, so the operator sees
            // what was checked. Text such as "12a" converts to 0 and stays as typed, as does
            // anything longer than 12 characters.
            if (texto.size() <= 12 && texto.toLongLong() > 0)
                Edit_Consultar->setText(texto.rightJustified(12, QLatin1Char('0')));
            recusar(r.mensagem());
            return;
        }
        Edit_Consultar->setText(numero);
        db::ModeloDeLinhas achada(ColunasDaFicha());
        if (!CarregarFichaPeloControle(sessao_.banco(), numero, achada)) {
            recusar(MensagemFichaNaoEncontrada);
            return;
        }
        mostrarFicha(achada);
        mostrarAba(TabSheet_Ficha);
        return;
    }
    if (opcao == OpcaoRegistro || opcao == OpcaoCodigoBarra) {
        try {
            // Registration asks for a width of 8 and bar code for 12. The result goes back into
            // the field, so it shows the value that is searched for.
            texto = IncrementaComZeros(texto, 0, opcao == OpcaoRegistro ? 8 : 12);
        } catch (const ErroDeConversao &e) {
            recusar(e.texto());
            return;
        }
        Edit_Consultar->setText(texto);
    }
    if (opcao == OpcaoNome) {
        listarUsuarios(int(ListaDeUsuarios::PorNome), texto);
    } else if (opcao == OpcaoRegistro) {
        listarUsuarios(int(ListaDeUsuarios::PorRegistro), texto);
    } else if (opcao == OpcaoCodigoBarra) {
        db::ModeloDeLinhas achada(ColunasDaFicha());
        if (!CarregarFichaPeloCodigoBarra(sessao_.banco(), texto, achada)) {
            recusar(MensagemFichaNaoEncontrada);
            return;
        }
        mostrarFicha(achada);
    }
    // The Controle branch has already returned, so this check serves the name, registration and
    // bar code searches. For a bar code the record is loaded by now, but its tab opens only if the
    // employee was found as well.
    if (!usuarios_ || usuarios_->total() == 0)
        recusar(UsuarioNaoEncontrado);
    else if (opcao == OpcaoCodigoBarra)
        mostrarAba(TabSheet_Ficha);
}

// Reloads the details for the tab just opened. The event log is read on each change, which is why
// the events tab has no branch of its own below; the other lists are emptied and only the one
// needed is queried again. Results are thus at most as old as the last tab change.
void TForm_ConsultarFicha::PageControl_FichaChange()
{
    db::Banco &banco = sessao_.banco();
    // Read before the records tab reloads its grid below, so this is the record chosen on the tab
    // being left.
    const QString controle = controleAtual();
    CarregarEventosDaFicha(banco, controle, *eventos_);
    ui::aplicarLarguras(DBGrid_OcorrenciaFicha);
    // Emptied first because a record without occurrences or lists moves no cursor, and the
    // dependent rows of the previous record would otherwise remain.
    for (db::ModeloDeLinhas *m : {alteracoes_, ocorrencias_, linhasDaOcorrencia_, relacoes_, historico_})
        m->definirLinhas({});
    // The panels hold copied text, so emptying the models does not blank them.
    campos_->usuario->limpar();
    campos_->alteracao->limpar();
    campos_->relacao->limpar();

    QWidget *aba = PageControl_Ficha->currentWidget();
    if (aba == TabSheet_Ficha) {
        // Reloading the employee's records also puts the cursor back on the first one.
        if (!CarregarFichasDoUsuario())
            sessao_.dialogos().mensagem(UsuarioSemMovimento);
    } else if (aba == TabSheet_Usuario || aba == TabSheet_AlteracoesDeUsuario) {
        // The employee comes from the current record and not from the cursor of the employee grid.
        // If it cannot be read, the panel stays blank from the clearing above.
        const QString usuario = textoAtual(DBGrid_Ficha, QStringLiteral("Usuario"));
        if (const auto u = LerUsuarioDaFicha(banco, usuario)) {
            const QHash<QString, QString> valores = comoCampos(*u);
            campos_->usuario->preencher([&valores](const QString &c) { return valores.value(c); });
        }
        if (aba == TabSheet_AlteracoesDeUsuario) {
            CarregarAlteracoesDoUsuario(banco, usuario, *alteracoes_);
            ui::aplicarLarguras(DBGrid_Alteracoes);
            // Going to the first row fills the change panel through the handler connected in the
            // constructor; the occurrence and delivery tabs below rely on the same step.
            irParaPrimeira(DBGrid_Alteracoes);
        }
    } else if (aba == TabSheet_Ocorrencia) {
        CarregarOcorrenciasDaFicha(banco, controle, *ocorrencias_);
        ui::aplicarLarguras(DBGrid_Ocorrencia);
        irParaPrimeira(DBGrid_Ocorrencia);
    } else if (aba == TabSheet_RelacaoDeEntrega) {
        CarregarRelacoesDaFicha(banco, controle, *relacoes_);
        CarregarHistoricoDaFicha(banco, controle, *historico_);
        ui::aplicarLarguras(DBGrid_RelacaoDeEntrega);
        ui::aplicarLarguras(DBGrid_Historico);
        irParaPrimeira(DBGrid_RelacaoDeEntrega);
    }
}

}  // namespace ktrm
