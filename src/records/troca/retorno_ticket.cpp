/*
 * Writes one fixed-width line for each record of a reference month that has a bar code.
 * GerarArquivo counts the records first, then reads them in one ordered query and formats each
 * row, with motivoDe turning an occurrence code into a reason digit. Refusals, file errors and
 * cancellation leave as Recusa.
 */
#include "retorno_ticket.h"

#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

// Shared by the count and the main query so that both select the same records; each must name the
// table M and bind :m.
const QString Condicao = QStringLiteral("M.MesReferencia = :m AND M.CodigoBarra IS NOT NULL AND M.CodigoBarra <> ''");

QString motivoDe(const QString &tipo)
{
    if (tipo == QLatin1String("002"))
        return QStringLiteral("3");
    if (tipo == QLatin1String("013"))
        return QStringLiteral("7");
    if (tipo == QLatin1String("011"))
        return QStringLiteral("4");
    if (tipo == QLatin1String("017"))
        return QStringLiteral("5");
    return QStringLiteral("8");
}

}  // namespace

int ContarFichasComCodigoDeBarras(db::Banco &banco, const QString &mesDeReferencia)
{
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM Movimento M WHERE ") + Condicao);
    c.bind(QStringLiteral("m"), mesDeReferencia);
    return c.primeira() ? c.valor(0).toInt() : 0;
}

qint64 GerarArquivo(db::Banco &banco, const QString &mesDeReferencia, const QString &caminho,
                    const Progresso &progresso)
{
    // Counted before the file is opened, so an empty month creates nothing. The figure serves only
    // this refusal and the progress; the return value counts the lines really written.
    const int total = ContarFichasComCodigoDeBarras(banco, mesDeReferencia);
    if (total == 0)
        throw Recusa(MensagemSemMovimentoNoPeriodo);
    files::FileWriter arquivo(caminho, banco.arquivos());
    if (!arquivo.open())
        throw Recusa(arquivo.errorString());
    // The latest occurrence of each record (highest Codigo) and its type, in the same statement.
    db::Comando c(banco, QStringLiteral("SELECT M.CodigoBarra, M.Entrega, O.Ocorrencia, T.Descricao FROM Movimento M "
                                        "LEFT JOIN MovimentoOcorrencia O ON O.Codigo = "
                                        "(SELECT MAX(X.Codigo) FROM MovimentoOcorrencia X WHERE X.Controle = M.Controle) "
                                        "LEFT JOIN Ocorrencia T ON T.Ocorrencia = O.Ocorrencia WHERE ") +
                         Condicao + QStringLiteral(" ORDER BY M.Controle"));
    c.bind(QStringLiteral("m"), mesDeReferencia).executar();
    qint64 escritas = 0;
    while (c.proxima()) {
        const QDate entrega = db::comoData(c.valor(1));
        // Pads or cuts to exactly 12: a 9-digit code gets three blanks, a 14-character one loses
        // its last two.
        QString linha = c.texto(0).leftJustified(12, u' ', true);
        if (entrega.isValid()) {
            linha += QStringLiteral("S") + entrega.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("8");
        } else {
            const bool temOcorrencia = !c.valor(2).isNull();
            const QString motivo = motivoDe(c.texto(2));
            // Ten blanks stand where the date would be, so both kinds of line have 12 + 1 + 10 + 1
            // = 24 columns before any description.
            linha += QStringLiteral("N") + QString(10, u' ') + motivo;
            // "8" also results when there is no occurrence, so the digit alone cannot tell whether
            // a description exists.
            if (temOcorrencia && motivo == QLatin1String("8"))
                linha += c.texto(3).left(60);
        }
        arquivo.writeLine(linha);
        ++escritas;
        // Asked every 64 lines: 200 records report at 64, 128 and 192, then once more at the end.
        // Cancelling throws before commit, so the target is not replaced.
        if (progresso && escritas % 64 == 0 && !progresso(escritas, total))
            throw Recusa(QStringLiteral("Geração cancelada"));
    }
    if (!arquivo.commit())
        throw Recusa(arquivo.errorString());
    if (progresso)
        progresso(escritas, total);
    return escritas;
}

}  // namespace ktrm
