/*
 * Brings the connected database up to the program's catalogue and answers lookups in that
 * catalogue. aplicarEsquema reads which tables and indexes exist, creates or extends what is
 * missing, widens text columns and then makes statistics objects, all in one transaction. Existing
 * names are matched by lower-cased catalogue names, so the dialect's listing queries have to
 * return lower case. Objects are compared by name: apart from a text column's width, a changed
 * definition under an old name is not noticed, and nothing is dropped.
 */
#include "catalogo.h"

#include "banco.h"
#include "dialeto.h"

#include <QHash>

namespace ktrm::db {

// The pointer leads into this table's own list, so it is good only while that list is alive and
// unchanged.
const Coluna *Tabela::coluna(const QString &nome) const
{
    for (const Coluna &c : colunas)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Tabela *Catalogo::tabela(const QString &nome) const
{
    for (const Tabela &t : tabelas_)
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Coluna *Catalogo::coluna(const QString &tabelaPontoColuna) const
{
    // "Pedido.Total" splits at 6 into left(6) and mid(7). Without a dot the position is -1 and
    // both halves are the whole text, which normally finds nothing and gives null.
    const int ponto = tabelaPontoColuna.indexOf(QLatin1Char('.'));
    const Tabela *t = tabela(tabelaPontoColuna.left(ponto));
    return t ? t->coluna(tabelaPontoColuna.mid(ponto + 1)) : nullptr;
}

QString ajustarAoTamanho(const Coluna &coluna, const QString &texto)
{
    // size() counts UTF-16 units, never fewer than the characters, so a text that passes this test
    // needs no search for the cut. A width of zero means no limit.
    QString t = texto;
    if (coluna.largura > 0 && t.size() > coluna.largura)
        t.truncate(posicaoDoCaractere(t, coluna.largura));
    // Blanks go after the cut because the cut can expose one: at width 5, "ABCD EF" becomes "ABCD
    // " and then "ABCD".
    if (coluna.tipo == TipoColuna::TextoFixo) {
        qsizetype fim = t.size();
        while (fim > 0 && t.at(fim - 1) == QLatin1Char(' '))
            --fim;
        t.truncate(fim);
    }
    return t;
}

static QStringList lista(Banco &banco, const QString &sql, const QString &tabela = {})
{
    Comando c(banco, sql);
    // Null, the default, marks a statement without a parameter; an empty name would still be
    // bound.
    if (!tabela.isNull())
        c.bind(QStringLiteral("tabela"), tabela);
    c.executar();
    QStringList nomes;
    while (c.proxima())
        nomes << c.texto(0);
    return nomes;
}

QStringList tabelasExistentes(Banco &banco)
{
    return lista(banco, banco.dialeto().sqlTabelas());
}

QStringList colunasExistentes(Banco &banco, const QString &tabela)
{
    return lista(banco, banco.dialeto().sqlColunas(), tabela);
}

QStringList estatisticasExistentes(Banco &banco)
{
    const QString sql = banco.dialeto().sqlEstatisticas();
    return sql.isEmpty() ? QStringList() : lista(banco, sql);
}

static QString definicao(const Dialeto &d, const Coluna &c)
{
    return c.nome + QLatin1Char(' ') + d.tipo(c) + d.padrao(c);
}

static QString criarTabela(const Dialeto &d, const Tabela &t)
{
    QStringList partes;
    for (const Coluna &c : t.colunas)
        partes << definicao(d, c);
    if (!t.chave.isEmpty())
        partes << QStringLiteral("PRIMARY KEY (%1)").arg(t.chave.join(QStringLiteral(", ")));
    // PostgreSQL refuses a reference to a table that does not exist yet, so a referred table must
    // come earlier in the catalogue. Keys are written only here, when the table is created.
    for (const ChaveEstrangeira &fk : t.estrangeiras)
        partes << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                      .arg(fk.nome, fk.colunas.join(QStringLiteral(", ")), fk.tabelaReferida,
                           fk.colunasReferidas.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.nome, partes.join(QStringLiteral(",\n  ")));
}

// A text column the catalogue has made wider since the table was created
// is widened in place; a narrower one is left alone (no data is cut).
static void alargarTextos(Banco &banco, const Catalogo &catalogo)
{
    const Dialeto &d = banco.dialeto();
    if (d.sqlLarguras().isEmpty())
        return;
    QHash<QString, int> larguras;
    {
        Comando c(banco, d.sqlLarguras());
        c.executar();
        while (c.proxima())
            larguras.insert(c.texto(0) + QLatin1Char('.') + c.texto(1), c.valor(2).toInt());
    }
    for (const Tabela &t : catalogo.tabelas())
        for (const Coluna &c : t.colunas) {
            // A missing key would read as width 0 and look narrower, hence contains() first. With
            // 40 in the database, a catalogue width of 60 widens the column and 30 leaves it.
            const QString chave = t.nome.toLower() + QLatin1Char('.') + c.nome.toLower();
            if (c.ehTexto() && larguras.contains(chave) && larguras.value(chave) < c.largura)
                banco.executar(d.alargar(t.nome, c));
        }
}

// A statistics object made on a database that already holds rows is filled
// at once: the planner ignores it until then, and autovacuum may take long
// to analyze a large table that hardly changes.
static void criarEstatisticas(Banco &banco, const Catalogo &catalogo)
{
    const Dialeto &d = banco.dialeto();
    if (d.sqlAceitaEstatisticas().isEmpty())
        return;
    {
        Comando aceita(banco, d.sqlAceitaEstatisticas());
        if (!aceita.primeira() || !aceita.valor(0).toBool())
            return;
    }
    const QStringList existentes = estatisticasExistentes(banco);
    for (const Tabela &t : catalogo.tabelas()) {
        // One ANALYZE per table, after its last new object, covers them all.
        bool criada = false;
        for (const Estatistica &e : t.estatisticas)
            if (!existentes.contains(e.nome.toLower())) {
                banco.executar(d.criarEstatistica(t.nome, e));
                criada = true;
            }
        if (criada)
            banco.executar(QStringLiteral("ANALYZE ") + t.nome);
    }
}

// An exception at any step leaves through the Transacao, which rolls back the whole change.
void aplicarEsquema(Banco &banco, const Catalogo &catalogo)
{
    const Dialeto &d = banco.dialeto();
    Transacao transacao(banco);
    if (!d.bloqueioDeEsquema().isEmpty())
        banco.executar(d.bloqueioDeEsquema());

    // Read after the lock statement: names listed earlier could be stale by the time it is
    // granted, and a table made meanwhile would be created twice.
    const QStringList tabelas = tabelasExistentes(banco);
    const QStringList indices = lista(banco, d.sqlIndices());
    for (const Tabela &t : catalogo.tabelas()) {
        if (!tabelas.contains(t.nome.toLower())) {
            banco.executar(criarTabela(d, t));
        } else {
            const QStringList existentes = colunasExistentes(banco, t.nome);
            for (const Coluna &c : t.colunas)
                if (!existentes.contains(c.nome.toLower()))
                    banco.executar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.nome, definicao(d, c)));
        }
        // Indexes follow the columns, since one may use a column just added.
        for (const Indice &i : t.indices)
            if (!indices.contains(i.nome.toLower())) {
                QStringList elementos;
                for (const QString &e : i.colunas)
                    elementos << d.elementoDeIndice(e);
                // A single arg() call fills all five places, so a "%1" inside the condition is not
                // taken for a placeholder.
                banco.executar(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                                   .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), i.nome, t.nome,
                                        elementos.join(QStringLiteral(", ")),
                                        i.condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + i.condicao));
            }
    }
    alargarTextos(banco, catalogo);
    criarEstatisticas(banco, catalogo);
    // SQLite never gathers statistics by itself, and without them it picks
    // the first index that matches (the company's records for an employee's).
    // PostgreSQL's autovacuum keeps its own.
    if (banco.motor() == Motor::SQLite)
        atualizarEstatisticas(banco);
    transacao.confirmar();
}

// Opens no transaction of its own; the statements join the caller's, if there is one.
void atualizarEstatisticas(Banco &banco)
{
    for (const QString &sql : banco.dialeto().estatisticas())
        banco.executar(sql);
}

}  // namespace ktrm::db
