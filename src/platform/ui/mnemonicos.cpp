#include "mnemonicos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QShortcutEvent>

namespace ktrm::ui {

namespace {

// The window or MDI child a shortcut of `w` belongs to.
const QWidget *escopoDe(const QWidget *w)
{
    while (w && !w->isWindow() && w->windowType() != Qt::SubWindow)
        w = w->parentWidget();
    return w;
}

// Bar order: a button above another comes first; on one row (their middles
// closer than half a button) the one at the left does.
bool antes(const QWidget *escopo, const QAbstractButton *a, const QAbstractButton *b)
{
    const QRect ra(a->mapTo(escopo, QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(escopo, QPoint(0, 0)), b->size());
    const int meiaAltura = qMin(ra.height(), rb.height()) / 2;
    if (qAbs(ra.center().y() - rb.center().y()) > meiaAltura)
        return ra.center().y() < rb.center().y();
    return ra.x() < rb.x();
}

}  // namespace

MnemonicosCompartilhados::MnemonicosCompartilhados(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

MnemonicosCompartilhados::~MnemonicosCompartilhados()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QAbstractButton *MnemonicosCompartilhados::botaoDoMnemonico(const QWidget *botao, const QKeySequence &tecla)
{
    const QWidget *escopo = escopoDe(botao);
    if (!escopo)
        return nullptr;
    QAbstractButton *primeiro = nullptr;
    for (QAbstractButton *b : escopo->findChildren<QAbstractButton *>()) {
        if (b->shortcut() != tecla || !b->isVisible() || !b->isEnabled() || escopoDe(b) != escopo)
            continue;
        if (!primeiro || antes(escopo, b, primeiro))
            primeiro = b;
    }
    return primeiro;
}

bool MnemonicosCompartilhados::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::Shortcut)
        return false;
    auto *atalho = static_cast<QShortcutEvent *>(evento);
    auto *botao = qobject_cast<QAbstractButton *>(objeto);
    if (!botao || !atalho->isAmbiguous() || botao->shortcut() != atalho->key())
        return false;
    if (QAbstractButton *escolhido = botaoDoMnemonico(botao, atalho->key()))
        escolhido->animateClick();
    return true;
}

}  // namespace ktrm::ui
