/*
 * Prints one delivery record as a text job for the dot-matrix printer, and draws up to three
 * records on a page for the laser sheet. The steps every text job shares are in
 * ImpressoraDeFicha::imprimir: read the record by its number, compose it on a fresh report,
 * deliver the document. The holder adds only its settings and a compose function. The compose
 * functions touch nothing but the report or page they are given, so they need neither the database
 * nor a printer.
 */
#include "ficha_imprimir_nova.h"

#include "platform/print/graphic_page.h"

#include <QFont>

namespace ktrm {

namespace {

// The laser sheet: a region 0.3 in from the paper's left and top edges,
// three bands of 3.66 in stacked from its top.
constexpr double MargemDaRegiao = 0.3;
// Three bands take 3 x 3.66 = 10.98 in, so with the margin the last one ends 11.28 in below the
// paper's top edge.
constexpr double AlturaDaFaixa = 3.66;

QFont fonteDaFolha(bool negrito)
{
    // A metric-compatible substitute stands in where the font is missing.
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8);
    f.setBold(negrito);
    return f;
}

void comporFaixa(print::GraphicPages &p, int faixa, const FichaDeImpressao &f)
{
    // Band 0 starts 0.30 in from the paper's top, band 1 at 3.96 in and band 2 at 7.62 in. Every
    // height below is measured from there.
    const double topo = MargemDaRegiao + faixa * AlturaDaFaixa;
    const QFont negrito = fonteDaFolha(true);
    const auto texto = [&](double esquerda, double acima, double largura, const QString &t) {
        p.text(MargemDaRegiao + esquerda, topo + acima, largura, t, negrito);
    };
    // The barcode is placed 0.08 in above the band's own top. For band 1 that is 3.88 in, still
    // clear of band 0, whose last row is written at 0.30 + 3.01 = 3.31 in.
    p.barcode(MargemDaRegiao + 5.77, topo - 0.08, 0.46, f.controle, 0.01, 3);
    texto(5.77, 0.40, 0.38, QStringLiteral("FICHA"));
    texto(6.22, 0.40, 0.81, f.controle);
    texto(0.95, 0.69, 2.80, f.razaoSocial);
    texto(4.69, 0.69, 1.11, f.cgc);
    texto(0.95, 0.85, 2.80, f.nome);
    texto(4.69, 0.85, 1.11, f.registro);
    texto(0.95, 1.00, 4.56, f.endereco);
    texto(6.65, 1.00, 0.73, f.mesReferencia);
    texto(0.95, 1.18, 6.92, f.referencia1);
    texto(0.95, 1.35, 6.92, f.pessoaAutorizada);
    // The company, name, address and registro are written a second time from here, in the lower
    // part of the band.
    texto(0.95, 2.52, 2.80, f.razaoSocial);
    texto(4.69, 2.52, 1.11, f.controle);
    // This row and the address width two lines below are the only values that change with the
    // band. The widest address, in band 1, ends at 4.69 + 1.89 = 6.58 in, short of the registro at
    // 6.64 in.
    texto(6.64, faixa == 2 ? 2.69 : 2.52, 1.11, f.registro);
    texto(0.95, 2.69, 2.80, f.nome);
    texto(4.69, 2.69, faixa == 1 ? 1.89 : 1.79, f.endereco);
    texto(0.95, 2.86, 1.46, f.bairro);
    texto(2.95, 2.86, 0.81, f.cep);
    texto(4.69, 2.86, 1.11, f.cidade);
    texto(5.83, 2.86, 0.22, f.uf);
    texto(6.64, 2.86, 0.46, f.pagina);
    texto(0.95, 3.01, 2.80, f.fone);
    texto(4.69, 3.01, 0.69, DataDaFicha(f.entregaInicial));
    // The lambda fixes the bold font, so this one word in regular weight is written directly and
    // has to add the margin and the band's top itself.
    p.text(MargemDaRegiao + 5.50, topo + 3.01, 0.22, QStringLiteral("Até"), fonteDaFolha(false));
    texto(5.83, 3.01, 1.00, DataDaFicha(f.entregaFinal));
}

}  // namespace

QString DataDaFicha(const QDate &data)
{
    // The capitals matter: in a Qt format MM is the month, while mm would be the minutes.
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The database and the print settings are kept as references, so both must outlive the holder.
ImpressoraDeFicha::ImpressoraDeFicha(db::Banco &banco, const print::Printing &impressao, const QString &nome,
                                     QObject *parent)
    : QObject(parent)
    , banco_(banco)
    , impressao_(impressao)
{
    setObjectName(nome);
}

// The record is read anew for each call. When it is not found the default result goes back, with
// encontrada false, before any report is built.
SaidaDaFicha ImpressoraDeFicha::imprimir(const QString &controle, const print::ReportSettings &configuracao,
                                         const print::PrintJob &job,
                                         const std::function<void(print::TextReport &, const FichaDeImpressao &)> &compor)
{
    const std::optional<FichaDeImpressao> ficha = LerFichaDeImpressao(banco_, controle);
    if (!ficha)
        return {};
    // The setup dialog of the run was already answered: no dialog per record.
    print::Printing semDialogo = impressao_;
    // The dialog is taken off a copy, so the shared impressao_ keeps its setup for the other
    // prints.
    semDialogo.setup = nullptr;
    print::TextReport report(semDialogo, configuracao);
    compor(report, *ficha);
    // Without a destination the record still counts as found, so the caller can tell a missing
    // printer from a missing record.
    if (!impressao_.destination)
        return {true, {false, QStringLiteral("Nenhuma impressora configurada.")}};
    return {true, impressao_.destination->deliver(report.document(), job, print::Failures::Returned)};
}

TForm_FichaImprimirNova::TForm_FichaImprimirNova(db::Banco &banco, const print::Printing &impressao, QObject *parent)
    : ImpressoraDeFicha(banco, impressao, QStringLiteral("Form_FichaImprimirNova"), parent)
{
}

SaidaDaFicha TForm_FichaImprimirNova::ImprimirFichaNova(const QString &controle, const print::PrintJob &job)
{
    return imprimir(controle, ConfiguracaoDaFichaNova(), job, &ComporFichaNova);
}

print::ReportSettings TForm_FichaImprimirNova::ConfiguracaoDaFichaNova()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Comprovante de entrega");
    // At 6 lines per inch, 22 lines make a page of about 3.67 in.
    s.linesPerPage = 22;
    s.linesPerInch = 6;
    s.columns = 80;
    s.defaultPitch = 10;
    s.transliterate = true;
    s.model = print::PrinterModel::Epson;
    s.preview = false;
    return s;
}

void TForm_FichaImprimirNova::ComporFichaNova(print::TextReport &r, const FichaDeImpressao &f)
{
    // The captions are on the paper: only the values are printed.
    r.write(2, 69, f.controle);
    // The cut keeps the name off the next value on the line: 26 characters from column 13 end at
    // column 38, and the next one starts at 44.
    r.write(5, 13, f.razaoSocial.left(26));
    r.write(5, 44, f.cgc);
    r.write(6, 13, f.nome.left(26));
    r.write(6, 48, f.registro);
    r.write(7, 13, f.endereco);
    r.write(7, 68, f.mesReferencia);
    r.write(8, 13, f.referencia1.trimmed().left(70));
    r.write(16, 13, f.razaoSocial.left(26));
    r.write(16, 69, f.registro);
    r.write(17, 13, f.nome);
    r.write(17, 51, f.endereco.left(31));
    r.write(18, 13, f.bairro.left(15));
    r.write(18, 32, f.cep);
    // Twelve letters of the city, the hyphen and a two-letter uf fill columns 49 to 63, clear of
    // the page at column 69.
    r.write(18, 49, f.cidade.left(12) + u'-' + f.uf);
    r.write(18, 69, f.pagina);
    r.write(19, 13, f.fone);
    r.write(19, 50, DataDaFicha(f.entregaInicial) + QStringLiteral(" a ") + DataDaFicha(f.entregaFinal));
}

// Records after the third are not drawn, so a longer list has to be handed over in slices: seven
// records need three pages of 3, 3 and 1. An empty list draws nothing.
void TForm_FichaImprimirNova::ComporFolha(print::GraphicPages &pagina, const QList<FichaDeImpressao> &fichas)
{
    for (int faixa = 0; faixa < 3 && faixa < fichas.size(); ++faixa)
        comporFaixa(pagina, faixa, fichas.at(faixa));
}

}  // namespace ktrm
