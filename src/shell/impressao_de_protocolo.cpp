/*
 * Finds companies by name, lists the protocols of the selected one and prints the selected
 * protocol as a single text page. Leaving the search field fills empresas_, a change of company
 * row refills protocolos_, and printing reads the current row of both grids. Each step selects the
 * first row it loaded, so after a search with results the print button can work at once. The two
 * table models are shared by all these steps, and a row number is valid only until its model is
 * filled again.
 */
#include "impressao_de_protocolo.h"

#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/escolha.h"
#include "protocolos.h"
#include "sessao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {



// An invalid date prints as blank, so a protocol without a delivery date still gets its line.
QString emData(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Null prints as blank, which keeps an unknown quantity apart from a real 0. With 15 significant
// digits a whole count shows no decimals: 1200.0 prints as "1200".
QString numero(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); }

}  // namespace

TForm_ImpressaoDeProtocolo::TForm_ImpressaoDeProtocolo(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , empresas_(colunasDeEmpresasDoProtocolo())
    , protocolos_(colunasDeProtocolos())
{
    setObjectName(QStringLiteral("Form_ImpressaoDeProtocolo"));
    setWindowTitle(QStringLiteral("Impressão de Protocolo de Liberação de Cadastro"));
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(696, 375);
    auto *layout = new QVBoxLayout(this);
    auto *pesquisa = new QHBoxLayout;
    ComboBox_Tipo = new QComboBox(this);
    ComboBox_Tipo->setObjectName(QStringLiteral("ComboBox_Tipo"));
    ComboBox_Tipo->addItems({QStringLiteral("Nome Fantasia"), QStringLiteral("Razão Social")});
    ComboBox_Tipo->setCurrentIndex(0);
    pesquisa->addWidget(ComboBox_Tipo);
    Edit_Pesquisa = ui::campoDeTexto(this, "Edit_Pesquisa");
    ui::emMaiusculas(Edit_Pesquisa);
    ui::limitarCaracteres(Edit_Pesquisa, 60);
    pesquisa->addWidget(Edit_Pesquisa, 1);
    layout->addLayout(pesquisa);

    DBGrid_Empresa = ui::gradeDeConsulta(this, "DBGrid_Empresa", &empresas_);
    layout->addWidget(DBGrid_Empresa);
    DBGrid_Protocolo = ui::gradeDeConsulta(this, "DBGrid_Protocolo", &protocolos_);
    layout->addWidget(DBGrid_Protocolo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BitBtn_Imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn_Imprimir->setObjectName(QStringLiteral("BitBtn_Imprimir"));
    BitBtn_Sair = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn_Sair->setObjectName(QStringLiteral("BitBtn_Sair"));
    botoes->addWidget(BitBtn_Imprimir);
    botoes->addWidget(BitBtn_Sair);
    layout->addLayout(botoes);

    saida_.aoSair(Edit_Pesquisa, [this] { Edit_PesquisaExit(); });
    // Connected after the grid has its model, because the selection model belongs to it.
    // currentRowChanged ignores moves between columns of one row, which would otherwise reload the
    // same protocols.
    connect(DBGrid_Empresa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { empresaMudou(); });
    connect(BitBtn_Imprimir, &QPushButton::clicked, this, [this] { BitBtn_ImprimirClick(); });
    connect(BitBtn_Sair, &QPushButton::clicked, this, &QWidget::close);
    // The name is what the operator types first; the type stays as set.
    Edit_Pesquisa->setFocus();
}

void TForm_ImpressaoDeProtocolo::Edit_PesquisaExit()
{
    // Index 1 is "Razão Social", by its place in the list given to ComboBox_Tipo in the
    // constructor. Reordering those items would swap the two searches.
    PesquisarEmpresasDoProtocolo(sessao_.banco(), ComboBox_Tipo->currentIndex() == 1, Edit_Pesquisa->text().trimmed(),
                                 empresas_);
    if (empresas_.rowCount() > 0)
        DBGrid_Empresa->setCurrentIndex(DBGrid_Empresa->model()->index(0, 0));
    // Setting the current row may already have led here through the signal. The direct call covers
    // a search that found nothing, where no row is set and the protocols of the previous company
    // would otherwise stay listed.
    empresaMudou();
    saida_.focar(DBGrid_Empresa);
}

// With no company selected the load is given an empty code in place of one read from row -1.
// Selecting the first protocol afterwards gives BitBtn_ImprimirClick a row to print.
void TForm_ImpressaoDeProtocolo::empresaMudou()
{
    const int linha = ui::linhaAtual(DBGrid_Empresa);
    CarregarProtocolos(sessao_.banco(),
                       linha < 0 ? QString() : empresas_.valor(linha, QStringLiteral("Empresa")).toString(),
                       protocolos_);
    if (protocolos_.rowCount() > 0)
        DBGrid_Protocolo->setCurrentIndex(DBGrid_Protocolo->model()->index(0, 0));
}

// Returns false without printing when either grid has no current row; otherwise the result is that
// of printReport.
bool TForm_ImpressaoDeProtocolo::BitBtn_ImprimirClick()
{
    const int empresa = ui::linhaAtual(DBGrid_Empresa);
    const int linha = ui::linhaAtual(DBGrid_Protocolo);
    if (empresa < 0 || linha < 0)
        return false;
    const Protocolo protocolo = protocoloDaLinha(protocolos_, linha, empresas_, empresa);
    // Read once before composing, so the date stays the same if the page is composed more than
    // once.
    const QDate hoje = sessao_.relogio().hoje();
    // The callback holds references to the local protocol and date, so it may run only while this
    // call lasts.
    return print::printReport(sessao_.impressao(), configuracao(),
                              [&](print::TextReport &relatorio) { compor(relatorio, protocolo, hoje); });
}

// These sizes have to agree with compor: its last line is 22 of the 25 on a page, and its rulers
// fill all 80 columns.
print::ReportSettings TForm_ImpressaoDeProtocolo::configuracao()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Protocolo de Liberação de Cesta");
    s.linesPerPage = 25;
    s.linesPerInch = 6;
    s.columns = 80;
    s.defaultPitch = 17;
    s.model = print::PrinterModel::Epson;
    s.preview = true;
    return s;
}

void TForm_ImpressaoDeProtocolo::compor(print::TextReport &r, const Protocolo &p, const QDate &hoje)
{
    const QString regua(80, QLatin1Char('-'));
    r.write(1, 1, QStringLiteral("Data: ") + emData(hoje));
    r.write(1, 28, u"PROTOLOCO DE LIBERACAO DE CESTA");
    // The number is fixed at 1 because one protocol fits on one page.
    r.write(1, 69, QStringLiteral("Pagina.: ") + print::pageNumberText(1));
    r.write(2, 1, regua);
    r.write(5, 11, u"P R O T O C O L O", print::BoldExpanded);
    r.write(7, 1, regua);
    r.write(9, 1, QStringLiteral("Codigo da Empresa....: ") + p.empresa);
    r.write(10, 1, QStringLiteral("CGC da Empresa.......: ") + p.cgc);
    r.write(11, 1, QStringLiteral("Nome Fantasia........: ") + p.fantasia);
    // The confirmation carries a time as well, but only its date is printed.
    r.write(12, 1, QStringLiteral("Data da Confirmacao..: ") + emData(p.dataConfirmacao.date()));
    r.write(13, 1, QStringLiteral("Qtde Usários Ativos..: ") + numero(p.usuariosAtivos));
    r.write(14, 1, QStringLiteral("Qtde Usários Inativos: ") + numero(p.usuariosInativos));
    r.write(15, 1, QStringLiteral("Qtde Total Usuarios..: ") + numero(p.totalUsuarios));
    // The confirmed quantity is the only labelled value printed in bold.
    r.write(16, 1, QStringLiteral("Qtde Cesta Confirmada: ") + numero(p.totalCestaConfirmado), print::Bold);
    r.write(17, 1, QStringLiteral("Login................: ") + p.login);
    r.write(18, 1, QStringLiteral("Mes de Referencia....: ") + p.mesDeReferencia);
    r.write(19, 1, QStringLiteral("Data Inicial.........: ") + emData(p.dataInicialEntrega));
    r.write(20, 1, QStringLiteral("Data Final...........: ") + emData(p.dataFinalEntrega));
    r.write(22, 1, regua);
}

}  // namespace ktrm
