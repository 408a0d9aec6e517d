/*
 * Runs the text of the three message boxes through db::TextoVerdadeiro before destino_ shows it,
 * keeping each box's kind.
 */
#include "dialogos_verazes.h"

#include "platform/db/banco.h"

namespace ktrm::ui {

void DialogosVerazes::mensagem(const QString &texto)
{
    destino_.mensagem(db::TextoVerdadeiro(texto));
}

void DialogosVerazes::aviso(const QString &texto)
{
    destino_.aviso(db::TextoVerdadeiro(texto));
}

void DialogosVerazes::erro(const QString &texto)
{
    destino_.erro(db::TextoVerdadeiro(texto));
}

}  // namespace ktrm::ui
