#pragma once
// Late records by street-guide page: every page, or the pages that begin
// with the number typed in the combo (padded to three digits on leaving it).

#include "deliveries/relatorios/movimento_relatorio_selecao01.h"

namespace ktrm {

class TForm_MovimentoRelatorioSelecao08 : public JanelaDeFichasPorSituacao {
    Q_OBJECT
public:
    explicit TForm_MovimentoRelatorioSelecao08(Sessao &sessao, QWidget *parent = nullptr);

    // `ComboBox_EmpresaExit`: a typed page becomes its number with three digits.
    void ComboBox_EmpresaExit();

protected:
    void lerSelecao(SelecaoDeFichas &selecao) override;
};

}  // namespace ktrm
