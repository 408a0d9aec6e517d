#pragma once
// Records awaiting shipment late: past their last delivery day, by company.

#include "deliveries/relatorios/movimento_relatorio_selecao01.h"

namespace ktrm {

class TForm_MovimentoRelatorioSelecao06 : public JanelaDeFichasPorSituacao {
public:
    explicit TForm_MovimentoRelatorioSelecao06(Sessao &sessao, QWidget *parent = nullptr)
        : JanelaDeFichasPorSituacao(sessao, SituacaoDaFicha::Atrasada, QStringLiteral("Form_MovimentoRelatorioSelecao06"),
                                    QStringLiteral("Fichas com Atraso"), parent)
    {
        tamanho_ = QSize(386, 208);
    }
};

}  // namespace ktrm
