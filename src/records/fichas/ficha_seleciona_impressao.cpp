/*
 * Lets the user pick a kind of selection, lists the matching records and prints the ones listed.
 * Changes of type, order, company or range lead to carregarFichas, which reads the form through
 * selecao, refills fichas_ and resets the counters in listaCarregada. Printing takes the record
 * numbers from that list, blocks the controls and runs ImprimirFichas in the same thread, with
 * callbacks that let events through. The flags imprimindo_ and cancelamentoPedido_ link that loop
 * to the close handler and to "Cancelar". How the run ended then decides whether the lists are
 * loaded again.
 */
#include "ficha_seleciona_impressao.h"

#include "imprimir_fichas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "records/fichas/ficha_imprimir.h"
#include "records/fichas/ficha_imprimir_nova.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {

const QString MensagemConfirmaCancelamento = QStringLiteral("Confirma Cancelamento de Impressáo");
const QString MensagemAguardeTermino =
    QStringLiteral("Aguarde o término da impressão que já foi enviada para a impressora");

// Counts are only written to these fields and never read back: the code takes its totals from the
// loaded list.
QLineEdit *contador(QWidget *dono, const char *nome)
{
    QLineEdit *campo = ui::campoDeTexto(dono, nome, true);
    campo->setAlignment(Qt::AlignRight);
    campo->setFixedWidth(ui::larguraParaCaracteres(campo, 7));
    return campo;
}

}  // namespace

TForm_FichaSelecionaImpressao::TForm_FichaSelecionaImpressao(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_FichaSelecionaImpressao"));
    setWindowTitle(QStringLiteral("Impressão de Fichas"));
    // Both holders are made once, used for every record of a run and deleted with the window as
    // its children.
    fichaNova_ = new TForm_FichaImprimirNova(sessao.banco(), sessao.impressao(), this);
    comprovante_ = new TForm_FichaImprimir(sessao.banco(), sessao.impressao(), this);
    empresas_ = new db::ModeloDeLinhas(ColunasDasEmpresasParaImpressao(), this);
    fichas_ = new db::ModeloDeLinhas(ColunasDasFichasParaImpressao(), this);

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    ComboBox_Tipo = new QComboBox(this);
    ComboBox_Tipo->setObjectName(QStringLiteral("ComboBox_Tipo"));
    // tipo() casts the index of the chosen item to TipoDeSelecao, so these texts must come in the
    // order of that enum.
    ComboBox_Tipo->addItems(TextosDasSelecoes());
    topo->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    topo->addWidget(ComboBox_Tipo);
    topo->addStretch(1);
    Edit_QtdeTotal = contador(this, "Edit_QtdeTotal");
    topo->addWidget(new QLabel(QStringLiteral("Qtde Total de Fichas"), this));
    topo->addWidget(Edit_QtdeTotal);
    layout->addLayout(topo);

    DBGrid_PorEmpresa = ui::gradeDeConsulta(this, "DBGrid_PorEmpresa", empresas_);
    layout->addWidget(DBGrid_PorEmpresa, 1);

    RadioGroup_Ordem = new QGroupBox(QStringLiteral("Ordenar por"), this);
    RadioGroup_Ordem->setObjectName(QStringLiteral("RadioGroup_Ordem"));
    auto *colunasDaOrdem = new QGridLayout(RadioGroup_Ordem);
    ordens_ = new QButtonGroup(this);
    const QStringList ordens = TextosDasOrdens();
    for (int i = 0; i < ordens.size(); ++i) {
        auto *opcao = new QRadioButton(ordens.at(i), RadioGroup_Ordem);
        opcao->setObjectName(QStringLiteral("RadioGroup_Ordem_%1").arg(i));
        // The button's id is read back as an OrdemDeImpressao in selecao(), so the texts must
        // follow that enum too. The grid has two options to a row: number 3 goes to row 1, column
        // 1.
        ordens_->addButton(opcao, i);
        colunasDaOrdem->addWidget(opcao, i / 2, i % 2);
    }
    ordens_->button(int(OrdemDeImpressao::PorPaginacao))->setChecked(true);
    layout->addWidget(RadioGroup_Ordem);

    Panel_Intervalo = new QWidget(this);
    Panel_Intervalo->setObjectName(QStringLiteral("Panel_Intervalo"));
    auto *intervalo = new QHBoxLayout(Panel_Intervalo);
    MaskEdit_FichaInicial = ui::campoDeTexto(Panel_Intervalo, "MaskEdit_FichaInicial");
    MaskEdit_FichaFinal = ui::campoDeTexto(Panel_Intervalo, "MaskEdit_FichaFinal");
    for (auto [legenda, campo] : {std::pair{"Ficha Inicial", MaskEdit_FichaInicial},
                                  std::pair{"Ficha Final", MaskEdit_FichaFinal}}) {
        ui::limitarCaracteres(campo, 12);
        intervalo->addWidget(new QLabel(QString::fromUtf8(legenda), Panel_Intervalo));
        intervalo->addWidget(campo);
    }
    intervalo->addStretch(1);
    layout->addWidget(Panel_Intervalo);

    Panel_Pagina = new QWidget(this);
    Panel_Pagina->setObjectName(QStringLiteral("Panel_Pagina"));
    auto *pagina = new QHBoxLayout(Panel_Pagina);
    MaskEdit_PaginaInicial = ui::campoDeTexto(Panel_Pagina, "MaskEdit_PaginaInicial");
    MaskEdit_PaginaFinal = ui::campoDeTexto(Panel_Pagina, "MaskEdit_PaginaFinal");
    for (auto [legenda, campo] : {std::pair{"Página Inicial", MaskEdit_PaginaInicial},
                                  std::pair{"Página Final", MaskEdit_PaginaFinal}}) {
        ui::aplicarMascara(*campo, QStringLiteral("999-L-L"));
        pagina->addWidget(new QLabel(QString::fromUtf8(legenda), Panel_Pagina));
        pagina->addWidget(campo);
    }
    BitBtn_Pesquisar = new QPushButton(QStringLiteral("Pesquisar"), Panel_Pagina);
    BitBtn_Pesquisar->setObjectName(QStringLiteral("BitBtn_Pesquisar"));
    pagina->addWidget(BitBtn_Pesquisar);
    pagina->addStretch(1);
    layout->addWidget(Panel_Pagina);

    DBGrid_Ficha = ui::gradeDeConsulta(this, "DBGrid_Ficha", fichas_,
                                       {{QStringLiteral("Controle")},
                                        {QStringLiteral("MesReferencia"), QStringLiteral("Referência")},
                                        {QStringLiteral("Pagina")},
                                        {QStringLiteral("Nome")}});
    layout->addWidget(DBGrid_Ficha, 2);

    auto *contadores = new QHBoxLayout;
    RxCalcEdit_Reg = contador(this, "RxCalcEdit_Reg");
    RxCalcEdit_Saldo = contador(this, "RxCalcEdit_Saldo");
    RxCalcEdit_Saldo->setToolTip(QStringLiteral("Fichas nao impressa"));
    contadores->addWidget(new QLabel(QStringLiteral("Total de Fichas a Imprimir"), this));
    contadores->addWidget(RxCalcEdit_Reg);
    contadores->addWidget(new QLabel(QStringLiteral("Saldo"), this));
    contadores->addWidget(RxCalcEdit_Saldo);
    contadores->addStretch(1);
    layout->addLayout(contadores);
    auto *base = new QHBoxLayout;
    CheckBox_FichaNova = new QCheckBox(QStringLiteral("Ficha Nova"), this);
    CheckBox_FichaNova->setObjectName(QStringLiteral("CheckBox_FichaNova"));
    CheckBox_FichaNova->setChecked(true);
    base->addWidget(CheckBox_FichaNova);
    base->addStretch(1);
    BitBtn_Imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn_Imprimir->setObjectName(QStringLiteral("BitBtn_Imprimir"));
    BitBtn_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn_Cancelar->setObjectName(QStringLiteral("BitBtn_Cancelar"));
    BitBtn_Sair = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn_Sair->setObjectName(QStringLiteral("BitBtn_Sair"));
    base->addWidget(BitBtn_Imprimir);
    base->addWidget(BitBtn_Cancelar);
    base->addWidget(BitBtn_Sair);
    layout->addLayout(base);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // Hidden until the progress callback of a run shows it.
    ProgressBar->hide();
    layout->addWidget(ProgressBar);

    // The signals are connected only after the widgets are filled, so setting the first type and
    // order above loads nothing.
    connect(ComboBox_Tipo, &QComboBox::currentIndexChanged, this, &TForm_FichaSelecionaImpressao::ComboBox_TipoClick);
    // idClicked comes from a user's click and not from setChecked, so ComboBox_TipoClick can reset
    // the order without causing a second load.
    connect(ordens_, &QButtonGroup::idClicked, this, &TForm_FichaSelecionaImpressao::RadioGroup_OrdemClick);
    // This ties the slot to the selection model the grid has now. Setting another model on the
    // grid would create a new one, and the records would stop following the company.
    connect(DBGrid_PorEmpresa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm_FichaSelecionaImpressao::DataSource_PorEmpresaDataChange);
    saidaDeCampo_.aoSair(MaskEdit_FichaInicial, [this] { MaskEdit_FichaInicialExit(); });
    saidaDeCampo_.aoSair(MaskEdit_FichaFinal, [this] { MaskEdit_FichaFinalExit(); });
    connect(BitBtn_Pesquisar, &QPushButton::clicked, this, &TForm_FichaSelecionaImpressao::BitBtn_PesquisarClick);
    connect(BitBtn_Imprimir, &QPushButton::clicked, this, &TForm_FichaSelecionaImpressao::BitBtn_ImprimirClick);
    connect(BitBtn_Cancelar, &QPushButton::clicked, this, &TForm_FichaSelecionaImpressao::BitBtn_CancelarClick);
    connect(BitBtn_Sair, &QPushButton::clicked, this, &QWidget::close);

    // Called by hand for the first type: it hides the panels that do not belong to it and makes
    // the first load.
    ComboBox_TipoClick();
}

TForm_FichaSelecionaImpressao::~TForm_FichaSelecionaImpressao() = default;

// The layout's minimum wins over 640 x 420 when it is larger, so no control is squeezed at
// opening.
QSize TForm_FichaSelecionaImpressao::sizeHint() const
{
    // The grids take what room there is: the window opens within the main window.
    return {qMax(640, minimumSizeHint().width()), qMax(420, minimumSizeHint().height())};
}

// The position belongs to the MDI frame around this widget, not to the widget itself. Without such
// a frame the window stays where it is.
void TForm_FichaSelecionaImpressao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(46, 20);
}

// The print loop lets events through, so a close request can arrive while BitBtn_ImprimirClick is
// still running. Refusing it here also covers the frame's own close button, which bloquear does
// not reach.
void TForm_FichaSelecionaImpressao::closeEvent(QCloseEvent *evento)
{
    // Only "Cancelar" acts while records are being printed.
    if (imprimindo_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

// An empty choice has index -1 and counts as the first type.
TipoDeSelecao TForm_FichaSelecionaImpressao::tipo() const
{
    return TipoDeSelecao(qMax(0, ComboBox_Tipo->currentIndex()));
}

// Takes all the fields, also those hidden for the current type; whoever uses the result goes by
// its tipo. The company stays empty when the grid has no current row, and carregarFichas relies on
// that.
SelecaoDeImpressao TForm_FichaSelecionaImpressao::selecao() const
{
    SelecaoDeImpressao s;
    s.tipo = tipo();
    s.ordem = OrdemDeImpressao(qMax(0, ordens_->checkedId()));
    const int empresa = ui::linhaAtual(DBGrid_PorEmpresa);
    if (empresa >= 0)
        s.empresa = empresas_->valor(empresa, QStringLiteral("Empresa")).toString();
    s.fichaInicial = MaskEdit_FichaInicial->text().trimmed();
    s.fichaFinal = MaskEdit_FichaFinal->text().trimmed();
    s.paginaInicial = ui::textoComMascara(*MaskEdit_PaginaInicial);
    s.paginaFinal = ui::textoComMascara(*MaskEdit_PaginaFinal);
    return s;
}

void TForm_FichaSelecionaImpressao::ComboBox_TipoClick()
{
    const TipoDeSelecao t = tipo();
    const bool porEmpresa = t == TipoDeSelecao::PorEmpresa;
    const bool intervalo = t == TipoDeSelecao::PorIntervalo || t == TipoDeSelecao::ReImpressao;
    const bool pagina = t == TipoDeSelecao::PorIntervaloDePagina;
    ProgressBar->hide();
    // Off until the load below is done; listaCarregada turns it on again when there are records.
    BitBtn_Imprimir->setEnabled(false);
    // These two types always start from the paging order. For a range of pages the options are
    // hidden as well, so an order left from another type could not be seen or changed.
    if (t == TipoDeSelecao::PorFicha || pagina)
        ordens_->button(int(OrdemDeImpressao::PorPaginacao))->setChecked(true);
    DBGrid_PorEmpresa->setVisible(porEmpresa);
    RadioGroup_Ordem->setVisible(porEmpresa || t == TipoDeSelecao::PorFicha);
    Panel_Intervalo->setVisible(intervalo);
    Panel_Pagina->setVisible(pagina);
    // By company, the records are loaded through the company grid's current row; the other types
    // load them directly.
    if (porEmpresa)
        carregarEmpresas(0);
    else
        carregarFichas();
    if (pagina)
        saidaDeCampo_.focar(MaskEdit_PaginaInicial);
}

void TForm_FichaSelecionaImpressao::RadioGroup_OrdemClick()
{
    carregarFichas();
}

// The company row matters to one type only. For the others a change in that grid must not reload
// their list.
void TForm_FichaSelecionaImpressao::DataSource_PorEmpresaDataChange()
{
    if (tipo() != TipoDeSelecao::PorEmpresa)
        return;
    carregarFichas();
    // Counted again in the database at each change of company. The other types leave the last
    // figure standing.
    Edit_QtdeTotal->setText(QString::number(QtdeTotalDeFichas(sessao_.banco())));
}

// Reloads the companies and makes `linha` current, or the nearest row that exists. If row 4 of
// five was printed and has left the list, four rows remain and row 3 is chosen; -1 becomes row 0.
void TForm_FichaSelecionaImpressao::carregarEmpresas(int linha)
{
    CarregarEmpresasParaImpressao(sessao_.banco(), *empresas_);
    DBGrid_PorEmpresa->resizeColumnsToContents();
    const int linhas = empresas_->rowCount();
    const QModelIndex alvo = linhas == 0 ? QModelIndex() : DBGrid_PorEmpresa->model()->index(qBound(0, linha, linhas - 1), 0);
    // Changing the current row makes the grid's signal load the records. When the row is already
    // current, or there are no companies, no signal would come from here, so the slot is called
    // directly. Either way the records follow the new company list.
    if (alvo.isValid() && DBGrid_PorEmpresa->currentIndex() != alvo)
        DBGrid_PorEmpresa->setCurrentIndex(alvo);   // the records list follows the grid
    else
        DataSource_PorEmpresaDataChange();
}

void TForm_FichaSelecionaImpressao::carregarFichas()
{
    const SelecaoDeImpressao s = selecao();
    // A missing company or an incomplete range empties the list instead of going to the database
    // with a blank limit.
    const bool semEmpresa = s.tipo == TipoDeSelecao::PorEmpresa && s.empresa.isEmpty();
    const bool semIntervalo = (s.tipo == TipoDeSelecao::PorIntervalo || s.tipo == TipoDeSelecao::ReImpressao)
                              && (s.fichaInicial.isEmpty() || s.fichaFinal.isEmpty());
    if (semEmpresa || semIntervalo)
        fichas_->definirLinhas({});
    else
        CarregarFichasParaImpressao(sessao_.banco(), s, *fichas_);
    DBGrid_Ficha->resizeColumnsToContents();
    // Needed on both paths, so that an emptied list also brings the counters to zero and disables
    // "Imprimir".
    listaCarregada();
}

// Both counters start at the same number; during a run only the balance goes down.
void TForm_FichaSelecionaImpressao::listaCarregada()
{
    const int total = fichas_->rowCount();
    RxCalcEdit_Reg->setText(QString::number(total));
    RxCalcEdit_Saldo->setText(QString::number(total));
    BitBtn_Imprimir->setEnabled(total > 0);
}

// Leaving the first number puts it in both fields, so a single record needs one number only; a
// last number typed earlier is replaced. The list is not loaded here but on leaving the last
// number. A blank field is left alone.
void TForm_FichaSelecionaImpressao::MaskEdit_FichaInicialExit()
{
    if (MaskEdit_FichaInicial->text().trimmed().isEmpty())
        return;
    try {
        const QString limite = LimiteDoIntervalo(MaskEdit_FichaInicial->text());
        MaskEdit_FichaInicial->setText(limite);
        MaskEdit_FichaFinal->setText(limite);
    } catch (const Recusa &r) {
        // LimiteDoIntervalo throws before either field is set, so a refused text stays in place to
        // be corrected.
        sessao_.dialogos().recusar(MaskEdit_FichaInicial, r.mensagem());
    }
}

void TForm_FichaSelecionaImpressao::MaskEdit_FichaFinalExit()
{
    if (MaskEdit_FichaFinal->text().trimmed().isEmpty())
        return;
    try {
        MaskEdit_FichaFinal->setText(LimiteDoIntervalo(MaskEdit_FichaFinal->text()));
    } catch (const Recusa &r) {
        sessao_.dialogos().recusar(MaskEdit_FichaFinal, r.mensagem());
        // After a refusal the list stays as it was: loading now would use the limit just refused.
        return;
    }
    carregarFichas();
}

// This button is the one place where an empty list gets a message; the other loads just show it
// empty.
void TForm_FichaSelecionaImpressao::BitBtn_PesquisarClick()
{
    carregarFichas();
    if (fichas_->rowCount() == 0)
        sessao_.dialogos().mensagem(MensagemNaoFichasParaImpressao);
}

// "Cancelar" is left out of the list on purpose of use: it must answer during the run. Unblocking
// enables "Imprimir" whatever the list holds, so the caller has to settle that button afterwards.
void TForm_FichaSelecionaImpressao::bloquear(bool imprimindo)
{
    imprimindo_ = imprimindo;
    for (QWidget *w : std::initializer_list<QWidget *>{ComboBox_Tipo, DBGrid_PorEmpresa, DBGrid_Ficha, RadioGroup_Ordem,
                                                       Panel_Intervalo, Panel_Pagina, CheckBox_FichaNova,
                                                       BitBtn_Imprimir, BitBtn_Sair})
        w->setEnabled(!imprimindo);
}

void TForm_FichaSelecionaImpressao::BitBtn_ImprimirClick()
{
    // A second start must not begin inside a run, since events are handled while it prints.
    if (imprimindo_ || fichas_->rowCount() == 0)
        return;
    const SelecaoDeImpressao s = selecao();
    PedidoDeImpressao pedido;
    pedido.tipo = s.tipo;
    pedido.empresa = s.empresa;
    // The numbers are copied from the list on the screen, not queried again: what the user sees is
    // what is sent.
    pedido.controles = ControlesDaLista(*fichas_);
    pedido.fichaNova = CheckBox_FichaNova->isChecked();
    const int total = int(pedido.controles.size());
    // Kept for the reload at the end, which puts the selection back at this row.
    const int linhaDaEmpresa = ui::linhaAtual(DBGrid_PorEmpresa);

    bloquear(true);
    // "Cancelar" can also be pressed while nothing prints. Without this line such a press would
    // count against the new run.
    cancelamentoPedido_ = false;
    ResultadoDaImpressao resultado;
    AcompanhamentoDaImpressao acompanhamento;
    // Returning true ends the run. If the user declines, the flag is lowered, so printing goes on
    // and the question returns only after another press.
    acompanhamento.cancelar = [this] {
        // Every event but the blocked controls' gets through: "Cancelar" can be pressed.
        QCoreApplication::processEvents();
        if (!cancelamentoPedido_)
            return false;
        if (sessao_.dialogos().confirma(MensagemConfirmaCancelamento))
            return true;
        cancelamentoPedido_ = false;
        return false;
    };
    acompanhamento.progresso = [this, total](int processadas, int impressas) {
        if (ProgressBar->isHidden()) {
            ProgressBar->setRange(0, total);
            ProgressBar->show();
        }
        // The balance follows the printed records and the bar the processed ones: with 50 listed,
        // 20 processed and 18 printed, the balance shows 32 and the bar stands at 20.
        RxCalcEdit_Saldo->setText(QString::number(total - impressas));
        ProgressBar->setValue(processadas);
    };
    // Lets the window repaint but holds back mouse and keyboard, so a press of "Cancelar" waits
    // for the next call of the cancelar callback.
    acompanhamento.pintar = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    QString falha;
    try {
        resultado = ImprimirFichas(sessao_.banco(), sessao_.impressao(), sessao_.usuario().login, *fichaNova_,
                                   *comprovante_, pedido, acompanhamento);
    } catch (const db::ErroBanco &e) {
        // A database error is handled like a run that broke off. Its text travels in falha,
        // because the assignment to resultado never took place.
        resultado.fim = ResultadoDaImpressao::Fim::Interrompida;
        falha = e.textoDoServidor();
    }
    // Must come before the outcome is handled: it enables "Imprimir" unconditionally, and the
    // branches below or a reload then set it as the result requires.
    bloquear(false);

    using Fim = ResultadoDaImpressao::Fim;
    switch (resultado.fim) {
    case Fim::ConfiguracaoCancelada:
        BitBtn_Imprimir->setEnabled(true);
        return;
    case Fim::Cancelada:
        // The list is not loaded again here, so the balance keeps the last figure the run
        // reported.
        sessao_.dialogos().aviso(MensagemAguardeTermino);
        // Printed once the selection changes.
        BitBtn_Imprimir->setEnabled(false);
        return;
    case Fim::NaoImpressa:
        carregarFichas();   // nothing went out: the counters show the whole list again
        return;
    case Fim::Interrompida:
        // What printed before the failure is marked: the list shows what is left.
        carregarFichas();
        // The server's text goes first; without one, the run itself reported the error.
        sessao_.dialogos().erro(falha.isEmpty() ? resultado.erro : falha);
        return;
    case Fim::Concluida:
        break;
    }
    if (s.tipo == TipoDeSelecao::PorEmpresa)
        carregarEmpresas(linhaDaEmpresa);   // the printed company leaves the list: the next one takes its row
    else
        carregarFichas();
}

}  // namespace ktrm
