// A probe the road test preloads into the real program (LD_PRELOAD): when
// KTRM_SONDA names a socket, it answers one-line questions with one line of
// JSON about what the operator sees: the active window, the modal box and
// its text, the focused field with its text and selection, the buttons of a
// window with their Alt letters, a named field or grid. The program itself
// carries nothing of it.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QListView>
#include <QStyle>
#include <QStyleOption>
#include <QFontMetrics>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The window or MDI child a widget belongs to.
QWidget *escopoDe(QWidget *w)
{
    // An MDI child is no window to Qt, only a widget of type Qt::SubWindow, so both tests are
    // needed to stop at its frame and not run on to the main window. A null widget gives null.
    while (w && !w->isWindow() && w->windowType() != Qt::SubWindow)
        w = w->parentWidget();
    return w;
}

// The business window an MDI frame holds, or the window itself.
QWidget *conteudo(QWidget *escopo)
{
    // The form inside the frame carries the object name the road compares, so the frame is traded
    // for it. An empty frame, or another widget, comes back unchanged.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(escopo); sub && sub->widget())
        return sub->widget();
    return escopo;
}

QString textoDe(QWidget *w)
{
    // The first class that matches decides. QAbstractSpinBox also covers the date fields, and a
    // button's caption keeps its & marker, which the letter checks need. A class not listed gives
    // an empty text.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *d = qobject_cast<QAbstractSpinBox *>(w))
        return d->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    return {};
}

// Shown whole by every widget it lies in, up to its window; a scroll area's
// viewport shows only what is scrolled into it.
bool emVista(QWidget *w)
{
    if (!w->isVisible())
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        // mapTo gives the widget's corner in the ancestor's own coordinates. A field 40 wide at x
        // 180 in a viewport 200 wide ends at 220, so it is not in view although isVisible() says
        // yes.
        if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
            return false;
        // The check ends at the window's own frame: where that window lies on the screen or in the
        // MDI area is not looked at.
        if (p->isWindow() || p->windowType() == Qt::SubWindow)
            break;
    }
    return true;
}

QJsonObject descrever(QWidget *w)
{
    if (!w)
        return {};
    QJsonObject o{{QStringLiteral("nome"), w->objectName()},
                  {QStringLiteral("classe"), QString::fromLatin1(w->metaObject()->className())},
                  {QStringLiteral("texto"), textoDe(w)},
                  {QStringLiteral("visivel"), emVista(w)},
                  {QStringLiteral("habilitado"), w->isEnabled()}};
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
        o.insert(QStringLiteral("marcado"), b->isChecked());
    // Selection, cursor and mask come from a line edit, or from the one inside an editable combo
    // box. For other widgets these keys are absent, which a reader sees as an empty selection.
    QLineEdit *edit = qobject_cast<QLineEdit *>(w);
    if (!edit)
        if (auto *c = qobject_cast<QComboBox *>(w))
            edit = c->lineEdit();
    if (edit) {
        o.insert(QStringLiteral("selecao"), edit->selectedText());
        o.insert(QStringLiteral("cursor"), edit->cursorPosition());
        o.insert(QStringLiteral("mascara"), edit->inputMask());
    }
    // The name is the form's, not the frame's, so it can be compared with the one estado gives
    // under mdi.
    if (QWidget *e = escopoDe(w))
        o.insert(QStringLiteral("janela"), conteudo(e)->objectName());
    return o;
}

QJsonObject janela(QWidget *w)
{
    if (!w)
        return {};
    QJsonObject o{{QStringLiteral("nome"), w->objectName()},
                  {QStringLiteral("classe"), QString::fromLatin1(w->metaObject()->className())},
                  {QStringLiteral("titulo"), w->windowTitle()},
                  {QStringLiteral("x"), w->x()},
                  {QStringLiteral("y"), w->y()},
                  {QStringLiteral("w"), w->width()},
                  {QStringLiteral("h"), w->height()}};
    // internalWinId reads the id without creating a native window, as winId would. It is sent as
    // text because JSON numbers are doubles, and the road compares it with the X focus as a
    // string.
    if (w->isWindow() && w->internalWinId())
        o.insert(QStringLiteral("xid"), QString::number(w->internalWinId()));
    // Of the dialogs only these two kinds get a texto; another one can be recognised by its title,
    // class or name.
    if (auto *caixa = qobject_cast<QMessageBox *>(w))
        o.insert(QStringLiteral("texto"), caixa->text());
    else if (auto *pergunta = qobject_cast<QInputDialog *>(w))
        o.insert(QStringLiteral("texto"), pergunta->labelText());
    return o;
}

// The title shows whole in the frame's title bar, beside its buttons, as
// the style lays them out.
bool tituloCabe(QMdiSubWindow *sub)
{
    QStyleOptionTitleBar opcao;
    opcao.initFrom(sub);
    opcao.text = sub->windowTitle();
    // The flags decide which buttons the style places, so they are set before the label's
    // rectangle is asked: what the buttons leave is the room for the title.
    opcao.titleBarFlags = sub->windowFlags();
    opcao.titleBarState = sub->windowState();
    opcao.subControls = QStyle::SC_All;
    const int altura = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opcao, sub);
    opcao.rect = QRect(0, 0, sub->width(), altura);
    const QRect rotulo = sub->style()->subControlRect(QStyle::CC_TitleBar, &opcao, QStyle::SC_TitleBarLabel, sub);
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    return QFontMetrics(fonte).horizontalAdvance(sub->windowTitle()) <= rotulo.width();
}

QMdiArea *areaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *principal = qobject_cast<QMainWindow *>(w); principal && principal->isVisible())
            if (auto *area = qobject_cast<QMdiArea *>(principal->centralWidget()))
                return area;
    return nullptr;
}

QJsonObject estado()
{
    QJsonObject o;
    // With no such window janela returns an empty object, so an empty modal means that no modal
    // box stands.
    o.insert(QStringLiteral("ativa"), janela(QApplication::activeWindow()));
    o.insert(QStringLiteral("modal"), janela(QApplication::activeModalWidget()));
    o.insert(QStringLiteral("popup"), QApplication::activePopupWidget() != nullptr);
    QJsonArray abertas;
    if (QMdiArea *area = areaPrincipal()) {
        if (QMdiSubWindow *sub = area->activeSubWindow()) {
            QJsonObject mdi = janela(sub);
            // Position and size stay the frame's; only the name is replaced by that of the form
            // inside.
            if (sub->widget())
                mdi.insert(QStringLiteral("nome"), sub->widget()->objectName());
            mdi.insert(QStringLiteral("tituloCabe"), tituloCabe(sub));
            o.insert(QStringLiteral("mdi"), mdi);
        }
        for (QMdiSubWindow *sub : area->subWindowList())
            if (sub->widget())
                abertas.append(sub->widget()->objectName());
    }
    o.insert(QStringLiteral("janelas"), abertas);
    // The windows of their own on the screen (dialogs, previews, boxes).
    QJsonArray topos;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu *>(w) && w->windowType() != Qt::Popup) {
            // Class and object name go into one flat list, so a window can be looked up by either:
            // a preview by its class, a form by its name.
            topos.append(QString::fromLatin1(w->metaObject()->className()));
            if (!w->objectName().isEmpty())
                topos.append(w->objectName());
        }
    o.insert(QStringLiteral("topos"), topos);
    o.insert(QStringLiteral("foco"), descrever(QApplication::focusWidget()));
    return o;
}

// The window whose buttons are asked: the modal box, else the focused
// field's window, else the active MDI child.
QWidget *escopoPerguntado()
{
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    if (QWidget *f = QApplication::focusWidget())
        return escopoDe(f);
    if (QMdiArea *area = areaPrincipal())
        return area->activeSubWindow();
    return QApplication::activeWindow();
}

QJsonObject botoes()
{
    QWidget *escopo = escopoPerguntado();
    QJsonArray lista;
    if (escopo)
        for (QAbstractButton *b : escopo->findChildren<QAbstractButton *>()) {
            // findChildren also goes down into windows nested under this one; their buttons have
            // another scope and are left out, as are buttons without a caption.
            if (escopoDe(b) != escopo || b->text().isEmpty())
                continue;
            if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
                continue;
            if (b->parentWidget() && b->parentWidget()->inherits("QMdiSubWindow"))
                continue;
            QJsonObject o = descrever(b);
            o.insert(QStringLiteral("letra"), b->shortcut().toString(QKeySequence::PortableText));
            // Not the same as visivel: a button scrolled out of its area is shown but not in view,
            // while one on a hidden page is neither.
            o.insert(QStringLiteral("mostrado"), b->isVisible());
            lista.append(o);
        }
    return {{QStringLiteral("janela"), escopo ? conteudo(escopo)->objectName() : QString()},
            {QStringLiteral("botoes"), lista}};
}

QWidget *acharCampo(const QString &nome)
{
    QWidget *achado = nullptr;
    QWidget *escopo = escopoPerguntado();
    for (QWidget *topo : QApplication::topLevelWidgets())
        for (QWidget *w : topo->findChildren<QWidget *>(nome)) {
            // Names can repeat between windows. A match in the window asked wins at once;
            // otherwise a visible match replaces a hidden one, and a hidden one is better than
            // none.
            if (escopo && escopoDe(w) == escopo)
                return w;
            if (!achado || (!achado->isVisible() && w->isVisible()))
                achado = w;
        }
    return achado;
}

QJsonObject campo(const QString &nome)
{
    QWidget *w = acharCampo(nome);
    // An error object and not an empty one, since empty stands for no answer at all.
    if (!w)
        return {{QStringLiteral("erro"), QStringLiteral("sem campo ") + nome}};
    QJsonObject o = descrever(w);
    o.insert(QStringLiteral("largura"), w->width());
    if (auto *l = qobject_cast<QLabel *>(w))
        o.insert(QStringLiteral("cabe"), (l->sizeHint().width() <= l->width() || l->wordWrap())
                                             && l->sizeHint().height() <= l->height());
    // A list shows its longest row whole.
    if (auto *lista = qobject_cast<QListView *>(w))
        o.insert(QStringLiteral("cabe"), lista->sizeHintForColumn(0) <= lista->viewport()->width());
    if (auto *grade = qobject_cast<QTableView *>(w); grade && grade->model()) {
        QAbstractItemModel *m = grade->model();
        QJsonArray linhas;
        // At most 200 rows are sent, which bounds the length of the answer.
        for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
            QJsonArray linha;
            for (int c = 0; c < m->columnCount(); ++c)
                linha.append(m->index(r, c).data().toString());
            linhas.append(linha);
        }
        o.insert(QStringLiteral("linhas"), linhas);
        o.insert(QStringLiteral("linhaAtual"), grade->currentIndex().row());
    }
    return o;
}

// The letter of a caption ("&Cadastros": c), none when it has no marker.
QString letraDe(const QString &texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i)
        if (texto.at(i) == QLatin1Char('&')) {
            // A doubled & is a literal sign and both are skipped, so "A && &B" gives b. The loop's
            // bound leaves a & at the very end without a letter.
            if (texto.at(i + 1) != QLatin1Char('&'))
                return texto.at(i + 1).toLower();
            ++i;
        }
    return {};
}

// The keys that reach the main menu's action `nome` from the menu bar: Alt
// with the bar's letter, then each menu's letter.
bool caminhoNoMenu(const QList<QAction *> &acoes, const QString &nome, QString &teclas, bool naBarra)
{
    for (QAction *a : acoes) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString letra = letraDe(a->menu() ? a->menu()->title() : a->text());
        const QString tecla = naBarra ? QStringLiteral("{A-%1}").arg(letra) : letra;
        if (a->objectName() == nome) {
            teclas += tecla;
            // The item is found, but it counts as reachable only with a letter and while enabled.
            return !letra.isEmpty() && a->isEnabled();
        }
        if (a->menu()) {
            // A copy, so a branch without the item leaves no keys behind. For an item with letter
            // u in a menu with letter c, the bar gives {A-c} and the recursion adds u.
            QString abaixo = teclas + tecla;
            if (caminhoNoMenu(a->menu()->actions(), nome, abaixo, false)) {
                teclas = abaixo;
                return !letra.isEmpty();
            }
        }
    }
    return false;
}

QJsonObject menu(const QString &nome)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *principal = qobject_cast<QMainWindow *>(w); principal && principal->menuBar()) {
            QString teclas;
            if (caminhoNoMenu(principal->menuBar()->actions(), nome, teclas, true))
                return {{QStringLiteral("teclas"), teclas}};
        }
    return {{QStringLiteral("erro"), QStringLiteral("sem caminho no menu para ") + nome}};
}

// The page controls of the window asked (see botoes): their page count and
// the page shown, those around the focus first.
QJsonObject paginas()
{
    QWidget *escopo = escopoPerguntado();
    QJsonArray lista;
    if (escopo)
        for (QTabWidget *t : escopo->findChildren<QTabWidget *>()) {
            if (escopoDe(t) != escopo || !t->isVisible())
                continue;
            QWidget *foco = QApplication::focusWidget();
            lista.append(QJsonObject{{QStringLiteral("nome"), t->objectName()},
                                     {QStringLiteral("paginas"), t->count()},
                                     {QStringLiteral("atual"), t->currentIndex()},
                                     {QStringLiteral("texto"), t->tabText(t->currentIndex()).trimmed()},
                                     {QStringLiteral("comOFoco"), foco && t->isAncestorOf(foco)}});
        }
    return {{QStringLiteral("paginas"), lista}};
}

// Matches the whole question, or a prefix followed by a name: mid(6) and mid(5) cut off "campo "
// and "menu " with their space.
QByteArray responder(const QByteArray &pergunta)
{
    const QString p = QString::fromUtf8(pergunta).trimmed();
    QJsonObject r;
    if (p == QLatin1String("estado"))
        r = estado();
    else if (p == QLatin1String("botoes"))
        r = botoes();
    else if (p.startsWith(QLatin1String("campo ")))
        r = campo(p.mid(6));
    else if (p.startsWith(QLatin1String("menu ")))
        r = menu(p.mid(5));
    else if (p == QLatin1String("paginas"))
        r = paginas();
    else
        r = {{QStringLiteral("erro"), QStringLiteral("pergunta desconhecida: ") + p}};
    // Compact JSON has no line break inside it, so the one added here marks the end that the asker
    // waits for.
    return QJsonDocument(r).toJson(QJsonDocument::Compact) + '\n';
}

void iniciarSonda()
{
    const QString caminho = qEnvironmentVariable("KTRM_SONDA");
    if (caminho.isEmpty())
        return;
    // After the application's own start-up, on its thread.
    QMetaObject::invokeMethod(
        qApp,
        [caminho] {
            auto *servidor = new QLocalServer(qApp);
            // A socket file left behind by an earlier process would make listen fail.
            QLocalServer::removeServer(caminho);
            if (!servidor->listen(caminho)) {
                qWarning("sonda: %s", qPrintable(servidor->errorString()));
                return;
            }
            QObject::connect(servidor, &QLocalServer::newConnection, servidor, [servidor] {
                // One signal may stand for several waiting connections, so the queue is emptied.
                // perguntar dials again after a late answer, so a run can have more than one.
                while (QLocalSocket *s = servidor->nextPendingConnection()) {
                    QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                    QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
                        // readyRead may come with half a line or with several; half a line stays
                        // in the buffer until its end arrives.
                        while (s->canReadLine())
                            s->write(responder(s->readLine()));
                        s->flush();
                    });
                }
            });
        },
        Qt::QueuedConnection);
}

}  // namespace

// Called while the application object is being constructed, before the program's windows exist,
// which is why iniciarSonda only queues its work.
Q_COREAPP_STARTUP_FUNCTION(iniciarSonda)
