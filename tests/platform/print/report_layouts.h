#pragma once
// Small reports written with the print API the way the system's prints
// compose theirs: page heads, rules, bold and expanded texts, masks, and a
// body that breaks pages at a fixed line.

#include "platform/print/text_report.h"

#include <QString>

namespace layouts {

using namespace ktrm::print;

// A report wired to a scripted setup that confirms and a capture.
struct Harness {
    ScriptedPrintSetup setup;
    CapturingDestination destination;
    PrinterSettings installed;

    Printing printing() { return Printing{installed, &setup, &destination}; }
};

inline NumberFormat brazil()
{
    return NumberFormat{QStringLiteral(","), QStringLiteral(".")};
}

// One page of 25 lines, 80 columns at 17 cpi: a title in bold double width,
// a bold line and a page number by the "000" picture.
inline void protocol(TextReport &r)
{
    const QString rule(80, u'-');
    r.write(1, 1, u"Data: 05/03/2024");
    r.write(1, 28, u"PROTOLOCO DE LIBERACAO DE CESTA");
    r.write(1, 69, u"Pagina.: ");
    r.writeNumber(1, 78, r.pageNumber(), u"000");
    r.write(2, 1, rule);
    r.write(5, 11, u"P R O T O C O L O", BoldExpanded);
    r.write(7, 1, rule);
    r.write(9, 1, u"Codigo da Empresa....: 00042");
    r.write(13, 1, u"Qtde Usários Ativos..: 120");
    r.write(16, 1, u"Qtde Cesta Confirmada: 118", Bold);
    r.write(22, 1, rule);
}

inline ReportSettings protocolSettings()
{
    ReportSettings s;
    s.title = QStringLiteral("Protocolo de Liberação de Cesta");
    s.linesPerPage = 25;
    s.columns = 80;
    s.defaultPitch = 17;
    s.model = PrinterModel::Epson;
    s.preview = true;
    s.numbers = brazil();
    return s;
}

// A receipt of 33 lines, 80 columns at 10 cpi: texts cut at the last
// column, later texts over earlier ones, and the masks of the layouts.
inline void receipt(TextReport &r)
{
    const QString doubleRule(78, u'=');
    r.write(1, 1, u"DATA: 04/03/2024");
    r.write(1, 38, u"P E N R O");
    r.write(1, 64, u"FICHA: 001234-5");
    r.writeNumber(2, 1, 0, u"###");  // never printed before: nothing shows
    r.write(2, 30, u"COMPROVANTE DE ENTREGA");
    r.write(2, 64, u"ORDEM:      0042");
    r.write(3, 1, doubleRule);
    // The company name runs under the CGC, which is written after it.
    r.write(4, 1, u"EMPRESA       : INDUSTRIA DE PARAFUSOS E PORCAS SAO JOAO BATISTA DO SUL LTDA");
    r.write(4, 55, u"CGC : 12.345.678/0001-90");
    r.write(5, 1, doubleRule);
    r.write(6, 1, u"FUNCIONARIO   : JOÃO DA CONCEIÇÃO");
    r.write(6, 67, u"MAT:1234567890123456");  // cut at column 80
    r.write(14, 1, QString(78, u'-'));
    r.write(14, 30, u" PAGINA 123-A-B ");  // over the rule
    r.writeNumber(20, 1, 0, u"##0");
    r.writeNumber(20, 10, 1234.5, u"#,##0.00");
    r.writeNumber(20, 25, 3.14159, u"%8.3f");
    r.writeRight(20, 80, u"FIM", Bold);
    r.write(29, 1, u"NOME LEGIVEL  : _____________________________________________RG:______________");
}

inline ReportSettings receiptSettings()
{
    ReportSettings s;
    s.title = QStringLiteral("Comprovante de entrega");
    s.linesPerPage = 33;
    s.columns = 80;
    s.defaultPitch = 10;
    s.model = PrinterModel::Epson;
    s.preview = false;
    s.numbers = brazil();
    return s;
}

// A listing of 158 columns at 20 cpi on 66 lines: the head on every page,
// rows from line 8 up to line 63, the block head repeated at the top of a
// new page, a bold count by "####0" and the page number by "###".
inline void occurrences(TextReport &r, int rows)
{
    const QString rule(158, u'-');
    auto head = [&] {
        r.write(1, 1, rule);
        r.write(2, 1, u"DISTRIBUIDORA DE CESTAS", Bold);
        r.write(2, 65, u"RELATORIO DE OCORRENCIA", Bold);
        r.write(2, 149, u"05/03/2024", Bold);
        r.write(3, 1, u"PERIODO - NAO INFORMADO", Bold);
        r.write(4, 1, u"EMPRESA - TODAS AS EMPRESAS", Bold);
        r.write(4, 65, u"OCORRENCIAS NAO RESOLVIDAS", Bold);
        r.write(4, 149, u"PAGINA", Bold);
        r.writeNumber(4, 156, r.pageNumber(), u"###", Bold);
        r.write(5, 1, rule);
        r.write(6, 1, u"EMPRE RAZAO SOCIAL             N.OCOR FICHA         FUNCIONARIO", Bold);
        r.write(7, 1, rule);
    };
    head();
    int line = 8;
    bool blockHead = true;
    for (int i = 1; i <= rows; ++i) {
        if (line > 63) {
            r.newPage();
            head();
            line = 8;
            blockHead = true;
        }
        if (blockHead) {
            r.write(line, 1, u"00042");
            r.write(line, 7, u"METALURGICA AÇO FORTE LTDA");
            blockHead = false;
        }
        r.write(line, 32, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        r.write(line, 39, QStringLiteral("0000%1").arg(i, 8, 10, QLatin1Char('0')));
        r.write(line, 53, QStringLiteral("FUNCIONARIO %1").arg(i));
        r.write(line, 149, u"31/03/2024");
        ++line;
    }
    r.write(line, 137, u"----------------------", Bold);
    r.write(line + 1, 137, u"QTDE FICHAS", Bold);
    r.writeNumber(line + 1, 154, rows, u"####0", Bold);
    r.write(line + 2, 1, rule);
    r.write(line + 3, 137, u"TOTAL FICHAS", Bold);
    r.writeNumber(line + 3, 154, rows, u"####0", Bold);
}

inline ReportSettings occurrenceSettings()
{
    ReportSettings s;
    s.title = QStringLiteral("Relatório de Ocorrências");
    s.linesPerPage = 66;
    s.columns = 158;
    s.defaultPitch = 20;
    s.model = PrinterModel::Epson20Cpi;
    s.preview = true;
    s.numbers = brazil();
    return s;
}

}  // namespace layouts
