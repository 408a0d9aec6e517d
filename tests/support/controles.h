#pragma once
// Finds a window's control by its component name; a missing one ends the test
// run at once, since every later step would only fail on a null pointer.

#include <QWidget>
#include <QtGlobal>

namespace ktrm::teste {

template <typename T> T *filho(QWidget &janela, const char *nome)
{
    T *w = janela.findChild<T *>(QString::fromLatin1(nome));
    if (!w)
        qFatal("controle ausente: %s", nome);
    return w;
}

}  // namespace ktrm::teste
