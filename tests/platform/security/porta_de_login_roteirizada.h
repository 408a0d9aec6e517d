/*
 * Plays the operator in tests of the login flow: answers are queued up front, and each dialog the
 * code opens takes the next one. The queue is shared by all three kinds of dialog, so the order of
 * queuing must match the order in which they open. What a dialog offered is kept for later checks,
 * except for the password change, which offers nothing.
 */
#pragma once
// Login conversations answered from a script; an unexpected one fails.

#include "platform/security/login.h"

#include <deque>
#include <stdexcept>
#include <variant>

namespace ktrm::teste {

class PortaDeLoginRoteirizada final : public seguranca::PortaDeLogin {
public:
    using Resposta = std::variant<std::monostate, seguranca::Credencial, seguranca::NovoAdministrador,
                                  seguranca::TrocaDeSenha>;

    PortaDeLoginRoteirizada &login(const QString &login, const QString &senha)
    {
        respostas_.push_back(seguranca::Credencial{login, senha});
        return *this;
    }
    PortaDeLoginRoteirizada &administrador(const QString &login, const QString &nome, const QString &senha,
                                           const QString &confirmacao)
    {
        respostas_.push_back(seguranca::NovoAdministrador{login, nome, senha, confirmacao});
        return *this;
    }
    PortaDeLoginRoteirizada &troca(const QString &atual, const QString &nova, const QString &confirmacao)
    {
        respostas_.push_back(seguranca::TrocaDeSenha{atual, nova, confirmacao});
        return *this;
    }
    // An empty answer has no kind of its own, so it can cancel whichever dialog comes next.
    PortaDeLoginRoteirizada &cancelar()
    {
        respostas_.push_back(std::monostate{});
        return *this;
    }
    bool vazia() const { return respostas_.empty(); }
    QStringList sugeridos;   // login offered by each login dialog
    QList<seguranca::NovoAdministrador> oferecidos;   // what each first-administrator dialog showed

    std::optional<seguranca::Credencial> pedeLogin(const QString &loginSugerido) override
    {
        sugeridos << loginSugerido;
        return proxima<seguranca::Credencial>();
    }
    std::optional<seguranca::NovoAdministrador> pedePrimeiroAdministrador(
        const seguranca::NovoAdministrador &anterior) override
    {
        oferecidos << anterior;
        return proxima<seguranca::NovoAdministrador>();
    }
    std::optional<seguranca::TrocaDeSenha> pedeTrocaDeSenha() override { return proxima<seguranca::TrocaDeSenha>(); }

private:
    // The answer leaves the queue before its kind is checked, so a mismatch uses it up too.
    // Cancellation is tested first because monostate would otherwise count as the wrong kind. With
    // a TrocaDeSenha in front, pedeLogin() throws instead of returning nothing, which keeps a
    // script error apart from a cancelled dialog.
    template <typename T> std::optional<T> proxima()
    {
        if (respostas_.empty())
            throw std::logic_error("diálogo de login inesperado");
        Resposta r = respostas_.front();
        respostas_.pop_front();
        if (std::holds_alternative<std::monostate>(r))
            return std::nullopt;
        if (!std::holds_alternative<T>(r))
            throw std::logic_error("diálogo de login fora de ordem");
        return std::get<T>(r);
    }
    std::deque<Resposta> respostas_;
};

}  // namespace ktrm::teste
