/*
 * Runs the window in which the operator picks an open delivery list, writes it off, prints its
 * summary, or moves its undelivered records to a new list under another plate. The first page's
 * grid sets the current list (`atual_`); from it follow the counters, the working set of records
 * (`fichas_`) and the heads on the other two pages. A search is remembered in `pesquisa_`, so each
 * reload repeats it. Generating a new list goes through `gerar`, which on completion continues
 * with the write-off of the old one. Database work is left to functions outside the class; the
 * window collects input, asks for confirmation and shows the outcome.
 */
#include "baixar_relacao_de_entregas.h"

#include "deliveries/ocorrencias/ocorrencia_na_ficha.h"
#include "deliveries/baixa/ocorrencias_para_descarga.h"
#include "deliveries/baixa/resumo_da_relacao.h"
#include "platform/db/banco.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/posicao_na_area.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {

// An invalid date becomes empty text, so the cell or field stays blank.
QString emData(const QDateTime &d) { return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Makes the row current and not merely highlighted, which fires currentRowChanged and so whatever
// is connected to it. A row out of range is ignored, so callers may pass -1 or 0 for an empty
// grid.
void selecionar(QTableView *g, int linha)
{
    if (linha < 0 || linha >= g->model()->rowCount())
        return;
    g->selectionModel()->setCurrentIndex(g->model()->index(linha, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QPushButton *botao(QWidget *dono, const char *nome, const QString &texto, const QString &dica = {})
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QString::fromLatin1(nome));
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

// Adds caption and field to `linha` in that order and makes `dono` the parent of both. The field
// is read-only unless the caller says otherwise.
QLineEdit *campoComRotulo(QWidget *dono, QBoxLayout *linha, const QString &rotulo, const char *nome,
                          bool somenteLeitura = true)
{
    auto *r = new QLabel(rotulo, dono);
    QLineEdit *c = ui::campoDeTexto(dono, nome, somenteLeitura);
    r->setBuddy(c);
    linha->addWidget(r);
    linha->addWidget(c);
    return c;
}

// Three letters or digits, turned to upper case, a fixed hyphen and up to four digits. The hyphen
// belongs to the field's text, so an empty field does not read as an empty string.
const QString MascaraDaPlaca = QStringLiteral(">NNN-0000;_");

}  // namespace

// Builds the three pages first, connects the signals next and loads data last, so the first
// selections already run through the connected handlers. The models are members because more than
// one page uses them: `tipos_` feeds two grids, and `fichas_` feeds a grid, the summary and the
// new list.
TForm_BaixarRelacaoDeEntregas::TForm_BaixarRelacaoDeEntregas(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , descarga_(new TForm_OcorrenciasParaDescarga(sessao, this))
    , fichas_(colunasDasFichasNaoEntregues())
    , tipos_(ColunasDosTiposDeOcorrencia())
{
    setObjectName(QStringLiteral("Form_BaixarRelacaoDeEntregas"));
    setWindowTitle(QStringLiteral("Baixar Relação de Entregas"));
    // Closing destroys the window, so it has to be created with new and not be used after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    // The counters of the current list, and the way out.
    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel_Totais"));
    {
        auto *h = new QHBoxLayout(painel);
        h->setContentsMargins(0, 0, 0, 0);
        // Each caption above its counter, so the panel stays narrow.
        const auto contador = [painel, h](const QString &rotulo, const char *nome) {
            auto *v = new QVBoxLayout;
            auto *r = new QLabel(rotulo, painel);
            QLineEdit *c = ui::campoDeTexto(painel, nome, true);
            r->setBuddy(c);
            c->setAlignment(Qt::AlignRight);
            c->setFixedWidth(ui::larguraParaCaracteres(c, 6));
            v->addWidget(r);
            v->addWidget(c);
            h->addLayout(v);
            return c;
        };
        RxCalcEdit_TotalFicha = contador(QStringLiteral("Total de Fichas"), "RxCalcEdit_TotalFicha");
        RxCalcEdit_TotalOcorrenciaRetida = contador(QStringLiteral("Ocorrências Retidas"), "RxCalcEdit_TotalOcorrenciaRetida");
        RxCalcEdit_TotalOcorrenciaNaoRetida =
            contador(QStringLiteral("Ocorrências não Retidas"), "RxCalcEdit_TotalOcorrenciaNaoRetida");
        RxCalcEdit_TotalFichaNaoBaixada = contador(QStringLiteral("Não Baixadas"), "RxCalcEdit_TotalFichaNaoBaixada");
        RxCalcEdit_TotalFichaJaBaixada = contador(QStringLiteral("Já Baixadas"), "RxCalcEdit_TotalFichaJaBaixada");
        h->addStretch(1);
        SpeedButton_Sair = ui::botaoDaBarra(painel, h, "SpeedButton_Sair", QStringLiteral("&Sair"));
    }
    layout->addWidget(painel);

    PageControl_Re = new QTabWidget(this);
    PageControl_Re->setObjectName(QStringLiteral("PageControl_Re"));
    layout->addWidget(PageControl_Re, 1);

    // First page: the open lists, the search, the write-off and the summary.
    TabSheet_Re = new QWidget;
    TabSheet_Re->setObjectName(QStringLiteral("TabSheet_Re"));
    {
        auto *v = new QVBoxLayout(TabSheet_Re);
        // The six headings follow the order in which mostrarRelacoes appends its cells.
        modeloDasRelacoes_ = new QStandardItemModel(0, 6, this);
        modeloDasRelacoes_->setHorizontalHeaderLabels({QStringLiteral("Série"), QStringLiteral("Relação de Entrega"),
                                                       QStringLiteral("Placa"), QStringLiteral("Emissão"),
                                                       QStringLiteral("Saida"), QStringLiteral("Motorista")});
        DBGrid_Usuario = ui::gradeDeConsulta(TabSheet_Re, "DBGrid_Usuario", modeloDasRelacoes_);
        v->addWidget(DBGrid_Usuario, 1);

        auto *acoes = new QHBoxLayout;
        auto *rotulo = new QLabel(QStringLiteral("Data Entrega"), TabSheet_Re);
        DateTimePicker_Data = new QDateEdit(TabSheet_Re);
        DateTimePicker_Data->setObjectName(QStringLiteral("DateTimePicker_Data"));
        DateTimePicker_Data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        DateTimePicker_Data->setCalendarPopup(true);
        // Proposes the session clock's current day; the operator may change it before the
        // write-off, which takes the date from here.
        DateTimePicker_Data->setDate(sessao_.relogio().hoje());
        rotulo->setBuddy(DateTimePicker_Data);
        acoes->addWidget(rotulo);
        acoes->addWidget(DateTimePicker_Data);
        BitBtn_Baixar = botao(TabSheet_Re, "BitBtn_Baixar", QStringLiteral("&Baixar"),
                              QStringLiteral("Baixa a Relação de Entrega"));
        BitBtn_ImpressaoResumo = botao(TabSheet_Re, "BitBtn_ImpressaoResumo", QStringLiteral("&Imprimir Resumo"),
                                       QStringLiteral("Imprime o Resumo da Relação de Entrega"));
        acoes->addWidget(BitBtn_Baixar);
        acoes->addWidget(BitBtn_ImpressaoResumo);
        acoes->addStretch(1);
        v->addLayout(acoes);

        auto *busca = new QHBoxLayout;
        ComboBox_PesquisarPor = new QComboBox(TabSheet_Re);
        ComboBox_PesquisarPor->setObjectName(QStringLiteral("ComboBox_PesquisarPor"));
        // The order must stay that of CriterioDaPesquisa, because the index is cast to it: 0 is
        // Motorista, 1 Placa, 2 Relacao.
        ComboBox_PesquisarPor->addItems({QStringLiteral("Motorista"), QStringLiteral("Placa"),
                                         QStringLiteral("Relação de Entrega")});
        busca->addWidget(ComboBox_PesquisarPor);
        MaskEdit_Pesquisa = ui::campoDeTexto(TabSheet_Re, "MaskEdit_Pesquisa");
        ui::emMaiusculas(MaskEdit_Pesquisa);
        busca->addWidget(MaskEdit_Pesquisa, 1);
        BitBtn_Pesquisa = botao(TabSheet_Re, "BitBtn_Pesquisa", QStringLiteral("Pesquisar"));
        busca->addWidget(BitBtn_Pesquisa);
        CheckBox_Incremental = new QCheckBox(QStringLiteral("Pesquisa Incremental"), TabSheet_Re);
        CheckBox_Incremental->setObjectName(QStringLiteral("CheckBox_Incremental"));
        busca->addWidget(CheckBox_Incremental);
        v->addLayout(busca);
    }
    PageControl_Re->addTab(TabSheet_Re, QStringLiteral("Relação de Entrega"));

    // The current list's head, read-only, on each of the other pages.
    const auto cabecaDaPagina = [this](QWidget *pagina, QVBoxLayout *v) {
        auto *h = new QHBoxLayout;
        // Drops the nine characters of "TabSheet_": the page "TabSheet_Fichas" gives "Fichas", and
        // its first field is named "DBEdit_RelacaoFichas".
        const QString sufixo = pagina->objectName().mid(QStringLiteral("TabSheet_").size());
        const QStringList rotulos{QStringLiteral("Relação de Entrega"), QStringLiteral("Placa"),
                                  QStringLiteral("Emissão"), QStringLiteral("Saida"), QStringLiteral("Motorista")};
        const QStringList nomes{QStringLiteral("Relacao"), QStringLiteral("Placa"), QStringLiteral("Emissao"),
                                QStringLiteral("Saida"), QStringLiteral("Motorista")};
        for (qsizetype i = 0; i < rotulos.size(); ++i) {
            // Held in a variable so that the pointer passed on stays valid during the call.
            const QByteArray nome = (QStringLiteral("DBEdit_") + nomes[i] + sufixo).toLatin1();
            cabecas_ << campoComRotulo(pagina, h, rotulos[i], nome.constData());
        }
        v->addLayout(h);
    };
    // Shared by the type grids of both pages. The third page changes a title by its index in this
    // list, so a new column before "EnviaEmail" would shift it.
    const QList<ui::ColunaDaGrade> colunasDosTipos{{QStringLiteral("Ocorrencia")}, {QStringLiteral("PagaEntrega")},
                                                  {QStringLiteral("ReterFicha")}, {QStringLiteral("Estornar")},
                                                  {QStringLiteral("EnviaEmail")}, {QStringLiteral("Descricao")}};

    // Second page: an occurrence record by record, then a new list for the working set.
    TabSheet_Fichas = new QWidget;
    TabSheet_Fichas->setObjectName(QStringLiteral("TabSheet_Fichas"));
    {
        auto *v = new QVBoxLayout(TabSheet_Fichas);
        cabecaDaPagina(TabSheet_Fichas, v);
        // One above the other, each as wide as the page: the record's number
        // and name and the type's description, what the operator decides
        // by, show whole.
        auto *grades = new QVBoxLayout;
        // Three of the model's four columns are shown; "Empresa" stays in the model for the
        // summary.
        DBGrid1 = ui::gradeDeConsulta(TabSheet_Fichas, "DBGrid1", &fichas_,
                                      {{QStringLiteral("Controle")}, {QStringLiteral("Nome")}, {QStringLiteral("RazaoSocial")}});
        // Lets eventFilter see the Delete key before the grid does.
        DBGrid1->installEventFilter(this);
        grades->addWidget(DBGrid1, 3);
        DBGrid3 = ui::gradeDeConsulta(TabSheet_Fichas, "DBGrid3", &tipos_, colunasDosTipos);
        grades->addWidget(DBGrid3, 2);
        v->addLayout(grades, 1);
        auto *h = new QHBoxLayout;
        BitBtn_GerarOcondividual = botao(TabSheet_Fichas, "BitBtn_GerarOcondividual",
                                         QStringLiteral("Gera Ocorrência Individual"));
        h->addWidget(BitBtn_GerarOcondividual);
        h->addStretch(1);
        MaskEdit_PlacaIndividual = campoComRotulo(TabSheet_Fichas, h, QStringLiteral("Nova Placa"),
                                                  "MaskEdit_PlacaIndividual", false);
        MaskEdit_PlacaIndividual->setInputMask(MascaraDaPlaca);
        BitBtn_GeraReIndividual = botao(TabSheet_Fichas, "BitBtn_GeraReIndividual", QStringLiteral("Gerar"),
                                        QStringLiteral("Gera Relação de Entrega das Ocorrência Individuais"));
        h->addWidget(BitBtn_GeraReIndividual);
        v->addLayout(h);
    }
    PageControl_Re->addTab(TabSheet_Fichas, QStringLiteral("Fichas - Lancamento de Ocorrência Individual"));

    // Third page: one occurrence for every record of the working set and the new list.
    TabSheet_Lancar = new QWidget;
    TabSheet_Lancar->setObjectName(QStringLiteral("TabSheet_Lancar"));
    {
        auto *v = new QVBoxLayout(TabSheet_Lancar);
        cabecaDaPagina(TabSheet_Lancar, v);
        // A copy, so the new title at index 4 ("EnviaEmail") leaves the second page's grid as it
        // was.
        QList<ui::ColunaDaGrade> colunas = colunasDosTipos;
        colunas[4].titulo = QStringLiteral("e-mail");
        DBGrid2 = ui::gradeDeConsulta(TabSheet_Lancar, "DBGrid2", &tipos_, colunas);
        v->addWidget(DBGrid2, 1);
        Memo_Historico = new QPlainTextEdit(TabSheet_Lancar);
        Memo_Historico->setObjectName(QStringLiteral("Memo_Historico"));
        Memo_Historico->setMaximumHeight(60);
        v->addWidget(Memo_Historico);
        auto *h = new QHBoxLayout;
        MaskEdit_Placa = campoComRotulo(TabSheet_Lancar, h, QStringLiteral("Nova Placa"), "MaskEdit_Placa", false);
        MaskEdit_Placa->setInputMask(MascaraDaPlaca);
        Edit_Motorista = campoComRotulo(TabSheet_Lancar, h, QStringLiteral("Motorista"), "Edit_Motorista");
        Edit_Observacao = campoComRotulo(TabSheet_Lancar, h, QStringLiteral("Observação da RE"), "Edit_Observacao", false);
        h->addWidget(Edit_Observacao, 1);
        BitBtn_Processar = botao(TabSheet_Lancar, "BitBtn_Processar", QStringLiteral("&Gerar"),
                                 QStringLiteral("Gera Relação de Entrega"));
        h->addWidget(BitBtn_Processar);
        v->addLayout(h);
        auto *p = new QHBoxLayout;
        auto *rotulo = new QLabel(QStringLiteral("Andamento do Progresso"), TabSheet_Lancar);
        ProgressBar_Progresso = new QProgressBar(TabSheet_Lancar);
        ProgressBar_Progresso->setObjectName(QStringLiteral("ProgressBar_Progresso"));
        p->addWidget(rotulo);
        p->addWidget(ProgressBar_Progresso, 1);
        v->addLayout(p);
    }
    PageControl_Re->addTab(TabSheet_Lancar, QStringLiteral("Lançamento Automático de Ocorrência e Relação de Entrega"));

    // Both type grids show one current type.
    const auto mesmoTipo = [](QTableView *de, QTableView *para) {
        connect(de->selectionModel(), &QItemSelectionModel::currentRowChanged, para, [para](const QModelIndex &i) {
            if (i.isValid() && ui::linhaAtual(para) != i.row())
                selecionar(para, i.row());
        });
    };
    mesmoTipo(DBGrid2, DBGrid3);
    mesmoTipo(DBGrid3, DBGrid2);

    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn_Baixar, &QPushButton::clicked, this, [this] { BitBtn_BaixarClick(); });
    connect(BitBtn_ImpressaoResumo, &QPushButton::clicked, this, &TForm_BaixarRelacaoDeEntregas::BitBtn_ImpressaoResumoClick);
    connect(BitBtn_Pesquisa, &QPushButton::clicked, this, &TForm_BaixarRelacaoDeEntregas::BitBtn_PesquisaClick);
    connect(DBGrid_Usuario, &QTableView::doubleClicked, this, &TForm_BaixarRelacaoDeEntregas::BitBtn_ImpressaoResumoClick);
    connect(ComboBox_PesquisarPor, &QComboBox::currentIndexChanged, this,
            &TForm_BaixarRelacaoDeEntregas::ComboBox_PesquisarPorChange);
    // Rows changed by the operator or by selecionar load the list. While mostrarRelacoes rebuilds
    // the grid the signal is ignored, as rows come and go without a choice being made.
    connect(DBGrid_Usuario->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (!mostrando_ && i.isValid())
                    relacaoMudou(i.row());
            });
    connect(BitBtn_GerarOcondividual, &QPushButton::clicked, this, &TForm_BaixarRelacaoDeEntregas::GerarOcorrenciaIndividual);
    connect(BitBtn_GeraReIndividual, &QPushButton::clicked, this, &TForm_BaixarRelacaoDeEntregas::GerarNovaRelacao);
    connect(BitBtn_Processar, &QPushButton::clicked, this, &TForm_BaixarRelacaoDeEntregas::BitBtn_ProcessarClick);
    // Leaving either plate field checks the vehicle at once; the generate buttons check again
    // before they act.
    for (QLineEdit *placa : {MaskEdit_PlacaIndividual, MaskEdit_Placa})
        saida_.aoSair(placa, [this, placa] { VerificarVeiculo(placa); });
    // Coming back to the first page puts the focus on the delivery date, the next thing needed for
    // a write-off.
    connect(PageControl_Re, &QTabWidget::currentChanged, this, [this] {
        if (PageControl_Re->currentWidget() == TabSheet_Re)
            focarData();
    });

    CarregarTiposDeOcorrencia(sessao_.banco(), tipos_);
    // Moves the third page's grid as well, through the connection between the two.
    selecionar(DBGrid3, 0);
    ComboBox_PesquisarPor->setCurrentIndex(0);
    // Called directly because index 0 is already current once the items are added, so setting it
    // again emits no signal and the field would stay unprepared.
    ComboBox_PesquisarPorChange();
    // No search has been made yet, so this shows the open lists without a filter.
    abrirRelacoes();
    PageControl_Re->setCurrentWidget(TabSheet_Re);
    resize(820, 420);
}

void TForm_BaixarRelacaoDeEntregas::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    ui::colocarNaAreaAoAtivar(*this, 40, 8);
    focarData();
}

// Delete on the record grid removes the row from the working set and goes no further; other keys
// and objects take the normal path.
bool TForm_BaixarRelacaoDeEntregas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
        retirarFicha();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Does nothing on the other pages, so a reload made from there does not pull the focus away.
void TForm_BaixarRelacaoDeEntregas::focarData()
{
    if (PageControl_Re->currentWidget() == TabSheet_Re)
        saida_.focar(DateTimePicker_Data);
}

// Search ------------------------------------------------------------------

void TForm_BaixarRelacaoDeEntregas::ComboBox_PesquisarPorChange()
{
    const int criterio = ComboBox_PesquisarPor->currentIndex();
    // What the previous criterion put on the field is removed before the new limits are set.
    MaskEdit_Pesquisa->setValidator(nullptr);
    MaskEdit_Pesquisa->setInputMask(criterio == 1 ? MascaraDaPlaca : QString());
    // The limit of six would otherwise remain when going from list number back to driver, so the
    // name search restores the default length, taken from a fresh field.
    if (criterio == 2)
        ui::limitarCaracteres(MaskEdit_Pesquisa, 6);
    else if (criterio == 0)
        MaskEdit_Pesquisa->setMaxLength(QLineEdit().maxLength());
    // Only the driver search looks at this option. Hidden, the box keeps its state, which the
    // other criteria do not read.
    CheckBox_Incremental->setVisible(criterio == 0);
    saida_.focar(MaskEdit_Pesquisa);
}

// Stores the search before running it, so that reloads after a write-off or an unfinished new list
// show the same selection and not the full set again.
void TForm_BaixarRelacaoDeEntregas::BitBtn_PesquisaClick()
{
    PesquisaDeRelacoes p;
    p.criterio = static_cast<CriterioDaPesquisa>(ComboBox_PesquisarPor->currentIndex());
    p.texto = MaskEdit_Pesquisa->text();
    p.incremental = CheckBox_Incremental->isChecked();
    pesquisa_ = p;
    abrirRelacoes();
    if (relacoes_.isEmpty()) {
        sessao_.dialogos().recusar(MaskEdit_Pesquisa, MensagemPesquisaSemRelacao);
    }
}

// Reads the lists again and makes the first one current, or clears the window when there are none.
// After a database error the result is still empty, so the window is cleared too and does not go
// on showing lists that could not be confirmed.
void TForm_BaixarRelacaoDeEntregas::abrirRelacoes()
{
    RelacoesEncontradas achadas;
    try {
        achadas = BuscarRelacoesAbertas(sessao_.banco(), pesquisa_);
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().erro(e.textoDoServidor());
    }
    if (achadas.naoNumerica) {
        sessao_.dialogos().recusar(MaskEdit_Pesquisa, MensagemPesquisaNaoNumerica);
    }
    relacoes_ = achadas.relacoes;
    // The grid selects its first row with the handler silenced, so that row's data is loaded
    // below, once and explicitly.
    mostrarRelacoes();
    if (relacoes_.isEmpty())
        limparAtual();
    else
        relacaoMudou(0);
}

void TForm_BaixarRelacaoDeEntregas::mostrarRelacoes()
{
    // Raised before the rows are removed, because removal alone can move the current row and would
    // load lists that are on their way out.
    mostrando_ = true;
    modeloDasRelacoes_->removeRows(0, modeloDasRelacoes_->rowCount());
    for (const CabecaDaRelacao &c : relacoes_)
        modeloDasRelacoes_->appendRow({new QStandardItem(c.serie), new QStandardItem(c.numero),
                                       new QStandardItem(c.placa), new QStandardItem(emData(c.emissao)),
                                       new QStandardItem(emData(c.saida)), new QStandardItem(c.motorista)});
    // Needed although the handler is off: a later click on another row must count as a change from
    // this one.
    if (!relacoes_.isEmpty())
        selecionar(DBGrid_Usuario, 0);
    mostrando_ = false;
    DBGrid_Usuario->resizeColumnsToContents();
}

// The current list ------------------------------------------------------

void TForm_BaixarRelacaoDeEntregas::relacaoMudou(int linha)
{
    if (linha < 0 || linha >= relacoes_.size())
        return;
    // A copy, so the current list does not depend on `relacoes_`, which a reload replaces.
    atual_ = relacoes_[linha];
    CalcularTotais();
    abrirFichas();
    mostrarCabecaNasPaginas();
    habilitar();
}

// No list shown: nothing of the last one stays, so the other pages cannot
// act on a list written off or out of the search.
void TForm_BaixarRelacaoDeEntregas::limparAtual()
{
    atual_.reset();
    // The counters are zeroed as well as hidden, since retirarFicha and the summary work on the
    // stored values.
    totais_ = {};
    fichas_.definirLinhas({});
    ProgressBar_Progresso->setMaximum(0);
    ProgressBar_Progresso->reset();
    mostrarTotais();
    mostrarCabecaNasPaginas();
    habilitar();
}

// Reads the counters from the database again, which also undoes the subtractions made by
// retirarFicha.
void TForm_BaixarRelacaoDeEntregas::CalcularTotais()
{
    // Zeroed first, so a failed read leaves zeros and not the counters of the list shown before.
    totais_ = {};
    if (atual_) {
        try {
            // The namespace is needed because this method has the same name and would hide the
            // function.
            totais_ = ktrm::CalcularTotais(sessao_.banco(), {atual_->serie, atual_->numero});
        } catch (const db::ErroBanco &e) {
            sessao_.dialogos().erro(e.textoDoServidor());
        }
    }
    mostrarTotais();
}

// With no current list the fields are blank, which differs from a list whose counter is 0.
void TForm_BaixarRelacaoDeEntregas::mostrarTotais()
{
    const bool ha = atual_.has_value();
    const auto mostrar = [ha](QLineEdit *c, int valor) { c->setText(ha ? QString::number(valor) : QString()); };
    mostrar(RxCalcEdit_TotalFicha, totais_.fichas);
    mostrar(RxCalcEdit_TotalOcorrenciaRetida, totais_.retidas);
    mostrar(RxCalcEdit_TotalOcorrenciaNaoRetida, totais_.naoRetidas);
    mostrar(RxCalcEdit_TotalFichaNaoBaixada, totais_.naoBaixadas);
    mostrar(RxCalcEdit_TotalFichaJaBaixada, totais_.jaBaixadas);
}

// Loads the working set from the database in full, so rows the operator had taken out come back.
// The old rows go first: after an error the set is empty instead of holding another list's
// records.
void TForm_BaixarRelacaoDeEntregas::abrirFichas()
{
    fichas_.definirLinhas({});
    if (atual_) {
        try {
            CarregarFichasNaoEntregues(sessao_.banco(), {atual_->serie, atual_->numero}, fichas_);
        } catch (const db::ErroBanco &e) {
            sessao_.dialogos().erro(e.textoDoServidor());
        }
    }
    // The bar's full length is the number of records in the set, and each reload starts it again
    // from 0.
    ProgressBar_Progresso->setMaximum(fichas_.rowCount());
    ProgressBar_Progresso->setValue(0);
    selecionar(DBGrid1, 0);
    habilitar();
}

void TForm_BaixarRelacaoDeEntregas::mostrarCabecaNasPaginas()
{
    const QStringList valores = atual_ ? QStringList{atual_->numero, atual_->placa, emData(atual_->emissao),
                                                     emData(atual_->saida), atual_->motorista}
                                       : QStringList{{}, {}, {}, {}, {}};
    // The fields lie page after page, five each, so the remainder picks the value: field 7 is the
    // third of the second page, and 7 % 5 = 2 gives the issue date.
    for (qsizetype i = 0; i < cabecas_.size(); ++i)
        cabecas_[i]->setText(valores[i % valores.size()]);
}

// Without a current list the other two pages cannot be entered. The write-off button is left out
// because BitBtn_BaixarClick handles that case itself.
void TForm_BaixarRelacaoDeEntregas::habilitar()
{
    const bool ha = atual_.has_value();
    BitBtn_ImpressaoResumo->setEnabled(ha);
    PageControl_Re->setTabEnabled(PageControl_Re->indexOf(TabSheet_Fichas), ha);
    PageControl_Re->setTabEnabled(PageControl_Re->indexOf(TabSheet_Lancar), ha);
    // Needs a record as well as a list; this is why abrirFichas and retirarFicha call habilitar
    // again after changing the row count.
    BitBtn_GerarOcondividual->setEnabled(ha && fichas_.rowCount() > 0);
}

// Taken out of the working set only: the record stays on the list and the
// write-off that follows delivers it.
void TForm_BaixarRelacaoDeEntregas::retirarFicha()
{
    const int linha = ui::linhaAtual(DBGrid1);
    if (linha < 0 || linha >= fichas_.rowCount())
        return;
    if (!sessao_.dialogos().confirma(QStringLiteral(
            "Deseja retirar esta ficha do processo de geração de Ocorrência e Relação de Entrega?")))
        return;
    fichas_.removerLinha(linha);
    // Adjusted in memory only. Total and undelivered drop together, so the delivered count stays
    // right: 10, 4 and 6 become 9, 3 and 6. The next CalcularTotais brings the database's numbers
    // back.
    totais_.naoBaixadas -= 1;
    totais_.fichas -= 1;
    mostrarTotais();
    ProgressBar_Progresso->setMaximum(fichas_.rowCount());
    // The row that moved up takes the selection. After the last of three rows (index 2) is
    // removed, index 1 is selected; after the only one, the result is -1 and selecionar ignores
    // it.
    selecionar(DBGrid1, qMin(linha, fichas_.rowCount() - 1));
    habilitar();
}

// Write-off ---------------------------------------------------------------

bool TForm_BaixarRelacaoDeEntregas::BitBtn_BaixarClick()
{
    if (!atual_) {
        focarData();
        return false;
    }
    if (!sessao_.dialogos().confirma(MensagemConfirmaBaixa)) {
        focarData();
        return false;
    }
    const Relacao relacao{atual_->serie, atual_->numero};
    // A value here means the write-off is committed; both error branches leave it empty and fill
    // `falha`.
    std::optional<BaixaDaRelacao> baixa;
    QString falha;
    try {
        baixa = BaixarRelacaoDeEntrega(sessao_.banco(), relacao, DateTimePicker_Data->date(), sessao_.usuario().login);
    } catch (const Recusa &r) {
        falha = r.mensagem();
    } catch (const db::ErroBanco &e) {
        falha = MensagemRelacaoNaoBaixada + QLatin1Char('\n') + e.textoDoServidor();
    }
    if (!baixa) {
        sessao_.dialogos().mensagem(falha);
    } else if (baixa->temRetorno) {
        // Written off and committed: a print that fails now leaves it so.
        try {
            // The number is passed first and the series last, the reverse of Relacao's order; both
            // are strings, so a swap would compile.
            descarga_->ImprimirOcorrenciasParaDescarga(relacao.numero, QStringLiteral("S"), relacao.serie);
        } catch (const std::exception &e) {
            sessao_.dialogos().aviso(QStringLiteral("A impressão falhou: ") + QString::fromUtf8(e.what()));
        }
    }
    // Also after a failure: if another workstation wrote the list off first, it disappears from
    // the grid here.
    abrirRelacoes();
    focarData();
    return baixa.has_value();
}

// Summary -----------------------------------------------------------------

void TForm_BaixarRelacaoDeEntregas::BitBtn_ImpressaoResumoClick()
{
    if (!atual_)
        return;
    const Relacao relacao{atual_->serie, atual_->numero};
    // The whole working set again, rows taken out of it included, with the
    // counters of the same moment.
    abrirFichas();
    // Has to come before the counters are copied into the summary, which takes them from
    // `totais_`.
    CalcularTotais();
    ResumoDaRelacao resumo;
    try {
        const std::optional<CabecaDoResumo> cabeca = LerCabecaDoResumo(sessao_.banco(), relacao);
        // The list's row is gone, so there is no head to print and nothing is sent to the printer.
        if (!cabeca)
            return;
        resumo.cabeca = *cabeca;
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().erro(e.textoDoServidor());
        return;
    }
    resumo.totais = totais_;
    // Cells are fetched by column name, so the order of the model's columns does not matter, but
    // the order of the four values has to follow the summary's own record.
    for (int i = 0; i < fichas_.rowCount(); ++i)
        resumo.fichas.append({fichas_.valor(i, QStringLiteral("Empresa")).toString(),
                              fichas_.valor(i, QStringLiteral("RazaoSocial")).toString(),
                              fichas_.valor(i, QStringLiteral("Controle")).toString(),
                              fichas_.valor(i, QStringLiteral("Nome")).toString()});
    try {
        print::printReport(sessao_.impressao(), configuracaoDoResumo(),
                           [&](print::TextReport &r) { ComporResumoDaRelacao(r, resumo); });
    } catch (const std::exception &e) {
        // A failed print is only a warning, as nothing in the database depends on it.
        sessao_.dialogos().aviso(QStringLiteral("A impressão falhou: ") + QString::fromUtf8(e.what()));
    }
}

// New list ----------------------------------------------------------------

std::optional<TipoDeOcorrencia> TForm_BaixarRelacaoDeEntregas::tipoEscolhido() const
{
    const int linha = ui::linhaAtual(DBGrid3);
    if (linha < 0 || linha >= tipos_.rowCount())
        return std::nullopt;
    const auto v = [&](const char *coluna) { return tipos_.valor(linha, QString::fromLatin1(coluna)).toString(); };
    return TipoDeOcorrencia{v("Ocorrencia"), v("Descricao"), v("ReterFicha"), v("Estornar"), v("EnviaEmail")};
}

// Empty text must give an empty list, since splitting it would yield one empty line. Blank lines
// inside the text are kept: "a", a blank line and "b" give three. The memo sits on the third page,
// but the individual occurrence of the second page uses it too.
QStringList TForm_BaixarRelacaoDeEntregas::linhasDoHistorico() const
{
    const QString texto = Memo_Historico->toPlainText();
    return texto.isEmpty() ? QStringList{} : texto.split(QLatin1Char('\n'));
}

// Puts together who is acting and when: login, name, the session clock's day and the server's date
// and time. It is built anew for each operation, so the time is not that of the window's opening.
QuemLanca TForm_BaixarRelacaoDeEntregas::quemLanca() const
{
    return {sessao_.usuario().login, sessao_.usuario().nome, sessao_.relogio().hoje(), sessao_.dataHoraServidor()};
}

// Checks the plate and shows each message the check returns, as a warning or as plain information.
// The result is returned, so the generate buttons can stop before asking for confirmation.
bool TForm_BaixarRelacaoDeEntregas::VerificarVeiculo(QLineEdit *placa)
{
    VerificacaoDaNovaRelacao v;
    try {
        v = VerificarVeiculoDaNovaRelacao(sessao_.banco(), placa->text().trimmed(), sessao_.relogio().hoje());
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().recusar(placa, e.textoDoServidor(), ui::TipoDeCaixa::Erro);
        return false;
    }
    for (const MensagemDaPlaca &m : v.mensagens) {
        if (m.atencao)
            sessao_.dialogos().aviso(m.texto);
        else
            sessao_.dialogos().mensagem(m.texto);
    }
    // Set even when the vehicle is refused, so the driver shown belongs to the plate last checked
    // and not to an earlier one.
    Edit_Motorista->setText(v.motorista);
    // Without a remark from the check, what the operator typed stays.
    if (v.observacao)
        Edit_Observacao->setText(*v.observacao);
    // Focus goes back to the plate so it can be corrected.
    if (!v.aprovado)
        saida_.focar(placa);
    return v.aprovado;
}

// Records the chosen occurrence for the current record and moves on to the next, so the operator
// can go down the grid. The row stays in the working set, which the new list is later made from.
void TForm_BaixarRelacaoDeEntregas::GerarOcorrenciaIndividual()
{
    const int linha = ui::linhaAtual(DBGrid1);
    const std::optional<TipoDeOcorrencia> tipo = tipoEscolhido();
    if (!atual_ || !tipo || linha < 0 || linha >= fichas_.rowCount())
        return;
    const QString controle = fichas_.valor(linha, QStringLiteral("Controle")).toString().trimmed();
    const QString nome = fichas_.valor(linha, QStringLiteral("Nome")).toString().trimmed();
    if (!sessao_.dialogos().confirma(QStringLiteral("Confirma a Geração da Ocorrência ") + tipo->descricao.trimmed()
                                     + QStringLiteral("\npara esta fichas nº ") + controle + QLatin1Char('-') + nome))
        return;
    QString falha;
    try {
        // Qualified because the method has the function's name. The memo's lines go along as the
        // history text.
        ktrm::GerarOcorrenciaIndividual(sessao_.banco(), quemLanca(), {atual_->serie, atual_->numero}, controle, *tipo,
                                        linhasDoHistorico());
    } catch (const Recusa &r) {
        falha = r.mensagem();
    } catch (const db::ErroBanco &e) {
        falha = MensagemOcorrenciaNaoGerada + QLatin1Char('\n') + e.textoDoServidor();
    }
    if (!falha.isEmpty()) {
        sessao_.dialogos().mensagem(falha);
        return;
    }
    // One step for each occurrence generated, held at the maximum when a record is given more than
    // one.
    ProgressBar_Progresso->setValue(qMin(ProgressBar_Progresso->maximum(), ProgressBar_Progresso->value() + 1));
    // On the last row the selection stays put: with three rows, index 2 gives min(3, 2) = 2.
    selecionar(DBGrid1, qMin(linha + 1, fichas_.rowCount() - 1));
}

void TForm_BaixarRelacaoDeEntregas::GerarNovaRelacao()
{
    // The list is tested first, so without one the vehicle check and its messages do not appear.
    if (!atual_ || !VerificarVeiculo(MaskEdit_PlacaIndividual))
        return;
    if (!sessao_.dialogos().confirma(
            QStringLiteral("Confirma a Geração da nova Relação de Entrega para todas as fichas que\n"
                           "já foram gerado ocorrência individual da Relação de Entrega nº ")
            + atual_->numero.trimmed() + QLatin1Char('?')))
        return;
    // No occurrence goes with the request; this button relies on those already recorded one by
    // one.
    gerar(MaskEdit_PlacaIndividual, std::nullopt);
}

void TForm_BaixarRelacaoDeEntregas::BitBtn_ProcessarClick()
{
    const std::optional<TipoDeOcorrencia> tipo = tipoEscolhido();
    // The vehicle check comes before the question because it fills in the driver's name that the
    // question quotes.
    if (!atual_ || !tipo || !VerificarVeiculo(MaskEdit_Placa))
        return;
    if (!sessao_.dialogos().confirma(
            QStringLiteral("Confirma a Geração da Ocorrência ") + tipo->descricao.trimmed()
            + QStringLiteral("\npara todas a fichas da Relação de Entrega nº ") + atual_->numero.trimmed()
            + QStringLiteral("\ne em seguida a geração automática da Relação de Entrega para \no motorista ")
            + Edit_Motorista->text().trimmed() + QStringLiteral(" com as mesmas ficha que sofrerão ocorrência?")))
        return;
    // The same type and history lines are applied to the whole request, unlike the second page's
    // button, which sends none.
    gerar(MaskEdit_Placa, OcorrenciaParaTodas{*tipo, linhasDoHistorico()});
}

// Common end of both generate buttons. It sends the working set as it stands, so records the
// operator took out are not in the request, and then either continues with the write-off or
// returns to the old list.
void TForm_BaixarRelacaoDeEntregas::gerar(QLineEdit *placa, const std::optional<OcorrenciaParaTodas> &ocorrencia)
{
    PedidoDeNovaRelacao pedido;
    // Kept in the request because abrirRelacoes below replaces `atual_`, while the old list must
    // still be found again.
    pedido.antiga = {atual_->serie, atual_->numero};
    pedido.dados = {placa->text().trimmed(), Edit_Observacao->text(), sessao_.relogio().hoje(), sessao_.usuario().login};
    for (int i = 0; i < fichas_.rowCount(); ++i)
        pedido.controles << fichas_.valor(i, QStringLiteral("Controle")).toString().trimmed();
    pedido.ocorrencia = ocorrencia;
    // Set from the request itself, so the counts passed to the callback end at the bar's full
    // length.
    ProgressBar_Progresso->setMaximum(int(pedido.controles.size()));
    ProgressBar_Progresso->setValue(0);

    std::optional<ResultadoDaNovaRelacao> resultado;
    QString falha;
    try {
        // The callback receives how many records are done so far and moves the bar during the
        // work.
        resultado = ktrm::GerarNovaRelacao(sessao_.banco(), quemLanca(), pedido,
                                           [this](int feitas) { ProgressBar_Progresso->setValue(feitas); });
    } catch (const Recusa &r) {
        falha = r.mensagem();
    } catch (const db::ErroBanco &e) {
        falha = MensagemNovaRelacaoNaoCriada + QLatin1Char('\n') + e.textoDoServidor();
    }
    // Refused or failed: the message is shown, and neither the grids nor the working set are
    // reloaded.
    if (!resultado) {
        sessao_.dialogos().mensagem(falha);
        return;
    }
    // Skipped records are named before the result, so the operator knows which ones the closing
    // message leaves out.
    if (!resultado->puladas.isEmpty())
        sessao_.dialogos().mensagem(TextoDasPuladas(resultado->puladas));
    sessao_.dialogos().mensagem(resultado->mensagem);
    if (!resultado->concluido) {
        // Stopped at a record: the old list stays open with what did not move.
        abrirRelacoes();
        // The reload made the first list current, so the old one is looked up by series and number
        // and selected, which loads its data through the row signal. If the remembered search no
        // longer includes it, the first list stays current.
        for (int i = 0; i < relacoes_.size(); ++i)
            if (relacoes_[i].serie == pedido.antiga.serie && relacoes_[i].numero == pedido.antiga.numero) {
                if (ui::linhaAtual(DBGrid_Usuario) != i)
                    selecionar(DBGrid_Usuario, i);
                break;
            }
        return;
    }
    // The old list is still the current one, so this writes it off. It asks its own confirmation;
    // if declined, the new list remains and the old one stays open.
    BitBtn_BaixarClick();
}

}  // namespace ktrm
