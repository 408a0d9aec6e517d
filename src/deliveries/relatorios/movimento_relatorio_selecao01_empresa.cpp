/*
 * Turns the general ui::Escolha pick window into a company list. definirFonte binds the caller's
 * model to three columns, and escolherEmpresa leaves the choice to the base class. The constructor
 * sets no model, so definirFonte has to be called before a choice is asked for.
 */
#include "movimento_relatorio_selecao01_empresa.h"

#include <QHeaderView>
#include <QTableView>

namespace ktrm {

TForm_MovimentoRelatorioSelecao01Empresa::TForm_MovimentoRelatorioSelecao01Empresa(QWidget *parent)
    : ui::Escolha(QStringLiteral("Empresa"), parent)
{
    setObjectName(QStringLiteral("Form_MovimentoRelatorioSelecao01Empresa"));
    grade()->setObjectName(QStringLiteral("DBGrid_Empresa"));
    setFixedSize(618, 281);
}

void TForm_MovimentoRelatorioSelecao01Empresa::definirFonte(QAbstractItemModel *consultaEmpresa)
{
    definirModelo(consultaEmpresa, {{QStringLiteral("Empresa"), QStringLiteral("Empresa"), 0, Qt::AlignCenter},
                                    {QStringLiteral("Fantasia"), QStringLiteral("Fantasia"), 183},
                                    {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 343}});
}

std::optional<int> TForm_MovimentoRelatorioSelecao01Empresa::escolherEmpresa()
{
    return escolherEntreResultados();
}

}  // namespace ktrm
