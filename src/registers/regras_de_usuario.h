#pragma once
// The employees of the client companies ("usuários"): their searches, the
// register's save, change, delete, address restore and transfer, each one
// transaction that writes its history row from the row as stored, and the
// employee's postal code and guide page from the street guide.

#include "platform/db/modelo_paginado.h"
#include "registers/regras_do_cartoplam.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ktrm {

class Contexto;

namespace db {
class Banco;
class Dialeto;
class ModeloDeLinhas;
}

// Items of the criterion lists (the lookup leaves out "Por Bairro").
namespace criterio_de_usuario {
inline const QString Nome = QStringLiteral("Por Nome");
inline const QString Endereco = QString::fromUtf8("Por Endereço");
inline const QString Registro = QStringLiteral("Por Registro");
inline const QString Codigo = QString::fromUtf8("Por Código");
inline const QString Empresa = QStringLiteral("Por Empresa");
inline const QString Pagina = QString::fromUtf8("Por Página");
inline const QString Bairro = QStringLiteral("Por Bairro");
QStringList todos();
}  // namespace criterio_de_usuario

// A search as the list keeps it, so it can run again (after a save, with
// another output order).
struct BuscaDeUsuarios {
    QString criterio;   // empty: no search yet
    QString texto;      // as the search field shows it (codes and registrations padded)
    QString empresa;    // "Por Empresa": the company's code
    QString opcao;      // "Por Empresa": "Ativos", "Inativos" or "Todos"
    bool ordenadaPeloNome = false;   // the register lists a company's employees by name
    bool vazia() const { return criterio.isEmpty(); }
};

// The search of a typed text: the registration and the code are padded to 8
// digits (a text that is not a whole number is refused with the conversion
// message and no search is made).
BuscaDeUsuarios BuscaPorTexto(const QString &criterio, const QString &texto);
// The employees of a company, by the company picker's option.
BuscaDeUsuarios BuscaPorEmpresa(const QString &empresa, const QString &opcao, bool ordenadaPeloNome);
// One employee alone (after a save that left the search, a restore).
BuscaDeUsuarios BuscaDoUsuario(const QString &usuario);

// The report's output orders, as ComboBox_Ordem2 lists them.
QStringList OrdensDeSaida();

// The list of a search: every employee column and the company's trade name,
// counted and read a page at a time. Prefix searches are index ranges; each
// order ends with the employee code. `ordemDeSaida`: an item of
// OrdensDeSaida(), or empty for the search's own order.
db::ConsultaPaginada ConsultaDeUsuarios(const db::Dialeto &dialeto, const BuscaDeUsuarios &busca,
                                        const QString &ordemDeSaida = {});

// An employee as the register writes it: column name to value.
using LinhaDeUsuario = QHash<QString, QVariant>;

// The columns the register changes (never Empresa, Cadastro or the code).
QStringList ColunasAlteradas();
// The registration padded to 8 digits; refused with the conversion message
// when it is not a whole number.
QString RegistroComZeros(const QString &registro);
// What the save re-applies whatever the fields did: the registration padded,
// one record a month stored as 0.
void NormalizarUsuario(LinhaDeUsuario &linha);

std::optional<LinhaDeUsuario> LerUsuario(db::Banco &banco, const QString &usuario);

// A new employee: the next "USUARIO" number (width 8) and the server's time,
// inside the insert's transaction, which also reads the company with a share
// lock and refuses when it is gone. Returns the code. No history row.
QString IncluirUsuario(Contexto &contexto, LinhaDeUsuario linha);
// A change: the stored row locked, one "Alteração" history row written from
// it, then the change; an employee deleted meanwhile is refused
// ("Usuário não cadastrado") and nothing is written. With `lida` (the
// employee as the window read it) the change holds only while the stored
// row still has what was read of the columns it writes: when another
// workstation changed one of them since, AlteradaEmOutraEstacao and nothing
// is written.
void AlterarUsuario(Contexto &contexto, const QString &usuario, LinhaDeUsuario linha,
                    const std::optional<LinhaDeUsuario> &lida = std::nullopt);
// A delete: refused while records name the employee; one "Deletado" history
// row from the stored row, then the delete.
void ExcluirUsuario(Contexto &contexto, const QString &usuario);
// Puts back the address of a history row, writing an "Alteração" history row
// with the address it replaces.
void RestaurarEndereco(Contexto &contexto, const QString &usuario, const LinhaDeUsuario &historico);
// The employee moves to `destino`: a new employee there (new code, active, no
// records a month), the same registration made inactive at the old company.
// Refused when the destination already has that registration. Returns the
// new code.
QString TransferirUsuario(Contexto &contexto, const QString &usuario, const QString &destino);

// The history of an employee, newest first (Login, DataAlteracao, Operacao,
// Programa and the values before the operation).
void CarregarAlteracoes(db::Banco &banco, const QString &usuario, db::ModeloDeLinhas &modelo);
QList<db::ColunaDoModelo> ColunasDasAlteracoes();

// The employee's page from a street's PG: "12-A1" is "012-A-1"; a PG without
// 3 to 5 characters after its dash is gone is "000--".
QString PaginaDoUsuario(const QString &pg);
// A street chosen in the guide: postal code without its dash, the page and,
// when `completo`, street, district, locality and "SP".
void AplicarRua(LinhaDeUsuario &linha, const RuaDoCartoplam &rua, bool completo);

// How an employee field shows a value read: dates and times dd/MM/yyyy
// HH:mm:ss, texts trimmed.
QString TextoDoCampo(const QVariant &valor);

// Companies for the register's company list, by registered name: all, or
// all but one (the transfer's destinations).
void CarregarEmpresas(db::Banco &banco, db::ModeloDeLinhas &modelo, const QString &exceto = {});

// The compact reference layout: the firm's CNPJ equals the installation's
// configured one (Instalacao/CnpjConfigurado).
bool LayoutCompacto(Contexto &contexto);

}  // namespace ktrm
