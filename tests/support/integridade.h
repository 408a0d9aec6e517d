/*
 * Runs a fixed list of read-only queries, one for each link between tables it checks, and gathers
 * one line for each row whose target is gone. It carries on after a find, so one call reports
 * every case, and a row that breaks two links appears under both.
 */
#pragma once
// Rows left pointing at nothing: what an interrupted or careless delete
// leaves behind. Empty when the database is whole.

#include "platform/db/banco.h"

#include <QStringList>

namespace ktrm::teste {

inline QStringList orfaos(db::Banco &banco)
{
    // Each pair is a label and a query whose first column identifies the orphan. The list link
    // needs series and number to match, so the same number in another series does not count. A
    // record with a null RelacaoEntrega is passed over, but an employee with a null Empresa is
    // reported, since null equals nothing.
    static const QList<std::pair<const char *, const char *>> casos = {
        {"linha de relação sem ficha",
         "SELECT L.Controle FROM RelacaoDeEntregaMovimento L WHERE NOT EXISTS "
         "(SELECT 1 FROM Movimento M WHERE M.Controle = L.Controle)"},
        {"linha de relação sem relação",
         "SELECT L.Controle FROM RelacaoDeEntregaMovimento L WHERE NOT EXISTS (SELECT 1 FROM RelacaoDeEntrega R "
         "WHERE R.SerieRelacaoEntrega = L.SerieRelacaoEntrega AND R.RelacaoEntrega = L.NumeroRelacaoEntrega)"},
        {"ficha com relação inexistente",
         "SELECT M.Controle FROM Movimento M WHERE M.RelacaoEntrega IS NOT NULL AND NOT EXISTS "
         "(SELECT 1 FROM RelacaoDeEntrega R WHERE R.SerieRelacaoEntrega = M.SerieRelacaoEntrega "
         "AND R.RelacaoEntrega = M.RelacaoEntrega)"},
        {"histórico sem ficha",
         "SELECT H.Controle FROM MovimentoHistorico H WHERE NOT EXISTS "
         "(SELECT 1 FROM Movimento M WHERE M.Controle = H.Controle)"},
        {"ocorrência sem ficha",
         "SELECT O.Codigo FROM MovimentoOcorrencia O WHERE NOT EXISTS "
         "(SELECT 1 FROM Movimento M WHERE M.Controle = O.Controle)"},
        {"descrição sem ocorrência",
         "SELECT D.Codigo FROM MovimentoOcorrenciaDescricao D WHERE NOT EXISTS "
         "(SELECT 1 FROM MovimentoOcorrencia O WHERE O.Codigo = D.Codigo)"},
        {"funcionário sem empresa",
         "SELECT U.Usuario FROM Usuario U WHERE NOT EXISTS (SELECT 1 FROM Empresa E WHERE E.Empresa = U.Empresa)"},
        {"período sem empresa",
         "SELECT P.CodigoDoPeriodo FROM EmpresaPeriodo P WHERE NOT EXISTS "
         "(SELECT 1 FROM Empresa E WHERE E.Empresa = P.Empresa)"},
    };
    QStringList achados;
    for (const auto &[nome, sql] : casos) {
        db::Comando c(banco, QString::fromUtf8(sql));
        c.executar();
        // Two history rows of a lost record 123 give "histórico sem ficha: 123" twice.
        while (c.proxima())
            achados << QString::fromUtf8(nome) + QStringLiteral(": ") + c.texto(0);
    }
    return achados;
}

}  // namespace ktrm::teste
