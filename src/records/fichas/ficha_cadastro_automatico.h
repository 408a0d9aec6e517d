#pragma once
// "Geração de fichas automático": the records of every active employee of one
// company for one of its active periods, in one run.

#include "selecao_da_empresa_da_ficha.h"

namespace ktrm {

class TForm_FichaCadastroAutomatico : public JanelaDeFichasDaEmpresa {
    Q_OBJECT

public:
    explicit TForm_FichaCadastroAutomatico(Sessao &sessao, QWidget *parent = nullptr);

private:
    void BitBtn_OkClick();
    void empresaMudou();
    void usuariosMudaram();
};

}  // namespace ktrm
