/*
 * Slow path of the by-name lookup: tries the hash, then the statement's record, and remembers what
 * it finds.
 */
#include "leitor_de_linhas.h"

#include "banco.h"

namespace ktrm::db {

int LeitorDeLinhas::procurar(const QString &coluna) const
{
    qsizetype k = indices_.value(coluna, -1);
    if (k < 0) {
        if (!lido_) {
            registro_ = query_->record();
            lido_ = true;
        }
        const int i = registro_.indexOf(coluna);
        if (i < 0)
            throw ErroBanco(QStringLiteral("Coluna inexistente: ") + coluna);
        k = nomes_.size();
        nomes_.append({coluna, i});
        indices_.insert(coluna, k);
    }
    // Wraps to 0 after the last name, so the next row starts at the first.
    seguinte_ = k + 1 < nomes_.size() ? k + 1 : 0;
    return nomes_[k].posicao;
}

}  // namespace ktrm::db
