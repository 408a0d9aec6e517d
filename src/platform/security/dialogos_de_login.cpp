/*
 * Asks for logins, new administrators and password changes through one shared modal form. Each
 * method describes its fields in a list, `formulario` builds and runs the dialog, and the typed
 * texts come back in the same order to fill the result by position. Cancelling gives an empty
 * optional; accepted texts are not checked here, so callers must handle empty or differing ones.
 */
#include "dialogos_de_login.h"

#include "platform/ui/campos.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm::seguranca {

namespace {

// Describes one line of the form. `rotulo` is read as UTF-8 and may hold accents, while `nome` is
// read as Latin-1. `largura` limits the characters typed, not the width on screen.
struct Campo {
    const char *rotulo;
    const char *nome;
    int largura;
    bool senha;
    QString inicial;
    // The text offered is a guess to confirm or type over: the form starts
    // here with it selected.
    bool aConfirmar = false;
};

// A small modal form; the typed texts in the order of `campos`.
std::optional<QStringList> formulario(QWidget *pai, const QString &titulo, const QList<Campo> &campos)
{
    // Without a parent the form attaches to the active window. It lives on the stack, so its
    // fields vanish on return and the texts have to be copied out first.
    QDialog dialogo(pai ? pai : QApplication::activeWindow());
    dialogo.setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(&dialogo);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    QList<QLineEdit *> edits;
    for (const Campo &c : campos) {
        auto *edit = new QLineEdit(c.inicial);
        edit->setObjectName(QString::fromLatin1(c.nome));
        edit->setMaxLength(c.largura);
        if (c.senha)
            edit->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(c.rotulo), edit);
        // Kept parallel to `campos`: the same index is used below to read the flags of a field.
        edits << edit;
    }
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(botoes);
    ui::mostrarCamposInteiros(&dialogo);
    // Start at a guess to confirm, else where something is missing (the
    // password when the login and name typed are kept).
    for (qsizetype i = 0; i < edits.size(); ++i)
        if (campos[i].aConfirmar || edits[i]->text().isEmpty()) {
            // The first match wins. A login form starts at the user name even when one is
            // suggested; with login and name filled in, the administrator form starts at the
            // password, index 2. When no field matches, Qt chooses the focus.
            edits[i]->setFocus();
            edits[i]->selectAll();
            break;
        }
    // Cancel, Esc and closing the window all end here, so the caller cannot tell them apart.
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList textos;
    for (QLineEdit *e : edits)
        textos << e->text();
    return textos;
}

}  // namespace

std::optional<Credencial> PortaDeLoginQt::pedeLogin(const QString &loginSugerido)
{
    const auto t = formulario(pai_, QStringLiteral("Login"),
                              {{"Usuário", "Edit_Login", 10, false, loginSugerido, true}, {"Senha", "Edit_Senha", 64, true, {}}});
    if (!t)
        return std::nullopt;
    // The form returns one text per field, so these positions exist; reordering the fields means
    // reordering them here too.
    return Credencial{t->at(0), t->at(1)};
}

// Only the login and name of `anterior` are offered again; both password fields start empty.
std::optional<NovoAdministrador> PortaDeLoginQt::pedePrimeiroAdministrador(const NovoAdministrador &anterior)
{
    const auto t = formulario(pai_, QStringLiteral("Administrador do Sistema"),
                              {{"Login", "Edit_Login", 10, false, anterior.login},
                               {"Nome", "Edit_Nome", 40, false, anterior.nome},
                               {"Senha", "Edit_Senha", 64, true, {}},
                               {"Confirme a Senha", "Edit_Confirmacao", 64, true, {}}});
    if (!t)
        return std::nullopt;
    return NovoAdministrador{t->at(0), t->at(1), t->at(2), t->at(3)};
}

// Does not ask whose password it is: the caller supplies the login.
std::optional<TrocaDeSenha> PortaDeLoginQt::pedeTrocaDeSenha()
{
    const auto t = formulario(pai_, QStringLiteral("Mudança de Senha"),
                              {{"Senha Atual", "Edit_SenhaAtual", 64, true, {}},
                               {"Nova Senha", "Edit_NovaSenha", 64, true, {}},
                               {"Confirme a Nova Senha", "Edit_Confirmacao", 64, true, {}}});
    if (!t)
        return std::nullopt;
    return TrocaDeSenha{t->at(0), t->at(1), t->at(2)};
}

}  // namespace ktrm::seguranca
