/*
 * Feeds the employee pick list from a model the caller owns; the first name in each column entry
 * is the model's key and the second the heading, so the keys must match the caller's.
 */
#include "ficha_usuario.h"

#include <QTableView>

namespace ktrm {

TForm_FichaUsuario::TForm_FichaUsuario(QWidget *parent)
    : ui::Escolha(QStringLiteral("Usuário"), parent)
{
    setObjectName(QStringLiteral("Form_FichaUsuario"));
    grade()->setObjectName(QStringLiteral("DBGrid_Usuario"));
}

void TForm_FichaUsuario::definirFonte(QAbstractItemModel *consultaUsuario)
{
    definirModelo(consultaUsuario, {{QStringLiteral("Usuario"), QStringLiteral("Usuário")},
                                    {QStringLiteral("Nome"), QStringLiteral("Nome"), 250},
                                    {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 250}});
}

}  // namespace ktrm
