#include "leitor_de_linhas.h"

#include "banco.h"

namespace ktrm::db {

int LeitorDeLinhas::procurar(const QString &coluna) const
{
    if (!lido_) {
        registro_ = query_->record();
        lido_ = true;
    }
    const int i = registro_.indexOf(coluna);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Coluna inexistente: ") + coluna);
    posicoes_.insert(coluna, i);
    return i;
}

}  // namespace ktrm::db
