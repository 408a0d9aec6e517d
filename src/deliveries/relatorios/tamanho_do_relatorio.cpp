/*
 * Fixes a report window at the inside size that remains once its MDI frame's margins are taken
 * from the requested one, or at its minimum hint where that is larger.
 */
#include "tamanho_do_relatorio.h"

#include <QMdiSubWindow>
#include <QSize>

namespace ktrm {

void fixarTamanhoDoRelatorio(QWidget &janela, const QSize &tamanho)
{
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela.parentWidget());
    // The frame's title bar and borders stand around the window.
    const QMargins margens = moldura ? moldura->contentsMargins() : QMargins();
    const QSize bordas(margens.left() + margens.right(), margens.top() + margens.bottom());
    const QSize interno = (tamanho - bordas).expandedTo(janela.minimumSizeHint());
    janela.setFixedSize(interno);
    // A maximized or minimized frame is left as it is.
    if (moldura && !moldura->isMaximized() && !moldura->isMinimized())
        moldura->resize(interno + bordas);
}

}  // namespace ktrm
