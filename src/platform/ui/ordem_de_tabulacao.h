#pragma once
// Tab (and Enter, which moves as Tab does) follows the screen: each
// container's fields from the top down and each row from the left, as its
// layout places them, whatever order the window made them in.

class QWidget;

namespace ktrm::ui {

// Sets the Tab order of `janela`'s fields to the order its layouts show
// them in: a box layout in its direction, a grid and a form row by row,
// pages in their order, a container's own fields together; fields outside
// any layout by position. A window that chose an order of its own says so
// with the property "ordemDeTabulacaoPropria" and is left as it is.
void ordenarTabulacaoPelaTela(QWidget *janela);

}  // namespace ktrm::ui
