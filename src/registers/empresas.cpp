/*
 * Runs one prefix search on the company table and copies the result into memory as text rows, so
 * the query is finished when the caller gets the list.
 */
#include "empresas.h"

#include "platform/db/banco.h"
#include "platform/db/textos.h"

namespace ktrm {

QList<QVariantList> EmpresasPelaFantasia(db::Banco &banco, const QString &inicio)
{
    db::Comando c(banco, QStringLiteral("SELECT Empresa, Fantasia, RazaoSocial FROM Empresa WHERE ")
                             + db::condicaoComecaCom(QStringLiteral("Fantasia"), QStringLiteral("Fantasia"))
                             + QStringLiteral(" ORDER BY Fantasia, Empresa"));
    // Text of blanks alone searches like an empty one.
    c.bind(QStringLiteral("Fantasia"), db::padraoQueComecaCom(inicio.trimmed()));
    c.executar();
    QList<QVariantList> linhas;
    while (c.proxima())
        linhas.append({c.texto(0), c.texto(1), c.texto(2)});
    return linhas;
}

}  // namespace ktrm
