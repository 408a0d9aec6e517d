#pragma once

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}
namespace ui {
class Dialogos;
}

// The firm's number is typed in the CNPJ layout; a CPF's eleven digits fill
// it from the start, which is the form the CNPJ/CPF check expects of a CPF.
inline const QString PerguntaDoCgcCpf =
    QStringLiteral("Digite o CNPJ ou CPF da Empresa\n"
                   "CPF: digite os 11 dígitos desde o início (CPF 529.982.247-25 fica 52.998.224/725 -)");

// Makes an open connection ready for the program: the schema is created or
// completed, and a new database gets its firm-settings row, whose CNPJ/CPF
// and name are asked for once. Cancelling ends the program (EncerrarPrograma, with the reason).
void prepararBanco(db::Banco &banco, ui::Dialogos &dialogos);

}  // namespace ktrm
