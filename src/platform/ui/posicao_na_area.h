#pragma once
// Where a business window opens in the main window: at the place the system
// gives it, moved back inside the main window's area when the area is too
// small for it there, and no larger than the area (a larger window scrolls
// or shrinks to fit).

class QWidget;

namespace ktrm::ui {

// Now, when the window already has its MDI frame (from its showEvent on).
void colocarNaArea(QWidget &janela, int esquerda, int topo);
// Now and again each time the window becomes the active one.
void colocarNaAreaAoAtivar(QWidget &janela, int esquerda, int topo);

}  // namespace ktrm::ui
