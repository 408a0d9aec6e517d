#pragma once
// "Pre - Relação de Entregas": the list window for pre-lists (series "PRE",
// counter "PRE-ENTREGA"). Records come in by number, route or bar code,
// through the field or "Incluir Ficha"; a pre-list cannot be cancelled, its
// records are not searched, and the firm's exemption never spares the
// release code.

#include "deliveries/relacoes/relacao_de_entrega.h"

namespace ktrm {

class TForm_RelacaoDeEntregaPre : public TForm_RelacaoDeEntrega {
    Q_OBJECT

public:
    explicit TForm_RelacaoDeEntregaPre(Sessao &sessao, QWidget *parent = nullptr);

    static VarianteDaRelacao variante();
};

}  // namespace ktrm
