/*
 * Prints a company list as a four-column Letter report and shows it in a preview dialog. daLista
 * copies the rows into plain trimmed records, so the report does not depend on the list model
 * afterwards. The preview calls imprimir whenever it needs the pages; imprimir keeps its counters
 * local and starts from the first company on each call, so repeated painting gives the same
 * report.
 */
#include "empresa_relatorio.h"

#include "platform/db/modelo_de_linhas.h"
#include "platform/print/graphic_page.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

constexpr double Margem = 10.0 / 25.4;   // 10 mm in inches
constexpr double Largura = 8.5;          // Letter
// About 7.71 inches lie between the margins. The last column takes what remains after its start:
// 7.71 - 4.75 = 2.96.
constexpr double Util = Largura - 2 * Margem;
constexpr double Linha = 0.17;

// esquerda counts from the left margin, not from the paper edge: the Cgc column at 0.65 is drawn
// at about 1.04 inches. Each of the first three columns ends 0.05 before the next one starts.
struct Coluna {
    double esquerda, largura;
};
// Codigo, Cgc, Fantasia, Razão Social
constexpr Coluna Colunas[] = {{0, 0.6}, {0.65, 1.45}, {2.15, 2.55}, {4.75, Util - 4.75}};

void prepararImpressora(QPrinter &printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    printer.setDocName(L("Relatório de empresas cadastradas"));
}

}  // namespace

TForm_EmpresaRelatorio::TForm_EmpresaRelatorio(QList<EmpresaListada> empresas, QDateTime agora)
    : empresas_(std::move(empresas))
    , agora_(std::move(agora))
{
}

QList<EmpresaListada> TForm_EmpresaRelatorio::daLista(const db::ModeloDeLinhas &lista)
{
    QList<EmpresaListada> empresas;
    for (int i = 0; i < lista.rowCount(); ++i)
        empresas.append({lista.valor(i, L("Empresa")).toString().trimmed(), lista.valor(i, L("Cgc")).toString().trimmed(),
                         lista.valor(i, L("Fantasia")).toString().trimmed(),
                         lista.valor(i, L("RazaoSocial")).toString().trimmed()});
    return empresas;
}

bool TForm_EmpresaRelatorio::imprimir(QPrinter &printer) const
{
    prepararImpressora(printer);
    print::GraphicPages paginas(printer);
    if (!paginas.begin())
        return false;
    QFont fonte(L("DejaVu Sans"), 8);
    QFont titulo(L("DejaVu Sans"), 11, QFont::Bold);
    QFont negrito(L("DejaVu Sans"), 8, QFont::Bold);

    const int total = int(empresas_.size());
    int pagina = 0;
    // Runs through the whole list, while the row counter n starts again on each page.
    int proxima = 0;
    // The test comes last, so an empty list still prints one page with title and headings. A list
    // of exactly LinhasPorPagina companies ends after one page, because proxima has then reached
    // total.
    do {
        // begin() has already opened the first page, so a new one is asked for only from the
        // second on.
        if (pagina > 0)
            paginas.newPage();
        ++pagina;
        double y = Margem;
        paginas.text(Margem, y, 2.2, QLocale::c().toString(agora_, L("dd/MM/yyyy HH:mm:ss")), fonte);
        paginas.text(Margem, y, Util, L("Relatório de empresas cadastradas"), titulo, Qt::AlignHCenter);
        paginas.text(Margem + Util - 1.2, y, 1.2, L("Pagina ") + QString::number(pagina), fonte, Qt::AlignRight);
        y += 0.3;
        const QString cabecalhos[] = {L("Codigo"), L("Cgc"), L("Fantasia"), L("Razão Social")};
        for (int c = 0; c < 4; ++c)
            paginas.text(Margem + Colunas[c].esquerda, y, Colunas[c].largura, cabecalhos[c], negrito);
        y += Linha;
        paginas.line(Margem, y, Margem + Util, y);
        y += 0.04;
        for (int n = 0; n < LinhasPorPagina && proxima < total; ++n, ++proxima) {
            const EmpresaListada &e = empresas_.at(proxima);
            const QString valores[] = {e.empresa, e.cgc, e.fantasia, e.razaoSocial};
            for (int c = 0; c < 4; ++c)
                paginas.text(Margem + Colunas[c].esquerda, y, Colunas[c].largura, valores[c], fonte);
            y += Linha;
        }
    } while (proxima < total);
    return paginas.end();
}

void TForm_EmpresaRelatorio::mostrar(QWidget *parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    prepararImpressora(printer);
    QPrintPreviewDialog previa(&printer, parent);
    previa.setWindowTitle(L("Relatório de empresas cadastradas"));
    // Capturing this is enough, as exec() below blocks and the report outlives the dialog.
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa,
                     [this](QPrinter *p) { imprimir(*p); });
    previa.exec();
}

}  // namespace ktrm
