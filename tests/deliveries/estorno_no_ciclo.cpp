// The delivery reversal for the cycle test, apart from the write-off's header.

#include "deliveries/baixa/baixa_individual.h"

namespace ktrm::teste {

void estornarEntregaNoCiclo(db::Banco &banco, const QuemLanca &quem, const QString &controle)
{
    EstornarEntrega(banco, quem, controle, {});
}

}  // namespace ktrm::teste
