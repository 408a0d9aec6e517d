#pragma once
// The login conversations: the first administrator of an empty database, the
// login itself and the change of one's own password. What is typed comes
// through PortaDeLogin (dialogs on screen, a script in tests); messages go
// through the dialogs service.

#include "platform/security/seguranca.h"

#include <optional>

namespace ktrm::ui {
class Dialogos;
}

namespace ktrm::seguranca {

struct Credencial {
    QString login;
    QString senha;
};

struct NovoAdministrador {
    QString login;
    QString nome;
    QString senha;
    QString confirmacao;
};

struct TrocaDeSenha {
    QString atual;
    QString nova;
    QString confirmacao;
};

class PortaDeLogin {
public:
    virtual ~PortaDeLogin() = default;
    // No value when cancelled.
    virtual std::optional<Credencial> pedeLogin(const QString &loginSugerido) = 0;
    virtual std::optional<NovoAdministrador> pedePrimeiroAdministrador() = 0;
    virtual std::optional<TrocaDeSenha> pedeTrocaDeSenha() = 0;
};

namespace texto {
inline const QString LoginInvalido = QStringLiteral("Usuário ou senha inválidos");
inline const QString SenhasDiferentes = QStringLiteral("As senhas digitadas não conferem");
inline const QString InformeLoginESenha = QStringLiteral("Informe o login e a senha");
inline const QString PrimeiroAdministrador =
    QStringLiteral("Não há usuários cadastrados. Cadastre o administrador do sistema.");
inline const QString SemAdministrador =
    QStringLiteral("Administrador do sistema não cadastrado. O programa será encerrado.");
inline const QString SenhaAtualIncorreta = QStringLiteral("A senha atual não confere");
inline const QString SenhaAlterada = QStringLiteral("Senha alterada com sucesso");
}  // namespace texto

// Attempts a login may take before the program gives up.
inline constexpr int TentativasDeLogin = 3;

// On a database without users asks for the first administrator (login, name
// and the password typed twice) until it is given or cancelled. False when
// cancelled, after saying that the program ends. Does nothing and returns true when users exist.
bool prepararPrimeiroAdministrador(Seguranca &seguranca, PortaDeLogin &porta, ui::Dialogos &dialogos);

// The user logged in, or nothing when cancelled or refused
// TentativasDeLogin times.
std::optional<Usuario> entrar(Seguranca &seguranca, PortaDeLogin &porta, ui::Dialogos &dialogos,
                              const QString &loginSugerido = {});

// The logged-in user's own password. False when cancelled.
bool mudarSenha(Seguranca &seguranca, PortaDeLogin &porta, ui::Dialogos &dialogos, const QString &login);

}  // namespace ktrm::seguranca
