#pragma once
// The dialogs a window is given. A window that failed shows its own fixed
// message and the server's text; when the failure was a save whose outcome
// is unknown, that fixed message ("não efetuada", "nenhum registro foi
// alterado") would tell the operator something nobody knows, so only the
// unknown outcome and how to check it are shown. Everything else goes to the
// screen (or a test's script) as the window wrote it.

#include "dialogos.h"

namespace ktrm::ui {

class DialogosVerazes final : public Dialogos {
public:
    explicit DialogosVerazes(Dialogos &destino)
        : destino_(destino)
    {
    }

    void mensagem(const QString &texto) override;
    void aviso(const QString &texto) override;
    void erro(const QString &texto) override;
    bool confirma(const QString &texto) override { return destino_.confirma(texto); }
    std::optional<QString> pedeTexto(const QString &titulo, const QString &texto, const QString &padrao,
                                     bool mascarado) override
    {
        return destino_.pedeTexto(titulo, texto, padrao, mascarado);
    }
    std::optional<QString> pedeComMascara(const QString &titulo, const QString &texto,
                                          const QString &mascara) override
    {
        return destino_.pedeComMascara(titulo, texto, mascara);
    }
    std::optional<QString> abrirArquivo(const QString &titulo, const QString &filtro) override
    {
        return destino_.abrirArquivo(titulo, filtro);
    }
    std::optional<QString> salvarArquivo(const QString &titulo, const QString &nomeSugerido,
                                         const QString &filtro) override
    {
        return destino_.salvarArquivo(titulo, nomeSugerido, filtro);
    }

private:
    Dialogos &destino_;
};

}  // namespace ktrm::ui
