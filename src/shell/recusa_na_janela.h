#pragma once
// A rule's refusal shown in the window whose typing it refused: the field it
// names gets the focus back with its value selected, so the next typing
// replaces the refused value.

#include "platform/ui/dialogos.h"

class QWidget;

namespace ktrm {

class Recusa;

// The field the refusal names (its component name) in `janela`, when the
// window shows it; else `semNome`, the field the window knows holds the
// value refused (none: the refusal is about no one value).
QWidget *campoDaRecusa(const Recusa &recusa, const QWidget &janela, QWidget *semNome = nullptr);

// The refusal's box, then the focus back in its field (Dialogos::recusar).
void mostrarRecusa(ui::Dialogos &dialogos, const Recusa &recusa, const QWidget &janela, QWidget *semNome = nullptr,
                   ui::TipoDeCaixa caixa = ui::TipoDeCaixa::Mensagem);

}  // namespace ktrm
