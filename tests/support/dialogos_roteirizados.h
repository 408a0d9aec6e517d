#pragma once
// Dialogs that answer from a script and remember every text shown. A
// question with no answer left in the script is a test failure.

#include "platform/ui/dialogos.h"

#include <QStringList>
#include <QVariant>
#include <deque>
#include <stdexcept>

namespace ktrm::teste {

class DialogoInesperado : public std::logic_error {
public:
    explicit DialogoInesperado(const QString &texto)
        : std::logic_error(("diálogo inesperado: " + texto).toStdString())
    {
    }
};

class DialogosRoteirizados final : public ui::Dialogos {
public:
    // Next answer to a prompt or file dialog.
    DialogosRoteirizados &responder(const QString &texto);
    DialogosRoteirizados &cancelar();
    // Next answer to a "Confirma..." question.
    DialogosRoteirizados &sim();
    DialogosRoteirizados &nao();

    // Every message, warning, error, question and prompt text, in order.
    QStringList mostrados;
    bool roteiroVazio() const { return respostas_.empty(); }

    void mensagem(const QString &texto) override { mostrados << texto; }
    void aviso(const QString &texto) override { mostrados << texto; }
    void erro(const QString &texto) override { mostrados << texto; }
    bool confirma(const QString &texto) override;
    std::optional<QString> pedeTexto(const QString &titulo, const QString &texto, const QString &padrao,
                                     bool mascarado) override;
    std::optional<QString> pedeComMascara(const QString &titulo, const QString &texto,
                                          const QString &mascara) override;
    std::optional<QString> abrirArquivo(const QString &titulo, const QString &filtro) override;
    std::optional<QString> salvarArquivo(const QString &titulo, const QString &nomeSugerido,
                                         const QString &filtro) override;

private:
    QVariant proxima(const QString &texto);
    std::deque<QVariant> respostas_;   // QString, bool, or invalid for cancel
};

}  // namespace ktrm::teste
