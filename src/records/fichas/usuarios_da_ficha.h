#pragma once
// Employees as the record windows look them up: the issue window's search
// page and its choice within a company, the inquiry's employee list, and
// one employee with every column those windows show.

#include "platform/db/modelo_paginado.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
class Dialeto;
}

struct UsuarioDaFicha {
    QString usuario;
    QString empresa;
    QString registro;
    QString nome;
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString ativo;
    QString pagina;
    QString fone;
    QString referencia1;
    QString referencia2;
    QString referencia3;
    QString pessoaAutorizada;
    QDateTime cadastro;
    int quantidadeDeFichas = 0;
    QString fantasia;      // the company's
    QString razaoSocial;   // the company's
};

// The employee with that code, with its company's names; none when gone.
std::optional<UsuarioDaFicha> LerUsuarioDaFicha(db::Banco &banco, const QString &usuario);

// The issue window's search page: "Por Nome", "Por Endereço" and "Por
// Registro" list the employees whose column starts with the text, "Por
// Código" the one with that code (already padded), "Por Empresa" the
// employees of the companies whose trade name starts with it.
enum class ConsultaDeUsuario { PorNome, PorEndereco, PorRegistro, PorCodigo, PorEmpresa };
db::ConsultaPaginada ConsultaDeUsuariosDaFicha(const db::Dialeto &dialeto, ConsultaDeUsuario modo,
                                                const QString &texto);

// The employee choice of the issue window, always within the company:
// rows of Usuario, Nome, Endereco, by name.
enum class AcessoAoUsuario { PorCodigo, PorRegistro, PorNome };
QList<QVariantList> UsuariosDaEmpresaDaFicha(db::Banco &banco, const QString &empresa, AcessoAoUsuario acesso,
                                             const QString &texto);

// The inquiry's employee list (Usuario, Empresa, Registro, Nome and the
// company's RazaoSocial): by the start of the name, by registration number
// (by name, then company), or the one employee of a record.
enum class ListaDeUsuarios { PorNome, PorRegistro, PorCodigo };
db::ConsultaPaginada ConsultaDeUsuariosDaConsulta(const db::Dialeto &dialeto, ListaDeUsuarios modo,
                                                   const QString &texto);

}  // namespace ktrm
