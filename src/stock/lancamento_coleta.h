#pragma once
// A pickup ("coleta") of baskets for a company and month entering stock.

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

struct Coleta {
    QString codigoDaCesta;
    double entrada = 0;
    QString numero;          // the pickup number as typed, up to 6 digits
    QString empresa;
    QString mesReferencia;   // "MM/YYYY"
};

inline const QString MensagemEntradaNaoPermitida = QStringLiteral("Entrada não permitida - Saldo menor ou igual a zero");
inline const QString MensagemEscolhaAEmpresa = QStringLiteral("Escolha a empresa...");
inline const QString MensagemColetaNaoIncluida = QStringLiteral("Entrada de Coleta não incluida");

// "EC " and the pickup number zero-padded to 6 digits. A number that is not
// plain digits is refused (Recusa) with the failed-pickup message.
QString DocumentoDaColeta(const QString &numero);

// Checks and writes the pickup in one transaction; returns the new balance.
// Throws Recusa with the window's message, or db::ErroBanco.
double LancarColeta(db::Banco &banco, const QString &login, const Coleta &coleta);

}  // namespace ktrm
