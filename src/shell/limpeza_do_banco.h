#pragma once
// The purge of old delivery records: everything that hangs on the records
// of a date range, then the employees, periods and companies nothing uses
// any more. Constraints are never touched: children go before parents.
//
// The records go in batches of up to LoteDaLimpeza, each batch one
// transaction holding all the rows of its records, so an error, a crash or a
// cancel leaves whole records behind and a rerun finishes the rest. Locks in
// the project's order: the batch's records and lists are read without
// locking, then the list heads are locked in (series, number) order, then
// the records by Controle, checked again against the range (another purge
// may have taken them).
//
// A list head goes only when nothing uses it (no line left, no record naming
// it, no "Nao Estornado" returned basket, not "Aberta"); an employee,
// period or company only when its "not in use" test, written in the delete's
// WHERE, holds. Before a company's records go, its employees and months are
// written to TabelaDeApoio and committed; the rows stay until the company's
// leftovers are done, so a run cut off in between (a lost connection) leaves
// the company listed for the next run, which finishes it.
//
// One range everywhere: after the start date, up to the end date included.

#include "shell/tabelas.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace ktrm {

namespace db {
class Banco;
}

inline constexpr int LoteDaLimpeza = 100;

struct EmpresaDaLimpeza {
    QString empresa;
    QString razaoSocial;
};

struct ContagemDaLimpeza {
    int fichas = 0;
    int relacoes = 0;
    int usuarios = 0;
    int periodos = 0;
    int empresas = 0;
    int relacoesMantidas = 0;
    int periodosMantidos = 0;
    int empresasMantidas = 0;
    bool cancelada = false;
    ContagemDaLimpeza &operator+=(const ContagemDaLimpeza &outra);
};

// Where the run stands, for the window's bars.
struct ProgressoDaLimpeza {
    int empresa = 0;            // companies done
    int empresas = 0;
    int fichasDaEmpresa = 0;    // records of the current company done
    int totalDaEmpresa = 0;
    int lote = 0;               // batches of the current company done
    int lotes = 0;
    // The company's employees, periods and itself, checked and deleted when unused.
    int sobras = 0;
    int totalDeSobras = 0;
};

// A database error stopped the run: batches before it are gone, the failing
// one whole. `controle` is the record whose delete failed (none when the
// connection was lost or the leftovers failed).
class FalhaNaLimpeza : public std::runtime_error {
public:
    FalhaNaLimpeza(QString controle, QString texto, ContagemDaLimpeza ate, bool conexaoPerdida = false);
    QString controle() const { return controle_; }
    QString textoDoServidor() const { return texto_; }
    const ContagemDaLimpeza &contagem() const { return contagem_; }
    bool conexaoPerdida() const { return conexaoPerdida_; }
    // "Processo Interrompido por Divergência nos Dados..." and the lines below
    // it, or that the connection was lost.
    QString mensagem() const;

private:
    QString controle_;
    QString texto_;
    ContagemDaLimpeza contagem_;
    bool conexaoPerdida_ = false;
};

class LimpezaDoBanco {
public:
    explicit LimpezaDoBanco(db::Banco &banco);

    // The two-year guard: the end date must lie more than 730 days before the server's date.
    static bool intervaloPermitido(const QDate &fim, const QDate &hojeNoServidor);
    static QString mensagemDeIntervaloRecusado();
    static QString confirmacao(const QDate &inicio, const QDate &fim);

    // Companies with records in the range, and those an interrupted run left
    // written down, by company name. The range is kept for processar().
    QList<EmpresaDaLimpeza> listarEmpresas(const QDate &inicio, const QDate &fim);
    QDate inicio() const { return inicio_; }
    QDate fim() const { return fim_; }

    // Purges the listed companies in the range they were listed with. The
    // guard is checked again against `hojeNoServidor` (false: nothing done,
    // refused). `progresso` is called after each batch; false cancels the
    // run there. FalhaNaLimpeza on a database error.
    ContagemDaLimpeza processar(const QDate &hojeNoServidor,
                                const std::function<bool(const ProgressoDaLimpeza &)> &progresso = {});

    // The end texts for a finished, cancelled or failed run.
    static QStringList textoDasContagens(const ContagemDaLimpeza &contagem);

private:
    db::Banco &banco_;
    QDate inicio_;
    QDate fim_;
    QList<EmpresaDaLimpeza> empresas_;
};

}  // namespace ktrm

namespace ktrm {

class Contexto;

// Who may purge: the login named by KTRM.Ini "Seguranca/Administrador",
// compared trimmed and exactly; without that setting, a user with the
// administrator flag. Empty when allowed, else the refusal to show.
QString RecusaDaLimpeza(const Contexto &contexto);

}  // namespace ktrm
