/*
 * Sets up the shared base window for the state Embarcada, with its own object name and title; it
 * adds no control and leaves the base's size alone.
 */
#pragma once
// Records shipped, by company.

#include "deliveries/relatorios/movimento_relatorio_selecao01.h"

namespace ktrm {

class TForm_MovimentoRelatorioSelecao02 : public JanelaDeFichasPorSituacao {
public:
    explicit TForm_MovimentoRelatorioSelecao02(Sessao &sessao, QWidget *parent = nullptr)
        : JanelaDeFichasPorSituacao(sessao, SituacaoDaFicha::Embarcada, QStringLiteral("Form_MovimentoRelatorioSelecao02"),
                                    QStringLiteral("Relatório de fichas Embarcadas"), parent)
    {
    }
};

}  // namespace ktrm
