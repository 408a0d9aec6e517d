#pragma once
// The same company pick list, as its own window for the issue reports.

#include "movimento_relatorio_selecao01_empresa.h"

namespace ktrm {

class TForm_MovimentoRelatorioSelecao04Empresa04 : public TForm_MovimentoRelatorioSelecao01Empresa {
    Q_OBJECT

public:
    explicit TForm_MovimentoRelatorioSelecao04Empresa04(QWidget *parent = nullptr);
};

}  // namespace ktrm
