/*
 * Prints the occurrence report from the choices made on a form. The form turns its fields into a
 * selection for the query and a heading for the pages, loads the rows, and hands both to
 * ComporRelatorioDeOcorrencia inside a print job. The composer writes one block per company with
 * its count, then a grand total, and calls back after each row so the form can move its progress
 * bar. It relies on the rows arriving sorted by company.
 */
#include "relatorio_de_ocorrencia.h"

#include "deliveries/avisos/envio_de_relatorio.h"
#include "platform/print/report_frame.h"
#include "platform/ui/dialogos.h"
#include "registers/usuario_empresa.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace ktrm {

namespace {

// Width in print columns; the rightmost fields end exactly here, such as a ten-character date
// written at column 149.
constexpr int Largura = 158;
// Last line for rows on a 66-line page, which leaves three lines below it.
constexpr int Quebra = 63;

// An invalid date gives an empty string, so its column stays blank.
QString data(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString dia(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Both limits are tested first, so each later test can take the other limit as absent. The dates
// are dereferenced only after their own test.
QString textoDoPeriodo(const CabecalhoDeOcorrencias &c)
{
    if (c.inicio && c.fim)
        return QStringLiteral("PERIODO DE ") + dia(*c.inicio) + QStringLiteral(" A ") + dia(*c.fim);
    if (c.inicio)
        return QStringLiteral("PERIODO A PARTIR DE ") + dia(*c.inicio);
    if (c.fim)
        return QStringLiteral("PERIODO ATE ") + dia(*c.fim);
    return QStringLiteral("PERIODO - NAO INFORMADO");
}

}  // namespace

// At 20 characters per inch the 158 columns take 7.9 inches, and 66 lines at 6 per inch make an
// 11-inch page.
print::ReportSettings ConfiguracaoDoRelatorioDeOcorrencia()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Relatório de Ocorrências");
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = Largura;
    s.defaultPitch = 20;
    s.model = print::PrinterModel::Epson20Cpi;
    s.preview = true;
    return s;
}

// Returns the number of rows written. An empty list skips the blocks and still prints a total of
// 0. The callback may be empty; it is tested before each call.
int ComporRelatorioDeOcorrencia(print::TextReport &relatorio, const QList<LinhaDaFila> &linhas,
                                const CabecalhoDeOcorrencias &cab, const std::function<void()> &aoImprimir)
{
    using print::Bold;
    const QString regua(Largura, QLatin1Char('-'));
    print::ReportFrame frame(
        relatorio,
        [&](print::TextReport &r, int pagina) {
            r.write(1, 1, regua);
            r.write(2, 1, cab.firma, Bold);
            r.write(2, 65, u"RELATORIO DE OCORRENCIA", Bold);
            r.write(2, 149, dia(cab.dataDoServidor), Bold);
            r.write(3, 1, textoDoPeriodo(cab), Bold);
            r.write(4, 1,
                    cab.empresa.isEmpty() ? QStringLiteral("EMPRESA - TODAS AS EMPRESAS")
                                          : QStringLiteral("EMPRESA - ") + cab.empresa.left(30).trimmed(),
                    Bold);
            r.write(4, 65, cab.resolvidas ? u"OCORRENCIAS RESOLVIDAS " : u"OCORRENCIAS NAO RESOLVIDAS", Bold);
            r.write(4, 149, u"PAGINA", Bold);
            r.writeNumber(4, 156, pagina, u"###", Bold);
            r.write(5, 1, regua);
            r.write(6, 1,
                    u"EMPRE RAZAO SOCIAL             N.OCOR FICHA         FUNCIONARIO                  PAGINA   "
                    u"DATA OCORR  OCORRENCIA                        PERIODO ENTREGA      ",
                    Bold);
            r.write(7, 1, regua);
            return 8;
        },
        Quebra);
    int total = 0;
    // This loop has no step of its own: the inner loop advances the index. The inner loop takes at
    // least one row, since the first always matches its own company, so the outer one always ends.
    // With companies A, A, B it makes two blocks, of 2 and 1.
    for (qsizetype i = 0; i < linhas.size();) {
        const QString empresa = linhas[i].empresa;
        int quantidade = 0;
        int pagina = 0;   // the page the block's company was last written on
        for (; i < linhas.size() && linhas[i].empresa == empresa; ++i) {
            const LinhaDaFila &l = linhas[i];
            // The line is taken before the page number is read, so a page opened for this row is
            // already counted. The company is then written on the first row of a block and again
            // after a page change, but not on the rows between.
            print::ReportLine linha = frame.body();
            if (frame.pageNumber() != pagina) {
                linha.write(1, l.empresa);
                linha.write(7, l.razaoSocial.left(30));
                pagina = frame.pageNumber();
            }
            // The last six of the twelve digits: "000000001234" prints as "001234".
            linha.write(32, l.sequencial.mid(6, 6));
            linha.write(39, l.ficha);
            linha.write(53, l.nome.left(25));
            linha.write(82, l.pagina.left(7));
            linha.write(91, data(l.dataDaOcorrencia));
            // Columns 103 to 136 hold 34 characters, so with a 28-character description and the
            // dash the code may take up to 5 before it reaches the next column.
            linha.write(103, l.ocorrencia + QLatin1Char('-') + l.descricao.left(28));
            linha.write(137, data(l.dataEntregaInicial));
            linha.write(149, data(l.dataEntregaFinal));
            ++quantidade;
            ++total;
            if (aoImprimir)
                aoImprimir();
        }
        frame.next().write(137, u"----------------------", Bold);
        print::ReportLine qtde = frame.next();
        qtde.write(137, u"QTDE FICHAS", Bold);
        qtde.writeNumber(154, quantidade, u"####0", Bold);
        frame.next().write(1, regua);
        // Past the break line, whatever follows the block, be it the next company or the grand
        // total, starts on a fresh page.
        if (frame.line() > Quebra)
            frame.newPage();
    }
    print::ReportLine fim = frame.next();
    fim.write(137, u"TOTAL FICHAS", Bold);
    fim.writeNumber(154, total, u"####0", Bold);
    return total;
}

TForm_RelatorioDeOcorrencia::TForm_RelatorioDeOcorrencia(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_RelatorioDeOcorrencia"));
    setWindowTitle(QStringLiteral("Relatório de Ocorrências"));
    picker_ = new TForm_UsuarioEmpresa(sessao_, this);
    const QDate hoje = sessao_.relogio().hoje();
    // Makes a date field and its check box together; the box is handed back through the pointer
    // reference. The box decides whether the date counts, so an unticked limit is left out of both
    // query and heading.
    const auto dataComMarca = [&](const QString &nome, QCheckBox *&marca) {
        QDateEdit *d = campoDeData(this, nome, hoje, true);
        marca = new QCheckBox(this);
        marca->setObjectName(nome + QStringLiteral("_Marcado"));
        return d;
    };
    inicio_ = dataComMarca(QStringLiteral("DateTimePicker_Inicio"), marcaInicio_);
    fim_ = dataComMarca(QStringLiteral("DateTimePicker_Fim"), marcaFim_);
    baixada_ = new QComboBox(this);
    baixada_->setObjectName(QStringLiteral("ComboBox_Baixada"));
    baixada_->addItems({QStringLiteral("NAO"), QStringLiteral("SIM")});
    todos_ = new QCheckBox(QStringLiteral("Todos os Clientes"), this);
    todos_->setObjectName(QStringLiteral("CheckBox_Todos"));
    todos_->setChecked(true);
    // Connected to clicked, which only a user action emits. The handler can therefore tick the box
    // again itself without being called a second time.
    connect(todos_, &QCheckBox::clicked, this, &TForm_RelatorioDeOcorrencia::CheckBox_TodosClick);
    painelCliente_ = new QWidget(this);
    painelCliente_->setObjectName(QStringLiteral("Panel_Cliente"));
    cliente_ = new QLineEdit(painelCliente_);
    cliente_->setObjectName(QStringLiteral("DBEdit_RazaoSocial"));
    cliente_->setReadOnly(true);
    auto *lc = new QHBoxLayout(painelCliente_);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(cliente_);
    painelCliente_->hide();
    progresso_ = new QProgressBar(this);
    progresso_->setObjectName(QStringLiteral("ProgressBar_Impressao"));
    progresso_->setValue(0);
    imprimir_ = new QPushButton(QStringLiteral("Impressão"), this);
    imprimir_->setObjectName(QStringLiteral("SpeedButton_Imprimir"));
    connect(imprimir_, &QPushButton::clicked, this, &TForm_RelatorioDeOcorrencia::SpeedButton_ImprimirClick);
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("SpeedButton_Sair"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Data Inicia da Ocorrência"), this), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 2, 1, 2);
    g->addWidget(marcaInicio_, 1, 0);
    g->addWidget(inicio_, 1, 1);
    g->addWidget(marcaFim_, 1, 2);
    g->addWidget(fim_, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Ocorrências Solucionadas"), this), 2, 0, 1, 2);
    g->addWidget(baixada_, 2, 2);
    g->addWidget(todos_, 3, 0, 1, 4);
    g->addWidget(painelCliente_, 4, 0, 1, 4);
    g->addWidget(progresso_, 5, 0, 1, 4);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(imprimir_);
    botoes->addWidget(sair);
    g->addLayout(botoes, 6, 0, 1, 4);
}

// Ticking the box again only hides the panel. The company picked earlier stays stored, but
// printing reads it only while the box is unticked.
void TForm_RelatorioDeOcorrencia::CheckBox_TodosClick()
{
    if (todos_->isChecked()) {
        painelCliente_->hide();
        return;
    }
    painelCliente_->show();
    // A cancelled pick keeps no company: back to every client.
    if (!picker_->escolher() || picker_->empresa().isEmpty()) {
        todos_->setChecked(true);
        painelCliente_->hide();
        return;
    }
    // Code and name are stored together, as the query filters by the first and the heading prints
    // the second.
    empresa_ = picker_->empresa();
    razaoSocial_ = picker_->razaoSocial();
    cliente_->setText(razaoSocial_);
}

// The rows are loaded before anything is printed, so an empty result ends with a message and no
// print job.
void TForm_RelatorioDeOcorrencia::SpeedButton_ImprimirClick()
{
    SelecaoDeOcorrencias selecao;
    selecao.baixada = baixada_->currentText().left(3);
    CabecalhoDeOcorrencias cab;
    if (!todos_->isChecked()) {
        selecao.empresa = empresa_;
        cab.empresa = razaoSocial_;
    }
    // One assignment feeds both query and heading, so the printed period matches the rows
    // selected.
    if (marcaInicio_->isChecked())
        selecao.inicio = cab.inicio = inicio_->date();
    if (marcaFim_->isChecked())
        selecao.fim = cab.fim = fim_->date();
    const QList<LinhaDaFila> linhas = CarregarOcorrenciasDoRelatorio(sessao_.banco(), selecao);
    if (linhas.isEmpty()) {
        sessao_.dialogos().mensagem(QStringLiteral("Não há Ocorrências Lançcadas para os dados Informado!"));
        return;
    }
    // The bar's range is the row count, and the composer's callback adds one per row, so 40 rows
    // give 40 steps.
    progresso_->setRange(0, int(linhas.size()));
    progresso_->setValue(0);
    cab.firma = sessao_.licenca().nomeDaEmpresa;
    // Read once before composing, so every page heading shows the same date.
    cab.dataDoServidor = sessao_.dataServidor();
    // Index 1 is "SIM", by the order in which the constructor adds the items.
    cab.resolvidas = baixada_->currentIndex() == 1;
    // Disabled while the job runs, so a second click cannot start another one before printReport
    // returns.
    imprimir_->setEnabled(false);
    print::printReport(sessao_.impressao(), ConfiguracaoDoRelatorioDeOcorrencia(), [&](print::TextReport &r) {
        ComporRelatorioDeOcorrencia(r, linhas, cab, [this] { progresso_->setValue(progresso_->value() + 1); });
    });
    imprimir_->setEnabled(true);
}

}  // namespace ktrm
