/*
 * Fits a window's MDI frame into its parent, first in size and then in position. One function does
 * it once; the other also hooks the frame's state changes and repeats it on every activation.
 */
#include "posicao_na_area.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace ktrm::ui {

void colocarNaArea(QWidget &janela, int esquerda, int topo)
{
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela.parentWidget());
    if (!moldura || moldura->isMaximized() || moldura->isMinimized())
        return;
    const QWidget *area = moldura->parentWidget();
    if (!area || area->width() <= 0 || area->height() <= 0) {
        moldura->move(esquerda, topo);
        return;
    }
    const QSize tamanho = moldura->size().boundedTo(area->size());
    moldura->resize(tamanho);
    // The size is cut first so no upper bound is negative. In an area 1000 wide, a frame 800 wide
    // asked for at 300 lands at 200.
    moldura->move(qBound(0, esquerda, area->width() - tamanho.width()), qBound(0, topo, area->height() - tamanho.height()));
}

void colocarNaAreaAoAtivar(QWidget &janela, int esquerda, int topo)
{
    colocarNaArea(janela, esquerda, topo);
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela.parentWidget());
    static const char *const Ligada = "ktrmColocarAoAtivar";
    if (!moldura || moldura->property(Ligada).toBool())
        return;
    // The mark sits on the frame, so later calls add no second connection.
    moldura->setProperty(Ligada, true);
    QPointer<QWidget> alvo(&janela);
    QObject::connect(moldura, &QMdiSubWindow::windowStateChanged, moldura,
                     [alvo, esquerda, topo](Qt::WindowStates antes, Qt::WindowStates agora) {
                         if (alvo && agora.testFlag(Qt::WindowActive) && !antes.testFlag(Qt::WindowActive))
                             colocarNaArea(*alvo, esquerda, topo);
                     });
}

}  // namespace ktrm::ui
