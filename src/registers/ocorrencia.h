#pragma once
// Occurrence types: each carries four flags that tell the deliveries what an
// occurrence of that type does to the record, the stock and the e-mail queue.

#include "cadastros.h"
#include "janela_de_cadastro.h"

namespace ktrm {

class TForm_Ocorrencia : public JanelaDeCadastro {
    Q_OBJECT

public:
    explicit TForm_Ocorrencia(Sessao &sessao, QWidget *parent = nullptr);
};

}  // namespace ktrm
