#pragma once
// Sellers: each client company has one, and each seller a supervisor.

#include "cadastros.h"
#include "janela_de_cadastro.h"

namespace ktrm {

class TForm_Vendedores : public JanelaDeCadastro {
    Q_OBJECT

public:
    explicit TForm_Vendedores(Sessao &sessao, QWidget *parent = nullptr);
};

}  // namespace ktrm
