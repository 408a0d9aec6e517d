#pragma once
// Finds a window's control by its component name; a missing one ends the test
// run at once, since every later step would only fail on a null pointer.

#include <QAbstractItemModel>
#include <QTableView>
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

// Whether the grid's column titled `titulo` shows whole in the grid as it
// stands (not scrolled away, not cut by its edge) and is wide enough for
// every text of it.
inline bool colunaInteira(const QTableView &grade, const QString &titulo)
{
    const QAbstractItemModel *modelo = grade.model();
    for (int c = 0; modelo && c < modelo->columnCount(); ++c) {
        if (modelo->headerData(c, Qt::Horizontal).toString() != titulo)
            continue;
        int texto = 0;
        for (int l = 0; l < modelo->rowCount(); ++l)
            texto = qMax(texto, grade.fontMetrics().horizontalAdvance(modelo->index(l, c).data().toString()));
        const int x = grade.columnViewportPosition(c);
        return !grade.isColumnHidden(c) && x >= 0 && x + grade.columnWidth(c) <= grade.viewport()->width()
               && grade.columnWidth(c) >= texto;
    }
    return false;
}

}  // namespace ktrm::teste
