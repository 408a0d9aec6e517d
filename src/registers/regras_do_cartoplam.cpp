#include "regras_do_cartoplam.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/textos.h"

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// The grid's columns in the order both street windows show them.
QList<db::ColunaDoModelo> colunas()
{
    return {{L("CEP"), L("Cep")},
            {L("PG"), L("Pág")},
            {L("LOGR"), L("Logr.")},
            {L("NOME"), L("Rua")},
            {L("BAIRRO"), L("Bairro")},
            {L("LOCALIDADE"), L("Localidade")},
            {L("NOMEPOP"), L("Nome Popular")},
            {L("NOMECLASS"), L("Nome Clássico")},
            {L("TRAT1"), L("Trat-1")},
            {L("TRAT2"), L("Trat-2")},
            {L("DESDOBR"), L("Desdobramento")}};
}

QString semNulo(const QString &coluna) { return L("COALESCE(%1, '')").arg(coluna); }

// Listed in the order of the searched column's index (so a page is an
// index range). The table has no key: a page follows the last row by every
// shown column after it, each in COALESCE because the import leaves some
// columns empty and a NULL order value cannot be compared; rows alike in
// all of them look the same, and the list skips as many as it read. The
// shown columns are selected the same way, so the list reads those order
// values from them; the searched column is selected as it stands, and its
// index expression is computed from it, so no page selects a column only
// for the order.
db::ConsultaPaginada consulta(const db::Dialeto &dialeto, const QString &colunaDaOrdem, const QString &condicao,
                              const QList<QPair<QString, QVariant>> &parametros)
{
    db::ConsultaPaginada c;
    c.colunas = colunas();
    QStringList selecao;
    for (const db::ColunaDoModelo &coluna : std::as_const(c.colunas))
        selecao << (coluna.nome == colunaDaOrdem ? coluna.nome : semNulo(coluna.nome));
    c.selecao = selecao.join(L(", "));
    c.origem = L("Cartoplam");
    c.condicao = condicao;
    c.parametros = parametros;
    c.ordem << db::OrdemDaLista{dialeto.expressaoDeBusca(colunaDaOrdem), false, colunaDaOrdem};
    for (const char *coluna : {"NOME", "CEP", "PG", "NOMECLASS", "NOMEPOP", "LOCALIDADE", "BAIRRO", "TRAT1", "TRAT2",
                               "LOGR", "DESDOBR"})
        c.ordem << db::OrdemDaLista{semNulo(L(coluna)), false, L(coluna) == colunaDaOrdem ? colunaDaOrdem : QString()};
    return c;
}

db::ConsultaPaginada comecaCom(const db::Dialeto &dialeto, const QString &coluna, const QString &texto)
{
    return consulta(dialeto, coluna, dialeto.comecaCom(coluna, coluna), {{coluna, texto}});
}

db::ConsultaPaginada contem(const db::Dialeto &dialeto, const QString &coluna, const QString &texto)
{
    return consulta(dialeto, coluna, db::condicaoComecaCom(coluna, coluna),
                    {{coluna, QLatin1Char('%') + db::padraoQueComecaCom(texto)}});
}

}  // namespace

QString CepComTraco(const QString &cep)
{
    if (cep.size() <= 4)
        return cep;
    QString com = cep;
    com.insert(5, QLatin1Char('-'));
    return com;
}

QString PaginaDoPG(const QString &pg)
{
    const QString p = pg.trimmed();
    const int digitos = p.size() - 3;   // the square takes the last three: "-A1"
    if (digitos < 1 || digitos > 3)
        return {};
    return p.left(digitos).rightJustified(3, QLatin1Char('0'));
}

db::ConsultaPaginada ConsultaDoCartoplam(const db::Dialeto &dialeto)
{
    return consulta(dialeto, L("NOME"), {}, {});
}

BuscaDeRuas BuscarRuas(const db::Dialeto &dialeto, const QString &tipo, const QString &texto, bool incremental)
{
    const QString t = texto.trimmed();
    if (tipo == tipo_de_consulta::NomeRua)
        return {incremental ? contem(dialeto, L("NOME"), t) : comecaCom(dialeto, L("NOME"), t), texto};
    if (tipo == tipo_de_consulta::Cep) {
        const QString cep = CepComTraco(t);
        return {comecaCom(dialeto, L("CEP"), cep), cep};
    }
    if (tipo == tipo_de_consulta::Pagina)
        return {comecaCom(dialeto, L("PG"), t), texto};
    if (tipo == tipo_de_consulta::NomePopular)
        return {comecaCom(dialeto, L("NOMEPOP"), t), texto};
    return {ConsultaDoCartoplam(dialeto), texto};
}

db::ConsultaPaginada RuasDoCep(const db::Dialeto &dialeto, const QString &cep)
{
    return comecaCom(dialeto, L("CEP"), CepComTraco(cep.trimmed()));
}

db::ConsultaPaginada RuasPeloNome(const db::Dialeto &dialeto, const QString &nome, bool especial)
{
    const QString t = nome.trimmed();
    return especial ? contem(dialeto, L("NOME"), t) : comecaCom(dialeto, L("NOME"), t);
}

RuaDoCartoplam RuaDaLista(const db::ModeloPaginado &lista, int linha)
{
    auto v = [&](const char *coluna) { return lista.valor(linha, L(coluna)).toString(); };
    return {v("NOME"), v("BAIRRO"), v("LOCALIDADE"), v("CEP"), v("PG")};
}

std::optional<PaginaDoMapa> LerPaginaDoMapa(db::Banco &banco, const QString &pagina)
{
    db::Comando c(banco, L("SELECT Pagina, Mapa, MapaSuperior, MapaInferior, MapaDireita, MapaEsquerda "
                           "FROM Mapa WHERE Pagina = :Pagina"));
    c.bind(L("Pagina"), pagina.trimmed());
    if (!c.primeira())
        return std::nullopt;
    return PaginaDoMapa{c.texto(L("Pagina")).trimmed(), c.valor(L("Mapa")).toByteArray(),
                        c.texto(L("MapaSuperior")).trimmed(), c.texto(L("MapaInferior")).trimmed(),
                        c.texto(L("MapaDireita")).trimmed(), c.texto(L("MapaEsquerda")).trimmed()};
}

}  // namespace ktrm
