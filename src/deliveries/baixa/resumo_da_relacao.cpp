/*
 * Sets up and composes a paged text report: a page head, a row for each undelivered record under
 * its company, and a closing block of counters. The head is a function handed to the frame, which
 * also gets the last line for records. The current line is kept in c, taken from the frame at the
 * start and after a page change made here, and advanced by hand in between. Records are printed in
 * the order given, so those of one company must come together.
 */
#include "resumo_da_relacao.h"

#include "platform/print/report_frame.h"

#include <QHash>

namespace ktrm {

namespace {

constexpr int PrimeiraLinha = 6;
constexpr int UltimaLinhaDeFichas = 64;
constexpr int UltimaLinhaDosTotais = 57;   // the block takes 8 lines: it ends on 64 at the latest

}  // namespace

print::ReportSettings configuracaoDoResumo()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Resumo da Relação de Entrega");
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = 80;
    s.defaultPitch = 17;
    s.model = print::PrinterModel::Epson;
    s.preview = true;
    return s;
}

void ComporResumoDaRelacao(print::TextReport &r, const ResumoDaRelacao &resumo)
{
    const QString regua(80, QLatin1Char('-'));
    const CabecaDoResumo &cab = resumo.cabeca;
    print::ReportFrame quadro(r, [&](print::TextReport &p, int) {
        p.write(1, 1, QStringLiteral("EMISSAO RE: ")
                          + (cab.emissao.isValid() ? cab.emissao.date().toString(QStringLiteral("dd/MM/yyyy")) : QString()),
                print::Bold);
        // The label fills 34 columns, 41 to 74, so a six-digit number ends exactly on column 80.
        p.write(1, 41, QStringLiteral("RESUMO DA RELACAO DE ENTREGA No.: ") + cab.numero, print::Bold);
        p.write(2, 1, regua, print::Bold);
        // The name is cut to 25 characters to keep it clear of the plate at column 67.
        p.write(3, 1, QStringLiteral("MOTORISTA CPF ") + cab.motCpf + QStringLiteral(" - ") + cab.motNome.left(25),
                print::Bold);
        p.write(3, 67, QStringLiteral("PLACA ") + cab.placa, print::Bold);
        p.write(4, 1, regua, print::Bold);
        p.write(5, 1, u"EMPRESA                     QTDE     FICHA        USUARIO", print::Bold);
        return PrimeiraLinha;
    }, UltimaLinhaDeFichas);

    // Counted in a pass of its own, because the count is printed on the company's first row,
    // before its other records are reached.
    QHash<QString, int> porEmpresa;
    for (const LinhaDoResumoDaRelacao &f : resumo.fichas)
        ++porEmpresa[f.empresa];

    int c = quadro.line();
    bool primeira = true;
    QString anterior;
    for (const LinhaDoResumoDaRelacao &f : resumo.fichas) {
        if (c > UltimaLinhaDeFichas) {
            quadro.newPage();
            c = quadro.line();
        }
        // primeira covers a first record with an empty company code, which would equal the still
        // empty anterior and get no heading. anterior outlives the page change above, so a company
        // that continues on the new page is not headed again.
        if (primeira || f.empresa != anterior) {
            quadro.at(c++).write(1, regua, print::Bold);
            // c is not advanced here: the company's first record goes on this same line, to the
            // right of the name and the count.
            print::ReportLine l = quadro.at(c);
            l.write(1, QStringView(f.razaoSocial).left(27));
            l.write(29, QString::number(porEmpresa.value(f.empresa)));
            anterior = f.empresa;
            primeira = false;
        }
        print::ReportLine l = quadro.at(c++);
        l.write(38, f.controle);
        l.write(51, QStringView(f.nome).left(30));
    }
    if (c > UltimaLinhaDosTotais) {
        quadro.newPage();
        c = quadro.line();
    }
    const TotaisDaRelacao &t = resumo.totais;
    const auto total = [&](int valor, const QString &texto, print::TextStyle estilo) {
        print::ReportLine l = quadro.at(c++);
        l.write(1, QString::number(valor), estilo);
        l.write(11, texto, estilo);
    };
    quadro.at(c++).write(1, regua, print::Bold);
    total(int(resumo.fichas.size()), QStringLiteral(" -> TOTAL DE FICHAS NAO ENTREGUE"), print::Bold);
    quadro.at(c++).write(1, regua, print::Bold);
    total(t.fichas, QStringLiteral(" -> TOTAL DE FICHAS NA RELACAO DE ENTREGA"), print::Plain);
    total(t.jaBaixadas, QStringLiteral(" -> TOTAL DE FICHAS JA BAIXADAS"), print::Plain);
    total(t.retidas, QStringLiteral(" -> TOTAL DE FICHAS COM OCORRENCIA RETIDA"), print::Plain);
    total(t.naoRetidas, QStringLiteral(" -> TOTAL DE FICHAS COM OCORRENCIA NAO RETIDA"), print::Plain);
    quadro.at(c).write(1, regua, print::Bold);
}

}  // namespace ktrm
