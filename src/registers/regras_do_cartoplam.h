#pragma once
// The street guide: its index of streets (Cartoplam) searched by name,
// postal code, page or popular name, and the guide's page maps (Mapa).

#include "platform/db/modelo_paginado.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
class Dialeto;
}

// A text longer than 4 characters gets "-" before its 6th ("01310100" is
// "01310-100", "01310" is "01310-"); a shorter one stays as it is.
QString CepComTraco(const QString &cep);

// The page of a PG value, three digits: its first 3, 2 or 1 characters for a
// value of 6, 5 or 4 characters; anything else has no page (empty).
QString PaginaDoPG(const QString &pg);

// The items of the street window's type box; any other text lists every street.
namespace tipo_de_consulta {
inline const QString NomeRua = QStringLiteral("Nome Rua");
inline const QString Cep = QStringLiteral("Cep");
inline const QString Pagina = QString::fromUtf8("Página");
inline const QString NomePopular = QStringLiteral("Nome Popular");
}  // namespace tipo_de_consulta

// One search of the street index: what the list pages through. Prefix
// searches are index ranges; the "contains" search is a scan, a page at a time.
struct BuscaDeRuas {
    db::ConsultaPaginada consulta;
    QString textoMostrado;   // what the search field shows afterwards (the postal code with its dash)
};

// Every street in the guide's name order: the list both street windows open on.
db::ConsultaPaginada ConsultaDoCartoplam(const db::Dialeto &dialeto);
// The street window's search of `texto` by the type box's text.
BuscaDeRuas BuscarRuas(const db::Dialeto &dialeto, const QString &tipo, const QString &texto, bool incremental);
// The street picker's lists: the streets of a postal code (as the employee
// has it, with or without its dash), and a search by name, anywhere in it
// when `especial`.
db::ConsultaPaginada RuasDoCep(const db::Dialeto &dialeto, const QString &cep);
db::ConsultaPaginada RuasPeloNome(const db::Dialeto &dialeto, const QString &nome, bool especial);

// The street a window passes on: to the map, to the employee.
struct RuaDoCartoplam {
    QString nome, bairro, localidade, cep, pg;
};
RuaDoCartoplam RuaDaLista(const db::ModeloPaginado &lista, int linha);

// One page of the guide as stored in Mapa.
struct PaginaDoMapa {
    QString pagina;
    QByteArray imagem;   // JPEG; empty = no picture
    QString superior, inferior, direita, esquerda;   // neighbour pages (empty = none)
};
// The page `pagina` (three digits); none when the guide has no such page.
std::optional<PaginaDoMapa> LerPaginaDoMapa(db::Banco &banco, const QString &pagina);

}  // namespace ktrm
