/*
 * Lists the delivery periods of one company and prints the records of the selected one. A choice
 * in the company field runs carregarPeriodos, which refills periodos_ and the grid together, so
 * the grid's current row serves as the index into periodos_ when printing. The print loads that
 * period's records in the order set by the combo, stops with a message if there are none, and
 * otherwise passes them with a filled header to the analytic report.
 */
#include "movimento_relatorio_selecao07.h"

#include "empresa_do_relatorio.h"
#include "movimento_relatorio_selecao04.h"
#include "movimento_relatorio_selecao04_empresa04.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/posicao_na_area.h"
#include "relatorio_de_fichas_emitidas.h"
#include "tamanho_do_relatorio.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <tuple>

namespace ktrm {

void TForm_MovimentoRelatorioSelecao07::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Size and place are set on the first show only; later shows leave the window where it stands.
    if (!colocada_) {
        colocada_ = true;
        fixarTamanhoDoRelatorio(*this, QSize(609, 333));
        ui::colocarNaArea(*this, 80, 80);
    }
}

TForm_MovimentoRelatorioSelecao07::TForm_MovimentoRelatorioSelecao07(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , modelo_(colunasDePeriodos())
{
    setObjectName(QStringLiteral("Form_MovimentoRelatorioSelecao07"));
    setWindowTitle(QStringLiteral("Relatório de Fichas Emitidas num Período"));
    auto *lista = new TForm_MovimentoRelatorioSelecao04Empresa04(this);
    EmpresaDoRelatorio::Variante variante;
    variante.mantemTextoNaoEncontrado = true;
    empresa_ = new EmpresaDoRelatorio(sessao_, *this, saida_, lista, variante);
    // carregarPeriodos uses razao_ and grade_, which are created below, so this signal must not be
    // emitted before the constructor ends.
    connect(empresa_, &EmpresaDoRelatorio::escolhida, this, &TForm_MovimentoRelatorioSelecao07::carregarPeriodos);

    razao_ = ui::campoDeTexto(this, "DBEdit1", true);
    auto *rotuloRazao = new QLabel(QStringLiteral("Razão Social"), this);
    rotuloRazao->setObjectName(QStringLiteral("Label1"));
    QLabel *rotuloOrdem = nullptr;
    ordem_ = comboDeOrdem(this, rotuloOrdem);
    grade_ = gradeDePeriodos(this, modelo_);

    auto *layout = new QGridLayout(this);
    auto *barra = new QHBoxLayout;
    QPushButton *imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("&Imprimir"));
    QPushButton *sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    barra->addStretch(1);
    connect(imprimir, &QPushButton::clicked, this, &TForm_MovimentoRelatorioSelecao07::SpeedButton_ImprimirClick);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(barra, 0, 0, 1, 3);
    layout->addWidget(empresa_->rotulo(), 1, 0);
    layout->addWidget(empresa_->edit(), 1, 1, 1, 2);
    layout->addWidget(rotuloRazao, 2, 0);
    layout->addWidget(razao_, 2, 1, 1, 2);
    layout->addWidget(rotuloOrdem, 3, 0);
    layout->addWidget(ordem_, 3, 1);
    layout->addWidget(grade_, 4, 0, 1, 3);
    layout->setRowStretch(4, 1);
}

void TForm_MovimentoRelatorioSelecao07::carregarPeriodos()
{
    razao_->setText(empresa_->razaoSocial());
    const QString empresa = empresa_->codigo();
    // With no company code the list is emptied without asking the database.
    periodos_ = empresa.isEmpty() ? QList<PeriodoEmitido>{} : CarregarPeriodosDaEmpresa(sessao_.banco(), empresa);
    mostrarPeriodos(modelo_, periodos_);
    if (!periodos_.isEmpty())
        grade_->selectRow(0);
}

// Changes the grid's current row, which is what the print reads; it does not load or print
// anything.
void TForm_MovimentoRelatorioSelecao07::selecionarPeriodo(int linha) { grade_->selectRow(linha); }

void TForm_MovimentoRelatorioSelecao07::SpeedButton_ImprimirClick()
{
    // A company text changed since the last lookup is looked up again (and
    // the grid follows it); none found means no period, so nothing prints.
    if (empresa_->codigo().isEmpty() && !periodos_.isEmpty()) {
        // The list, the grid and the name are cleared together; otherwise the window would still
        // show periods of a company that is no longer chosen.
        periodos_.clear();
        mostrarPeriodos(modelo_, periodos_);
        razao_->clear();
    }
    // Read after codigo() above, because a new lookup can refill the grid and move the current
    // row.
    const QModelIndex atual = grade_->currentIndex();
    // -1 stands for nothing to print: either no row is current or the list is empty. With row 2
    // current in a list of five, periodos_.at(2) is the period loaded.
    const int linha = atual.isValid() && !periodos_.isEmpty() ? atual.row() : -1;
    QList<FichaEmitida> fichas;
    if (linha >= 0)
        fichas = CarregarFichasDoPeriodo(sessao_.banco(), periodos_.at(linha).codigoDoPeriodo, ordemEscolhida(ordem_));
    // Covers three cases with one message: no company, no selected row, and a period without
    // records. Past this point linha is a valid index and fichas has at least one record, which
    // the header code below relies on.
    if (fichas.isEmpty()) {
        sessao_.dialogos().mensagem(QStringLiteral("Empresa sem movimento neste periodo"));
        return;
    }
    CabecalhoDoPeriodo cabecalho;
    cabecalho.dataDoServidor = sessao_.dataServidor();
    cabecalho.periodo = periodos_.at(linha);
    // The name comes from the period's own row, not from the text in razao_.
    cabecalho.razaoSocial = cabecalho.periodo.razaoSocial;
    cabecalho.ordem = ordem_->currentText();
    // The pair is unpacked by position: first record, then last.
    std::tie(cabecalho.primeira, cabecalho.ultima) = PrimeiraEUltimaFicha(fichas);
    print::printReport(sessao_.impressao(), ConfiguracaoDeFichasEmitidas(),
                       [&](print::TextReport &r) { ComporFichasEmitidasAnalitico(r, fichas, cabecalho); });
}

}  // namespace ktrm
