#pragma once
// Records awaiting shipment due from today to a number of days ahead, by company.

#include "deliveries/relatorios/movimento_relatorio_selecao01.h"

namespace ktrm {

class TForm_MovimentoRelatorioSelecao05 : public JanelaDeFichasPorSituacao {
public:
    explicit TForm_MovimentoRelatorioSelecao05(Sessao &sessao, QWidget *parent = nullptr)
        : JanelaDeFichasPorSituacao(sessao, SituacaoDaFicha::Previsao, QStringLiteral("Form_MovimentoRelatorioSelecao05"),
                                    QStringLiteral("Previsão de Entrega"), parent)
    {
        adicionarDias();
        tamanho_ = QSize(386, 281);
    }
};

}  // namespace ktrm
