#pragma once
// The schema as data: every table, column, width, key, default, foreign key
// and index, from which each engine's DDL is made and by which texts are cut.

#include <QList>
#include <QString>
#include <QStringList>

namespace ktrm::db {

class Banco;

enum class TipoColuna { Texto, TextoFixo, Data, DataHora, Real, Inteiro, Binario };

enum class Padrao { Nenhum, Texto, Agora, Hoje };

struct Coluna {
    QString nome;
    TipoColuna tipo = TipoColuna::Texto;
    int largura = 0;
    Padrao padrao = Padrao::Nenhum;
    QString valorPadrao;   // with Padrao::Texto

    bool ehTexto() const { return tipo == TipoColuna::Texto || tipo == TipoColuna::TextoFixo; }
};

struct Indice {
    QString nome;
    // Columns, or "UPPER(Coluna)" for the index of a case-insensitive prefix
    // search (Dialeto::comecaCom), written the way each engine needs it.
    QStringList colunas;
    bool unico = false;
    // A partial index holds only the rows that meet this condition; a
    // statement reaches it by stating the same condition, word for word.
    QString condicao;
};

// Frequencies the planner gathers for expressions taken together (extended
// statistics, PostgreSQL only): a condition on an expression, or conditions
// that go together, that it could not estimate from each column alone.
// Each element is a column or a parenthesised expression.
struct Estatistica {
    QString nome;
    QStringList elementos;
};

struct ChaveEstrangeira {
    QString nome;
    QStringList colunas;
    QString tabelaReferida;
    QStringList colunasReferidas;
};

struct Tabela {
    QString nome;
    QList<Coluna> colunas;
    QStringList chave;
    QList<Indice> indices;
    QList<ChaveEstrangeira> estrangeiras;
    QList<Estatistica> estatisticas;

    const Coluna *coluna(const QString &nome) const;
};

class Catalogo {
public:
    void adicionar(Tabela tabela) { tabelas_.append(std::move(tabela)); }
    const QList<Tabela> &tabelas() const { return tabelas_; }
    const Tabela *tabela(const QString &nome) const;
    // "Tabela.Coluna"
    const Coluna *coluna(const QString &tabelaPontoColuna) const;

private:
    QList<Tabela> tabelas_;
};

// Where the first `caracteres` characters (code points) of a text end, in
// UTF-16 units: a character outside the basic plane is two units and is
// never split.
inline qsizetype posicaoDoCaractere(const QString &texto, qsizetype caracteres)
{
    qsizetype i = 0;
    for (qsizetype n = 0; n < caracteres && i < texto.size(); ++n)
        i += texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate() ? 2 : 1;
    return i;
}

// Text cut to a text column's width in characters (code points, as the
// engines count them); fixed-width texts lose trailing blanks.
QString ajustarAoTamanho(const Coluna &coluna, const QString &texto);

// Creates the missing tables, indexes and statistics, adds the missing
// columns and widens text columns the catalogue made wider. Never drops or
// narrows what is there.
// On SQLite it ends by gathering the planner's statistics.
void aplicarEsquema(Banco &banco, const Catalogo &catalogo);

// Gathers the planner's statistics; run after a large import. Inside or
// outside a transaction.
void atualizarEstatisticas(Banco &banco);

// Names of the tables and of a table's columns as the database has them (lower case).
QStringList tabelasExistentes(Banco &banco);
QStringList colunasExistentes(Banco &banco, const QString &tabela);
// Names of the extended statistics the database holds (lower case; none on SQLite).
QStringList estatisticasExistentes(Banco &banco);

}  // namespace ktrm::db
