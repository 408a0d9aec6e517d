/*
 * Sets up the shared pick list for choosing a company; the constructor gives it its names, and
 * definirFonte must then supply the model, since the list has no companies of its own.
 */
#include "ficha_empresa.h"

#include <QTableView>

namespace ktrm {

TForm_FichaEmpresa::TForm_FichaEmpresa(QWidget *parent)
    : ui::Escolha(QStringLiteral("Empresa"), parent)
{
    setObjectName(QStringLiteral("Form_FichaEmpresa"));
    grade()->setObjectName(QStringLiteral("DBGrid_Empresa"));
}

void TForm_FichaEmpresa::definirFonte(QAbstractItemModel *consultaEmpresa)
{
    definirModelo(consultaEmpresa, {{QStringLiteral("Empresa"), QStringLiteral("Empresa")},
                                    {QStringLiteral("Fantasia"), QStringLiteral("Fantasia"), 183},
                                    {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 343}});
}

}  // namespace ktrm
