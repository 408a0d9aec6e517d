#pragma once
// Sales supervisors: each seller reports to one and gets its e-mail notices.

#include "janela_de_cadastro.h"

namespace ktrm {

DescricaoDeCadastro cadastroDeSupervisores();

class TForm_Supervisor : public JanelaDeCadastro {
    Q_OBJECT

public:
    explicit TForm_Supervisor(Sessao &sessao, QWidget *parent = nullptr);
};

}  // namespace ktrm
