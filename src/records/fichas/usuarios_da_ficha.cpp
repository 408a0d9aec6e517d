/*
 * Reads employees for the records windows, either at once or as descriptions of paged queries. Two
 * functions query the database: one loads a single employee with the company's names, the other
 * lists matches within one company. The other two run nothing; they fill in columns, source,
 * condition, order and parameter for a paged list, with the search mode deciding the condition and
 * order. In all the searches the typed text is trimmed and travels as the parameter :t.
 */
#include "usuarios_da_ficha.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"

namespace ktrm {

// The outer join keeps an employee whose company row is missing; only a missing employee gives
// nullopt.
std::optional<UsuarioDaFicha> LerUsuarioDaFicha(db::Banco &banco, const QString &usuario)
{
    db::Comando c(banco, QStringLiteral("SELECT U.Usuario, U.Empresa, U.Registro, U.Nome, U.Endereco, U.Bairro, U.Cidade, "
                                        "U.Uf, U.Cep, U.Ativo, U.Pagina, U.Fone, U.Referencia1, U.Referencia2, "
                                        "U.Referencia3, U.PessoaAutorizada, U.Cadastro, U.QuantidadeDeFichas, "
                                        "E.Fantasia, E.RazaoSocial "
                                        "FROM Usuario U LEFT JOIN Empresa E ON E.Empresa = U.Empresa "
                                        "WHERE U.Usuario = :u"));
    c.bind(QStringLiteral("u"), usuario);
    if (!c.primeira())
        return std::nullopt;
    UsuarioDaFicha u;
    // These sixteen targets follow select columns 0 to 15, from U.Usuario to U.PessoaAutorizada.
    // The four reads after the loop continue at 16, so a column inserted among the texts moves
    // those indexes as well.
    QString *textos[] = {&u.usuario, &u.empresa,     &u.registro,    &u.nome,        &u.endereco, &u.bairro,
                         &u.cidade,  &u.uf,          &u.cep,         &u.ativo,       &u.pagina,   &u.fone,
                         &u.referencia1, &u.referencia2, &u.referencia3, &u.pessoaAutorizada};
    int i = 0;
    for (QString *t : textos)
        *t = c.texto(i++);
    u.cadastro = db::comoDataHora(c.valor(16));
    u.quantidadeDeFichas = c.valor(17).toInt();
    u.fantasia = c.texto(18);
    u.razaoSocial = c.texto(19);
    return u;
}

// The headings in colunas and the expressions in selecao list the same thirteen columns in the
// same order; change them together.
db::ConsultaPaginada ConsultaDeUsuariosDaFicha(const db::Dialeto &dialeto, ConsultaDeUsuario modo,
                                                const QString &texto)
{
    db::ConsultaPaginada c;
    c.colunas = {{QStringLiteral("Usuario"), QStringLiteral("Usuário")},
                 {QStringLiteral("Ativo")},
                 {QStringLiteral("Empresa")},
                 {QStringLiteral("Fantasia")},
                 {QStringLiteral("Nome")},
                 {QStringLiteral("Registro")},
                 {QStringLiteral("Endereco"), QStringLiteral("Endereço")},
                 {QStringLiteral("Bairro")},
                 {QStringLiteral("Cidade")},
                 {QStringLiteral("Uf")},
                 {QStringLiteral("Cep")},
                 {QStringLiteral("Pagina"), QStringLiteral("Página")},
                 {QStringLiteral("Fone")}};
    c.selecao = QStringLiteral("U.Usuario, U.Ativo, U.Empresa, E.Fantasia, U.Nome, U.Registro, U.Endereco, U.Bairro, "
                               "U.Cidade, U.Uf, U.Cep, U.Pagina, U.Fone");
    c.origem = QStringLiteral("Usuario U LEFT JOIN Empresa E ON E.Empresa = U.Empresa");
    c.parametros = {{QStringLiteral("t"), texto.trimmed()}};
    // The column name is spliced into the SQL, so it must remain a literal from this function. For
    // Nome, the condition is a prefix search on U.Nome and the order is name, then code. COALESCE
    // sorts a null name as empty text, and the code settles ties so that rows keep their place
    // between pages.
    const auto porColuna = [&](const QString &coluna) {
        c.condicao = dialeto.comecaCom(QStringLiteral("U.") + coluna, QStringLiteral("t"));
        c.ordem = {{QStringLiteral("COALESCE(U.") + coluna + QStringLiteral(", '')")}, {QStringLiteral("U.Usuario")}};
    };
    switch (modo) {
    case ConsultaDeUsuario::PorNome:
        porColuna(QStringLiteral("Nome"));
        break;
    case ConsultaDeUsuario::PorEndereco:
        porColuna(QStringLiteral("Endereco"));
        break;
    case ConsultaDeUsuario::PorRegistro:
        porColuna(QStringLiteral("Registro"));
        break;
    // A code is matched whole, not by prefix, so ordering by it is enough.
    case ConsultaDeUsuario::PorCodigo:
        c.condicao = QStringLiteral("U.Usuario = :t");
        c.ordem = {{QStringLiteral("U.Usuario")}};
        break;
    // The prefix applies to the company's trade name; employees then follow by name within each
    // one.
    case ConsultaDeUsuario::PorEmpresa:
        c.condicao = dialeto.comecaCom(QStringLiteral("E.Fantasia"), QStringLiteral("t"));
        c.ordem = {{QStringLiteral("COALESCE(E.Fantasia, '')")},
                   {QStringLiteral("COALESCE(U.Nome, '')")},
                   {QStringLiteral("U.Usuario")}};
        break;
    }
    return c;
}

// Code and register must match exactly here, while a name matches by its beginning. The search
// never leaves the given company.
QList<QVariantList> UsuariosDaEmpresaDaFicha(db::Banco &banco, const QString &empresa, AcessoAoUsuario acesso,
                                             const QString &texto)
{
    QString condicao;
    switch (acesso) {
    case AcessoAoUsuario::PorCodigo:
        condicao = QStringLiteral("Usuario = :t");
        break;
    case AcessoAoUsuario::PorRegistro:
        condicao = QStringLiteral("Registro = :t");
        break;
    case AcessoAoUsuario::PorNome:
        condicao = banco.dialeto().comecaCom(QStringLiteral("Nome"), QStringLiteral("t"));
        break;
    }
    // The condition follows a bare AND, so a new access mode needs its own case above: an empty
    // condition would leave the SQL malformed.
    db::Comando c(banco, QStringLiteral("SELECT Usuario, Nome, Endereco FROM Usuario WHERE Empresa = :e AND ") + condicao
                             + QStringLiteral(" ORDER BY Nome, Usuario"));
    c.bind(QStringLiteral("e"), empresa).bind(QStringLiteral("t"), texto.trimmed()).executar();
    QList<QVariantList> linhas;
    while (c.proxima())
        linhas << QVariantList{c.texto(0), c.texto(1), c.texto(2)};
    return linhas;
}

// Each mode sets both condition and order; the parameter set before the switch serves name and
// code, and the register mode replaces it.
db::ConsultaPaginada ConsultaDeUsuariosDaConsulta(const db::Dialeto &dialeto, ListaDeUsuarios modo,
                                                   const QString &texto)
{
    db::ConsultaPaginada c;
    c.colunas = {{QStringLiteral("Usuario"), QStringLiteral("Usuário")},
                 {QStringLiteral("Empresa")},
                 {QStringLiteral("Registro")},
                 {QStringLiteral("Nome")},
                 {QStringLiteral("RazaoSocial"), QStringLiteral("Empresa")}};
    c.selecao = QStringLiteral("U.Usuario, U.Empresa, U.Registro, U.Nome, E.RazaoSocial");
    c.origem = QStringLiteral("Usuario U LEFT JOIN Empresa E ON E.Empresa = U.Empresa");
    c.parametros = {{QStringLiteral("t"), texto.trimmed()}};
    switch (modo) {
    case ListaDeUsuarios::PorNome:
        c.condicao = dialeto.comecaCom(QStringLiteral("U.Nome"), QStringLiteral("t"));
        c.ordem = {{QStringLiteral("COALESCE(U.Nome, '')")}, {QStringLiteral("U.Usuario")}};
        break;
    case ListaDeUsuarios::PorRegistro:
        // Served by the index on UPPER(Registro), like the prefix search.
        c.condicao = dialeto.expressaoDeBusca(QStringLiteral("U.Registro")) + QStringLiteral(" = UPPER(:t)");
        // Trimming comes before the cut, so leading blanks don't use up any of the eight
        // characters: " ab1234567" becomes "ab123456", and UPPER in the condition compares it as
        // "AB123456".
        c.parametros = {{QStringLiteral("t"), texto.trimmed().left(8)}};
        // One register can match in several companies, so equal names are ordered by company name
        // and then by code.
        c.ordem = {{QStringLiteral("COALESCE(U.Nome, '')")},
                   {QStringLiteral("COALESCE(E.RazaoSocial, '')")},
                   {QStringLiteral("U.Usuario")}};
        break;
    case ListaDeUsuarios::PorCodigo:
        c.condicao = QStringLiteral("U.Usuario = :t");
        c.ordem = {{QStringLiteral("U.Usuario")}};
        break;
    }
    return c;
}

}  // namespace ktrm
