#include "ordem_de_tabulacao.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace ktrm::ui {

namespace {

class Ordenacao {
public:
    QList<QWidget *> paradas;

    void visitar(QWidget *w)
    {
        if (!w || w->isWindow() || vistos_.contains(w))
            return;
        vistos_.insert(w);
        if (auto *paginas = qobject_cast<QTabWidget *>(w)) {
            visitar(paginas->tabBar());
            for (int i = 0; i < paginas->count(); ++i)
                visitar(paginas->widget(i));
            conteudo(w);   // corner widgets
            return;
        }
        // A scroll area is no stop of its own: its fields are, and each is
        // scrolled into view as it takes the focus.
        if (auto *rolagem = qobject_cast<QScrollArea *>(w)) {
            rolagem->setFocusPolicy(Qt::NoFocus);
            visitar(rolagem->widget());
            return;
        }
        const bool parada = w->focusPolicy() & Qt::TabFocus;
        if (parada)
            paradas << w;
        // A field made of parts (a combo, a date, a grid) is one stop; a
        // box that takes the focus itself (a checkable group) holds fields.
        if (!parada || qobject_cast<QGroupBox *>(w))
            conteudo(w);
    }

    // What `w` holds: its layout's items in their order, then the children
    // no layout places, by position.
    void conteudo(QWidget *w)
    {
        if (w->layout())
            layout(w->layout());
        QList<QWidget *> soltos;
        for (QObject *o : w->children())
            if (auto *filho = qobject_cast<QWidget *>(o); filho && !filho->isWindow() && !vistos_.contains(filho))
                soltos << filho;
        std::stable_sort(soltos.begin(), soltos.end(), [](const QWidget *a, const QWidget *b) {
            const int meia = qMin(a->height(), b->height()) / 2;
            if (qAbs(a->geometry().center().y() - b->geometry().center().y()) > meia)
                return a->y() < b->y();
            return a->x() < b->x();
        });
        for (QWidget *filho : soltos)
            visitar(filho);
    }

    void layout(QLayout *l)
    {
        struct Item {
            int linha, coluna;
            QLayoutItem *item;
        };
        QList<Item> itens;
        for (int i = 0; i < l->count(); ++i) {
            Item x{0, i, l->itemAt(i)};
            if (auto *grade = qobject_cast<QGridLayout *>(l)) {
                int ls, cs;
                grade->getItemPosition(i, &x.linha, &x.coluna, &ls, &cs);
            } else if (auto *formulario = qobject_cast<QFormLayout *>(l)) {
                QFormLayout::ItemRole papel;
                formulario->getItemPosition(i, &x.linha, &papel);
                x.coluna = int(papel);
            }
            itens << x;
        }
        std::stable_sort(itens.begin(), itens.end(), [](const Item &a, const Item &b) {
            return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
        });
        if (auto *caixa = qobject_cast<QBoxLayout *>(l);
            caixa && (caixa->direction() == QBoxLayout::RightToLeft || caixa->direction() == QBoxLayout::BottomToTop))
            std::reverse(itens.begin(), itens.end());
        for (const Item &x : std::as_const(itens)) {
            if (QWidget *w = x.item->widget())
                visitar(w);
            else if (QLayout *sub = x.item->layout())
                layout(sub);
        }
    }

private:
    QSet<QWidget *> vistos_;
};

}  // namespace

void ordenarTabulacaoPelaTela(QWidget *janela)
{
    if (!janela || janela->property("ordemDeTabulacaoPropria").toBool())
        return;
    Ordenacao ordem;
    ordem.conteudo(janela);
    for (qsizetype i = 1; i < ordem.paradas.size(); ++i)
        QWidget::setTabOrder(ordem.paradas.at(i - 1), ordem.paradas.at(i));
}

}  // namespace ktrm::ui
