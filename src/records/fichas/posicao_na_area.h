#pragma once
// Records windows are placed by the windows layer's one helper.

#include "platform/ui/posicao_na_area.h"

namespace ktrm {

using ui::colocarNaArea;

}  // namespace ktrm
