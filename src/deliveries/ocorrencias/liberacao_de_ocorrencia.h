#pragma once
// Release and deletion of a record's occurrence: what frees a record held
// by a retaining occurrence. Each runs in a transaction of its own.

#include "ocorrencia_na_ficha.h"

#include <QString>
#include <QStringList>

namespace ktrm {

inline const QString MensagemSemOcorrenciaParaLiberar = QStringLiteral("Não há Ocorrência para ser Liberada...");
inline const QString MensagemSemOcorrenciaParaExcluir = QStringLiteral("Não há Ocorrência para ser Excluida...");
inline const QString MensagemFichaJaLiberada = QStringLiteral("Esta Ficha já esta Liberada...");
inline const QString MensagemOcorrenciaNaoLiberada = QStringLiteral("Ocorrencia não Liberada");
inline const QString MensagemErroAoExcluirOcorrencia =
    QStringLiteral("Houve um Herro ao tentar Excluir esta Ocorrencia...");
inline const QString MensagemOcorrenciaExcluida = QStringLiteral("Ocorrencia Excluida com Sucesso");

inline const QString SituacaoFichaRetida = QStringLiteral("Ficha Retida");
inline const QString SituacaoFichaLiberada = QStringLiteral("Ficha Liberada");

// Sets the record's occurrence `codigo` to "Ficha Liberada", writes the
// history ("Liberado por: " and the user's name, then `linhas`) numbered
// under the record lock, the event line, and clears the record's pending
// flag when no other occurrence of it is still "Ficha Retida". Locks the
// record's list head, then the record. Refused (Recusa), nothing written:
// the occurrence is gone (MensagemSemOcorrenciaParaLiberar) or no longer
// "Ficha Retida" (MensagemFichaJaLiberada), even when another workstation
// released it a moment ago.
void LiberarOcorrencia(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QString &codigo,
                       const QStringList &linhas);

// Deletes the record's occurrence `codigo` with its lines, writes the
// history line and the event line, and clears the pending flag when no other
// occurrence is still "Ficha Retida". Same locks. Refused
// (MensagemSemOcorrenciaParaExcluir), nothing written, when no row went.
void ExcluirOcorrencia(db::Banco &banco, const QuemLanca &quem, const QString &controle, const QString &codigo);

}  // namespace ktrm
