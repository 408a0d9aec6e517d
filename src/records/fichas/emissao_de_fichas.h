#pragma once
// What the individual and the automatic issue share: the period read under
// lock and the writing of one employee's records. Both run inside the
// caller's transaction, after the "CONTROLE" series row is locked, so every
// issuer of records takes its turn there before it reads anything.

#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemEmpresaSemPeriodoAtivo = QStringLiteral("Empresa sem período ativo");

struct PeriodoDaFicha {
    QString codigo;
    QString empresa;
    QString mesDeReferencia;
    QDate entregaInicial;
    QDate entregaFinal;
};

// The company's period `codigo` while it is active, kept from changing until
// the transaction ends; none when it is gone or no longer active.
std::optional<PeriodoDaFicha> LerPeriodoAtivo(db::Banco &banco, const QString &empresa, const QString &codigo);

// The order the next record of the employee's month gets: the highest
// "Ordem" of those records plus one ("001" for the first). The issue window
// shows it as a preview; the issue computes it again under the series lock.
QString ProximaOrdem(db::Banco &banco, const QString &usuario, const QString &mesDeReferencia);

struct EmissaoDeFichas {
    const PeriodoDaFicha &periodo;
    QString usuario;
    int quantidade = 1;
    QString ordem;             // of the first record; the next ones follow it
    QString login;
    QDate cadastro;            // the workstation's date
    QString evento;            // the event-log text of each record
    QString horaDoServidor;    // "HH:mm:ss"
    QString codigoBarra;       // the voucher firm's bar code; empty: none
    QString impresso;          // "SIM" for records born printed; empty: not printed yet
};

// Takes a "CONTROLE" number per record, logs its event and inserts it.
// Returns the record numbers, in order.
QStringList EmitirFichas(db::Banco &banco, const EmissaoDeFichas &emissao);

// What a run over a company's employees comes to.
struct ResultadoDaGeracao {
    int lancadas = 0;     // records issued
    int recusadas = 0;    // employees whose records could not be written
    // Why the run stopped before its end (the connection was lost, the period
    // is no longer active); empty when it went through. What committed stays.
    QString interrupcao;
    // The employees an interrupted run did not reach, in the run's order,
    // from the one it stopped at.
    QStringList pendentes;
    // The records the first of `pendentes` was being issued when the
    // connection went on its COMMIT and the server could not be asked in
    // time whether it committed: going on looks for them before issuing again.
    QStringList incertas;
    // The run went through but marking the company's confirmation row
    // failed: the server's text. The records issued stay.
    QString falhaDaConfirmacao;
};

// Thrown by one employee's issue in a run when the period is no longer active.
struct PeriodoEncerrado {};

// The first step of one employee's transaction in a run: the "CONTROLE"
// series row locked, then the period read while still active (else
// PeriodoEncerrado).
PeriodoDaFicha PeriodoDaRodada(db::Banco &banco, const QString &empresa, const QString &codigo);

// The company's active employees, ordered by `ordem` (the code's own list).
QStringList UsuariosAtivosDaEmpresa(db::Banco &banco, const QString &empresa, const QString &ordem);

// What a batch issues for one active employee: the records asked for (0
// asks for one) and the bar code.
struct PedidoDoFuncionario {
    int pedidas = 0;
    QString codigoBarra;
    int quantidade() const { return pedidas == 0 ? 1 : std::max(0, pedidas); }
};

// The employee's row, locked, inside the caller's transaction; none when no
// longer active. The statement ends here, before the caller's COMMIT: on
// SQLite one still open then keeps the read transaction, which refuses the
// checkpoint after each commit, and the write-ahead log grows with every
// employee of a run.
std::optional<PedidoDoFuncionario> LerPedidoDoFuncionario(db::Banco &banco, const QString &empresa,
                                                          const QString &usuario);

// One employee's transaction in a run: the records issued, none when the
// employee is refused. It names in `emEmissao` the records it wrote before
// its COMMIT.
using EmissaoDoFuncionario = std::function<std::optional<int>(const QString &usuario, QStringList &emEmissao)>;

// A run over `usuarios`, one `emitir` each in its own transaction:
// PeriodoEncerrado or a lost connection ends the run, said in `interrupcao`;
// any other database error refuses the employee; an interrupted run names in
// `pendentes` the employees from the one it stopped at and, for a COMMIT of
// unknown outcome, in `incertas` the records that employee was being issued.
// `incertas` given here are those of `usuarios`' first from the run this one
// goes on with: they stay in doubt while that employee is not reached.
// `progresso` after each employee; false stops the run there.
ResultadoDaGeracao EmitirPorFuncionario(const QStringList &usuarios, const EmissaoDoFuncionario &emitir,
                                        const std::function<bool(qsizetype feitos, qsizetype total)> &progresso,
                                        const QStringList &incertas = {});

// How many of the records `fichas` the employee has in the company's period:
// those of an interrupted run whose COMMIT reached the server.
int FichasQueChegaram(db::Banco &banco, const QString &empresa, const QString &periodo, const QString &usuario,
                      const QStringList &fichas);

}  // namespace ktrm
