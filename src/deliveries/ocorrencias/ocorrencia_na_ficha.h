#pragma once
// Occurrences on delivery records and the record's numbered history: the
// rules every window that records, releases or writes off an occurrence
// shares. Each runs inside the caller's transaction.

#include "deliveries/relacoes/lancamento_na_relacao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
class ModeloDeLinhas;
struct ColunaDoModelo;
}

inline const QString MensagemFichaEntregue =
    QStringLiteral("Esta ficha já está entregue \n\nPortanto não pode ser feito ocorrencia");
inline const QString MensagemOcorrenciaNaoIncluida = QStringLiteral("Ocorrência não Incluida...");
inline const QString MensagemFichaNaoEncontradaOcorrencia = QStringLiteral("Ficha não Encontrada...");

// One occurrence type as the register holds it.
struct TipoDeOcorrencia {
    QString ocorrencia;
    QString descricao;
    QString reterFicha;
    QString estornar;
    QString enviaEmail;

    // Anything but "NAO" holds the record, an empty flag included.
    bool retem() const { return reterFicha.trimmed() != QLatin1String("NAO"); }
    bool devolve() const { return estornar.trimmed() == QLatin1String("SIM"); }
    bool avisa() const { return enviaEmail.trimmed() == QLatin1String("SIM"); }
};

// The occurrence types for a grid to choose from, by code: Ocorrencia,
// PagaEntrega, ReterFicha, Estornar, EnviaEmail, Descricao.
QList<db::ColunaDoModelo> ColunasDosTiposDeOcorrencia();
void CarregarTiposDeOcorrencia(db::Banco &banco, db::ModeloDeLinhas &modelo);

// The type of that code; none when the register lacks it.
std::optional<TipoDeOcorrencia> LerTipoDeOcorrencia(db::Banco &banco, const QString &codigo);

// Who records, and the clocks the rows take.
struct QuemLanca {
    QString login;             // event lines
    QString nome;              // the display name written in texts
    QDate hoje;                // the workstation's date
    QDateTime dataDoServidor;  // history lines
};

// Appends `linhas` to the record's history, numbered on from the record's
// highest line ("001" for the first), empty lines kept, each cut to the
// column. Locks the record first, so two writers on one record take turns
// instead of colliding on a line number. Returns the first number written.
QString GravarHistorico(db::Banco &banco, const QString &controle, const QDateTime &data, const QStringList &linhas);

// Appends one row to the e-mail queue with the next `Sequencial`, taken
// under a lock of its own so simultaneous recordings never collide. Inside
// the caller's transaction, otherwise in a short one. Returns the number.
QString GravarEnvioEmail(db::Banco &banco, const QString &controle, const QString &ocorrencia);

// A record as a rule on it finds it once locked.
struct FichaTravada {
    QString empresa;
    QString periodo;
    QString serie;
    QString numero;
    bool entregue = false;
    // false: the record went to another list between the read and the lock.
    bool mesmaRelacao = true;

    Relacao relacao() const;
};

// Locks in the one order: the head of the list the record is on (when it is
// on one), then the record. None: no such record.
std::optional<FichaTravada> TravarFichaESuaRelacao(db::Banco &banco, const QString &controle);

struct PedidoDeOcorrencia {
    QString controle;
    TipoDeOcorrencia tipo;
    QStringList linhas;        // the operator's text, possibly empty
    // The event text of a non-retaining type; the type's description follows directly.
    QString eventoLivre = QStringLiteral("Ocorrencia Gerada ->");
    // The automatic run of the write-off leaves the record's route mark.
    bool manterRe = false;
};

// Records one occurrence on one record. It reads the record's list, locks
// that list's head, then the record, and checks the record is still on that
// list and undelivered before it writes; the list's `Impresso` is read only
// then, so a first print in progress is waited for. Refused (Recusa): no
// record ("Ficha não Encontrada..."), delivered (MensagemFichaEntregue), or
// moved to another list meanwhile ("Ocorrência não Incluida..."); nothing is
// written. Returns the new occurrence number of a retaining type.
std::optional<QString> LancarOcorrencia(db::Banco &banco, const QuemLanca &quem, const PedidoDeOcorrencia &pedido);

// Locks, in LancarOcorrencia's order, the series rows an occurrence of that
// type takes, for a caller that must lock list heads before it runs
// LancarOcorrencia in the same transaction (series rows come first).
void BloquearSeriesDaOcorrencia(db::Banco &banco, const TipoDeOcorrencia &tipo);

}  // namespace ktrm
