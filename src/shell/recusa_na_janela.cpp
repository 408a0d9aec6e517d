#include "recusa_na_janela.h"

#include "recusa.h"

#include <QWidget>

namespace ktrm {

QWidget *campoDaRecusa(const Recusa &recusa, const QWidget &janela, QWidget *semNome)
{
    if (recusa.controle().isEmpty())
        return semNome;
    auto *campo = janela.findChild<QWidget *>(recusa.controle());
    // A field of a page or mode not shown cannot take the typing.
    return campo && campo->isVisibleTo(janela.window()) && campo->isEnabled() ? campo : semNome;
}

void mostrarRecusa(ui::Dialogos &dialogos, const Recusa &recusa, const QWidget &janela, QWidget *semNome,
                   ui::TipoDeCaixa caixa)
{
    dialogos.recusar(campoDaRecusa(recusa, janela, semNome), recusa.mensagem(), caixa);
}

}  // namespace ktrm
