#include "gerenciador_de_janelas.h"

#include "campos.h"
#include "escolha.h"
#include "navegador_de_teclas.h"

#include <QAbstractButton>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QFontMetrics>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace ktrm::ui {

namespace {

// Puts what the window's layout holds into a scroll area filling the
// window: a window taller or wider than the main window's area scrolls as a
// whole, labels and buttons with its fields. The controls keep their
// names and owners' pointers; only their parent widget changes.
void rolarPorInteiro(QWidget *janela)
{
    QLayout *layout = janela->layout();
    if (!layout)
        return;
    // Moving the controls takes the focus from the one that holds it: the
    // window's field where typing starts keeps it, in sight.
    QPointer<QWidget> foco = janela->focusWidget();
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("ScrollBox_Janela"));
    conteudo->setLayout(layout);   // takes the layout and the controls it lays out
    auto *rolagem = new QScrollArea(janela);
    rolagem->setObjectName(QStringLiteral("ScrollArea_Janela"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setWidget(conteudo);
    auto *novo = new QVBoxLayout(janela);
    novo->setContentsMargins(0, 0, 0, 0);
    novo->addWidget(rolagem);
    // The field the focus goes to (Enter, Tab, a refusal) is scrolled into view.
    QObject::connect(qApp, &QApplication::focusChanged, rolagem, [rolagem, conteudo](QWidget *, QWidget *agora) {
        if (agora && conteudo->isAncestorOf(agora))
            rolagem->ensureWidgetVisible(agora);
    });
    if (foco && conteudo->isAncestorOf(foco)) {
        foco->setFocus(Qt::OtherFocusReason);
        // Once laid out in the scroll area.
        QTimer::singleShot(0, rolagem, [rolagem, janela = QPointer<QWidget>(janela), foco] {
            if (janela && foco && janela->focusWidget() == foco)
                rolagem->ensureWidgetVisible(foco);
        });
    }
}

// The frame's width that shows the window's title whole beside the title
// bar's icon and buttons (a narrow window would show "…CAR...").
int larguraDoTitulo(const QMdiSubWindow *moldura, const QWidget *janela)
{
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    const int barra = moldura->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, moldura);
    // The system menu's icon and the minimise, maximise and close buttons,
    // each about as wide as the bar is high, and a margin on each side.
    return QFontMetrics(fonte).horizontalAdvance(janela->windowTitle()) + 5 * barra;
}

// Opens the window at its own size (the one it asked for, else its layout's)
// when that fits the area, else as large as the area: a window whose
// fields cannot shrink that far scrolls as a whole. A window of fixed size
// keeps it.
void caberNaArea(QMdiArea *area, QMdiSubWindow *moldura, QWidget *janela)
{
    // Measured as it will show: polished by the style (margins, fonts), and
    // anew where fields were just widened.
    janela->ensurePolished();
    for (QWidget *w : janela->findChildren<QWidget *>())
        if (w->layout())
            w->layout()->invalidate();
    if (janela->layout())
        janela->layout()->invalidate();
    // A window of fixed size whose fields were widened past it grows to hold them.
    if (janela->minimumSize() == janela->maximumSize()) {
        const QSize precisa = janela->minimumSize().expandedTo(janela->minimumSizeHint());
        if (precisa != janela->minimumSize())
            janela->setFixedSize(precisa);
    }
    const QSize disponivel = area->viewport()->size();
    if (disponivel.isEmpty() || janela->minimumSize() == janela->maximumSize())
        return;
    const QSize moldagem = (moldura->sizeHint() - janela->sizeHint()).expandedTo(QSize(0, 0));
    const QSize minimo = janela->minimumSizeHint().expandedTo(janela->minimumSize()) + moldagem;
    QSize desejado = janela->sizeHint();
    if (janela->testAttribute(Qt::WA_Resized))
        desejado = desejado.expandedTo(janela->size());
    desejado = (desejado + moldagem).expandedTo(minimo);
    desejado.setWidth(qMax(desejado.width(), larguraDoTitulo(moldura, janela)));
    if (moldura->isVisible())
        desejado = desejado.expandedTo(moldura->size());   // measured again: only ever grows
    if ((minimo.width() > disponivel.width() || minimo.height() > disponivel.height())
        && !janela->findChild<QScrollArea *>(QStringLiteral("ScrollArea_Janela"), Qt::FindDirectChildrenOnly)) {
        rolarPorInteiro(janela);
        janela->setMinimumSize(0, 0);
        moldura->setMinimumSize(0, 0);
        // Room for the scroll bars the window will show.
        const int barra = janela->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        desejado += QSize(barra, barra);
    }
    moldura->resize(desejado.boundedTo(disponivel));
    // Where the window was placed, kept inside the area.
    moldura->move(qBound(0, moldura->x(), disponivel.width() - moldura->width()),
                  qBound(0, moldura->y(), disponivel.height() - moldura->height()));
}

// The button the window itself leaves by ("Sair" or "Fechar"), shown;
// null when it has none.
QAbstractButton *botaoDeSaida(QWidget *janela)
{
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        QString texto = b->text();
        texto.remove(QLatin1Char('&'));
        if ((texto == QLatin1String("Sair") || texto == QLatin1String("Fechar")) && b->isVisible())
            return b;
    }
    return nullptr;
}

// The window's exit is shown but disabled: an entry is open that only
// saving or cancelling ends ("Usuários" while a row is typed).
bool saidaFechada(QWidget *janela)
{
    const QAbstractButton *sair = janela ? botaoDeSaida(janela) : nullptr;
    return sair && !sair->isEnabled();
}

// Closing the frame (its close box, Ctrl+F4, the main window closing) is
// refused while the window's own exit is closed, so the typing is never
// dropped without a word: the operator saves or cancels first.
class GuardaDaSaida final : public QObject {
public:
    explicit GuardaDaSaida(QMdiSubWindow *moldura)
        : QObject(moldura)
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Close)
            return false;
        auto *moldura = static_cast<QMdiSubWindow *>(objeto);
        if (!saidaFechada(moldura->widget()))
            return false;
        evento->ignore();
        QApplication::beep();
        return true;
    }
};

// A control where typing goes: a field, a list, a grid, a text.
bool recebeDigitacao(const QWidget *w)
{
    if (auto *campo = qobject_cast<const QLineEdit *>(w))
        return !campo->isReadOnly();
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

// A window that opened without the focus on such a control (on its tab
// bar, a box of its top bar, or nothing) gets it on its first one in the
// Tab order, so what the operator types at once lands somewhere.
void focarPrimeiroCampo(QWidget *janela)
{
    if (QWidget *foco = janela->focusWidget()) {
        // The line edit of a combo or spin box stands for its owner.
        const QWidget *dono = foco->parentWidget();
        if (recebeDigitacao(foco) || (dono && (qobject_cast<const QComboBox *>(dono) || qobject_cast<const QAbstractSpinBox *>(dono))))
            return;
    }
    QWidget *w = janela->nextInFocusChain();
    for (int i = 0; w && w != janela && i < 10000; ++i, w = w->nextInFocusChain())
        if (janela->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && recebeDigitacao(w)) {
            devolverFoco(w);
            return;
        }
}

// Fits the window once more when its frame first shows, after the window's
// own showEvent, then leaves.
class MedidaAoMostrar final : public QObject {
public:
    MedidaAoMostrar(QMdiArea *area, QMdiSubWindow *moldura, QWidget *janela)
        : QObject(moldura), area_(area), moldura_(moldura), janela_(janela)
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == moldura_ && evento->type() == QEvent::Show) {
            if (janela_)
                caberNaArea(area_, moldura_, janela_);
            moldura_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QMdiArea *area_;
    QMdiSubWindow *moldura_;
    QPointer<QWidget> janela_;
};

}  // namespace

GerenciadorDeJanelas::GerenciadorDeJanelas(QMdiArea *area, QObject *parent)
    : QObject(parent)
    , area_(area)
{
    auto *fechar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), area_);
    fechar->setObjectName(QStringLiteral("AtalhoFecharJanela"));
    fechar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(fechar, &QShortcut::activated, this, &GerenciadorDeJanelas::fecharAtiva);
    // Should a window claim the key too, its turns still close.
    connect(fechar, &QShortcut::activatedAmbiguously, this, &GerenciadorDeJanelas::fecharAtiva);
}

void GerenciadorDeJanelas::registrar(const QString &nome, Fabrica fabrica)
{
    fabricas_.insert(nome, std::move(fabrica));
    Q_EMIT registrou(nome);
}

QWidget *GerenciadorDeJanelas::abrir(const QString &nome, ModoDeAbertura modo)
{
    if (modo == ModoDeAbertura::Frente)
        for (QMdiSubWindow *moldura : area_->subWindowList())
            if (moldura->widget() && moldura->widget()->objectName() == nome)
                return mostrar(moldura->widget());

    const auto fabrica = fabricas_.constFind(nome);
    if (fabrica == fabricas_.constEnd())
        return nullptr;
    QWidget *janela = (*fabrica)();
    if (!janela)
        return nullptr;
    if (janela->objectName().isEmpty())
        janela->setObjectName(nome);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    mostrarCamposInteiros(janela);
    mostrarInicioDosTextos(janela);
    // Every grid sizes its columns to their content and gives the room
    // left to the text the operator decides by.
    // Tab leaves it for the next control (the arrows move inside): a grid
    // that took Tab from cell to cell, row after row, never let it go.
    for (QTableView *grade : janela->findChildren<QTableView *>()) {
        grade->setTabKeyNavigation(false);
        if (!colunasAjustadas(grade))
            ajustarColunasAoConteudo(grade);
    }
    // A window that chose its title-bar buttons (CustomizeWindowHint) gets
    // them on its MDI frame.
    const Qt::WindowFlags botoes = janela->windowFlags() & ~Qt::WindowType_Mask;
    QMdiSubWindow *moldura = area_->addSubWindow(
        janela, botoes.testFlag(Qt::CustomizeWindowHint) ? Qt::SubWindow | botoes : Qt::WindowFlags());
    moldura->setAttribute(Qt::WA_DeleteOnClose);
    moldura->installEventFilter(new GuardaDaSaida(moldura));
    // Ctrl+F4 is the area's own key, which closes through the window's exit
    // path. The frame's menu keeps showing it but no longer claims it: two
    // owners of one key take turns, so every other press did nothing.
    if (QMenu *menu = moldura->systemMenu())
        for (QAction *acao : menu->actions())
            if (acao->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4)) {
                acao->setShortcut({});
                acao->setText(acao->text() + QStringLiteral("\tCtrl+F4"));
            }
    // A window that closes itself (its "Sair" button) takes its MDI frame
    // with it; queued, so a frame already being deleted is left alone.
    connect(janela, &QObject::destroyed, moldura, &QWidget::close, Qt::QueuedConnection);
    caberNaArea(area_, moldura, janela);
    // Measured again once shown: a window sets some of its controls up
    // only then.
    moldura->installEventFilter(new MedidaAoMostrar(area_, moldura, janela));
    mostrar(janela);
    // After the window's own choice of focus, once shown.
    QTimer::singleShot(0, janela, [janela] { focarPrimeiroCampo(janela); });
    return janela;
}

QWidget *GerenciadorDeJanelas::mostrar(QWidget *janela)
{
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
    QWidget *alvo = moldura ? static_cast<QWidget *>(moldura) : janela;
    alvo->showNormal();
    alvo->raise();
    if (moldura)
        area_->setActiveSubWindow(moldura);
    return janela;
}

QList<QWidget *> GerenciadorDeJanelas::abertas() const
{
    QList<QWidget *> lista;
    for (QMdiSubWindow *moldura : area_->subWindowList(QMdiArea::StackingOrder))
        if (moldura->widget())
            lista.prepend(moldura->widget());
    return lista;
}

bool GerenciadorDeJanelas::fecharAtiva()
{
    QMdiSubWindow *moldura = area_->activeSubWindow();
    if (!moldura)
        return false;
    QPointer<QMdiSubWindow> guarda(moldura);
    if (QWidget *janela = moldura->widget())
        if (QAbstractButton *sair = botaoDeSaida(janela)) {
            if (!sair->isEnabled()) {
                QApplication::beep();
                return false;
            }
            sair->click();
            return !guarda || !guarda->widget() || !guarda->isVisible() || !guarda->widget()->isVisible();
        }
    return moldura->close();
}

bool GerenciadorDeJanelas::fecharTodas()
{
    for (QMdiSubWindow *moldura : area_->subWindowList())
        if (!moldura->close())
            return false;
    return true;
}

}  // namespace ktrm::ui
