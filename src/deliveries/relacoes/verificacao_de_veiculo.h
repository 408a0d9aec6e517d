#pragma once
// The plate checks of a delivery-list head: one open list per vehicle (the
// release code of the day, or the firm's exemption, lets a second one
// through), then the vehicle itself (blocked, driving licence and vehicle
// document expiry).

#include "lancamento_na_relacao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ktrm {

class Contexto;
namespace db {
class Banco;
}

inline const QString MensagemSenhaIncorreta = QStringLiteral("Senha Incorreta, a Relação de Entrega não pode ser Efetuada");
inline const QString MensagemVeiculoBloqueado = QStringLiteral("Veiculo bloqueado, verifique !");
inline const QString MensagemCarteiraVencida = QStringLiteral("Carteira do motorista esta vencida");
inline const QString MensagemDocumentoVencido = QStringLiteral("Documento do veiculo está vencido");

struct MensagemDaPlaca {
    QString texto;
    bool atencao = false;   // a box titled "Atenção"
};

struct VerificacaoDoVeiculo {
    bool abandonar = false;
    QList<MensagemDaPlaca> mensagens;     // in the order shown
    std::optional<QString> observacoes;   // replaces the list's observations
};

// The vehicle checks, given the workstation's day. An expired licence or
// document blocks the vehicle at once (Ativo "NAO", its own short
// transaction) and abandons the head; one expiring within 30 days warns and
// goes into the observations (licence " // " document). A plate without a
// vehicle passes (the save refuses it).
VerificacaoDoVeiculo VerificarVeiculo(db::Banco &banco, const QString &placa, const QDate &hoje);

// The same checks for any plate edit. `todosOsPassos`: every step runs even
// after one failed (the new list made at a write-off), and a plate without a
// vehicle fails with `semVeiculo` shown; otherwise the first failure ends the
// checks, as VerificarVeiculo does.
struct ConferenciaDoVeiculo : VerificacaoDoVeiculo {
    bool encontrado = false;
    QString motorista;   // MotNome
};
ConferenciaDoVeiculo ConferirVeiculo(db::Banco &banco, const QString &placa, const QDate &hoje, bool todosOsPassos,
                                     const QString &semVeiculo = {});

enum class DesfechoDaPlaca {
    Abandonar,   // the head's insert or edit is dropped
    Gravar,      // released: saved at once
    Continuar,   // the operator saves it
};

struct ResultadoDaPlaca {
    DesfechoDaPlaca desfecho = DesfechoDaPlaca::Continuar;
    QList<MensagemDaPlaca> mensagens;
    std::optional<QString> observacoes;
};

// Both checks in their order. `isencao`: the main list window, where the
// firm's CNPJ equal to the configured one skips the one-open-list rule.
// `pedirSenha` shows the release prompt and returns what was typed (empty
// when cancelled); the code is that of the server's date.
ResultadoDaPlaca ConferirPlaca(const Contexto &contexto, const QString &placa, const Relacao &propria, bool isencao,
                               const std::function<QString()> &pedirSenha);

}  // namespace ktrm
