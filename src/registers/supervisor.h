#pragma once
// Sales supervisors: each seller reports to one and gets its e-mail notices.

#include "cadastros.h"
#include "janela_de_cadastro.h"

namespace ktrm {

class TForm_Supervisor : public JanelaDeCadastro {
    Q_OBJECT

public:
    explicit TForm_Supervisor(Sessao &sessao, QWidget *parent = nullptr);
};

}  // namespace ktrm
