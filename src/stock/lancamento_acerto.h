#pragma once
// A stock correction of one basket type: in, out, or in under an
// occurrence report ("B.O"), with the operator's reason.

#include <QString>
#include <QStringList>

namespace ktrm {

namespace db {
class Banco;
}

inline const QStringList TiposDeAcerto{QStringLiteral("ACERTO DE ENTRADA"), QStringLiteral("ACERTO DE SAIDA"),
                                       QStringLiteral("B.O")};
inline const QString MensagemTipoInvalido = QStringLiteral("Tipo de Movimento Inválido...");
inline const QString MensagemSaldoInsuficiente = QStringLiteral("Operação não pode ser Realizada! Saldo Insuficiente...");
inline const QString MensagemQuantidadeZero = QStringLiteral("Operação não pode ser Realizada! Quantidade não Pode ser Zero...");
inline const QString MensagemAcertoNaoIncluido = QStringLiteral("Entrada de Coleta não incluida");
// The fields its refusals name.
inline const QString CampoDoTipoDeAcerto = QStringLiteral("DBComboBox_Tipo");
inline const QString CampoDaEntradaDoAcerto = QStringLiteral("DBEdit_Entrada");
inline const QString CampoDaSaidaDoAcerto = QStringLiteral("DBEdit_Saida");

// Checks and writes the correction in one transaction; returns the new
// balance. An exit is checked against the balance read under the stock lock,
// so a movement of another workstation in between cannot take it below zero.
// Throws Recusa with the window's message, or db::ErroBanco.
double LancarAcertoDeEstoque(db::Banco &banco, const QString &login, const QString &codigoDaCesta, const QString &tipo,
                             double quantidade, const QString &motivo);

}  // namespace ktrm
