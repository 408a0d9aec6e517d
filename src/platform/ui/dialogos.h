#pragma once
// Every message box and prompt of the program goes through this service, so
// the rules behind a window can be driven by tests with scripted answers.

#include <QString>
#include <optional>

class QWidget;

namespace ktrm::ui {

enum class TipoDeCaixa { Mensagem, Aviso, Erro };

class Dialogos {
public:
    virtual ~Dialogos() = default;

    // A refusal of the value `campo` holds, whoever refused it (the window's
    // own check or a rule): the box, then the focus back in the field with
    // its whole value selected (devolverFoco: line, masked, date, number and
    // combo edits, memos), so the next typing replaces the value instead of
    // joining it, and the field the focus was in runs no leave-field check
    // for the move. Without a field (a refusal about no one value), the box alone.
    void recusar(QWidget *campo, const QString &texto, TipoDeCaixa caixa = TipoDeCaixa::Mensagem);

    virtual void mensagem(const QString &texto) = 0;
    virtual void aviso(const QString &texto) = 0;
    virtual void erro(const QString &texto) = 0;
    // Yes/No question; true means Yes.
    virtual bool confirma(const QString &texto) = 0;
    // Input prompt; no value when cancelled.
    virtual std::optional<QString> pedeTexto(const QString &titulo, const QString &texto,
                                             const QString &padrao = {}, bool mascarado = false) = 0;
    // Input through an edit mask as the system writes it ("99.999.999/9999-99",
    // see mascara.h); the answer keeps the mask's literals and has blanks
    // where nothing was typed.
    virtual std::optional<QString> pedeComMascara(const QString &titulo, const QString &texto,
                                                  const QString &mascara) = 0;
    virtual std::optional<QString> abrirArquivo(const QString &titulo, const QString &filtro = {}) = 0;
    virtual std::optional<QString> salvarArquivo(const QString &titulo, const QString &nomeSugerido = {},
                                                 const QString &filtro = {}) = 0;
};

// Message boxes and prompts on screen.
class DialogosQt final : public Dialogos {
public:
    // `titulo`: the caption of every message box (the program's title).
    explicit DialogosQt(QString titulo = {})
        : titulo_(std::move(titulo))
    {
    }

    void mensagem(const QString &texto) override;
    void aviso(const QString &texto) override;
    void erro(const QString &texto) override;
    bool confirma(const QString &texto) override;
    std::optional<QString> pedeTexto(const QString &titulo, const QString &texto, const QString &padrao,
                                     bool mascarado) override;
    std::optional<QString> pedeComMascara(const QString &titulo, const QString &texto,
                                          const QString &mascara) override;
    std::optional<QString> abrirArquivo(const QString &titulo, const QString &filtro) override;
    std::optional<QString> salvarArquivo(const QString &titulo, const QString &nomeSugerido,
                                         const QString &filtro) override;

private:
    QString titulo_;
};

}  // namespace ktrm::ui
