/*
 * Extends the generic register window for baskets with two things: the companies that use the
 * current basket, and a statement of its movements that can be printed. The company list follows
 * the current basket by itself, because telaAtualizada compares it with the one last loaded. The
 * statement is loaded when the window opens, on a page change, with the OK button and before
 * printing. empresasDe_ and extratoDe_ remember which basket each loaded list belongs to, and the
 * enabling of the buttons relies on them.
 */
#include "produto.h"

#include "deliveries/relatorios/movimento_relatorio_selecao01_empresa.h"
#include "estoque.h"
#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "registers/empresas.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

static DescricaoDaJanela janelaDeProdutos()
{
    DescricaoDaJanela j;
    j.objeto = QStringLiteral("Form_Produto");
    j.titulo = QStringLiteral("Cadastro do Nome da Cesta");
    j.paginas = QStringLiteral("PageControl_Produto");
    j.tituloConsultar = QStringLiteral("Consultar Cesta");
    j.tituloManutencao = QStringLiteral("Manutencao da Cesta");
    j.objetoDaGrade = QStringLiteral("DBGrid_Usuario");
    j.grade = {{QStringLiteral("CodigoDaCesta"), QStringLiteral("Código")},
               {QStringLiteral("Descricao"), QStringLiteral("Descrição da Cesta"), 300},
               {QStringLiteral("Ativo"), QStringLiteral("Ativo")},
               {QStringLiteral("Saldo"), QStringLiteral("Saldo")}};
    j.campoConsultar = QStringLiteral("Edit_Produto");
    j.rotuloConsultar = QStringLiteral("Consultar Cesta");
    j.dicaConsultar = QStringLiteral("Digite o Nome da Cesta");
    j.listaDeCriterios = false;
    // telaAtualizada looks up DBComboBox_Ativo by this object name. Renamed here alone, the lookup
    // finds nothing and the row is no longer hidden during an insert.
    j.campos = {{QStringLiteral("DBEdit_CodigoDaCesta"), QStringLiteral("Código"), QStringLiteral("CodigoDaCesta"),
                 CampoDaJanela::Texto, true},
                {QStringLiteral("DBComboBox_Ativo"), QStringLiteral("Ativo"), QStringLiteral("Ativo"),
                 CampoDaJanela::SimNao},
                {QStringLiteral("DBEdit_Descricao"), QStringLiteral("Tipo da Cesta"), QStringLiteral("Descricao")}};
    j.campoInicial = QStringLiteral("DBEdit_Descricao");
    j.imprime = true;
    return j;
}

TForm_Produto::TForm_Produto(Sessao &sessao, QWidget *parent)
    : JanelaDeCadastro(sessao, cadastroDeProdutos(), janelaDeProdutos(), parent)
    , produtoEmpresa_({QStringLiteral("Empresa"), QStringLiteral("Fantasia"), QStringLiteral("RazaoSocial")})
    , consultaEmpresa_({QStringLiteral("Empresa"), QStringLiteral("Fantasia"), QStringLiteral("RazaoSocial")})
    , extrato_(QList<db::ColunaDoModelo>{{QStringLiteral("Movimento"), {}, db::ColunaDoModelo::Data},
                                         {QStringLiteral("Tipo")},
                                         {QStringLiteral("Documento")},
                                         db::colunaDeQuantidade(QStringLiteral("Entrada")),
                                         db::colunaDeQuantidade(QStringLiteral("Saida")),
                                         db::colunaDeQuantidade(QStringLiteral("Saldo")),
                                         {QStringLiteral("Descricao")}})
{
    cadastro().linhas().descrever(db::colunaDeQuantidade(QStringLiteral("Saldo")));
    montarEmpresas();
    montarExtrato();

    listaDeEmpresas_ = new TForm_MovimentoRelatorioSelecao01Empresa(this);
    // The list window reads consultaEmpresa_ through this pointer, so incluirEmpresa fills that
    // model before opening it.
    listaDeEmpresas_->definirFonte(&consultaEmpresa_);
    impressao_ = new TForm_ExtratoProdutoImpressao(sessao.impressao(), this);

    // A page change puts the default period back, so dates chosen before are lost. The period is
    // set first because carregarExtrato reads it from the date fields.
    connect(paginas(), &QTabWidget::currentChanged, this, [this] {
        definirPeriodo();
        carregarExtrato();
    });
    // The signal is connected after the pages are built, so the first load has to be called here.
    definirPeriodo();
    carregarExtrato();
}

void TForm_Produto::montarEmpresas()
{
    auto *grupo = new QGroupBox(QStringLiteral("(  Empresas que Utilizam esta Cesta  )"), paginaDeManutencao());
    auto *layout = new QVBoxLayout(grupo);
    gradeEmpresas_ = new QTableView(grupo);
    gradeEmpresas_->setObjectName(QStringLiteral("DBGrid_ProdutoEmpresa"));
    gradeEmpresas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gradeEmpresas_->setSelectionMode(QAbstractItemView::SingleSelection);
    gradeEmpresas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeEmpresas_->setModel(ui::visaoDeColunas(&produtoEmpresa_,
                                                {{QStringLiteral("Empresa"), QStringLiteral("Empresa")},
                                                 {QStringLiteral("Fantasia"), QStringLiteral("Fantasia"), 183},
                                                 {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 300}},
                                                this));
    ui::aplicarLarguras(gradeEmpresas_);
    layout->addWidget(gradeEmpresas_);

    auto *linha = new QHBoxLayout;
    novaEmpresa_ = new QLineEdit(grupo);
    novaEmpresa_->setObjectName(QStringLiteral("Edit_Empresa"));
    novaEmpresa_->setToolTip(QStringLiteral("Selecione a Empresa que Utiliza esta Cesta"));
    novaEmpresa_->setMaxLength(60);
    // textEdited is emitted for the user's edits and not for setText, so the handler does not call
    // itself. setText moves the cursor to the end, hence saving and restoring it; otherwise typing
    // in the middle of the name would jump.
    connect(novaEmpresa_, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (texto != texto.toUpper()) {
            const int cursor = novaEmpresa_->cursorPosition();
            novaEmpresa_->setText(texto.toUpper());
            novaEmpresa_->setCursorPosition(cursor);
        }
    });
    // The text stays after a link: only a changed text searches again.
    saida_.aoSairAlterado(novaEmpresa_, [this] { incluirEmpresa(); });
    auto *rotulo = new QLabel(QStringLiteral("Nova Empresa"), grupo);
    rotulo->setBuddy(novaEmpresa_);
    excluirEmpresa_ = new QPushButton(QStringLiteral("Excluir E&mpresa"), grupo);
    excluirEmpresa_->setObjectName(QStringLiteral("SpeedButton_DeletaProdutoEmpresa"));
    // Without focus on click, pressing the button does not leave the company field, so it does not
    // start that field's search first.
    excluirEmpresa_->setFocusPolicy(Qt::NoFocus);
    connect(excluirEmpresa_, &QPushButton::clicked, this, &TForm_Produto::excluirEmpresa);
    linha->addWidget(rotulo);
    linha->addWidget(novaEmpresa_, 1);
    linha->addWidget(excluirEmpresa_);
    layout->addLayout(linha);
    formularioDeManutencao()->addRow(grupo);
}

void TForm_Produto::montarExtrato()
{
    // Created without a parent; the tab widget takes it over in addTab at the end, and the widgets
    // built below belong to it.
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet_Extrato"));
    auto *layout = new QVBoxLayout(pagina);
    auto *cesta = new QFormLayout;
    auto somenteLeitura = [pagina] {
        auto *e = new QLineEdit(pagina);
        e->setReadOnly(true);
        return e;
    };
    codigoNoExtrato_ = somenteLeitura();
    ativoNoExtrato_ = somenteLeitura();
    descricaoNoExtrato_ = somenteLeitura();
    cesta->addRow(QStringLiteral("Código"), codigoNoExtrato_);
    cesta->addRow(QStringLiteral("Ativo"), ativoNoExtrato_);
    cesta->addRow(QStringLiteral("Tipo da Cesta"), descricaoNoExtrato_);
    layout->addLayout(cesta);

    auto *periodo = new QHBoxLayout;
    auto data = [pagina](const char *nome) {
        auto *d = new QDateTimeEdit(pagina);
        d->setObjectName(QString::fromLatin1(nome));
        // Only the date shows; the time of day set with it stays.
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    inicial_ = data("DateTimePicker_Inicial");
    final_ = data("DateTimePicker_Final");
    auto *ok = new QPushButton(QStringLiteral("OK"), pagina);
    ok->setObjectName(QStringLiteral("SpeedButton_Ok"));
    // The date field being edited keeps the focus when the button is clicked.
    ok->setFocusPolicy(Qt::NoFocus);
    // Loads with the dates as chosen; the default period is not set again on this path.
    connect(ok, &QPushButton::clicked, this, &TForm_Produto::carregarExtrato);
    periodo->addWidget(new QLabel(QStringLiteral("Período"), pagina));
    periodo->addWidget(inicial_);
    periodo->addWidget(new QLabel(QStringLiteral("a"), pagina));
    periodo->addWidget(final_);
    periodo->addWidget(ok);
    periodo->addStretch();
    layout->addLayout(periodo);

    auto *grupo = new QGroupBox(QStringLiteral("(  Extrato da Cesta  )"), pagina);
    auto *dentro = new QVBoxLayout(grupo);
    auto *grade = new QTableView(grupo);
    grade->setObjectName(QStringLiteral("DBGrid_Extrato"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setModel(ui::visaoDeColunas(&extrato_,
                                       {{QStringLiteral("Movimento"), QStringLiteral("Data Movimento"), 90},
                                        {QStringLiteral("Tipo"), QStringLiteral("Tipo Movimento"), 140},
                                        {QStringLiteral("Documento"), QStringLiteral("Documento")},
                                        {QStringLiteral("Entrada"), QStringLiteral("Entrada")},
                                        {QStringLiteral("Saida"), QStringLiteral("Saida")},
                                        {QStringLiteral("Saldo"), QStringLiteral("Saldo")},
                                        {QStringLiteral("Descricao"), QStringLiteral("Histórico "), 400}},
                                       this));
    ui::aplicarLarguras(grade);
    dentro->addWidget(grade);
    layout->addWidget(grupo, 1);
    paginas()->addTab(pagina, QStringLiteral("Extrato da Cesta"));
}

// Reads from the register's rows, not from the edit fields, so a value still being typed is not
// seen here.
QString TForm_Produto::daCestaAtual(const QString &coluna)
{
    return cadastro().linhas().valor(cadastro().atual(), coluna).toString();
}

QString TForm_Produto::cestaAtual()
{
    return daCestaAtual(QStringLiteral("CodigoDaCesta"));
}

// Brings what this window adds into line with the register's state and current row. The companies
// are reloaded just when the basket differs from empresasDe_, which carregarEmpresas then updates,
// so repeated calls do not query again.
void TForm_Produto::telaAtualizada()
{
    Cadastro &c = cadastro();
    const bool navegando = c.estado() == Cadastro::Estado::Navegando;
    const QString cesta = cestaAtual();
    if (cesta != empresasDe_)
        carregarEmpresas();
    // The statement is not loaded here. Clearing the flag lets printing be tried for the new
    // basket, and imprimir loads its statement and tells the user when there is nothing in it.
    if (cesta != extratoDe_)
        extratoVazio_ = false;   // the loaded statement is another basket's

    // Linking and unlinking companies write straight to the database, so they are held back while
    // a basket is being inserted or edited.
    gradeEmpresas_->setEnabled(navegando && c.linhas().rowCount() > 0);
    novaEmpresa_->setEnabled(navegando && !cesta.isEmpty());
    excluirEmpresa_->setEnabled(navegando && produtoEmpresa_.rowCount() > 0);
    botaoImprimir()->setEnabled(c.podeImprimir() && !extratoVazio_);
    if (auto *ativo = findChild<QComboBox *>(QStringLiteral("DBComboBox_Ativo")))
        formularioDeManutencao()->setRowVisible(ativo, c.estado() != Cadastro::Estado::Inserindo);

    codigoNoExtrato_->setText(cesta);
    ativoNoExtrato_->setText(daCestaAtual(QStringLiteral("Ativo")));
    descricaoNoExtrato_->setText(daCestaAtual(QStringLiteral("Descricao")));
}

void TForm_Produto::carregarEmpresas()
{
    // Stored even when it is empty or has no companies, so telaAtualizada takes the list as loaded
    // for this basket.
    empresasDe_ = cestaAtual();
    QList<QVariantList> linhas;
    if (!empresasDe_.isEmpty())
        linhas = EmpresasDaCesta(sessao_.banco(), empresasDe_);
    produtoEmpresa_.definirLinhas(std::move(linhas));
    // A current row lets the delete button act at once without a click in the grid.
    if (produtoEmpresa_.rowCount() > 0)
        gradeEmpresas_->setCurrentIndex(gradeEmpresas_->model()->index(0, 0));
}

// Searches companies by the text typed, lets the user pick one in the list window and links it to
// the current basket. An empty text or no current basket ends it silently.
void TForm_Produto::incluirEmpresa()
{
    const QString texto = novaEmpresa_->text().trimmed();
    const QString cesta = cestaAtual();
    if (texto.isEmpty() || cesta.isEmpty())
        return;

    consultaEmpresa_.definirLinhas(EmpresasPelaFantasia(sessao_.banco(), texto));
    if (consultaEmpresa_.rowCount() == 0) {
        sessao_.dialogos().recusar(novaEmpresa_, QStringLiteral("Empresa não encontrada"));
        return;
    }
    // The number chosen is a row of consultaEmpresa_, so the model must not be refilled before the
    // company is read from it below.
    const std::optional<int> escolhida = listaDeEmpresas_->escolherEmpresa();
    if (!escolhida) {
        consultaEmpresa_.definirLinhas({});
        return;
    }

    try {
        IncluirEmpresaNaCesta(sessao_.banco(), cesta,
                              consultaEmpresa_.valor(*escolhida, QStringLiteral("Empresa")).toString());
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        return;
    }
    // Called directly because the basket is the same as before, so telaAtualizada would see no
    // reason to reload.
    carregarEmpresas();
    atualizarTela();
}

void TForm_Produto::excluirEmpresa()
{
    const QModelIndex atual = gradeEmpresas_->currentIndex();
    // The grid shows a proxy, so its row is mapped back to produtoEmpresa_ before use. Without a
    // current row the first one is taken; in an empty list 0 >= 0 ends the method below.
    const int linha = atual.isValid() ? static_cast<QSortFilterProxyModel *>(gradeEmpresas_->model())->mapToSource(atual).row()
                                      : 0;
    if (cadastro().estado() != Cadastro::Estado::Navegando || linha >= produtoEmpresa_.rowCount())
        return;
    try {
        // Uses the basket the rows were loaded for, so the company and the basket belong together.
        ExcluirEmpresaDaCesta(sessao_.banco(), empresasDe_, produtoEmpresa_.valor(linha, QStringLiteral("Empresa")).toString());
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        return;
    }
    carregarEmpresas();
    atualizarTela();
}

// The time of day goes along with the dates: opened on 31/05 at 10:00, the period runs from 01/05
// 10:00 to 01/06 10:00. The extra day takes in the movements still to come today.
void TForm_Produto::definirPeriodo()
{
    const QDateTime agora = sessao_.relogio().agora();
    inicial_->setDateTime(agora.addDays(-30));
    final_->setDateTime(agora.addDays(1));
}

// Keeps the rows twice: linhasDoExtrato_ as records for printing, extrato_ as cells for the grid.
// Without a current basket both end up empty.
void TForm_Produto::carregarExtrato()
{
    extratoDe_ = cestaAtual();
    linhasDoExtrato_.clear();
    if (!extratoDe_.isEmpty())
        linhasDoExtrato_ = CarregarExtrato(sessao_.banco(), extratoDe_, inicial_->dateTime(), final_->dateTime());
    QList<QVariantList> linhas;
    for (const LinhaDoExtrato &l : linhasDoExtrato_)
        linhas.append({l.movimento, l.tipo, l.documento, l.entrada, l.saida, l.saldo, l.descricao});
    extrato_.definirLinhas(std::move(linhas));
    extratoVazio_ = linhasDoExtrato_.isEmpty();
    // Comes last because the print button depends on extratoVazio_. extratoDe_ is set by then too;
    // were it still the old basket, telaAtualizada would clear the flag just computed.
    atualizarTela();
}

void TForm_Produto::imprimir()
{
    // Loaded again so the print has the current basket, the dates now in the fields and the
    // movements written since the last load.
    carregarExtrato();
    if (linhasDoExtrato_.isEmpty()) {
        sessao_.dialogos().mensagem(QStringLiteral("Não tem Movimento deste Produto para ser Impresso"));
        return;
    }
    // The 0 holds the place of the current balance, which is read just below. That query takes no
    // period, so it need not equal the last balance of the rows printed.
    Extrato extrato{extratoDe_, daCestaAtual(QStringLiteral("Descricao")), 0, inicial_->dateTime(), final_->dateTime(),
                    linhasDoExtrato_};
    try {
        extrato.saldoAtual = SaldoDaCesta(sessao_.banco(), extratoDe_);
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().mensagem(e.textoDoServidor());
        return;
    }
    impressao_->ImprimirExtrato(extrato, sessao_.relogio().hoje());
}

}  // namespace ktrm
