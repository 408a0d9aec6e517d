#pragma once

namespace ktrm {

namespace db {
class Banco;
}
namespace ui {
class Dialogos;
}

// Makes an open connection ready for the program: the schema is created or
// completed, and a new database gets its firm-settings row, whose CNPJ/CPF
// and name are asked for once. Cancelling ends the program.
void prepararBanco(db::Banco &banco, ui::Dialogos &dialogos);

}  // namespace ktrm
