#pragma once
// "Cadastramento de veículos": vehicles with their driver and owner on the
// register template; the plate is typed, and only on a new vehicle.

#include "registers/janela_de_cadastro.h"

namespace ktrm {

class TForm_Veiculo : public JanelaDeCadastro {
    Q_OBJECT

public:
    explicit TForm_Veiculo(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void telaAtualizada() override;
};

}  // namespace ktrm
