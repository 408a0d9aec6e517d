/*
 * Drives the general summary from the choices on the window to paper and, when asked, to e-mail.
 * The print button first settles the e-mail request, then turns mode, period and chosen code into
 * a SelecaoDoResumo, loads the rows and hands ComporResumoGeral to ImprimirEEnviar as the callback
 * that lays out the pages. The other handlers keep the visible panels, the enabled period fields
 * and the destination address in step with the choices. Several of them read the index of the mode
 * combo, which must keep the order of SelecaoDoResumo::Modo.
 */
#include "resumo.h"

#include "deliveries/avisos/conta_de_email.h"
#include "deliveries/relatorios/empresa_do_relatorio.h"
#include "deliveries/avisos/envio_de_relatorio.h"
#include "deliveries/relatorios/movimento_relatorio_selecao01_empresa.h"
#include "platform/print/report_frame.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace ktrm {

namespace {

// Print columns of the five counts, each inside its dashed stretch of the heading: 69 lies in 65
// to 72, 83 in 77 to 86, 95 in 90 to 99, 110 in 105 to 114 and 124 in 120 to 129. Moving one means
// moving the heading text with it.
constexpr int Colunas[] = {69, 83, 95, 110, 124};

// The array reference takes exactly five values, so an array of another length does not compile.
// Their order has to be that of the headings; rows and totals both come through here and so line
// up.
void contagens(print::ReportLine linha, const int (&valores)[5])
{
    for (int i = 0; i < 5; ++i)
        linha.writeRight(Colunas[i], QString::number(valores[i]));
}

}  // namespace

// 66 lines at 6 per inch make an 11 inch page. The 132 columns leave room for the ruler, which
// ends at column 129.
print::ReportSettings ConfiguracaoDoResumoGeral()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Resumo Geral");
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = 132;
    s.defaultPitch = 17;
    s.model = print::PrinterModel::Epson;
    s.preview = true;
    return s;
}

// Writes one line per client with at least one count other than zero, adds up as it goes and
// closes with the totals. The progress callback runs for each row given, printed or not, and may
// be empty.
void ComporResumoGeral(print::TextReport &relatorio, const QList<LinhaDoResumoGeral> &linhas,
                       const CabecalhoDoResumo &cab, const std::function<void()> &aoContar)
{
    print::ReportFrame frame(
        relatorio,
        [&](print::TextReport &r, int pagina) {
            r.write(2, 1, QStringLiteral("Data: ") + cab.hoje.toString(QStringLiteral("dd/MM/yyyy")));
            r.write(2, 55, u"RELATORIO DE RESUMO GERAL");
            // The label takes columns 118 to 126, so the number starts at 127 and has six columns
            // up to the edge at 132.
            r.write(2, 118, QStringLiteral("Pagina.: ") + print::pageNumberText(pagina));
            r.write(4, 1, QStringLiteral("Periodo.: ") + cab.periodo);
            r.write(4, 50, cab.selecao);
            r.write(5, 1, QString(129, QLatin1Char('-')));
            r.write(6, 1, u"Empresa                                                         Fichas      Aguardando   "
                          u"Fichas         Fichas com     Fichas    ");
            r.write(7, 1, u"Razao Social                                                    Emitidas    Embarque     "
                          u"Embarcadas     Ocorrencia     Entregue  ");
            r.write(8, 1, u"--------------------------------------------------------------  --------    ----------   "
                          u"----------     ----------     ----------");
            return 9;
        },
        60);
    int totais[5] = {};
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const LinhaDoResumoGeral &l = linhas[i];
        const int valores[5] = {l.emitidas, l.aguardando, l.embarcadas, l.comOcorrencia, l.entregues};
        // A client can come with five zeros, when none of its records has a user found in Usuario;
        // it then takes no line on paper.
        if (!l.vazia()) {
            print::ReportLine linha = frame.next();
            linha.write(1, l.razaoSocial);
            contagens(linha, valores);
        }
        for (int c = 0; c < 5; ++c)
            totais[c] += valores[c];
        if (aoContar)
            aoContar();
        if (frame.line() > 60 && i + 1 < linhas.size())
            frame.newPage();
    }
    // 65 dashes from column 65 end at 129, level with the ruler of the heading and under the
    // counts alone.
    frame.next().write(65, QString(65, QLatin1Char('-')));
    print::ReportLine linha = frame.next();
    linha.write(55, u"Totais.:");
    contagens(linha, totais);
}

TForm_Resumo::TForm_Resumo(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(QStringLiteral("Form_Resumo"));
    setWindowTitle(QStringLiteral("Resumo Geral"));
    // Made before the company field below it: Enter goes down from it.
    modo_ = new QComboBox(this);
    modo_->setObjectName(QStringLiteral("ComboBox_Empresa"));
    // BitBtn_ImprimirClick casts the index straight to SelecaoDoResumo::Modo, and the handlers
    // compare it with 0, 2 and 3, so the items must stay in this order.
    modo_->addItems({QStringLiteral("Por Empresa"), QStringLiteral("Todas Empresas"), QStringLiteral("Por Vendedor"),
                     QStringLiteral("Por Supervisor")});
    lista_ = new TForm_MovimentoRelatorioSelecao01Empresa(this);
    EmpresaDoRelatorio::Variante variante;
    variante.cancelarMantemAEscolhida = true;
    empresa_ = new EmpresaDoRelatorio(sessao_, *this, saida_, lista_, variante);
    // Picking a company replaces the destination address by the one on its record. The lambda uses
    // destino_, which is created further down, so the signal must not be emitted before then.
    connect(empresa_, &EmpresaDoRelatorio::escolhida, this,
            [this] { destino_->setText(EmailsDaEmpresa(sessao_.banco(), empresa_->codigo())); });

    // activated comes from a choice by the user, also when the same item is picked again, and not
    // from setCurrentIndex. The constructor therefore calls the handler itself at its end.
    connect(modo_, &QComboBox::activated, this, &TForm_Resumo::ComboBox_EmpresaClick);
    // Moves the widgets into a named panel without margins, so that ComboBox_EmpresaClick can show
    // or hide a whole choice with one call. The second widget takes the spare width and may be
    // null, as for the seller and supervisor combos.
    const auto painel = [this](const char *nome, QWidget *a, QWidget *b) {
        auto *p = new QWidget(this);
        p->setObjectName(QLatin1String(nome));
        auto *l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        a->setParent(p);
        l->addWidget(a);
        if (b) {
            b->setParent(p);
            l->addWidget(b, 1);
        }
        return p;
    };
    painelEmpresa_ = painel("Panel_Empresa", empresa_->rotulo(), empresa_->edit());
    vendedor_ = new QComboBox(this);
    vendedor_->setObjectName(QStringLiteral("ComboBox_Vendedor"));
    supervisor_ = new QComboBox(this);
    supervisor_->setObjectName(QStringLiteral("ComboBox_Supervisor"));
    painelVendedor_ = painel("Panel_Vendedor", vendedor_, nullptr);
    painelSupervisor_ = painel("Panel_Supervisor", supervisor_, nullptr);
    connect(vendedor_, &QComboBox::currentIndexChanged, this, &TForm_Resumo::ComboBox_VendedorChange);
    connect(supervisor_, &QComboBox::currentIndexChanged, this, &TForm_Resumo::ComboBox_VendedorChange);

    tipo_ = new QComboBox(this);
    tipo_->setObjectName(QStringLiteral("ComboBox_Tipo"));
    tipo_->addItems({QStringLiteral("Mês e Ano"), QStringLiteral("Data")});
    // Connected after addItems, which already moves the index from -1 to 0: the handler touches
    // mes_, inicio_ and fim_, which do not exist yet at that point.
    connect(tipo_, &QComboBox::currentIndexChanged, this, &TForm_Resumo::ComboBox_TipoChange);
    mes_ = new QLineEdit(this);
    mes_->setObjectName(QStringLiteral("MaskEdit_MesReferencia"));
    // The mask keeps the slash in the text, so 032024 typed reads 03/2024, the form the query
    // compares with MesReferencia.
    mes_->setInputMask(QStringLiteral("99/9999"));
    // Leaving the month with a company typed looks the company up again.
    saida_.aoSair(mes_, [this] {
        if (modo_->currentIndex() == 0 && !empresa_->edit()->text().trimmed().isEmpty())
            empresa_->pesquisar();
    });
    const QDate hoje = sessao_.relogio().hoje();
    inicio_ = campoDeData(this, QStringLiteral("DateTimePicker_Inicio"), hoje, false);
    fim_ = campoDeData(this, QStringLiteral("DateTimePicker_Fim"), hoje, false);

    email_ = new QCheckBox(QStringLiteral("Enviar E-Mail"), this);
    email_->setObjectName(QStringLiteral("CheckBox_Email"));
    connect(email_, &QCheckBox::clicked, this, &TForm_Resumo::CheckBox_EmailClick);
    rotuloEmail_ = new QLabel(QStringLiteral("E-Mail de Destino"), this);
    rotuloEmail_->setObjectName(QStringLiteral("Label_Email"));
    destino_ = new QLineEdit(this);
    destino_->setObjectName(QStringLiteral("Edit_Email"));
    // The limit also holds for addresses filled in from the database, since QLineEdit cuts text
    // set by code at its maximum length.
    destino_->setMaxLength(250);
    rotuloEmail_->hide();
    destino_->hide();

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    calculando_ = new QLabel(QStringLiteral("Processando"), this);
    calculando_->setObjectName(QStringLiteral("Label_Calculando"));
    gauge_->hide();
    calculando_->hide();
    painelStatus_ = new QWidget(this);
    painelStatus_->setObjectName(QStringLiteral("Panel_Status"));
    memo_ = new QPlainTextEdit(painelStatus_);
    memo_->setObjectName(QStringLiteral("Memo_Status"));
    memo_->setReadOnly(true);
    auto *ls = new QHBoxLayout(painelStatus_);
    ls->addWidget(memo_);
    painelStatus_->hide();

    imprimir_ = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir_->setObjectName(QStringLiteral("BitBtn_Imprimir"));
    connect(imprimir_, &QPushButton::clicked, this, &TForm_Resumo::BitBtn_ImprimirClick);

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Relatório por"), this), 0, 0);
    g->addWidget(modo_, 0, 1, 1, 2);
    g->addWidget(painelEmpresa_, 1, 0, 1, 3);
    g->addWidget(painelVendedor_, 2, 0, 1, 3);
    g->addWidget(painelSupervisor_, 3, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tipo"), this), 4, 0);
    g->addWidget(tipo_, 4, 1);
    g->addWidget(mes_, 4, 2);
    g->addWidget(inicio_, 5, 1);
    g->addWidget(fim_, 5, 2);
    g->addWidget(email_, 6, 0);
    g->addWidget(rotuloEmail_, 7, 0);
    g->addWidget(destino_, 7, 1, 1, 2);
    g->addWidget(calculando_, 8, 0);
    g->addWidget(gauge_, 8, 1, 1, 2);
    g->addWidget(painelStatus_, 9, 0, 1, 3);
    g->addWidget(imprimir_, 10, 2, Qt::AlignRight);
    ComboBox_EmpresaClick();
}

TForm_Resumo::~TForm_Resumo() = default;

// Shows the panel of the chosen mode; index 1, all companies, shows none. The seller or supervisor
// list is read again each time its mode is chosen, so new entries appear without reopening the
// window.
void TForm_Resumo::ComboBox_EmpresaClick()
{
    const int modo = modo_->currentIndex();
    painelEmpresa_->setVisible(modo == 0);
    painelVendedor_->setVisible(modo == 2);
    painelSupervisor_->setVisible(modo == 3);
    if (modo == 0)
        saida_.focar(empresa_->edit());
    const auto encher = [](QComboBox *combo, const QStringList &itens) {
        // Without the blocker, clear and addItems would emit index changes, and
        // ComboBox_VendedorChange would look up the address of a first item nobody chose.
        const QSignalBlocker quieto(combo);
        combo->clear();
        combo->addItems(itens);
        // addItems selects the first item of an empty combo. Back at -1 nothing is chosen, and
        // picking even the first item then counts as a change that fetches its e-mail.
        combo->setCurrentIndex(-1);
    };
    if (modo == 2)
        encher(vendedor_, ItensDeVendedores(sessao_.banco()));
    if (modo == 3)
        encher(supervisor_, ItensDeSupervisores(sessao_.banco()));
}

// Serves both combos and lets the mode tell which one matters. The code is the first three
// characters of the item, so 012-Ana gives 012; this relies on codes three characters wide. With
// no item chosen the address stays as it is.
void TForm_Resumo::ComboBox_VendedorChange()
{
    if (modo_->currentIndex() == 2 && vendedor_->currentIndex() >= 0)
        destino_->setText(EmailDoVendedor(sessao_.banco(), vendedor_->currentText().left(3)));
    if (modo_->currentIndex() == 3 && supervisor_->currentIndex() >= 0)
        destino_->setText(EmailDoSupervisor(sessao_.banco(), supervisor_->currentText().left(3)));
}

void TForm_Resumo::ComboBox_TipoChange()
{
    const bool porData = tipo_->currentIndex() == 1;
    inicio_->setEnabled(porData);
    fim_->setEnabled(porData);
    mes_->setEnabled(!porData);
    // The cast gives both branches one pointer type; QDateEdit and QLineEdit pointers do not
    // convert to each other.
    saida_.focar(porData ? static_cast<QWidget *>(inicio_) : mes_);
}

// Hiding the field keeps its text, so an address filled in by a company, seller or supervisor
// choice is there when the box is ticked later.
void TForm_Resumo::CheckBox_EmailClick()
{
    rotuloEmail_->setVisible(email_->isChecked());
    destino_->setVisible(email_->isChecked());
    if (email_->isChecked())
        saida_.focar(destino_);
}

void TForm_Resumo::BitBtn_ImprimirClick()
{
    EnvioDoRelatorio modelo;
    modelo.arquivo = QStringLiteral("ResumoGeral.txt");
    modelo.assunto = QStringLiteral("Relatório de Resumo Geral de Entregas");
    modelo.corpo = QStringLiteral("Segue anexo o relatório de resumo geral de entregas\n\nAtenciosamente\n"
                                  "Departamento Revur-e-Zavud");
    // Settled before the rows are loaded, so a refused request does not cost the summary query.
    const PedidoDeEnvio pedido = PedirEnvio(sessao_, saida_, email_->isChecked(), destino_, modelo);
    if (pedido.recusado)
        return;
    SelecaoDoResumo selecao;
    selecao.modo = SelecaoDoResumo::Modo(modo_->currentIndex());
    CabecalhoDoResumo cab;
    cab.hoje = sessao_.relogio().hoje();
    // Setting mesReferencia is what makes the query go by month. In the other branch it stays
    // unset and the two dates count.
    if (tipo_->currentIndex() == 0) {
        selecao.mesReferencia = mes_->text();
        cab.periodo = mes_->text();
    } else {
        selecao.inicio = inicio_->date();
        selecao.fim = fim_->date();
        cab.periodo = selecao.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                      + selecao.fim.toString(QStringLiteral("dd/MM/yyyy"));
    }
    switch (selecao.modo) {
    case SelecaoDoResumo::PorEmpresa:
        selecao.codigo = empresa_->codigo();
        cab.selecao = QStringLiteral("Empresa ") + empresa_->razaoSocial();
        break;
    case SelecaoDoResumo::TodasEmpresas:
        cab.selecao = QStringLiteral("Todas as Empresa");
        break;
    case SelecaoDoResumo::PorVendedor:
        // With nobody chosen the text is empty and so is the code, which finds no rows; the run
        // then ends at the message below.
        selecao.codigo = vendedor_->currentText().left(3);
        cab.selecao = QStringLiteral("Vendedor ") + vendedor_->currentText().trimmed();
        break;
    case SelecaoDoResumo::PorSupervisor:
        selecao.codigo = supervisor_->currentText().left(3);
        cab.selecao = QStringLiteral("Supervisor ") + supervisor_->currentText().trimmed();
        break;
    }
    const QList<LinhaDoResumoGeral> linhas = CarregarResumoGeral(sessao_.banco(), selecao);
    // Tests the rows loaded, not those printed: if their counts are all zero the report still goes
    // out, with totals of zero. Returning before the button and the gauge are touched leaves
    // nothing to restore.
    if (linhas.isEmpty()) {
        sessao_.dialogos().mensagem(QStringLiteral("Sem Movimento"));
        return;
    }
    imprimir_->setEnabled(false);
    const PainelDeEnvio painel = painelDeEnvio(painelStatus_, memo_);
    // One step for each row loaded. ComporResumoGeral reports the rows it skips as well, so they
    // cannot leave the gauge short of its end.
    gauge_->setRange(0, int(linhas.size()));
    gauge_->setValue(0);
    gauge_->show();
    calculando_->show();
    ImprimirEEnviar(
        sessao_, ConfiguracaoDoResumoGeral(),
        [&](print::TextReport &r) {
            ComporResumoGeral(r, linhas, cab, [this] { gauge_->setValue(gauge_->value() + 1); });
        },
        pedido.envio, painel.mostrar, painel.status);
    gauge_->hide();
    calculando_->hide();
    gauge_->setValue(0);
    imprimir_->setEnabled(true);
}

}  // namespace ktrm
