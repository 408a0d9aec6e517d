/*
 * Produces an 80-column count sheet from the Produto table. A query loads the baskets with a
 * non-zero balance into plain structs, and the composer writes them through a page frame that
 * repeats the header. Printing loads the rows first and goes no further when there are none. The
 * composer receives rows and date as arguments, so it never touches the database itself.
 */
#include "produto_impressao.h"

#include "platform/db/banco.h"
#include "platform/print/dot_matrix.h"
#include "platform/print/report_frame.h"
#include "shell/sessao.h"

namespace ktrm {

QList<CestaParaConferencia> CarregarCestasParaConferencia(db::Banco &banco)
{
    // A NULL balance also fails the comparison and stays off the sheet. The code as second sort
    // key gives baskets with the same description a fixed order.
    db::Comando c(banco, QStringLiteral("SELECT CodigoDaCesta, Descricao, Saldo FROM Produto WHERE Saldo <> 0 "
                                        "ORDER BY Descricao, CodigoDaCesta"));
    c.executar();
    QList<CestaParaConferencia> cestas;
    while (c.proxima())
        cestas.append({c.texto(0), c.texto(1), c.valor(2).toDouble()});
    return cestas;
}

TForm_ProdutoImpressao::TForm_ProdutoImpressao(Sessao &sessao, QObject *parent)
    : QObject(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_ProdutoImpressao"));
}

print::ReportSettings TForm_ProdutoImpressao::configuracao()
{
    return print::dotMatrixSettings(QStringLiteral("Relatório de Cestas"), 80, 10);
}

bool TForm_ProdutoImpressao::ImprimirCestas()
{
    const QList<CestaParaConferencia> cestas = CarregarCestasParaConferencia(sessao_.banco());
    if (cestas.isEmpty())
        return false;
    // Read once, so that a print running past midnight keeps one date in its headers.
    const QDate hoje = sessao_.relogio().hoje();
    return print::printReport(sessao_.impressao(), configuracao(),
                              [&](print::TextReport &relatorio) { compor(relatorio, cestas, hoje); });
}

void TForm_ProdutoImpressao::compor(print::TextReport &r, const QList<CestaParaConferencia> &cestas,
                                    const QDate &hoje)
{
    const QString regua(80, QLatin1Char('-'));
    print::ReportFrame quadro(r, [&](print::TextReport &cab, int pagina) {
        cab.write(1, 1, QStringLiteral("Data: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
        cab.write(1, 30, u"RELATORIO DE CESTAS");
        cab.write(1, 69, QStringLiteral("Pagina.: ") + print::pageNumberText(pagina));
        cab.write(2, 1, regua);
        cab.write(3, 1, u"Codigo  Descricao da Cesta                               Estoq/Fisico      Saldo");
        cab.write(4, 1, regua);
        // The header fills rows 1 to 4 and returns the row after them; a further header row means
        // raising this number too.
        return 5;
    }, 60);
    for (const CestaParaConferencia &c : cestas) {
        print::ReportLine linha = quadro.body();
        linha.write(1, c.codigo);
        linha.write(9, c.descricao);
        linha.write(58, u"____________");
        // Eight characters from column 73 end at column 80, level with the rule: 12.5 is written
        // as two spaces and 12.500.
        linha.writeNumber(73, c.saldo, u"%8.3f");
    }
    quadro.next().write(1, regua);
    quadro.skip();
    quadro.next().write(1, u"Conferente..: ___________________________ Ass..: _______________________________");
    quadro.next().write(1, regua);
}

}  // namespace ktrm
