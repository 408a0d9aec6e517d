#pragma once
// A rule refused what the operator asked, with the window's own message.
// Nothing was written; the window shows the text as it stands.

#include <QString>
#include <stdexcept>

namespace ktrm {

class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString())
        , mensagem_(mensagem)
    {
    }
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

}  // namespace ktrm
