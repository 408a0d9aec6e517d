/*
 * Looks up what an issue needs to know of a company, in plain reads that take no locks. What they
 * return can therefore change before the issue, which reads the period again under lock in its own
 * transaction.
 */
#include "empresa_da_ficha.h"

#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "registers/empresas.h"

namespace ktrm {

QList<QVariantList> EmpresasDaFicha(db::Banco &banco, bool porCodigo, const QString &texto)
{
    // A trade name is trimmed before the search, but a code is used as typed apart from the cut:
    // "1234567" looks for "12345".
    if (!porCodigo)
        return EmpresasPelaFantasia(banco, texto.trimmed());
    db::Comando c(banco, QStringLiteral("SELECT Empresa, Fantasia, RazaoSocial FROM Empresa WHERE Empresa = :e"));
    c.bind(QStringLiteral("e"), texto.left(5));
    QList<QVariantList> linhas;
    if (c.primeira())
        linhas << QVariantList{c.texto(0), c.texto(1), c.texto(2)};
    return linhas;
}

QList<PeriodoAtivo> PeriodosAtivos(db::Banco &banco, const QString &empresa)
{
    // Newest first means the highest period code first; no date takes part in the order.
    db::Comando c(banco, QStringLiteral("SELECT CodigoDoPeriodo, MesDeReferencia, DataEntregaInicial, DataEntregaFinal, "
                                        "NomeDaCesta FROM EmpresaPeriodo WHERE Empresa = :e AND PeriodoAtivo = 'SIM' "
                                        "ORDER BY CodigoDoPeriodo DESC"));
    c.bind(QStringLiteral("e"), empresa).executar();
    QList<PeriodoAtivo> periodos;
    while (c.proxima())
        periodos << PeriodoAtivo{c.texto(0), c.texto(1), db::comoData(c.valor(2)), db::comoData(c.valor(3)), c.texto(4)};
    return periodos;
}

void CarregarUsuariosAtivos(db::Banco &banco, const QString &empresa, db::ModeloDeLinhas &modelo)
{
    // Usuario as second sort key keeps employees of the same name in a fixed order between loads.
    db::Comando c(banco, QStringLiteral("SELECT Usuario, Registro, Nome, Pagina, QuantidadeDeFichas FROM Usuario "
                                        "WHERE Empresa = :e AND Ativo = 'SIM' ORDER BY Nome, Usuario"));
    c.bind(QStringLiteral("e"), empresa);
    modelo.carregar(c);
}

}  // namespace ktrm
