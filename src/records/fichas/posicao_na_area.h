#pragma once
// Where a records window opens in the main window: at the place the system
// gives it, no larger than what is left of the main window's area from
// there (its fields and grids shrink to fit).

#include <QMdiSubWindow>
#include <QWidget>

namespace ktrm {

inline void colocarNaArea(QWidget &janela, int esquerda, int topo)
{
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela.parentWidget());
    if (!moldura)
        return;
    moldura->move(esquerda, topo);
    if (const QWidget *area = moldura->parentWidget())
        moldura->resize(moldura->size().boundedTo(area->size() - QSize(esquerda, topo)));
}

}  // namespace ktrm
