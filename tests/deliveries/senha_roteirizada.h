#pragma once
// The release prompt of the list windows, answered from a script: each
// question takes the next answer; an unexpected one gets a text no code matches.

#include "deliveries/relacoes/senha.h"

#include <QStringList>

namespace ktrm::teste {

// The installation key the list window tests configure for the code of the day.
inline const QString SegredoDeTeste = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

class SenhaRoteirizada final : public PedidoDeSenha {
public:
    explicit SenhaRoteirizada(QStringList *respostas)
        : respostas_(respostas)
    {
    }
    QString pedir() override { return respostas_->isEmpty() ? QStringLiteral("<inesperado>") : respostas_->takeFirst(); }

private:
    QStringList *respostas_;
};

}  // namespace ktrm::teste
