#pragma once
// Operators of the client companies' own module and the companies each one
// controls. The client module shares the database and logs its operators in
// by reading SenhaDoOperador, so the password stays as typed (upper case):
// a hash would lock every one of them out. It is never logged nor shown.
//
// Each write is one transaction. Failures come back as Recusa with the
// window's fixed message, a line break and the server's text, thrown after
// the transaction ended.

#include "platform/db/modelo_de_linhas.h"

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

struct DadosDoOperador {
    QString login;
    QString senha;
    QString nivel = QStringLiteral("N");   // "S" may change data in the client module
};

// The grids' columns, in the order the loaders below read them.
QList<db::ColunaDoModelo> colunasDeOperadores();          // LoginDoOperador, SenhaDoOperador, Nivel
QList<db::ColunaDoModelo> colunasDeEmpresasDoOperador();  // Empresa, Fantasia, Cgc
QList<db::ColunaDoModelo> colunasDeTodasAsEmpresas();     // Empresa, Fantasia

// Operators by login.
void CarregarOperadores(db::Banco &banco, db::ModeloDeLinhas &modelo);
// The operator's companies by trade name.
void CarregarEmpresasDoOperador(db::Banco &banco, const QString &login, db::ModeloDeLinhas &modelo);
// Every company by trade name.
void CarregarTodasAsEmpresas(db::Banco &banco, db::ModeloDeLinhas &modelo);

// Stores a new operator (`loginAntigo` empty) or the one keyed by
// `loginAntigo`, clearing its default company. Login and password are stored
// upper case. Refused: empty login, duplicate login, operator gone.
void GravarOperador(db::Banco &banco, const QString &loginAntigo, const DadosDoOperador &dados);

// Deletes the operator, its companies and their confirmation rows, the
// companies taken inside the transaction (one added meanwhile goes too).
void ExcluirOperador(db::Banco &banco, const QString &login);

// Gives `empresa` to the operator: default company, confirmation row
// "NAO"/"NAO", link. The company row is locked before the check, so of two
// workstations giving one company to two operators, one is refused with
// "A Empresa <Fantasia> já é Controlada pelo Usuário <login>" and writes nothing.
void AdicionarEmpresa(db::Banco &banco, const QString &login, const QString &empresa);

// Takes `empresa` from the operator. Its confirmation row goes only when the
// link was there to remove: from a stale list (the company moved to another
// operator meanwhile) nothing is written and false comes back; the window
// reloads.
bool RemoverEmpresa(db::Banco &banco, const QString &login, const QString &empresa);

}  // namespace ktrm
