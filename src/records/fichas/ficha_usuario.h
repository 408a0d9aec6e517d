#pragma once
// The issue window's employee pick list: one of the employees of the
// company that its search found. The list is the window's own.

#include "platform/ui/escolha.h"

namespace ktrm {

class TForm_FichaUsuario : public ui::Escolha {
    Q_OBJECT

public:
    explicit TForm_FichaUsuario(QWidget *parent = nullptr);
    // The window's employee search: columns Usuario, Nome, Endereco.
    void definirFonte(QAbstractItemModel *consultaUsuario);
};

}  // namespace ktrm
