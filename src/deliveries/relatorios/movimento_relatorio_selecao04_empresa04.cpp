/*
 * Reuses the company pick list unchanged and only replaces the object name set by the base
 * constructor.
 */
#include "movimento_relatorio_selecao04_empresa04.h"

namespace ktrm {

TForm_MovimentoRelatorioSelecao04Empresa04::TForm_MovimentoRelatorioSelecao04Empresa04(QWidget *parent)
    : TForm_MovimentoRelatorioSelecao01Empresa(parent)
{
    setObjectName(QStringLiteral("Form_MovimentoRelatorioSelecao04Empresa04"));
}

}  // namespace ktrm
