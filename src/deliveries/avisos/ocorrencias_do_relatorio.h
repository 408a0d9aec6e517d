#pragma once
// The occurrence report's rows (queued occurrences open or solved, per
// company) and the write-off of one reported occurrence by its number.

#include "deliveries/avisos/avisos_de_ocorrencia.h"

#include <QDate>
#include <optional>

namespace ktrm {

struct SelecaoDeOcorrencias {
    QString baixada = QStringLiteral("NAO");   // "NAO" or "SIM"
    std::optional<QString> empresa;            // unset: every company
    std::optional<QDate> inicio;               // occurrences from this day
    std::optional<QDate> fim;                  // up to the end of this day
};

// By company and employee name (rows whose record is gone first).
QList<LinhaDaFila> CarregarOcorrenciasDoRelatorio(db::Banco &banco, const SelecaoDeOcorrencias &selecao);

// The typed number zero-padded to the queue's 12 digits; "" stays "".
// Refused (Recusa, the field's control) when it is not a number of at most
// 12 digits.
QString NormalizarSequencial(const QString &texto);

std::optional<LinhaDaFila> LerOcorrenciaDaFila(db::Banco &banco, const QString &sequencial);

// Marks the row solved while it is not yet, in one transaction; `Enviado`
// stays as it is. Refused with "Ocorrência não Localizada!" or
// "Ocorrência já esta Baixada!" (nothing written) when the row is gone or
// already solved, also by another workstation since it was read.
void BaixarOcorrenciaDoRelatorio(db::Banco &banco, const QString &sequencial);

}  // namespace ktrm
