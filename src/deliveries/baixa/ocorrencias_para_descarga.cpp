/*
 * Prints the unloading sheet of one list: optional record lines, two totals sections and a foot
 * for signatures. The list is loaded first, and without data no report is started. The layout runs
 * on a single line counter that passes from the records through both sections to the foot, and is
 * taken again from the frame after each new page. The page head is a callback that reads the
 * current record position, so that position has to be set before a page is opened.
 */
#include "ocorrencias_para_descarga.h"

#include "deliveries/relacoes/folha_impressa.h"
#include "shell/sessao.h"

namespace ktrm {

namespace {

constexpr int UltimaLinha = 60;

}  // namespace

TForm_OcorrenciasParaDescarga::TForm_OcorrenciasParaDescarga(Sessao &sessao, QObject *parent)
    : QObject(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_OcorrenciasParaDescarga"));
}

print::ReportSettings TForm_OcorrenciasParaDescarga::configuracao()
{
    return configuracaoDaFolha(QStringLiteral("Ocorrências para Descarga"), 133);
}

bool TForm_OcorrenciasParaDescarga::ImprimirOcorrenciasParaDescarga(const QString &numero, const QString &modo,
                                                                    const QString &serie)
{
    const std::optional<FolhaDaRelacao> folha = CarregarFolhaDeDescarga(sessao_.banco(), serie, numero);
    if (!folha)
        return false;
    const QDate hoje = sessao_.relogio().hoje();
    return print::printReport(sessao_.impressao(), configuracao(), [&](print::TextReport &relatorio) {
        // Only an exact "N" gives the detailed form; a lower-case "n" prints totals.
        compor(relatorio, *folha, modo == QStringLiteral("N"), hoje);
    });
}

void TForm_OcorrenciasParaDescarga::compor(print::TextReport &r, const FolhaDaRelacao &folha, bool detalhado,
                                           const QDate &hoje)
{
    const QString regua(133, QLatin1Char('-'));
    const CabecalhoDaRelacao &cab = folha.cabecalho;
    // The record at which the page's listing starts; on the pages of the
    // totals, the last one.
    qsizetype atual = 0;
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(1, 1, QStringLiteral("Impresso em.: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
        p.write(1, 53, u"OCORRENCIAS PARA DESCARGA");
        p.write(1, 124, QStringLiteral("Pagina:  ") + QString::number(pagina));
        p.write(2, 1, regua);
        p.write(3, 1, QStringLiteral("Relacao de Entrega:     ") + cab.numero);
        p.write(3, 92, QStringLiteral("Veiculo....: ") + cab.placa);
        p.write(4, 1, QStringLiteral("Data Emissao......: ") + dataDaFolha(cab.emissao));
        p.write(4, 35, QStringLiteral("Data de Saida: ") + dataDaFolha(cab.saida));
        if (!folha.fichas.isEmpty()) {
            // atual equals the number of records once the listing is over, so it is held to the
            // last index: with 5 records, 5 becomes 4. The date shown is that record's own and is
            // left out when it has none.
            const FichaDaFolha &f = folha.fichas[qMin(atual, folha.fichas.size() - 1)];
            if (f.entrega.isValid())
                p.write(4, 64, QStringLiteral("Data de Baixa: ") + dataDaFolha(f.entrega));
        }
        p.write(4, 92, QStringLiteral("Motorista..: ") + cab.motorista);
        p.write(5, 1, regua);
        if (detalhado) {
            p.write(6, 1, TitulosDasFichas);
            p.write(7, 1, regua);
        }
        return 8;
    }, UltimaLinha);

    int c = quadro.line();
    if (detalhado)
        for (qsizetype i = 0; i < folha.fichas.size(); ++i) {
            if (c > UltimaLinha) {
                // Set before newPage(), whose head reads it; the other way round, the new page
                // would carry the date of an earlier record.
                atual = i;
                quadro.newPage();
                c = quadro.line();
            }
            escreverFicha(quadro.at(c++), folha.fichas[i]);
        }
    atual = folha.fichas.size();
    const auto fimDosRegistros = [&] {
        // Closes the listing with a rule in the detailed form; the totals form leaves the line
        // blank but advances just the same, so both keep the same spacing.
        if (detalhado)
            quadro.at(c).write(1, regua);
        return ++c;
    };
    fimDosRegistros();
    // A totals section: its title on the line of its first row, rows up to
    // line 60 and the rest on further pages under the title again; the sum
    // counts every row. Returns the line of the sum.
    const auto secao = [&](const QString &titulo, const QList<TotalDaFolha> &linhas, bool comRegua) {
        qsizetype i = 0;
        // Runs at least once, so a section without rows still prints its title and sum.
        do {
            if (c + (comRegua ? 1 : 0) > UltimaLinha) {
                quadro.newPage();
                c = quadro.line();
                fimDosRegistros();
            }
            if (comRegua)
                quadro.at(c++).write(1, regua);
            quadro.at(c).write(1, titulo);
            for (; i < linhas.size() && c <= UltimaLinha; ++i) {
                print::ReportLine l = quadro.at(c++);
                l.writeRight(30, QString::number(linhas[i].quantidade));
                l.write(36, linhas[i].nome);
            }
        } while (i < linhas.size());
        quadro.at(c).write(25, u"------");
        // The list's own total, not a sum of the rows passed in, so both sections show the same
        // figure.
        quadro.at(c + 1).writeRight(30, QString::number(folha.total));
        return c + 1;
    };
    const int soma = secao(QStringLiteral("Totais por Tipo De Cesta: "), folha.porPeriodo, false);
    c = soma + 2;
    // The foot keeps its distances from the sum, whole on a new page under
    // the head when it would run past the form.
    const int t = quadro.keepOnPage(secao(QStringLiteral("Totais por Empresas     : "), folha.porEmpresa, true), 5, 17);
    quadro.at(t + 5).write(1, u"Obsercacoes.............: ");
    for (int i = 6; i <= 10; ++i)
        quadro.at(t + i).write(27, QString(106, QLatin1Char('_')));
    quadro.at(t + 16).write(1, u"______________________________________                                                         "
                               u"_____________________________________");
    quadro.at(t + 17).write(1, u"         C O N F E R E N T E                                                             "
                               u"                A S S I N A T U R A");
}

}  // namespace ktrm
