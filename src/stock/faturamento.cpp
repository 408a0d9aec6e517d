/*
 * Reads pickup rows of the ledger table ProdutoItem and flips their billing mark. The listing is
 * one joined SELECT, narrowed by month, pickup type and, for two of the kinds, the mark itself.
 * Both mark changes run through mudarFaturado, which differs between them just in the value
 * written and the refusal thrown. FaturadoDoItem reads the stored mark back without touching it.
 */
#include "faturamento.h"

#include "estoque.h"
#include "platform/db/banco.h"
#include "shell/recusa.h"

namespace ktrm {

// Same names in the same order as the SELECT list of CarregarColetasDoPeriodo, so a column added
// or moved here has to change there as well.
QList<db::ColunaDoModelo> colunasDasColetas()
{
    using C = db::ColunaDoModelo;
    return {{QStringLiteral("CodigoDaCesta"), QStringLiteral("Cesta")},
            {QStringLiteral("Descricao")},
            {QStringLiteral("Faturado"), QStringLiteral("Faturado?")},
            {QStringLiteral("Movimento"), {}, C::DataHora},
            {QStringLiteral("Documento")},
            db::colunaDeQuantidade(QStringLiteral("Entrada")),
            {QStringLiteral("RazaoSocial")},
            {QStringLiteral("Controle")},
            {QStringLiteral("Tipo")},
            {QStringLiteral("Empresa")},
            {QStringLiteral("MesReferencia")}};
}

void CarregarColetasDoPeriodo(db::Banco &banco, const QString &mes, ConsultaDeFaturamento tipo,
                              db::ModeloDeLinhas &modelo)
{
    QString filtro;
    if (tipo == ConsultaDeFaturamento::Faturado)
        filtro = QStringLiteral(" AND I.Faturado = 'SIM'");
    else if (tipo == ConsultaDeFaturamento::NaoFaturado)
        filtro = QStringLiteral(" AND I.Faturado = 'NAO'");
    // Both joins are inner: a pickup whose basket or company has no row is left out of the list.
    // Controle settles the order between rows with the same description.
    db::Comando c(banco,
                  QStringLiteral("SELECT I.CodigoDaCesta, P.Descricao, I.Faturado, I.Movimento, I.Documento, I.Entrada, "
                                 "E.RazaoSocial, I.Controle, I.Tipo, I.Empresa, I.MesReferencia "
                                 "FROM ProdutoItem I "
                                 "JOIN Produto P ON P.CodigoDaCesta = I.CodigoDaCesta "
                                 "JOIN Empresa E ON E.Empresa = I.Empresa "
                                 "WHERE I.MesReferencia = :MesReferencia AND I.Tipo = :Tipo")
                      + filtro + QStringLiteral(" ORDER BY P.Descricao, I.Controle"));
    c.bind(QStringLiteral("MesReferencia"), mes).bind(QStringLiteral("Tipo"), tipo_estoque::EntradaDeColeta);
    modelo.carregar(c);
}

// One guarded update in its own transaction: the precondition stands in the
// WHERE, and no row changed is the refusal.
static void mudarFaturado(db::Banco &banco, const QString &controle, const QString &valor, const QString &recusa)
{
    db::Transacao transacao(banco);
    // COALESCE lets a NULL mark pass the guard, since NULL <> 'SIM' would not be true in SQL. A
    // row already at 'SIM' that is asked for 'SIM' matches nothing and counts zero rows.
    db::Comando c(banco,
                  QStringLiteral("UPDATE ProdutoItem SET Faturado = :Valor "
                                 "WHERE Controle = :Controle AND Tipo = :Tipo AND COALESCE(Faturado, '') <> :Atual"),
                  QStringLiteral("ProdutoItem"));
    c.bind(QStringLiteral("Valor"), valor)
        .bind(QStringLiteral("Atual"), valor)
        .bind(QStringLiteral("Controle"), controle)
        .bind(QStringLiteral("Tipo"), tipo_estoque::EntradaDeColeta)
        .executar();
    // Zero rows has three causes that share one refusal: the mark already has this value, the row
    // is of another type, or no row has this Controle.
    if (c.linhasAfetadas() != 1)
        throw Recusa(recusa);
    transacao.confirmar();
}

void MarcarFaturado(db::Banco &banco, const QString &controle)
{
    mudarFaturado(banco, controle, QStringLiteral("SIM"), MensagemItemJaFaturado);
}

void DesmarcarFaturado(db::Banco &banco, const QString &controle)
{
    mudarFaturado(banco, controle, QStringLiteral("NAO"), MensagemItemNaoFaturado);
}

QString FaturadoDoItem(db::Banco &banco, const QString &controle)
{
    // No condition on Tipo here, unlike the updates, so the mark of a row of another type is read
    // too.
    db::Comando c(banco, QStringLiteral("SELECT Faturado FROM ProdutoItem WHERE Controle = :Controle"),
                  QStringLiteral("ProdutoItem"));
    c.bind(QStringLiteral("Controle"), controle).executar();
    return c.proxima() ? c.texto(0) : QString();
}

}  // namespace ktrm
