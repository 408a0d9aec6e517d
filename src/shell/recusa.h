#pragma once
// A rule refused what the operator asked, with the window's own message and,
// where the refusal is about one field, the component name of the control
// the window puts the focus on. Nothing was written; the window shows the
// text as it stands.

#include <QString>
#include <stdexcept>

namespace ktrm {

class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString &mensagem, const QString &controle = {})
        : std::runtime_error(mensagem.toStdString())
        , mensagem_(mensagem)
        , controle_(controle)
    {
    }
    QString mensagem() const { return mensagem_; }
    // objectName of the control to focus; empty when the refusal is about no one field.
    QString controle() const { return controle_; }

private:
    QString mensagem_;
    QString controle_;
};

// Another workstation changed the row since the window read it: nothing was
// written, and the window shows the row as it now stands.
class AlteradaEmOutraEstacao : public Recusa {
public:
    using Recusa::Recusa;
};

}  // namespace ktrm
