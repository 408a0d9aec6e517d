/*
 * Finds companies by part of a name, lists the delivery protocols of one of them, and gathers a
 * chosen protocol and its company into one Protocolo value. The two queries fill models that the
 * caller owns. protocoloDaLinha then reads those models by column name without touching the
 * database, so the column lists, the SELECTs and the names it asks for have to agree.
 */
#include "protocolos.h"

#include "platform/db/banco.h"
#include "platform/db/textos.h"

namespace ktrm {

using Coluna = db::ColunaDoModelo;

QList<db::ColunaDoModelo> colunasDeEmpresasDoProtocolo()
{
    return {{QStringLiteral("Empresa")}, {QStringLiteral("Cgc")}, {QStringLiteral("Fantasia")}};
}

QList<db::ColunaDoModelo> colunasDeProtocolos()
{
    // protocoloDaLinha looks these names up, so renaming one here means changing it there as well.
    // Entries without a type keep the default one.
    return {{QStringLiteral("DataConfirmacao"), QStringLiteral("Data Confir"), Coluna::DataHora},
            {QStringLiteral("UsuariosAtivos"), QStringLiteral("Usu Ativos"), Coluna::Numero},
            {QStringLiteral("UsuariosInativos"), QStringLiteral("Usu Inativos"), Coluna::Numero},
            {QStringLiteral("TotalUsuarios"), QStringLiteral("Total Usuarios"), Coluna::Numero},
            {QStringLiteral("TotalCestaConfirmado"), QStringLiteral("Cesta Confirmada"), Coluna::Numero},
            {QStringLiteral("Login"), QStringLiteral("Login")},
            {QStringLiteral("MesDeReferencia"), QStringLiteral("Período")},
            {QStringLiteral("DataInicialEntrega"), QStringLiteral("Inicio Entrega"), Coluna::Data},
            {QStringLiteral("DataFinalEntrega"), QStringLiteral("Fim Entrega"), Coluna::Data}};
}

void PesquisarEmpresasDoProtocolo(db::Banco &banco, bool porRazaoSocial, const QString &texto,
                                  db::ModeloDeLinhas &modelo)
{
    // The column comes from two fixed names, and the typed text travels only as a bound value.
    // "Texto" has to match the name bound below.
    db::Comando c(banco, QStringLiteral("SELECT Empresa, Cgc, Fantasia FROM Empresa WHERE ")
                             + db::condicaoComecaCom(porRazaoSocial ? QStringLiteral("RazaoSocial")
                                                                    : QStringLiteral("Fantasia"),
                                                     QStringLiteral("Texto"))
                             + QStringLiteral(" ORDER BY Fantasia, Empresa"));
    // "Holds": the start-with pattern after a "%".
    c.bind(QStringLiteral("Texto"), QLatin1Char('%') + db::padraoQueComecaCom(texto));
    modelo.carregar(c);
}

void CarregarProtocolos(db::Banco &banco, const QString &empresa, db::ModeloDeLinhas &modelo)
{
    // The left join keeps a protocol whose period has no row in EmpresaPeriodo; its
    // MesDeReferencia is then null. Rows come by highest period code first, and within a period by
    // latest confirmation.
    db::Comando c(banco, QStringLiteral("SELECT P.DataConfirmacao, P.UsuariosAtivos, P.UsuariosInativos, "
                                        "P.TotalUsuarios, P.TotalCestaConfirmado, P.Login, EP.MesDeReferencia, "
                                        "P.DataInicialEntrega, P.DataFinalEntrega FROM ConfirmacaoCestaProtocolo P "
                                        "LEFT JOIN EmpresaPeriodo EP ON EP.CodigoDoPeriodo = P.Periodo "
                                        "WHERE P.Empresa = :Empresa "
                                        "ORDER BY P.Periodo DESC, P.DataConfirmacao DESC"));
    c.bind(QStringLiteral("Empresa"), empresa);
    modelo.carregar(c);
}

Protocolo protocoloDaLinha(const db::ModeloDeLinhas &protocolos, int linha, const db::ModeloDeLinhas &empresas,
                           int linhaDaEmpresa)
{
    // Gives the raw QVariant, while the company helper below converts to text. The two row numbers
    // belong to different models and must not be swapped.
    const auto p = [&](const char *coluna) { return protocolos.valor(linha, QString::fromLatin1(coluna)); };
    const auto e = [&](const char *coluna) {
        return empresas.valor(linhaDaEmpresa, QString::fromLatin1(coluna)).toString();
    };
    // The values fill Protocolo by position, so their order must follow its fields. Swapping
    // UsuariosAtivos and UsuariosInativos would still compile and exchange the counts. The four
    // counts stay QVariant, which keeps a null apart from 0.
    return {e("Empresa"),
            e("Cgc"),
            e("Fantasia"),
            p("DataConfirmacao").toDateTime(),
            p("UsuariosAtivos"),
            p("UsuariosInativos"),
            p("TotalUsuarios"),
            p("TotalCestaConfirmado"),
            p("Login").toString(),
            p("MesDeReferencia").toString(),
            p("DataInicialEntrega").toDate(),
            p("DataFinalEntrega").toDate()};
}

}  // namespace ktrm
