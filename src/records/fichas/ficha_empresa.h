#pragma once
// The issue window's company pick list: one of the companies its search
// found. The list is the window's; each window keeps its own instance.

#include "platform/ui/escolha.h"

namespace ktrm {

class TForm_FichaEmpresa : public ui::Escolha {
    Q_OBJECT

public:
    explicit TForm_FichaEmpresa(QWidget *parent = nullptr);
    // The window's company search: columns Empresa, Fantasia, RazaoSocial.
    void definirFonte(QAbstractItemModel *consultaEmpresa);
};

}  // namespace ktrm
