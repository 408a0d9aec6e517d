/*
 * Builds the company register on the JanelaDeCadastro template and adds a page for a second set of
 * records, the delivery periods of the company on display. Template refreshes arrive in
 * telaAtualizada, which reopens periodos_ when the company changes. Typed period fields go to
 * periodos_ through definir, and atualizarPeriodos then sets buttons and grid from its state. Both
 * pages find baskets by description or by code through the same helpers, told apart by the periodo
 * flag. primeiraVez_ holds refreshes back until the constructor has built the period page.
 */
#include "empresa.h"

#include "empresa_relatorio.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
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

QString L(const char *texto) { return QString::fromUtf8(texto); }

// Describes the search grid and the edit page for the template. The constructor later finds
// DBEdit_Cgc, DBEdit_CodigoDaCesta and DBEdit9 by the object names given here, so a renamed field
// must be renamed there as well.
DescricaoDaJanela janelaDeEmpresas()
{
    DescricaoDaJanela j;
    j.objeto = L("Form_Empresa");
    j.titulo = L("Empresas");
    j.paginas = L("PageControl_Empresa");
    j.tituloConsultar = L("Consultar empresa");
    j.tituloManutencao = L("Manutenção de empresa");
    j.grade = {{L("Empresa"), L("Codigo")},
               {L("Cgc"), L("Cgc")},
               {L("Fantasia"), L("Fantasia")},
               {L("RazaoSocial"), L("Razão Social")}};
    j.campos = {
        {L("DBEdit1"), L("Código"), L("Empresa"), CampoDaJanela::Texto, true},
        {L("DBEdit_Cgc"), L("Cgc"), L("Cgc")},
        {L("DBEdit3"), L("Fantasia"), L("Fantasia")},
        {L("DBEdit4"), L("Razão Social"), L("RazaoSocial")},
        {L("DBEdit5"), L("Endereço"), L("Endereco")},
        {L("DBEdit6"), L("Cidade"), L("Cidade")},
        {L("DBEdit7"), L("Uf"), L("Uf")},
        {L("DBEdit8"), L("Telefone"), L("Telefone")},
        {L("DBEdit9"), L("Cep"), L("Cep")},
        {L("DBEdit_CodigoDaCesta"), L("Código da Cesta"), L("CodigoDaCesta")},
        {L("DBEdit2"), L("E-mails"), L("Emails")},
        {L("DBLookupComboBox_Vendedor"), L("Vendedor"), L("CodigoDoVendedor"), CampoDaJanela::Lista, false,
         L("SELECT CodigoDoVendedor, NomeDoVendedor FROM Vendedor ORDER BY NomeDoVendedor")},
    };
    // Index 1 is DBEdit_Cgc by its place in the list above; a field inserted before it would
    // receive the mask instead.
    j.campos[1].mascara = L("99.999.999/9999-99");
    j.campoInicial = L("DBEdit_Cgc");
    j.imprime = true;
    return j;
}

// A width of zero or less leaves the field without a length limit.
QLineEdit *campo(QWidget *dono, const char *nome, int largura)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura > 0)
        ui::limitarCaracteres(e, largura);
    return e;
}

QString textoDaData(const QVariant &valor)
{
    const QDate d = db::comoData(valor);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Anything that is not a complete, real date gives a null value: "05/03/2024" becomes a date,
// "31/02/2024" does not. The period fields call this at each keystroke, so the column stays null
// until the date is complete.
QVariant dataDoTexto(const QString &texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d) : QVariant();
}

}  // namespace

TForm_Empresa::TForm_Empresa(Sessao &sessao, QWidget *parent)
    : JanelaDeCadastro(sessao, cadastroDeEmpresas(), janelaDeEmpresas(), parent)
    , periodos_(sessao.banco())
    , cestas_(QList<db::ColunaDoModelo>{{L("CodigoDaCesta"), L("Código")}, {L("Descricao"), L("Descrição")}})
{
    consultaProduto_ = new ui::Escolha(L("Tipos de Cesta"), this);
    consultaProduto_->setObjectName(L("TForm_ConsultaProduto01"));
    consultaProduto_->grade()->setObjectName(L("DBGrid_Produto"));
    // The picker shows the same model that cestaPelaDescricao passes to the search, so the row it
    // returns is a row of that list.
    consultaProduto_->definirModelo(&cestas_);

    auto *cgc = findChild<QLineEdit *>(L("DBEdit_Cgc"));
    saida_.aoSair(cgc, [this] { verificarCgc(); });

    tipoCesta_ = campo(paginaDeManutencao(), "Edit_TipoCesta", 50);
    tipoCesta_->setToolTip(L("Selecione o Tipo da Cesta para esta Empresa"));
    ui::emMaiusculas(tipoCesta_);
    auto *formulario = formularioDeManutencao();
    int linha = -1;
    QFormLayout::ItemRole papel;
    // The description takes the row of the code field and pushes the code one row down, so it
    // stands directly above it. If the widget were not in the form, linha would be -1 and
    // insertRow would append the row at the end.
    formulario->getWidgetPosition(findChild<QWidget *>(L("DBEdit_CodigoDaCesta")), &linha, &papel);
    formulario->insertRow(linha, L("Tipo de Cesta"), tipoCesta_);
    // The description is not a column of the register, so typing in it writes the basket code back
    // unchanged to record that an edit is under way. This matters because definirCesta does not
    // store a found code while the state is Navegando. The atual() test covers an empty list.
    connect(tipoCesta_, &QLineEdit::textEdited, this, [this] {
        if (cadastro().estado() == Cadastro::Estado::Navegando && cadastro().atual() >= 0) {
            cadastro().definir(L("CodigoDaCesta"), cadastro().valor(L("CodigoDaCesta")));
            atualizarTela();
        }
    });
    saida_.aoSair(tipoCesta_, [this] { cestaPelaDescricao(tipoCesta_, false); });
    auto *codigo = findChild<QLineEdit *>(L("DBEdit_CodigoDaCesta"));
    saida_.aoSair(codigo, [this, codigo] { cestaPeloCodigo(codigo, false); });
    // The description is searched before the code is typed: Enter goes
    // from the Cep to it, then to the code, as they stand on the page.
    QWidget::setTabOrder(findChild<QWidget *>(L("DBEdit9")), tipoCesta_);
    QWidget::setTabOrder(tipoCesta_, codigo);

    montarPeriodos();
    connect(paginas(), &QTabWidget::currentChanged, this, [this] { MostrarTipoDeCesta(); });
    // Refreshes set off while the window was being built returned early, since the period widgets
    // did not exist yet. From here on they run, and the first one is made by hand.
    primeiraVez_ = false;
    telaAtualizada();
}

// Builds the period page: the grid on top, then the fields, then its own row of buttons. It must
// run before telaAtualizada does any work, because that method uses these widgets without testing
// for null.
void TForm_Empresa::montarPeriodos()
{
    paginaPeriodo_ = new QWidget;
    paginaPeriodo_->setObjectName(L("TabSheet_Periodo"));
    paginas()->addTab(paginaPeriodo_, L("          Período          "));
    paginaComBotoesProprios(paginaPeriodo_);
    auto *layout = new QVBoxLayout(paginaPeriodo_);

    gradePeriodo_ = new QTableView(paginaPeriodo_);
    gradePeriodo_->setObjectName(L("DBGrid_Periodo"));
    gradePeriodo_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gradePeriodo_->setSelectionMode(QAbstractItemView::SingleSelection);
    gradePeriodo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row numbers of this view are used directly as positions in periodos_, here and in
    // atualizarPeriodos, so the view must keep the order of its rows.
    gradePeriodo_->setModel(ui::visaoDeColunas(&periodos_.linhas(),
                                               {{L("CodigoDoPeriodo"), L("Código")},
                                                {L("MesDeReferencia"), L("Mês")},
                                                {L("DataEntregaInicial"), L("Inicio da entrega")},
                                                {L("DataEntregaFinal"), L("Final da entrega")},
                                                {L("NomeDaCesta"), L("Nome da Cesta")}},
                                               this));
    ui::aplicarLarguras(gradePeriodo_);
    layout->addWidget(gradePeriodo_);
    connect(gradePeriodo_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) {
                // mostrarPeriodo selects the current row again through atualizarPeriodos, which
                // can bring the signal back here; comparing with atual() ends that loop. If irPara
                // refuses the move, the fields keep showing the current period.
                if (i.isValid() && i.row() != periodos_.atual() && periodos_.irPara(i.row()))
                    mostrarPeriodo();
            });

    auto *formulario = new QFormLayout;
    mes_ = campo(paginaPeriodo_, "DBEdit_Mes", 7);
    ui::aplicarMascara(*mes_, L("99/9999"));
    inicial_ = campo(paginaPeriodo_, "DBDateEdit_MesInicial", 10);
    final_ = campo(paginaPeriodo_, "DBDateEdit_MesFinal", 10);
    for (QLineEdit *data : {inicial_, final_}) {
        ui::aplicarMascara(*data, ui::MascaraDeData);
        saida_.aoSairData(data, sessao_.dialogos());
    }
    nome_ = campo(paginaPeriodo_, "DBEdit_Nome", 60);
    ui::emMaiusculas(nome_);
    ativo_ = new QComboBox(paginaPeriodo_);
    ativo_->setObjectName(L("DBComboBox_Ativo"));
    ativo_->addItems({L("SIM"), L("NAO")});
    produto_ = campo(paginaPeriodo_, "Edit_Produto", 50);
    produto_->setToolTip(L("Selecione o Tipo da Cesta para este Período"));
    ui::emMaiusculas(produto_);
    cestaPeriodo_ = campo(paginaPeriodo_, "DBEdit_CodigoCestaPeriodo", 5);
    formulario->addRow(L("Mês de Referência"), mes_);
    formulario->addRow(L("Inicio da entrega"), inicial_);
    formulario->addRow(L("Final da entrega"), final_);
    formulario->addRow(L("Nome da Cesta"), nome_);
    formulario->addRow(L("Ativo"), ativo_);
    formulario->addRow(L("Tipo de Cesta"), produto_);
    formulario->addRow(L("Código da Cesta"), cestaPeriodo_);
    layout->addLayout(formulario);

    // Passes one typed value to periodos_ and refreshes the buttons. It is connected to textEdited
    // and activated, which come only from the operator, so filling the fields from code does not
    // count as an edit. The connections below copy it, because they outlive this function.
    auto digitado = [this](const QString &coluna, const QVariant &valor) {
        periodos_.definir(coluna, valor);
        atualizarPeriodos();
    };
    connect(mes_, &QLineEdit::textEdited, this, [this, digitado] { digitado(L("MesDeReferencia"), ui::textoComMascara(*mes_)); });
    connect(inicial_, &QLineEdit::textEdited, this, [this, digitado] { digitado(L("DataEntregaInicial"), dataDoTexto(inicial_->text())); });
    connect(final_, &QLineEdit::textEdited, this, [this, digitado] { digitado(L("DataEntregaFinal"), dataDoTexto(final_->text())); });
    connect(nome_, &QLineEdit::textEdited, this, [this, digitado] { digitado(L("NomeDaCesta"), nome_->text()); });
    connect(ativo_, &QComboBox::activated, this, [this, digitado] { digitado(L("PeriodoAtivo"), ativo_->currentText()); });
    connect(cestaPeriodo_, &QLineEdit::textEdited, this, [this, digitado] { digitado(L("CodigoDaCesta"), cestaPeriodo_->text()); });
    // Works like tipoCesta_ on the company page: the unchanged basket code is written back so that
    // typing a description counts as an edit of the period.
    connect(produto_, &QLineEdit::textEdited, this, [this] {
        if (periodos_.estado() == PeriodosDaEmpresa::Estado::Navegando && periodos_.atual() >= 0) {
            periodos_.definir(L("CodigoDaCesta"), periodos_.valor(L("CodigoDaCesta")));
            atualizarPeriodos();
        }
    });
    saida_.aoSair(produto_, [this] { cestaPelaDescricao(produto_, true); });
    saida_.aoSair(cestaPeriodo_, [this] { cestaPeloCodigo(cestaPeriodo_, true); });

    auto *barra = new QHBoxLayout;
    auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, paginaPeriodo_);
        b->setObjectName(QString::fromLatin1(nome));
        // A click leaves the focus in the field being typed, so gravarPeriodo has to check the
        // dates itself and cannot count on the check made on leaving a field.
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b);
        return b;
    };
    novoPeriodo_ = botao("SpeedButton_NovoPeriodo", L("&Novo"));
    gravarPeriodo_ = botao("SpeedButton_GravarPeriodo", L("&Salvar"));
    cancelarPeriodo_ = botao("SpeedButton_CancelarPeriodo", L("&Cancelar"));
    excluirPeriodo_ = botao("SpeedButton_ExcluirPeriodo", L("&Excluir"));
    sair2_ = botao("SpeedButton_Sair2", L("&Sair"));
    navegadorPeriodo_ = new ui::Navegador(gradePeriodo_, paginaPeriodo_);
    navegadorPeriodo_->setObjectName(L("DBNavigator_Periodo"));
    barra->addWidget(navegadorPeriodo_);
    layout->addLayout(barra);
    connect(novoPeriodo_, &QPushButton::clicked, this, &TForm_Empresa::novoPeriodo);
    connect(gravarPeriodo_, &QPushButton::clicked, this, &TForm_Empresa::gravarPeriodo);
    connect(cancelarPeriodo_, &QPushButton::clicked, this, &TForm_Empresa::cancelarPeriodo);
    connect(excluirPeriodo_, &QPushButton::clicked, this, &TForm_Empresa::excluirPeriodo);
    connect(sair2_, &QPushButton::clicked, this, &QWidget::close);
}

void TForm_Empresa::telaAtualizada()
{
    if (primeiraVez_)
        return;
    // The periods follow the company shown; a company being typed has none yet.
    const QString empresa = cadastro().estado() == Cadastro::Estado::Inserindo
                                ? QString()
                                : cadastro().valorAntigo(L("Empresa")).toString();
    // Periods are reloaded only when the company differs. Going from company 12 to 15 opens the
    // periods of 15; further refreshes on 15 skip this block, so a period being typed is not
    // thrown away. Starting a new company gives an empty code, which is opened in the same way.
    if (empresa != empresaDosPeriodos_ || periodos_.empresa() != empresa) {
        empresaDosPeriodos_ = empresa;
        periodos_.abrir(empresa);
        mostrarPeriodo();
    }
    // Runs even when the company is the same, because its basket code may have changed since the
    // last refresh.
    MostrarTipoDeCesta();
}

void TForm_Empresa::gravarRegistro()
{
    GravarEmpresa(cadastro());
}

void TForm_Empresa::verificarCgc()
{
    const QString texto = ui::textoComMascara(*findChild<QLineEdit *>(L("DBEdit_Cgc")));
    // Only a warning: the company can still be saved.
    if (!ValidaCgcCpf(texto))
        sessao_.dialogos().mensagem(L("Cgc está errado"));
}

// Looks up the description for the visible page only; the other page gets its own when its tab is
// chosen, through currentChanged. The ktrm:: prefix is needed because this method hides the free
// function of the same name.
void TForm_Empresa::MostrarTipoDeCesta()
{
    if (paginas()->currentWidget() == paginaPeriodo_)
        produto_->setText(ktrm::MostrarTipoDeCesta(sessao_.banco(), periodos_.valor(L("CodigoDaCesta")).toString()));
    else if (paginas()->currentWidget() == paginaDeManutencao())
        tipoCesta_->setText(ktrm::MostrarTipoDeCesta(sessao_.banco(), cadastro().valor(L("CodigoDaCesta")).toString()));
}

// Stores a basket code, but only while a record is being edited or inserted, so leaving a lookup
// field while browsing does not start an edit. The code field is then filled again from the record
// in either case, so the screen shows what the record holds.
void TForm_Empresa::definirCesta(bool periodo, const QString &codigo)
{
    if (periodo) {
        if (periodos_.estado() != PeriodosDaEmpresa::Estado::Navegando)
            periodos_.definir(L("CodigoDaCesta"), codigo);
        cestaPeriodo_->setText(periodos_.valor(L("CodigoDaCesta")).toString());
    } else {
        if (cadastro().estado() != Cadastro::Estado::Navegando)
            cadastro().definir(L("CodigoDaCesta"), codigo);
        mostrarBuffer();
    }
}

// Turns a typed description into a basket. A blank description leaves the basket code as it is.
// The search receives a callback that opens the picker and returns the chosen row, or nothing if
// the operator leaves the picker.
void TForm_Empresa::cestaPelaDescricao(QLineEdit *descricao, bool periodo)
{
    if (descricao->text().trimmed().isEmpty())
        return;
    std::optional<CestaEncontrada> cesta;
    try {
        cesta = CestaPelaDescricao(sessao_.banco(), descricao->text(), cestas_,
                                   [this]() -> std::optional<int> {
                                       if (!consultaProduto_->escolher())
                                           return std::nullopt;
                                       return consultaProduto_->linhaAtual();
                                   });
    } catch (const Recusa &r) {
        // On a refusal the description and the code are cleared together, before the message, so a
        // record being edited does not keep the code of an earlier basket under a description that
        // was not accepted.
        descricao->clear();
        definirCesta(periodo, QString());
        sessao_.dialogos().recusar(descricao, r.mensagem());
        return;
    }
    // Without a basket, the typed text and the stored code both stay as they were.
    if (!cesta)
        return;
    descricao->setText(cesta->descricao);
    definirCesta(periodo, cesta->codigo);
}

// Shows the description that belongs to a typed code; the code itself reaches the record through
// the edit signals. If 77 is refused, leaving the field again with 77 stays silent. Changing it to
// 78 drops the entry and looks 78 up, and a later return to 77 is looked up and reported afresh.
void TForm_Empresa::cestaPeloCodigo(QLineEdit *codigo, bool periodo)
{
    if (codigoRecusado_.contains(codigo) && codigoRecusado_.value(codigo) == codigo->text())
        return;
    codigoRecusado_.remove(codigo);
    try {
        const CestaEncontrada cesta = CestaPeloCodigo(sessao_.banco(), codigo->text());
        (periodo ? produto_ : tipoCesta_)->setText(cesta.descricao);
    } catch (const Recusa &r) {
        codigoRecusado_.insert(codigo, codigo->text());
        sessao_.dialogos().mensagem(r.mensagem());
        // The kind of refusal is told by its text, so rewording that message where it is raised
        // would change what happens here. Any other refusal clears the descriptions of both pages.
        if (r.mensagem() != L("Codigo não Permitido")) {
            tipoCesta_->clear();
            produto_->clear();
        }
    }
}

void TForm_Empresa::mostrarPeriodo()
{
    // Keeps the fields silent while they are filled from periodos_, so showing a period sets off
    // none of their change signals.
    const QSignalBlocker b1(mes_), b2(inicial_), b3(final_), b4(nome_), b5(ativo_), b6(cestaPeriodo_);
    mes_->setText(periodos_.valor(L("MesDeReferencia")).toString());
    inicial_->setText(textoDaData(periodos_.valor(L("DataEntregaInicial"))));
    final_->setText(textoDaData(periodos_.valor(L("DataEntregaFinal"))));
    nome_->setText(periodos_.valor(L("NomeDaCesta")).toString());
    // findText gives -1 for a value that is neither SIM nor NAO, an empty one included, and the
    // box then shows no choice.
    ativo_->setCurrentIndex(ativo_->findText(periodos_.valor(L("PeriodoAtivo")).toString()));
    cestaPeriodo_->setText(periodos_.valor(L("CodigoDaCesta")).toString());
    atualizarPeriodos();
    MostrarTipoDeCesta();
}

// Brings buttons, grid and selection into line with the state of periodos_. Outside Navegando the
// grid, the navigator and sair2_ are disabled, so the operator has to save or cancel before moving
// to another period.
void TForm_Empresa::atualizarPeriodos()
{
    const bool navegando = periodos_.estado() == PeriodosDaEmpresa::Estado::Navegando;
    // A company still being typed has no code for a period to carry.
    novoPeriodo_->setEnabled(periodos_.podeNovo() && cadastro().estado() != Cadastro::Estado::Inserindo);
    gravarPeriodo_->setEnabled(periodos_.podeGravar());
    cancelarPeriodo_->setEnabled(periodos_.podeGravar());
    excluirPeriodo_->setEnabled(periodos_.podeExcluir());
    sair2_->setEnabled(navegando);
    gradePeriodo_->setEnabled(navegando);
    navegadorPeriodo_->setEnabled(navegando);
    mes_->setReadOnly(!periodos_.mesEditavel());
    const int atual = periodos_.atual();
    QAbstractItemModel *m = gradePeriodo_->model();
    // There may be no current period, as in an empty list; the selection is then left alone.
    if (atual >= 0 && atual < m->rowCount())
        gradePeriodo_->selectionModel()->setCurrentIndex(m->index(atual, 0), QItemSelectionModel::ClearAndSelect
                                                                                 | QItemSelectionModel::Rows);
    navegadorPeriodo_->atualizar();
}

void TForm_Empresa::novoPeriodo()
{
    if (!periodos_.podeNovo() || cadastro().estado() == Cadastro::Estado::Inserindo)
        return;
    periodos_.novo();
    produto_->clear();
    mostrarPeriodo();
    // mostrarPeriodo ends by filling the description from the basket code, so it is cleared once
    // more for the new period to start blank.
    produto_->clear();
    saida_.focar(mes_);
}

void TForm_Empresa::gravarPeriodo()
{
    if (!periodos_.podeGravar())
        return;
    // The first invalid date stops the save, and the period stays in edit with what was typed.
    for (QLineEdit *data : {inicial_, final_})
        if (!saida_.dataValida(data, sessao_.dialogos()))
            return;
    try {
        periodos_.gravar();
    } catch (const AlteradaEmOutraEstacao &r) {
        mostrarRecusa(r);
        mostrarPeriodo();
        return;
    } catch (const Recusa &r) {
        mostrarRecusa(r);
        atualizarPeriodos();
        return;
    }
    mostrarPeriodo();
}

void TForm_Empresa::cancelarPeriodo()
{
    periodos_.cancelar();
    // The fields still hold the discarded text until they are read again from periodos_.
    mostrarPeriodo();
}

void TForm_Empresa::excluirPeriodo()
{
    if (!periodos_.podeExcluir())
        return;
    try {
        periodos_.excluir();
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
    }
    // Runs after a refusal too, so the page shows the period that is current either way.
    mostrarPeriodo();
}

// The companies of the last search, in the list's order.
void TForm_Empresa::imprimir()
{
    // The rows are copied into the report first. The temporary report lives until the end of this
    // statement, which is long enough because mostrar returns only when the preview is closed.
    TForm_EmpresaRelatorio(TForm_EmpresaRelatorio::daLista(cadastro().linhas()), sessao_.relogio().agora())
        .mostrar(this);
}

}  // namespace ktrm
