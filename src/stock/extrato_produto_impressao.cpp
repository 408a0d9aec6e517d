/*
 * Reads the stock ledger of one basket type for a period and lays it out as fixed-width text
 * pages. CarregarExtrato supplies the rows; ImprimirExtrato passes the settings and a callback to
 * the print library, which hands compor an open report to fill. The layout makes no database
 * access, so the Extrato must arrive complete, with balance, period and rows.
 */
#include "extrato_produto_impressao.h"

#include "platform/db/banco.h"
#include "platform/print/report_frame.h"

namespace ktrm {

// An invalid date gives an empty string, so its place on the page stays blank.
static QString data(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QList<LinhaDoExtrato> CarregarExtrato(db::Banco &banco, const QString &codigoDaCesta, const QDateTime &de,
                                      const QDateTime &ate)
{
    // Controle breaks ties between rows with the same Movimento, which keeps the running balance
    // readable. The upper bound is a date and time: an `ate` at midnight leaves out the rest of
    // that day.
    db::Comando c(banco,
                  QStringLiteral("SELECT Login, Movimento, Tipo, Documento, Descricao, Entrada, Saida, Saldo FROM ProdutoItem "
                                 "WHERE CodigoDaCesta = :CodigoDaCesta AND Movimento >= :Inicial AND Movimento <= :Final "
                                 "ORDER BY Movimento, Controle"),
                  QStringLiteral("ProdutoItem"));
    c.bind(QStringLiteral("CodigoDaCesta"), codigoDaCesta)
        .bind(QStringLiteral("Inicial"), de)
        .bind(QStringLiteral("Final"), ate)
        .executar();
    QList<LinhaDoExtrato> linhas;
    // The three amounts stay QVariant so that compor can tell a null from a zero.
    while (c.proxima())
        linhas.append({c.texto(0), db::comoDataHora(c.valor(1)), c.texto(2), c.texto(3), c.texto(4), c.valor(5),
                       c.valor(6), c.valor(7)});
    return linhas;
}

TForm_ExtratoProdutoImpressao::TForm_ExtratoProdutoImpressao(const print::Printing &impressao, QObject *parent)
    : QObject(parent)
    , impressao_(impressao)
{
    setObjectName(QStringLiteral("Form_ExtratoProdutoImpressao"));
}

// The 140 columns leave room for the 133 that compor uses.
print::ReportSettings TForm_ExtratoProdutoImpressao::configuracao()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Relatório de Extrato de Cestas");
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = 140;
    s.defaultPitch = 17;
    s.model = print::PrinterModel::Epson;
    s.preview = true;
    return s;
}

bool TForm_ExtratoProdutoImpressao::ImprimirExtrato(const Extrato &extrato, const QDate &hoje)
{
    // The callback holds references to the arguments, so they must stay alive until printReport
    // has finished with it.
    return print::printReport(impressao_, configuracao(),
                              [&](print::TextReport &relatorio) { compor(relatorio, extrato, hoje); });
}

void TForm_ExtratoProdutoImpressao::compor(print::TextReport &r, const Extrato &e, const QDate &hoje)
{
    // 133 is where the last column ends: the balance starts at 126 and takes 8 characters.
    const QString regua(133, QLatin1Char('-'));
    print::ReportFrame quadro(r, [&](print::TextReport &cab, int pagina) {
        cab.write(1, 1, QStringLiteral("Data: ") + data(hoje));
        cab.write(1, 53, u"EXTRATO DE MOVIMENTACAO DE CESTAS");
        cab.write(1, 122, QStringLiteral("Pagina:  ") + print::pageNumberText(pagina));
        cab.write(2, 1, regua);
        cab.write(3, 1, QStringLiteral("Codigo/Cesta..:     ") + e.codigoDaCesta + QLatin1Char('-') + e.descricao);
        cab.write(3, 106, u"Saldo Atual...:     ");
        // Printed at the same column and in the same format as the balances below, so the figures
        // line up.
        cab.writeNumber(3, 126, e.saldoAtual, u"%8.3f");
        cab.write(4, 1, QStringLiteral("Periodo.......:     ") + data(e.de.date()) + QStringLiteral(" A ") + data(e.ate.date()));
        cab.write(5, 1, regua);
        cab.write(6, 1, u"Login      Data/Movim Tipo/Movim           Documento  Historico                                           Entrada     Saida     Saldo");
        cab.write(7, 1, regua);
        return 8;
    }, 60);
    for (const LinhaDoExtrato &l : e.linhas) {
        print::ReportLine linha = quadro.body();
        linha.write(1, l.login);
        linha.write(12, data(l.movimento.date()));
        linha.write(23, l.tipo);
        linha.write(44, l.documento);
        // Fifty characters from column 55 end at 104, leaving one blank before the Entrada amount
        // at 106.
        linha.write(55, l.descricao.left(50));
        // A null Entrada or Saida stays blank, while a stored zero prints as 0.000. The balance
        // differs: null prints as 0.000, so that column is never empty.
        if (!l.entrada.isNull())
            linha.writeNumber(106, l.entrada.toDouble(), u"%8.3f");
        if (!l.saida.isNull())
            linha.writeNumber(116, l.saida.toDouble(), u"%8.3f");
        linha.writeNumber(126, l.saldo.isNull() ? 0.0 : l.saldo.toDouble(), u"%8.3f");
    }
    // Closes the table; with no rows the loop is skipped and this rule is still written.
    quadro.next().write(1, regua);
}

}  // namespace ktrm
