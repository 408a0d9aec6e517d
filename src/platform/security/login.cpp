/*
 * Runs the login conversations apart from any screen: the prompts come from a PortaDeLogin, the
 * messages go to Dialogos and the decisions belong to Seguranca. Creating the first administrator
 * must come before logging in, since an empty user table lets nobody in.
 */
#include "login.h"

#include "platform/ui/dialogos.h"

namespace ktrm::seguranca {

// True means that at least one user exists and login may go on; false, that the operator gave up.
bool prepararPrimeiroAdministrador(Seguranca &seguranca, PortaDeLogin &porta, ui::Dialogos &dialogos)
{
    if (seguranca.haUsuarios())
        return true;
    dialogos.mensagem(texto::PrimeiroAdministrador);
    for (;;) {
        const auto novo = porta.pedePrimeiroAdministrador();
        if (!novo) {
            dialogos.aviso(texto::SemAdministrador);
            return false;
        }
        // The login is tested after normalizing, so one that normalizes to nothing counts as
        // missing.
        if (normalizarLogin(novo->login).isEmpty() || novo->senha.isEmpty()) {
            dialogos.aviso(texto::InformeLoginESenha);
            continue;
        }
        if (novo->senha != novo->confirmacao) {
            dialogos.aviso(texto::SenhasDiferentes);
            continue;
        }
        try {
            seguranca.criarPrimeiroAdministrador(novo->login, novo->nome, novo->senha);
            return true;
        } catch (const ErroSeguranca &e) {
            // Another workstation created the first user meanwhile: log in as usual.
            if (seguranca.haUsuarios())
                return true;
            // There is still no user, so the refusal stands and the form is shown again.
            dialogos.aviso(e.texto());
        }
    }
}

// An empty result covers both a cancelled prompt and used-up attempts; only the latter follows
// warnings.
std::optional<Usuario> entrar(Seguranca &seguranca, PortaDeLogin &porta, ui::Dialogos &dialogos,
                              const QString &loginSugerido)
{
    QString sugerido = loginSugerido;
    for (int tentativa = 0; tentativa < TentativasDeLogin; ++tentativa) {
        const auto credencial = porta.pedeLogin(sugerido);
        if (!credencial)
            return std::nullopt;
        if (auto usuario = seguranca.autenticar(credencial->login, credencial->senha))
            return usuario;
        dialogos.aviso(texto::LoginInvalido);
        // The next prompt offers what was just typed, not the original suggestion.
        sugerido = credencial->login;
    }
    return std::nullopt;
}

// Repeats without a limit until the change succeeds or the operator cancels.
bool mudarSenha(Seguranca &seguranca, PortaDeLogin &porta, ui::Dialogos &dialogos, const QString &login)
{
    for (;;) {
        const auto troca = porta.pedeTrocaDeSenha();
        if (!troca)
            return false;
        if (troca->nova.isEmpty()) {
            dialogos.aviso(texto::InformeLoginESenha);
            continue;
        }
        if (troca->nova != troca->confirmacao) {
            dialogos.aviso(texto::SenhasDiferentes);
            continue;
        }
        // Comes after the local checks, so the current password is verified only once the new one
        // is filled in and confirmed.
        if (!seguranca.trocarSenha(login, troca->atual, troca->nova)) {
            dialogos.aviso(texto::SenhaAtualIncorreta);
            continue;
        }
        dialogos.mensagem(texto::SenhaAlterada);
        return true;
    }
}

}  // namespace ktrm::seguranca
