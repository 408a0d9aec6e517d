#pragma once
// The size a delivery report window opens with: the one the system gives
// it, counted over its whole frame (title bar and borders included), or,
// where its fields need more, the least that shows them whole. The operator
// does not resize these windows.

class QSize;
class QWidget;

namespace ktrm {

// From the window's showEvent, once its MDI frame exists; a window shown
// without one takes the size as its own.
void fixarTamanhoDoRelatorio(QWidget &janela, const QSize &tamanho);

}  // namespace ktrm
