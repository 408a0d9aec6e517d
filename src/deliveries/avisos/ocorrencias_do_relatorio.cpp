/*
 * Reads the queued occurrences for the report and marks a single one as solved. The list and the
 * single read build on the same base query and row reader, so both fill a row the same way. The
 * write-off compares the number exactly as given, so a typed one has to pass through
 * NormalizarSequencial first. Bad input and failed write-offs leave as Recusa exceptions tied to
 * the number field.
 */
#include "ocorrencias_do_relatorio.h"

#include "platform/db/banco.h"
#include "shell/recusa.h"

namespace ktrm {

// Each optional filter is tested twice, once to add its clause and once to bind its value. The two
// tests must stay in step, or a placeholder is left without a value.
QList<LinhaDaFila> CarregarOcorrenciasDoRelatorio(db::Banco &banco, const SelecaoDeOcorrencias &selecao)
{
    QString sql = consultaDaFila() + QStringLiteral("WHERE EEO.BaixadaDoRelatorio = :Baixada");
    if (selecao.empresa)
        sql += QStringLiteral(" AND M.Empresa = :Empresa");
    if (selecao.inicio)
        sql += QStringLiteral(" AND EEO.DataDaOcorrencia >= :Inicio");
    // The whole end day, whatever the time the occurrence was stamped at.
    if (selecao.fim)
        sql += QStringLiteral(" AND EEO.DataDaOcorrencia < :FimSeguinte");
    // Company comes first because the report starts a new block whenever the company changes from
    // one row to the next.
    sql += QStringLiteral(" ORDER BY COALESCE(M.Empresa, ''), COALESCE(U.Nome, ''), EEO.Sequencial");
    db::Comando c(banco, sql);
    c.bind(QStringLiteral("Baixada"), selecao.baixada.left(3));
    if (selecao.empresa)
        c.bind(QStringLiteral("Empresa"), *selecao.empresa);
    if (selecao.inicio)
        c.bind(QStringLiteral("Inicio"), QDateTime(*selecao.inicio, QTime(0, 0)));
    // An end day of the 31st binds midnight of the 1st, and the strict "<" leaves that midnight
    // out.
    if (selecao.fim)
        c.bind(QStringLiteral("FimSeguinte"), QDateTime(selecao.fim->addDays(1), QTime(0, 0)));
    c.executar();
    QList<LinhaDaFila> linhas;
    while (c.proxima())
        linhas.append(lerLinhaDaFila(c));
    return linhas;
}

// "123" becomes "000000000123". Surrounding spaces are dropped before the length is checked, and
// digits outside 0 to 9 are refused.
QString NormalizarSequencial(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    bool soDigitos = t.size() <= 12;
    for (QChar c : t)
        soDigitos = soDigitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!soDigitos)
        throw Recusa(QStringLiteral("Utilize apenas números para este campo!"), QStringLiteral("Edit_Sequencia"));
    return t.rightJustified(12, QLatin1Char('0'));
}

std::optional<LinhaDaFila> LerOcorrenciaDaFila(db::Banco &banco, const QString &sequencial)
{
    db::Comando c(banco, consultaDaFila() + QStringLiteral("WHERE EEO.Sequencial = :Sequencial"));
    c.bind(QStringLiteral("Sequencial"), sequencial);
    if (!c.primeira())
        return std::nullopt;
    return lerLinhaDaFila(c);
}

void BaixarOcorrenciaDoRelatorio(db::Banco &banco, const QString &sequencial)
{
    bool jaBaixada = false;
    bool ausente = false;
    {
        db::Transacao t(banco);
        // Test and write are one statement, so of two workstations only one changes the row.
        // COALESCE lets a NULL mark count as open; a bare NULL <> 'SIM' would not match.
        db::Comando c(banco, QStringLiteral("UPDATE EnvioEmailOcorrencia SET BaixadaDoRelatorio = 'SIM' "
                                            "WHERE Sequencial = :Sequencial "
                                            "AND COALESCE(BaixadaDoRelatorio, 'NAO') <> 'SIM'"));
        c.bind(QStringLiteral("Sequencial"), sequencial).executar();
        // No row changed means either no such number or one already solved; this read tells them
        // apart.
        if (c.linhasAfetadas() == 0) {
            db::Comando l(banco, QStringLiteral("SELECT BaixadaDoRelatorio FROM EnvioEmailOcorrencia "
                                                "WHERE Sequencial = :Sequencial"));
            l.bind(QStringLiteral("Sequencial"), sequencial);
            ausente = !l.primeira();
            jaBaixada = !ausente;
            t.desfazer();
        } else {
            t.confirmar();
        }
    }
    // The refusals wait until the block has closed, so the transaction is over before an exception
    // leaves.
    if (ausente)
        throw Recusa(QStringLiteral("Ocorrência não Localizada!"), QStringLiteral("Edit_Sequencia"));
    if (jaBaixada)
        throw Recusa(QStringLiteral("Ocorrência já esta Baixada!"), QStringLiteral("Edit_Sequencia"));
}

}  // namespace ktrm
