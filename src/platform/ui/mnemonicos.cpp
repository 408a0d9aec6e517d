#include "mnemonicos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSet>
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

// The position of the caption's own Alt letter marker, -1 when none.
qsizetype marcador(const QString &legenda)
{
    for (qsizetype i = 0; i + 1 < legenda.size(); ++i) {
        if (legenda.at(i) != QLatin1Char('&'))
            continue;
        if (legenda.at(i + 1) != QLatin1Char('&'))
            return i;
        ++i;
    }
    return -1;
}

QString comLetra(const QString &legenda, QSet<QChar> &usadas)
{
    if (const qsizetype m = marcador(legenda); m >= 0) {
        usadas.insert(legenda.at(m + 1).toUpper());
        return legenda;
    }
    QString escapada = legenda;
    escapada.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (qsizetype i = 0; i < escapada.size(); ++i) {
        const QChar c = escapada.at(i);
        if (c == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Letters a keyboard gives without a dead key: Alt+í is not one.
        const bool teclavel = c.unicode() < 128 && c.isLetterOrNumber();
        if (!teclavel || usadas.contains(c.toUpper()))
            continue;
        usadas.insert(c.toUpper());
        return escapada.insert(i, QLatin1Char('&'));
    }
    return escapada;
}

}  // namespace

void atribuirMnemonicos(QWidget *barraOuMenu)
{
    QSet<QChar> usadas;
    for (QAction *acao : barraOuMenu->actions()) {
        if (acao->isSeparator())
            continue;
        if (QMenu *sub = acao->menu()) {
            sub->setTitle(comLetra(sub->title(), usadas));
            atribuirMnemonicos(sub);
        } else {
            acao->setText(comLetra(acao->text(), usadas));
        }
    }
}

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
    if (!atalho->isAmbiguous())
        return false;
    // The window the operator types in answers first: the main menu bar
    // shares letters with the windows' buttons (Alt+E is "Entregas" and
    // "Excluir Ficha"), and Qt hands a shared key to each owner in turn,
    // so every other press would open a menu instead.
    if (const QWidget *foco = QApplication::focusWidget())
        if (QAbstractButton *escolhido = botaoDoMnemonico(foco, atalho->key())) {
            escolhido->animateClick();
            return true;
        }
    auto *botao = qobject_cast<QAbstractButton *>(objeto);
    if (!botao || botao->shortcut() != atalho->key())
        return false;
    if (QAbstractButton *escolhido = botaoDoMnemonico(botao, atalho->key()))
        escolhido->animateClick();
    return true;
}

}  // namespace ktrm::ui
