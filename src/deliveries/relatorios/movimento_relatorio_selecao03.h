/*
 * Sets up the shared base window for the state ComOcorrencia. With no Q_OBJECT here, the
 * meta-object still gives the base's class name, so the object name tells the windows apart.
 */
#pragma once
// Records with a pending occurrence, by company.

#include "deliveries/relatorios/movimento_relatorio_selecao01.h"

namespace ktrm {

class TForm_MovimentoRelatorioSelecao03 : public JanelaDeFichasPorSituacao {
public:
    explicit TForm_MovimentoRelatorioSelecao03(Sessao &sessao, QWidget *parent = nullptr)
        : JanelaDeFichasPorSituacao(sessao, SituacaoDaFicha::ComOcorrencia, QStringLiteral("Form_MovimentoRelatorioSelecao03"),
                                    QStringLiteral("Relatório de Fichas com Ocorrência"), parent)
    {
    }
};

}  // namespace ktrm
