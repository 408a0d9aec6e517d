/*
 * Implements the login prompts as modal Qt forms that return the typed values, or nothing when
 * cancelled.
 */
#pragma once
// The login conversations on screen.

#include "platform/security/login.h"

class QWidget;

namespace ktrm::seguranca {

class PortaDeLoginQt final : public PortaDeLogin {
public:
    explicit PortaDeLoginQt(QWidget *pai = nullptr) : pai_(pai) {}
    std::optional<Credencial> pedeLogin(const QString &loginSugerido) override;
    std::optional<NovoAdministrador> pedePrimeiroAdministrador(const NovoAdministrador &anterior) override;
    std::optional<TrocaDeSenha> pedeTrocaDeSenha() override;

private:
    // Not owned; when null, each form takes the active window as its parent.
    QWidget *pai_;
};

}  // namespace ktrm::seguranca
