#pragma once
// Rows pulled one at a time from their source (a reader as the statement
// gives them), walked like a list's iterators: the end is reached when the
// source gives no more. A report composes from it holding no list of rows.

#include <QList>

#include <functional>

namespace ktrm {

template <class Linha>
class LinhasPuxadas {
public:
    using Proxima = std::function<bool(Linha &)>;

    LinhasPuxadas() = default;   // the end
    explicit LinhasPuxadas(const Proxima &proxima)
        : proxima_(&proxima)
    {
        ++*this;
    }
    const Linha &operator*() const { return linha_; }
    const Linha *operator->() const { return &linha_; }
    LinhasPuxadas &operator++()
    {
        if (!(*proxima_)(linha_))
            proxima_ = nullptr;
        return *this;
    }
    bool operator==(const LinhasPuxadas &outra) const { return (proxima_ == nullptr) == (outra.proxima_ == nullptr); }

private:
    const Proxima *proxima_ = nullptr;
    Linha linha_;
};

// A loaded list as a source, row by row.
template <class Linha>
typename LinhasPuxadas<Linha>::Proxima DaLista(const QList<Linha> &lista)
{
    return [&lista, lidas = qsizetype(0)](Linha &linha) mutable {
        if (lidas == lista.size())
            return false;
        linha = lista.at(lidas++);
        return true;
    };
}

// A source whose first row was read already (an empty report is told before
// the setup dialog): that row, then the rest as `resto` gives them.
template <class Linha, class Resto>
typename LinhasPuxadas<Linha>::Proxima ComAPrimeira(Linha primeira, Resto resto)
{
    return [primeira = std::move(primeira), resto = std::move(resto), dada = false](Linha &linha) mutable {
        if (dada)
            return resto(linha);
        dada = true;
        linha = primeira;
        return true;
    };
}

}  // namespace ktrm
