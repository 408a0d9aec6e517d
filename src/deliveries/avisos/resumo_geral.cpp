/*
 * Reads the general summary with one grouped statement and serves the small lookups of its window.
 * CarregarResumoGeral takes the text from ConsultaDoResumoGeral and the values from
 * ParametrosDoResumoGeral. Both branch on mesReferencia and modo, and a change in one must be made
 * in the other, or placeholders and values no longer match.
 */
#include "resumo_geral.h"

#include "platform/db/banco.h"

namespace ktrm {

namespace {

// Empty means NULL, "" or blanks, as everywhere in the records.
const char *const vazio = "COALESCE(TRIM(%1), '') = ''";

QString estaVazio(const char *coluna)
{
    return QString::fromLatin1(vazio).arg(QLatin1String(coluna));
}

// The statement must give the code first and the name second: 012 and Ana become 012-Ana. The
// window cuts the code back out of the item's first three characters.
QStringList itens(db::Banco &banco, const QString &sql)
{
    db::Comando c(banco, sql);
    c.executar();
    QStringList r;
    while (c.proxima())
        r << c.texto(0) + QLatin1Char('-') + c.texto(1);
    return r;
}

// Takes the first column of the first row; no row gives an empty string. The statement must carry
// the placeholder :Codigo.
QString umTexto(db::Banco &banco, const QString &sql, const QString &codigo)
{
    db::Comando c(banco, sql);
    c.bind(QStringLiteral("Codigo"), codigo);
    return c.primeira() ? c.texto(0).trimmed() : QString();
}

}  // namespace

QString ConsultaDoResumoGeral(const SelecaoDoResumo &selecao)
{
    // A record counts once, in the column of its state; a pre-list record
    // is shipped like one on a list (the series plays no part).
    const QString comUsuario = QStringLiteral("U.Usuario IS NOT NULL");
    const QString aguardando = QStringLiteral("M.Entrega IS NULL AND %1 AND %2")
                                   .arg(estaVazio("M.RelacaoEntrega"), estaVazio("M.OcorrenciaPendente"));
    // Differs from the awaiting condition in one point: RelacaoEntrega is filled in.
    const QString embarcada = QStringLiteral("M.Entrega IS NULL AND NOT (%1) AND %2")
                                  .arg(estaVazio("M.RelacaoEntrega"), estaVazio("M.OcorrenciaPendente"));
    const QString comOcorrencia = QStringLiteral("NOT (%1)").arg(estaVazio("M.OcorrenciaPendente"));
    const auto soma = [&](const QString &condicao) {
        return QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN 1 ELSE 0 END)").arg(comUsuario, condicao);
    };
    QString sql = QStringLiteral("SELECT E.Empresa, E.RazaoSocial, SUM(CASE WHEN %1 THEN 1 ELSE 0 END), %2, %3, %4, %5 "
                                 "FROM Empresa E JOIN Movimento M ON M.Empresa = E.Empresa "
                                 "LEFT JOIN Usuario U ON U.Usuario = M.Usuario ")
                      .arg(comUsuario, soma(aguardando), soma(embarcada), soma(comOcorrencia),
                           soma(QStringLiteral("M.Entrega IS NOT NULL")));
    // The supervisor's code is on the seller, not on the company, so this mode alone needs the
    // extra join. Companies without a matching seller drop out.
    if (selecao.modo == SelecaoDoResumo::PorSupervisor)
        sql += QStringLiteral("JOIN Vendedor V ON V.CodigoDoVendedor = E.CodigoDoVendedor ");
    // A record must lie within the range with both its dates. The end is exclusive, so a time on
    // the last day still counts.
    sql += selecao.mesReferencia
               ? QStringLiteral("WHERE M.MesReferencia = :Mes")
               : QStringLiteral("WHERE M.DataEntregaInicial >= :Inicio AND M.DataEntregaFinal < :FimSeguinte");
    switch (selecao.modo) {
    case SelecaoDoResumo::PorEmpresa:
        sql += QStringLiteral(" AND M.Empresa = :Codigo");
        break;
    case SelecaoDoResumo::PorVendedor:
        sql += QStringLiteral(" AND E.CodigoDoVendedor = :Codigo");
        break;
    case SelecaoDoResumo::PorSupervisor:
        sql += QStringLiteral(" AND V.CodigoDoSupervisor = :Codigo");
        break;
    case SelecaoDoResumo::TodasEmpresas:
        break;
    }
    // COALESCE sorts a missing name like an empty one, and the code gives companies of the same
    // name a fixed order.
    sql += QStringLiteral(" GROUP BY E.Empresa, E.RazaoSocial ORDER BY COALESCE(E.RazaoSocial, ''), E.Empresa");
    return sql;
}

QList<QPair<QString, QVariant>> ParametrosDoResumoGeral(const SelecaoDoResumo &selecao)
{
    QList<QPair<QString, QVariant>> p;
    if (selecao.mesReferencia) {
        p.append({QStringLiteral("Mes"), *selecao.mesReferencia});
    } else {
        p.append({QStringLiteral("Inicio"), QDateTime(selecao.inicio, QTime(0, 0))});
        // Midnight after the last day: a range to 31/03/2024 binds 01/04/2024 00:00, and 31/03 at
        // 18:30 is still inside.
        p.append({QStringLiteral("FimSeguinte"), QDateTime(selecao.fim.addDays(1), QTime(0, 0))});
    }
    // The statement for all companies has no :Codigo, so no value is given for it.
    if (selecao.modo != SelecaoDoResumo::TodasEmpresas)
        p.append({QStringLiteral("Codigo"), selecao.codigo});
    return p;
}

QList<LinhaDoResumoGeral> CarregarResumoGeral(db::Banco &banco, const SelecaoDoResumo &selecao)
{
    db::Comando c(banco, ConsultaDoResumoGeral(selecao));
    for (const auto &[nome, valor] : ParametrosDoResumoGeral(selecao))
        c.bind(nome, valor);
    c.executar();
    QList<LinhaDoResumoGeral> linhas;
    // Filled by position: the columns of the SELECT and the fields of LinhaDoResumoGeral must keep
    // the same order.
    while (c.proxima())
        linhas.append({c.texto(0), c.texto(1), c.valor(2).toInt(), c.valor(3).toInt(), c.valor(4).toInt(),
                       c.valor(5).toInt(), c.valor(6).toInt()});
    return linhas;
}

QStringList ItensDeVendedores(db::Banco &banco)
{
    return itens(banco, QStringLiteral("SELECT CodigoDoVendedor, NomeDoVendedor FROM Vendedor ORDER BY CodigoDoVendedor"));
}

QStringList ItensDeSupervisores(db::Banco &banco)
{
    return itens(banco,
                 QStringLiteral("SELECT CodigoDoSupervisor, NomeDoSupervisor FROM Supervisor ORDER BY CodigoDoSupervisor"));
}

QString EmailDoVendedor(db::Banco &banco, const QString &codigo)
{
    return umTexto(banco, QStringLiteral("SELECT EmailDoVendedor FROM Vendedor WHERE CodigoDoVendedor = :Codigo"), codigo);
}

QString EmailDoSupervisor(db::Banco &banco, const QString &codigo)
{
    return umTexto(banco, QStringLiteral("SELECT EmailDoSupervisor FROM Supervisor WHERE CodigoDoSupervisor = :Codigo"),
                   codigo);
}

QString EmailsDaEmpresa(db::Banco &banco, const QString &empresa)
{
    return umTexto(banco, QStringLiteral("SELECT Emails FROM Empresa WHERE Empresa = :Codigo"), empresa);
}

}  // namespace ktrm
