#pragma once

#include "shell/troca_de_arquivos.h"
// The employee report's spreadsheet: the rows of a search streamed from the
// query into an OOXML workbook, written beside the old file and renamed over
// it, so a failure leaves the old file as it was.

#include "platform/db/modelo_paginado.h"

#include <QString>

namespace ktrm {

class Configuracao;

namespace db {
class Banco;
}


// The spreadsheet's file name, fixed: the same file is replaced each time.
inline const QString ArquivoDeUsuarios = QStringLiteral("Usuarios.xls");

// Writes one header row ("Registro", "Ativo", "Nome", "Endereco", "Bairro",
// "Cidade", "Uf", "Cep", "Pagina") and one text row per employee of
// `consulta`, in its order, to `pasta`/Usuarios.xls (the folder made when
// missing). Returns the file's path; a failure throws Recusa with the
// platform's text.
QString ExportarUsuarios(db::Banco &banco, const db::ConsultaPaginada &consulta, const QString &pasta);

// The statement that reads a list's rows in its order, skipping the first
// `desde` (the list printed from its current row).
QString SqlDaLista(const db::ConsultaPaginada &consulta, int desde = 0);

}  // namespace ktrm
