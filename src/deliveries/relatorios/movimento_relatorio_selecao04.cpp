/*
 * Builds the window that lists the delivery periods of a month and prints them as one synthetic
 * report, and defines the period grid and order combo that the analytic window uses too. Choosing
 * a company, leaving the month field or clicking the box for all companies runs CarregarPeriodos,
 * which refills periodos_ and the grid from the database. Printing runs that same load first and
 * then composes from a copy of periodos_, so grid and report come from the same rows.
 */
#include "movimento_relatorio_selecao04.h"

#include "empresa_do_relatorio.h"
#include "movimento_relatorio_selecao04_empresa04.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/posicao_na_area.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "relatorio_de_fichas_emitidas.h"
#include "tamanho_do_relatorio.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>

namespace ktrm {

// The model is borrowed from the caller. Nothing here turns sorting on, and that matters: the
// analytic window uses the grid's row number as an index into its own list of periods.
QTableView *gradeDePeriodos(QWidget *dono, db::ModeloDeLinhas &modelo)
{
    auto *grade = new QTableView(dono);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setModel(ui::visaoDeColunas(&modelo,
                                       {{QStringLiteral("CodigoDoPeriodo"), QStringLiteral("Codigo"), 0, Qt::AlignCenter},
                                        {QStringLiteral("MesDeReferencia"), QStringLiteral("Mes referencia"), 0, Qt::AlignCenter},
                                        {QStringLiteral("DataEntregaInicial"), QStringLiteral("Inicio entrega"), 0, Qt::AlignCenter},
                                        {QStringLiteral("DataEntregaFinal"), QStringLiteral("Final entrega"), 0, Qt::AlignCenter},
                                        {QStringLiteral("NomeDaCesta"), QStringLiteral("Nome da cesta")}},
                                       dono));
    // Widths come after setModel, because the header has no columns to size until the view has a
    // model.
    ui::aplicarLarguras(grade);
    return grade;
}

// The order of these columns is a contract with mostrarPeriodos, which fills rows by position: a
// column added or moved here must change there too.
QList<db::ColunaDoModelo> colunasDePeriodos()
{
    return {{QStringLiteral("CodigoDoPeriodo")},
            {QStringLiteral("MesDeReferencia")},
            {QStringLiteral("DataEntregaInicial"), {}, db::ColunaDoModelo::Data},
            {QStringLiteral("DataEntregaFinal"), {}, db::ColunaDoModelo::Data},
            {QStringLiteral("NomeDaCesta")}};
}

// Adds one row per period in list order, so row i of the model is periodos[i]. An empty list is
// how the windows clear the grid.
void mostrarPeriodos(db::ModeloDeLinhas &modelo, const QList<PeriodoEmitido> &periodos)
{
    QList<QVariantList> linhas;
    for (const PeriodoEmitido &p : periodos)
        linhas.append({p.codigoDoPeriodo, p.mesDeReferencia, p.dataEntregaInicial, p.dataEntregaFinal, p.nomeDaCesta});
    modelo.definirLinhas(linhas);
}

// The label goes back through rotulo, which is overwritten; dono owns both widgets, and the caller
// only places them in its layout.
QComboBox *comboDeOrdem(QWidget *dono, QLabel *&rotulo)
{
    auto *combo = new QComboBox(dono);
    combo->setObjectName(QStringLiteral("ComboBox_Ordem"));
    combo->addItems({QStringLiteral("Nome"), QStringLiteral("Controle"), QStringLiteral("Registro")});
    rotulo = new QLabel(QStringLiteral("Ordem"), dono);
    rotulo->setObjectName(QStringLiteral("Label2"));
    rotulo->setBuddy(combo);
    return combo;
}

// Goes by position, not by text, so the cases must follow the item order in comboDeOrdem. Index 0,
// and the -1 of a combo with no current item, both give Nome.
OrdemDasFichas ordemEscolhida(const QComboBox *combo)
{
    switch (combo->currentIndex()) {
    case 1:
        return OrdemDasFichas::Controle;
    case 2:
        return OrdemDasFichas::Registro;
    default:
        return OrdemDasFichas::Nome;
    }
}

void TForm_MovimentoRelatorioSelecao04::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The flag limits this to the first show, so a window hidden and shown again is not moved back
    // from where the operator put it.
    if (!colocada_) {
        colocada_ = true;
        fixarTamanhoDoRelatorio(*this, QSize(609, 333));
        ui::colocarNaArea(*this, 80, 80);
    }
}

TForm_MovimentoRelatorioSelecao04::TForm_MovimentoRelatorioSelecao04(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , modelo_(colunasDePeriodos())
{
    setObjectName(QStringLiteral("Form_MovimentoRelatorioSelecao04"));
    setWindowTitle(QStringLiteral("Relatório de Fichas Emitidas num Período"));
    auto *lista = new TForm_MovimentoRelatorioSelecao04Empresa04(this);
    EmpresaDoRelatorio::Variante variante;
    variante.mantemTextoNaoEncontrado = true;
    empresa_ = new EmpresaDoRelatorio(sessao_, *this, saida_, lista, variante);
    // The handler uses razao_, todas_, mes_ and grade_, which are created further down, so the
    // signal must not be emitted before the constructor ends.
    connect(empresa_, &EmpresaDoRelatorio::escolhida, this, [this] {
        razao_->setText(empresa_->razaoSocial());
        CarregarPeriodos();
    });

    razao_ = ui::campoDeTexto(this, "DBEdit_Razao", true);
    rotuloRazao_ = new QLabel(QStringLiteral("Razão Social"), this);
    rotuloRazao_->setObjectName(QStringLiteral("Label_Razao"));
    todas_ = new QCheckBox(QStringLiteral("Todas Emrepsas"), this);
    todas_->setObjectName(QStringLiteral("CheckBox_Totdas"));
    // Qt emits clicked for the operator's click but not for setChecked(), so code that changes the
    // box must also call CheckBox_TotdasClick.
    connect(todas_, &QCheckBox::clicked, this, &TForm_MovimentoRelatorioSelecao04::CheckBox_TotdasClick);
    mes_ = ui::campoDeTexto(this, "MaskEdit_MesDeReferencia");
    ui::aplicarMascara(*mes_, QStringLiteral("99/9999"));
    auto *rotuloMes = new QLabel(QStringLiteral("Período"), this);
    rotuloMes->setObjectName(QStringLiteral("Label3"));
    rotuloMes->setBuddy(mes_);
    // Reloading on leaving the field, not on each key, keeps half-typed months out of the database
    // query.
    saida_.aoSair(mes_, [this] { CarregarPeriodos(); });
    auto *tipo = new QCheckBox(QStringLiteral("Relatório Sintético"), this);
    tipo->setObjectName(QStringLiteral("CheckBox_Tipo"));
    // Only shows the kind of report: the box is checked, disabled and kept in no member, so
    // printing does not depend on it.
    tipo->setChecked(true);
    tipo->setEnabled(false);
    QLabel *rotuloOrdem = nullptr;
    ordem_ = comboDeOrdem(this, rotuloOrdem);
    grade_ = gradeDePeriodos(this, modelo_);
    processo_ = new QProgressBar(this);
    processo_->setObjectName(QStringLiteral("Gauge_Processo"));
    processo_->setStyleSheet(QStringLiteral("QProgressBar { background: yellow; } QProgressBar::chunk { background: blue; }"));
    processo_->hide();
    rotuloProcesso_ = new QLabel(QStringLiteral("Processo"), this);
    rotuloProcesso_->setObjectName(QStringLiteral("Label_Processo"));
    rotuloProcesso_->hide();

    auto *layout = new QGridLayout(this);
    auto *barra = new QHBoxLayout;
    imprimir_ = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("&Imprimir"));
    QPushButton *sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    barra->addStretch(1);
    connect(imprimir_, &QPushButton::clicked, this, &TForm_MovimentoRelatorioSelecao04::SpeedButton_ImprimirClick);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(barra, 0, 0, 1, 4);
    // The company takes the whole row (its 60 characters show whole); the
    // two boxes stand beside the short month.
    layout->addWidget(empresa_->rotulo(), 1, 0);
    layout->addWidget(empresa_->edit(), 1, 1, 1, 3);
    layout->addWidget(rotuloRazao_, 2, 0);
    layout->addWidget(razao_, 2, 1, 1, 3);
    layout->addWidget(rotuloMes, 3, 0);
    layout->addWidget(mes_, 3, 1);
    layout->addWidget(todas_, 3, 2);
    layout->addWidget(tipo, 3, 3);
    layout->addWidget(rotuloOrdem, 4, 0);
    layout->addWidget(ordem_, 4, 1);
    layout->addWidget(grade_, 5, 0, 1, 4);
    layout->addWidget(rotuloProcesso_, 6, 0);
    layout->addWidget(processo_, 6, 1, 1, 3);
    // Spare height goes to the grid's row, so the rows of fields keep their natural height.
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(3, 1);
    // Enter goes down the rows, and along the month's row left to right.
    setTabOrder(empresa_->edit(), mes_);
    // Each call links one pair, so it has to start at the widget where the previous call ended for
    // the chain to hold.
    setTabOrder(mes_, todas_);
    setTabOrder(todas_, ordem_);
}

// Disables the company fields without clearing them, so unticking the box brings the same company
// back into use. The list is reloaded either way.
void TForm_MovimentoRelatorioSelecao04::CheckBox_TotdasClick()
{
    const bool porEmpresa = !todas_->isChecked();
    empresa_->rotulo()->setEnabled(porEmpresa);
    empresa_->edit()->setEnabled(porEmpresa);
    rotuloRazao_->setEnabled(porEmpresa);
    razao_->setEnabled(porEmpresa);
    CarregarPeriodos();
}

// Returns nullopt for all companies. An empty string is a different answer: one company is wanted,
// but there is no code for it.
std::optional<QString> TForm_MovimentoRelatorioSelecao04::empresaEscolhida()
{
    if (todas_->isChecked())
        return std::nullopt;
    // The code is asked for before the name, because asking can look up a changed text again; read
    // the other way round, the name could belong to the earlier company.
    const QString codigo = empresa_->codigo();
    razao_->setText(empresa_->razaoSocial());
    return codigo;
}

// Replaces periodos_ and the grid's rows together, so the two keep the same order and length.
void TForm_MovimentoRelatorioSelecao04::CarregarPeriodos()
{
    const std::optional<QString> empresa = empresaEscolhida();
    periodos_ = CarregarPeriodosDoMes(sessao_.banco(), mes_->text(), empresa);
    mostrarPeriodos(modelo_, periodos_);
    // An empty result has no row 0 to select.
    if (!periodos_.isEmpty())
        grade_->selectRow(0);
}

void TForm_MovimentoRelatorioSelecao04::SpeedButton_ImprimirClick()
{
    // The list as the selection stands now, so a print before any load (or
    // after the company text changed) prints what the window shows.
    CarregarPeriodos();
    const QString mes = mes_->text();
    int semMovimento = 0;
    // The comparison adds 1 for each period whose count for the month is zero.
    for (const PeriodoEmitido &p : periodos_)
        semMovimento += p.fichasDoMes == 0;
    const QDate dataDoServidor = sessao_.dataServidor();
    // One message for each period without records, and one when there is no period at all: counts
    // of 12, 0 and 0 give max(2, 0) = 2 messages, an empty list gives max(0, 1) = 1. The print
    // goes on afterwards in both cases.
    for (int i = 0; i < std::max(semMovimento, periodos_.isEmpty() ? 1 : 0); ++i)
        sessao_.dialogos().mensagem(QStringLiteral("Empresa sem movimento neste periodo"));
    rotuloProcesso_->show();
    processo_->show();
    // The maximum is at least 1, since Qt draws a bar whose minimum and maximum are both 0 as a
    // busy indicator.
    processo_->setMaximum(std::max<int>(1, periodos_.size()));
    processo_->setValue(1);
    // The report is composed from this copy, so a reload of periodos_ while the print dialogs are
    // open cannot change the rows being written.
    const QList<PeriodoEmitido> periodos = periodos_;
    // The bar is filled only when printReport returns true; the lines after it hide the bar and
    // its label in either case.
    if (print::printReport(sessao_.impressao(), ConfiguracaoDeFichasEmitidas(), [&](print::TextReport &r) {
            ComporFichasEmitidasSintetico(r, periodos, mes, dataDoServidor);
        }))
        processo_->setValue(processo_->maximum());
    rotuloProcesso_->hide();
    processo_->hide();
}

}  // namespace ktrm
