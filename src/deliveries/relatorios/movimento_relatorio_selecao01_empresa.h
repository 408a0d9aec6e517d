#pragma once
// Company pick list of the report windows: the operator picks one of the
// companies that the calling window's own search found. The list is the
// caller's; each caller keeps its own instance.

#include "platform/ui/escolha.h"

#include <optional>

namespace ktrm {

class TForm_MovimentoRelatorioSelecao01Empresa : public ui::Escolha {
    Q_OBJECT

public:
    explicit TForm_MovimentoRelatorioSelecao01Empresa(QWidget *parent = nullptr);

    // The caller's company search: a model with the columns Empresa,
    // Fantasia and RazaoSocial (others are not shown).
    void definirFonte(QAbstractItemModel *consultaEmpresa);

    // The row of the caller's search that was picked. One company is taken
    // without asking; an empty search, Cancel or closing the window is no choice.
    std::optional<int> escolherEmpresa();
};

}  // namespace ktrm
