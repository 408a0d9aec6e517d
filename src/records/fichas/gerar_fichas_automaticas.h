#pragma once
// The automatic issue: the records of every active employee of one company
// for one of its active periods, one transaction per employee.

#include "emissao_de_fichas.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemCadastroNaoConfirmado = QStringLiteral("Cadastro desta Empresa ainda não foi Confirmado");

// The records a run would issue: one per active employee plus the extra ones
// of those who ask for more than one.
int PrevisaoDeFichas(db::Banco &banco, const QString &empresa);

// Called after each employee with the number done and the run's size.
using ProgressoDaGeracao = std::function<void(int feitos, int total)>;

// Refused (Recusa) before anything is written: the company's register is
// unconfirmed, or the period is not active. Each employee is re-read inside
// its own transaction, after the "CONTROLE" series row, so a change of
// QuantidadeDeFichas made during the run counts. An employee whose records
// cannot be written is rolled back and counted once as refused; a lost
// connection or a period deactivated meanwhile stops the run (a COMMIT whose
// reply was lost is settled by the transaction: done, or of unknown outcome,
// which stops the run with that employee's records in doubt). A run that
// went through marks the company's confirmation row FichaImpressa "SIM".
// Employees go by page, name, registration and code, an empty page or name
// first on every engine.
ResultadoDaGeracao GerarFichasAutomaticas(db::Banco &banco, const QString &empresa, const QString &periodo,
                                          const QString &login, const QDate &hoje,
                                          const ProgressoDaGeracao &progresso = {});

// Goes on with an interrupted run: the same refusals and the same issue, for
// the employees it left (`ResultadoDaGeracao::pendentes`) in that order.
// Those who meanwhile left the company or the active list are skipped, and
// so is the first when the records of unknown outcome it was being issued
// (`incertas`) turn out to be there: they count as issued.
ResultadoDaGeracao ContinuarFichasAutomaticas(db::Banco &banco, const QString &empresa, const QString &periodo,
                                              const ResultadoDaGeracao &interrompida, const QString &login,
                                              const QDate &hoje, const ProgressoDaGeracao &progresso = {});

}  // namespace ktrm
