#pragma once
// The few places where SQLite and PostgreSQL differ, kept out of the rules.

#include "banco.h"
#include "catalogo.h"

#include <memory>

namespace ktrm::db {

// How a batch that rewrites a whole table keeps others away from it until
// its transaction ends.
enum class BloqueioDeTabela {
    Exclusivo,             // plain reads go on; every other writer or locker waits
    SomenteLeituraAlheia,  // others still read it; a second such batch waits
};

class Dialeto {
public:
    virtual ~Dialeto() = default;

    // Expression for the server's current date and time (local, no zone).
    virtual QString agora() const = 0;
    // The server's time of day as text "HH:mm:ss".
    virtual QString horaAgora() const = 0;
    // A number expression rounded to `casas` decimals, the way
    // arredondarQuantidade does it (half away from zero, never -0).
    virtual QString arredondar(const QString &expressao, int casas) const = 0;

    // A whole number (not negative) as text, zeros on the left up to
    // `largura` digits; a longer number is kept whole.
    virtual QString comZerosAEsquerda(const QString &expressao, int largura) const = 0;
    // True when the text holds digits only, at least one.
    virtual QString soDigitos(const QString &expressao) const = 0;

    // Case-insensitive "starts with" that an index on UPPER(coluna) serves:
    // a range from the upper-cased text to the same text followed by the
    // highest character. Bind the typed text to :parametro as it is (no LIKE
    // escapes). UPPER(col) LIKE UPPER(:p) reads the whole index on SQLite.
    QString comecaCom(const QString &coluna, const QString &parametro) const;
    // UPPER(coluna) as the prefix search compares it (on PostgreSQL in byte
    // order, which the range needs whatever the database's collation).
    virtual QString expressaoDeBusca(const QString &coluna) const = 0;
    // How an index element of the catalogue is written: a column, or
    // "UPPER(coluna)" for the prefix search's index.
    QString elementoDeIndice(const QString &elemento) const;
    // A text expression sorted by its characters' codes, whatever the
    // database's collation: a text then sorts right after every prefix of
    // it, so the texts sharing a prefix stay together.
    virtual QString emOrdemBinaria(const QString &expressao) const = 0;
    // A date-time column read as ISO text "yyyy-MM-dd HH:mm:ss", as SQLite
    // keeps it: db::comoDataHora() reads such text from a cache of recent
    // values, where the PostgreSQL driver would build every value afresh
    // through the system's time zone.
    virtual QString dataHoraComoTexto(const QString &expressao) const = 0;
    // A text expression without the blanks at either end that the program's
    // readers drop (every character QString::trimmed drops): the text as a
    // window read it.
    virtual QString aparado(const QString &expressao) const = 0;
    // Condition: a date or date-time expression names the same moment as the
    // parameter (SQLite keeps dates as text, a day with or without its time).
    virtual QString mesmoMomento(const QString &expressao, const QString &parametro) const = 0;
    // Statements that gather the planner's statistics (bounded on SQLite).
    virtual QStringList estatisticas() const = 0;
    // Suffix of a SELECT that locks the rows it reads until the transaction ends.
    virtual QString paraAtualizar() const = 0;
    // Suffix of a SELECT that keeps the rows it reads from changing until the
    // transaction ends, while others may still read them (empty on SQLite,
    // whose one writer already holds everything).
    virtual QString paraCompartilhar() const = 0;
    virtual QString inicioDeTransacao() const = 0;
    // Statement that locks a whole table until the transaction ends; empty on
    // SQLite, whose IMMEDIATE transaction already keeps every other writer out.
    virtual QString bloqueioDeTabela(const QString &tabela, BloqueioDeTabela modo) const = 0;
    // Statement that makes two workstations creating the schema take turns (may be empty).
    virtual QString bloqueioDeEsquema() const = 0;
    virtual QString tipo(const Coluna &coluna) const = 0;
    virtual QString padrao(const Coluna &coluna) const = 0;
    virtual QString sqlTabelas() const = 0;
    virtual QString sqlColunas() const = 0;   // parameter :tabela
    virtual QString sqlIndices() const = 0;
    // Every text column of the schema with its declared width (table and
    // column in lower case, width); empty where the engine does not hold
    // texts to a width (SQLite).
    virtual QString sqlLarguras() const = 0;
    // Widens a text column to the catalogue's width.
    virtual QString alargar(const QString &tabela, const Coluna &coluna) const = 0;
    // One row, true when the catalogue's extended statistics can be made
    // here; empty where the engine has none (SQLite, whose planner asks for
    // no such estimates).
    virtual QString sqlAceitaEstatisticas() const = 0;
    // Names (lower case) of the extended statistics the database holds.
    virtual QString sqlEstatisticas() const = 0;
    // Creates one of the catalogue's statistics; filled at the next ANALYZE.
    virtual QString criarEstatistica(const QString &tabela, const Estatistica &estatistica) const = 0;

    static std::unique_ptr<Dialeto> para(Motor motor);

protected:
    // An expression for U+10FFFF, the highest character.
    virtual QString maiorCaractere() const = 0;
};

}  // namespace ktrm::db
