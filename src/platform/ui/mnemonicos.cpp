#include "mnemonicos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QSet>
#include <QShortcutEvent>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <utility>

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

// The first letter of an escaped caption ("&&" for a real ampersand) not
// yet taken gets the marker.
// The letters of an escaped caption ("&&" for a real ampersand) a keyboard
// gives without a dead key (Alt+í is not one), in the caption's order.
QList<QChar> letrasDaLegenda(const QString &escapada)
{
    QList<QChar> letras;
    for (qsizetype i = 0; i < escapada.size(); ++i) {
        const QChar c = escapada.at(i);
        if (c == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (c.unicode() < 128 && c.isLetterOrNumber() && !letras.contains(c.toUpper()))
            letras << c.toUpper();
    }
    return letras;
}

// The escaped caption with the marker before the first `letra` of it.
QString marcar(QString escapada, QChar letra)
{
    for (qsizetype i = 0; i < escapada.size(); ++i) {
        if (escapada.at(i) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (escapada.at(i).toUpper() == letra)
            return escapada.insert(i, QLatin1Char('&'));
    }
    return escapada;
}

// Letters for captions that bring none: each takes its first free letter;
// one that finds all its letters taken gets one by moving a button after
// it to another of its letters (and that one likewise), so every caption
// that can have a letter has one. `fixas` are the letters no one gives up.
QList<QChar> distribuirLetras(const QList<QList<QChar>> &candidatas, const QSet<QChar> &fixas)
{
    QHash<QChar, qsizetype> dono;
    QList<QChar> letra(candidatas.size());
    std::function<bool(qsizetype, QSet<QChar> &)> dar = [&](qsizetype i, QSet<QChar> &vistas) {
        for (QChar c : candidatas.at(i))
            if (!fixas.contains(c) && !dono.contains(c) && !vistas.contains(c)) {
                dono.insert(c, i);
                letra[i] = c;
                return true;
            }
        // Taken: the later buttons give way first.
        QList<QChar> tomadas;
        for (QChar c : candidatas.at(i))
            if (!fixas.contains(c) && !vistas.contains(c) && dono.contains(c))
                tomadas << c;
        std::stable_sort(tomadas.begin(), tomadas.end(), [&](QChar a, QChar b) { return dono.value(a) > dono.value(b); });
        for (QChar c : tomadas) {
            vistas.insert(c);
            const qsizetype outro = dono.value(c);
            if (dar(outro, vistas)) {
                dono.insert(c, i);
                letra[i] = c;
                return true;
            }
        }
        return false;
    };
    for (qsizetype i = 0; i < candidatas.size(); ++i) {
        QSet<QChar> vistas;
        dar(i, vistas);
    }
    return letra;
}

QString marcarPrimeiraLivre(QString escapada, QSet<QChar> &usadas)
{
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

QString comLetra(const QString &legenda, QSet<QChar> &usadas)
{
    if (const qsizetype m = marcador(legenda); m >= 0) {
        usadas.insert(legenda.at(m + 1).toUpper());
        return legenda;
    }
    QString escapada = legenda;
    escapada.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return marcarPrimeiraLivre(escapada, usadas);
}

// Properties a button keeps of its letters: the caption the program gave
// it, the text with the letter assigned here (a different text means the
// program captioned it anew), and the caption's own letter when another
// button of the window took it first.
const char *const Legenda = "ktrmLegenda";
const char *const TextoComLetra = "ktrmTextoComLetra";
const char *const LetraDaLegenda = "ktrmLetraDaLegenda";

// The letters the menu bar of a window answers to.
void letrasDoMenu(const QWidget *janela, QSet<QChar> &usadas)
{
    for (const QMenuBar *barra : janela->findChildren<QMenuBar *>())
        for (QAction *acao : barra->actions()) {
            const QString texto = acao->menu() ? acao->menu()->title() : acao->text();
            if (const qsizetype m = marcador(texto); m >= 0)
                usadas.insert(texto.at(m + 1).toUpper());
        }
}

// The main window's tool bar is left out: its letters would answer from
// inside every business window, where a mistyped Alt+letter would open
// another window or end the program.
bool botaoComLetra(const QAbstractButton *b)
{
    if (qobject_cast<const QToolBar *>(b->parentWidget()) && qobject_cast<const QMainWindow *>(b->parentWidget()->parentWidget()))
        return false;
    return qobject_cast<const QPushButton *>(b) || qobject_cast<const QToolButton *>(b);
}

// A tool button showing an action takes its text from the action, which
// would put its own text back at every change: the letter goes on the action.
void porTexto(QAbstractButton *b, const QString &texto)
{
    if (b->text() == texto)
        return;
    if (auto *ferramenta = qobject_cast<QToolButton *>(b); ferramenta && ferramenta->defaultAction())
        ferramenta->defaultAction()->setIconText(texto);
    else
        b->setText(texto);
}

// The window's buttons in the order they get letters: those in sight first
// (the page shown before the pages behind it), each group in bar order,
// rows from the top and each row from the left.
QList<QAbstractButton *> botoesDaJanela(QWidget *escopo)
{
    QList<QAbstractButton *> botoes;
    for (QAbstractButton *b : escopo->findChildren<QAbstractButton *>())
        if (botaoComLetra(b) && escopoDe(b) == escopo)
            botoes << b;
    const auto retangulo = [escopo](const QAbstractButton *b) { return QRect(b->mapTo(escopo, QPoint(0, 0)), b->size()); };
    std::stable_sort(botoes.begin(), botoes.end(), [&](const QAbstractButton *a, const QAbstractButton *b) {
        const bool va = a->isVisibleTo(escopo), vb = b->isVisibleTo(escopo);
        if (va != vb)
            return va;
        return retangulo(a).center().y() < retangulo(b).center().y();
    });
    for (qsizetype inicio = 0; inicio < botoes.size();) {
        const QRect primeiro = retangulo(botoes.at(inicio));
        const bool visivel = botoes.at(inicio)->isVisibleTo(escopo);
        qsizetype fim = inicio + 1;
        while (fim < botoes.size() && botoes.at(fim)->isVisibleTo(escopo) == visivel
               && retangulo(botoes.at(fim)).center().y() - primeiro.center().y()
                      <= qMin(primeiro.height(), retangulo(botoes.at(fim)).height()) / 2)
            ++fim;
        std::stable_sort(botoes.begin() + inicio, botoes.begin() + fim,
                         [&](const QAbstractButton *a, const QAbstractButton *b) { return retangulo(a).x() < retangulo(b).x(); });
        inicio = fim;
    }
    return botoes;
}

}  // namespace

void atribuirLetrasDosBotoes(QWidget *janela)
{
    QWidget *escopo = const_cast<QWidget *>(escopoDe(janela));
    if (!escopo)
        return;
    QSet<QChar> usadas;
    letrasDoMenu(escopo, usadas);
    struct Pendente {
        QAbstractButton *botao;
        QString legenda;
    };
    QList<Pendente> semLetra;
    for (QAbstractButton *b : botoesDaJanela(escopo)) {
        // A tool button shows its action's text without the letter marker.
        auto *ferramenta = qobject_cast<QToolButton *>(b);
        QString legenda = ferramenta && ferramenta->defaultAction() ? ferramenta->defaultAction()->text() : b->text();
        if (legenda == b->property(TextoComLetra).toString())
            legenda = b->property(Legenda).toString();
        else
            b->setProperty(Legenda, legenda);
        b->setProperty(LetraDaLegenda, QVariant());
        if (legenda.isEmpty())
            continue;
        if (const qsizetype m = marcador(legenda); m >= 0) {
            const QChar letra = legenda.at(m + 1).toUpper();
            if (!usadas.contains(letra)) {
                usadas.insert(letra);
                b->setProperty(TextoComLetra, legenda);
                porTexto(b, legenda);
                continue;
            }
            b->setProperty(LetraDaLegenda, QString(letra));
            legenda.remove(m, 1);
        }
        semLetra.append({b, legenda});
    }
    // Letters of their own for the rest, once every caption that brought
    // one has it. A button's text is already written with "&&" for an
    // ampersand.
    QList<QList<QChar>> candidatas;
    for (const Pendente &p : std::as_const(semLetra))
        candidatas << letrasDaLegenda(p.legenda);
    const QList<QChar> letras = distribuirLetras(candidatas, usadas);
    for (qsizetype i = 0; i < semLetra.size(); ++i) {
        const QString comLetra = letras.at(i).isNull() ? semLetra.at(i).legenda : marcar(semLetra.at(i).legenda, letras.at(i));
        semLetra.at(i).botao->setProperty(TextoComLetra, comLetra);
        porTexto(semLetra.at(i).botao, comLetra);
    }
}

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

namespace {
// The filter in service: a second one would press a button twice.
MnemonicosCompartilhados *instalado = nullptr;
}

MnemonicosCompartilhados::MnemonicosCompartilhados(QObject *parent)
    : QObject(parent)
{
    if (instalado)
        return;
    instalado = this;
    qApp->installEventFilter(this);
}

MnemonicosCompartilhados::~MnemonicosCompartilhados()
{
    if (instalado != this)
        return;
    instalado = nullptr;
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

QAbstractButton *MnemonicosCompartilhados::botaoDaTecla(const QWidget *widget, const QKeySequence &tecla)
{
    if (QAbstractButton *proprio = botaoDoMnemonico(widget, tecla))
        return proprio;
    const QWidget *escopo = escopoDe(widget);
    if (!escopo || tecla.count() != 1)
        return nullptr;
    const QKeyCombination combinacao = tecla[0];
    if ((combinacao.keyboardModifiers() & ~Qt::ShiftModifier) != Qt::AltModifier)
        return nullptr;
    const QString letra = QKeySequence(combinacao.key()).toString().toUpper();
    QAbstractButton *primeiro = nullptr;
    for (QAbstractButton *b : escopo->findChildren<QAbstractButton *>()) {
        if (b->property(LetraDaLegenda).toString() != letra || !b->isVisible() || !b->isEnabled()
            || escopoDe(b) != escopo)
            continue;
        if (!primeiro || antes(escopo, b, primeiro))
            primeiro = b;
    }
    return primeiro;
}

void MnemonicosCompartilhados::agendar(const QWidget *widget)
{
    const QWidget *escopo = escopoDe(widget);
    if (!escopo)
        return;
    auto *alvo = const_cast<QWidget *>(escopo);
    if (!pendentes_.contains(alvo))
        pendentes_ << alvo;
    if (agendado_)
        return;
    agendado_ = true;
    QMetaObject::invokeMethod(this, &MnemonicosCompartilhados::reatribuir, Qt::QueuedConnection);
}

namespace {
// A modal window in front; the one just closed may still head Qt's list.
bool modalEmVista()
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible();
}
}  // namespace

// Until the event loop turns again, what happens comes of the key just
// pressed (a button it pressed, the window that button closed).
void MnemonicosCompartilhados::marcarTeclaEmCurso()
{
    if (teclaEmCurso_)
        return;
    teclaEmCurso_ = true;
    QMetaObject::invokeMethod(this, [this] { teclaEmCurso_ = false; }, Qt::QueuedConnection);
}

void MnemonicosCompartilhados::reatribuir()
{
    agendado_ = false;
    const QList<QPointer<QWidget>> escopos = std::exchange(pendentes_, {});
    for (const QPointer<QWidget> &escopo : escopos)
        if (escopo && escopo->isVisible())
            atribuirLetrasDosBotoes(escopo);
}

bool MnemonicosCompartilhados::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        if (auto *w = qobject_cast<QWidget *>(objeto)) {
            // Each window as it shows, message boxes and dialogs too, at once.
            if (evento->type() == QEvent::Show && (w->isWindow() || w->windowType() == Qt::SubWindow))
                atribuirLetrasDosBotoes(w);
            // A modal window closed by an Alt chord: the letters typed on
            // with Alt still held were meant for it.
            else if (evento->type() == QEvent::Hide && w->isWindow() && w->isModal() && altSegurado_ && teclaEmCurso_)
                altDeModalFechado_ = true;
            // A page turned, a part of the window or one button shown or
            // hidden: the letters move to what is in sight.
            else if (!w->isWindow())
                agendar(w);
        }
        return false;
    case QEvent::EnabledChange:
    case QEvent::ActionChanged:
    case QEvent::LayoutRequest:
        // A button enabled or disabled, or captioned anew (its new text asks
        // its window for a new layout).
        if (auto *w = qobject_cast<QWidget *>(objeto); w && w->isVisible())
            agendar(w);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (evento->type() == QEvent::KeyPress)
            marcarTeclaEmCurso();
        if (tecla->key() == Qt::Key_Alt) {
            // Let go, or pressed anew: the next chord is a new one. The
            // release may never reach the program when it came while the
            // closed window still had the keyboard, so a fresh press (not
            // the key's own repeat) ends the old chord too.
            if (evento->type() == QEvent::KeyRelease || !tecla->isAutoRepeat())
                altSegurado_ = altDeModalFechado_ = false;
            return false;
        }
        altSegurado_ = tecla->modifiers() & Qt::AltModifier;
        if (!altSegurado_)
            altDeModalFechado_ = false;
        // Swallowed: a letter of the closed window is no text for a field.
        return altDeModalFechado_ && !modalEmVista() && evento->type() == QEvent::KeyPress
               && tecla->key() != Qt::Key_Alt;
    }
    case QEvent::ShortcutOverride: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        marcarTeclaEmCurso();
        if (tecla->key() == Qt::Key_Alt)
            return false;
        altSegurado_ = tecla->modifiers() & Qt::AltModifier;
        if (!altSegurado_) {
            altDeModalFechado_ = false;
            return false;
        }
        // Another modal window in front (the closed one opened it) takes
        // its own letters.
        if (altDeModalFechado_ && modalEmVista())
            altDeModalFechado_ = false;
        if (altDeModalFechado_) {
            // Taken here, it is no shortcut of the window left in front.
            evento->accept();
            return true;
        }
        // A window may have captioned a button anew since it showed.
        if (auto *w = qobject_cast<QWidget *>(objeto))
            atribuirLetrasDosBotoes(w);
        return false;
    }
    case QEvent::Shortcut:
        break;
    default:
        return false;
    }
    auto *atalho = static_cast<QShortcutEvent *>(evento);
    // The window the operator types in answers first: the main menu bar
    // shares letters with the windows' buttons (Alt+E is "Entregas" and
    // "Excluir Ficha"), and Qt hands a shared key to each owner in turn,
    // so every other press would open a menu instead. Qt would also press
    // a button a moment later (an animated click): keys typed in between, a
    // reader's digits after Alt+N, would land in the field the press is
    // about to leave. The press is made at once, so what follows reaches the
    // field it moves the focus to.
    if (const QWidget *foco = QApplication::focusWidget())
        if (QAbstractButton *escolhido = botaoDaTecla(foco, atalho->key())) {
            escolhido->click();
            return true;
        }
    auto *botao = qobject_cast<QAbstractButton *>(objeto);
    if (!botao || botao->shortcut() != atalho->key())
        return false;
    if (QAbstractButton *escolhido = botaoDoMnemonico(botao, atalho->key()))
        escolhido->click();
    return true;
}

}  // namespace ktrm::ui
