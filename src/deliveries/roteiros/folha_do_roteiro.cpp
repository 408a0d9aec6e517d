/*
 * Prints a route's records, unless `sintetico`, and then two blocks of totals, by basket and by
 * company, which continue on further pages until both lists are used up. Lines are written
 * straight to the report at numbers kept in `linha`, so the code itself must compare with
 * UltimaLinha and ask the frame for a new page. The totals start on the line where the records
 * stopped.
 */
#include "folha_do_roteiro.h"

#include "platform/print/report_frame.h"

namespace ktrm {

namespace {
constexpr int PrimeiraLinha = 5;
constexpr int UltimaLinha = 60;
}  // namespace

print::ReportSettings ConfiguracaoDaFolhaDoRoteiro()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Roteiro");
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = 140;
    s.defaultPitch = 17;
    s.transliterate = true;
    s.model = print::PrinterModel::Epson;
    s.preview = true;
    return s;
}

void ComporFolhaDoRoteiro(print::TextReport &r, const DadosDaFolhaDoRoteiro &d, const QString &numero, const QDate &hoje,
                          bool sintetico)
{
    const QString regua(133, QLatin1Char('-'));
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(1, 1, QStringLiteral("EMISSAO: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
        p.write(1, 58, QStringLiteral("ROTEIRO : ") + numero);
        p.write(1, 124, QStringLiteral("PAGINA: ") + print::pageNumberText(pagina));
        p.write(2, 1, regua);
        p.write(3, 1, QStringLiteral("  Controle   Referencia   Ordem   Pagina   Nome da Cesta              Razao Social"
                                     "                 Usuario                           "));
        p.write(4, 1, regua);
        return PrimeiraLinha;
    }, UltimaLinha);

    int linha = PrimeiraLinha;
    if (!sintetico) {
        qsizetype i = 0;
        for (;;) {
            while (i < d.fichas.size() && linha <= UltimaLinha) {
                const FichaDoRoteiro &f = d.fichas[i++];
                r.write(linha, 2, QStringView(f.controle).mid(2, 10));
                r.write(linha, 15, f.mesReferencia);
                r.write(linha, 28, f.ordem);
                r.write(linha, 35, QStringView(f.pagina).left(7));
                // The cuts keep these cells clear of the next: 25 characters from column 44 end in
                // 68, before 71.
                r.write(linha, 44, QStringView(f.nomeDaCesta).left(25));
                r.write(linha, 71, QStringView(f.razaoSocial).left(25));
                r.write(linha, 100, QStringView(f.nome).left(25));
                ++linha;
            }
            // A sheet whose last record fills the page puts its totals on the next.
            if (i < d.fichas.size() || linha > UltimaLinha) {
                quadro.newPage();
                linha = PrimeiraLinha;
            }
            if (i >= d.fichas.size())
                break;
        }
    }

    // One block of totals from `inicio`: rows while the page has room, the
    // dashes under them, the block's sum. Returns the line after the sum.
    const auto bloco = [&](int inicio, const QString &titulo, const QString &rotuloDoTotal,
                           const QList<TotalDoRoteiro> &linhas, qsizetype &proxima) {
        // Title and first row share a line: the title ends in column 26 and the counts start at
        // 28. From 10 with three rows: rows on 10 to 12, dashes on 13, sum on 14, 15 returned.
        r.write(inicio, 1, titulo);
        int l = inicio;
        int soma = 0;
        while (proxima < linhas.size() && l <= UltimaLinha) {
            const TotalDoRoteiro &t = linhas[proxima++];
            r.write(l, 28, QString::number(t.quantidade));
            r.write(l, 36, t.descricao);
            soma += t.quantidade;
            ++l;
        }
        r.write(l, 28, QStringLiteral("------"));
        r.write(l + 1, 1, rotuloDoTotal);
        r.write(l + 1, 28, QString::number(soma));
        return l + 2;
    };
    qsizetype cesta = 0, empresa = 0;
    for (;;) {
        if (!sintetico)
            r.write(linha, 1, regua);
        int l = bloco(linha + 1, QStringLiteral("Totais por Tipo De Cesta: "), QStringLiteral("Total Cesta: "), d.porCesta,
                      cesta);
        r.write(l, 1, regua);
        bloco(l + 1, QStringLiteral("Totais por Empresas     : "), QStringLiteral("Total Empresa: "), d.porEmpresa, empresa);
        // Both lists must be through. With both empty, one pass still prints, with sums of 0.
        if (cesta >= d.porCesta.size() && empresa >= d.porEmpresa.size())
            break;
        quadro.newPage();
        linha = PrimeiraLinha;
    }
}

}  // namespace ktrm
