#pragma once
// The employee prints: the register's and the lookup's 80-column list
// ("Relatório de Funcionários") and the 132-column complete report. Both
// read the list's rows from its current row to the end of its query, one
// at a time, never from the grid.

#include "platform/db/modelo_paginado.h"
#include "platform/print/text_report.h"

#include <QDate>
#include <QString>
#include <functional>

namespace ktrm {

class Sessao;

namespace db {
class Comando;
}

struct UsuarioImpresso {
    QString usuario, registro, ativo, nome, endereco, bairro, cidade, uf, cep, pagina;
};
// Gives the next row; false at the end.
using ProximoUsuario = std::function<bool(UsuarioImpresso &)>;
// The rows of an executed employee list statement, one at a time.
ProximoUsuario UsuariosDoComando(db::Comando &comando);

// `empresa`: the registered name of the company chosen in the picker, for
// a "Por Empresa" list; empty otherwise.
print::ReportSettings ConfiguracaoDaListaDeUsuarios();
void ComporListaDeUsuarios(print::TextReport &relatorio, const ProximoUsuario &proximo, const QDate &hoje,
                           const QString &empresa);
print::ReportSettings ConfiguracaoDoRelatorioCompleto();
void ComporRelatorioCompleto(print::TextReport &relatorio, const ProximoUsuario &proximo, const QDate &hoje,
                             const QString &empresa);

enum class ImpressaoDeUsuarios { Lista, Completo };
// Setup dialog, then the rows of `consulta` from row `desde` on, composed and
// sent out. False when the setup was cancelled.
bool ImprimirUsuarios(Sessao &sessao, ImpressaoDeUsuarios qual, const db::ConsultaPaginada &consulta, int desde,
                      const QString &empresa);

}  // namespace ktrm
