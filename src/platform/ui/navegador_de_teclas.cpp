#include "navegador_de_teclas.h"

#include "mascara.h"
#include "mnemonicos.h"
#include "ordem_de_tabulacao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace ktrm::ui {

namespace {

QStringList lista(std::initializer_list<const char *> nomes)
{
    QStringList l;
    for (const char *n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

// Entries are compared trimmed and regardless of case: "TEdit " is TEdit.
bool contem(const QStringList &lista, const QString &classe)
{
    for (const QString &entrada : lista)
        if (entrada.trimmed().compare(classe, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// QWidget::focusNextPrevChild is protected; its address taken through a
// subclass calls it on any widget.
struct AcessoAoFoco : QWidget {
    using QWidget::focusNextPrevChild;
};
using MoverFoco = bool (QWidget::*)(bool);
MoverFoco moverFoco() { return &AcessoAoFoco::focusNextPrevChild; }

}  // namespace

// What is typed next replaces the value. A masked field keeps its cursor on
// the first position, selected through to the end: were the selection lost,
// the typing would still overwrite the value from its start instead of
// falling past a full mask. A date edit takes digits part by part, so its
// first part is the one selected: the whole text selected would take none.
void prepararCampoFocado(QWidget *controle)
{
    if (auto *campo = qobject_cast<QLineEdit *>(controle)) {
        if (campo->isReadOnly())
            return;
        if (!campo->inputMask().isEmpty()) {
            const int tamanho = int(campo->displayText().size());
            if (tamanho > 0)
                campo->setSelection(tamanho, -tamanho);
            else
                campo->setCursorPosition(0);
            return;
        }
        campo->selectAll();
    } else if (auto *data = qobject_cast<QDateTimeEdit *>(controle)) {
        if (!data->isReadOnly() && data->sectionCount() > 0) {
            data->setCurrentSectionIndex(0);
            data->setSelectedSection(data->sectionAt(0));
        }
    } else if (auto *numero = qobject_cast<QAbstractSpinBox *>(controle)) {
        if (!numero->isReadOnly())
            numero->selectAll();
    } else if (auto *combo = qobject_cast<QComboBox *>(controle)) {
        if (combo->isEditable() && combo->lineEdit())
            prepararCampoFocado(combo->lineEdit());
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(controle)) {
        if (!memo->isReadOnly())
            memo->selectAll();
    } else if (auto *texto = qobject_cast<QTextEdit *>(controle)) {
        if (!texto->isReadOnly())
            texto->selectAll();
    }
}

namespace {
const char *const FocoDevolvido = "ktrmFocoDevolvido";
int movendoFoco = 0;
}  // namespace

bool focoMovidoPeloPrograma()
{
    return movendoFoco > 0;
}

void devolverFoco(QWidget *controle)
{
    controle->setProperty(FocoDevolvido, true);
    ++movendoFoco;
    controle->setFocus(Qt::OtherFocusReason);
    --movendoFoco;
    // Also when the window is not active (a message box just closed and the
    // window manager has not given the activation back yet): no focus event
    // comes until then.
    prepararCampoFocado(controle);
}

NavegadorDeTeclas::NavegadorDeTeclas(QObject *parent)
    : QObject(parent)
{
    usarListasDaJanelaPrincipal();
    // The defaults of a navigator without lists of its own.
    MudaEnter.removeAll(QStringLiteral("TRzEdit"));
    MudaEnter.removeAll(QStringLiteral("TDateTimePicker"));
    MudaBaixo.removeAll(QStringLiteral("TRzEdit"));
    MudaCima = MudaBaixo;
    setActive(true);
}

NavegadorDeTeclas::~NavegadorDeTeclas()
{
    setActive(false);
}

void NavegadorDeTeclas::usarListasDaJanelaPrincipal()
{
    MudaEnter = lista({"TEdit ", "TNumEdit", "TDBNumEdit", "TMaskEdit ", "TRxCalcEdit", "TDBDateEdit", "TDateEdit  ",
                       "TCurrencyEdit ", "TComboBox", "TListBox", "TRxDBCalcEdit", "TRxCurrency", "TCurrency", "TRzEdit",
                       "TDBCalcEdit", "TRxCalcEdit", "TDBComboBox", "TDBEdit", "TRxDBComboBox", "TDBLookupComboBox",
                       "TPageControl", "TabSheet", "TCheckBox", "TDBCheckBox", "TComboEdit", "TDirectoryEdit",
                       "TFileListBox", "TCheckListBox", "TDateTimePicker"});
    MudaCima = lista({"TEdit", "TMaskEdit", "TRxCalcEdit", "TDBDateEdit", "TDateEdit", "TCurrencyEdit", "TComboBox",
                      "TListBox", "TRxDBCalcEdit", "TRxCurrency", "TCurrency", "TDBCalcEdit", "TRxCalcEdit", "TRzEdit",
                      "TDBComboBox", "TDBComboEdit", "TDBEdit", "TRxDBComboBox", "TDBLookupComboBox", "TPageControl",
                      "TTabSheet", "TCheckBox", "TDBCheckBox", "TRxDBComboEdit", "TBitBtn", "TButton",
                      "TDateTimePicker"});
    MudaBaixo = MudaCima;
    MudaBaixo.removeAll(QStringLiteral("TDateTimePicker"));
    MudaEsquerda.clear();
    MudaDireita.clear();
}

void NavegadorDeTeclas::setActive(bool ativo)
{
    if (ativo == ativo_ || !qApp)
        return;
    if (ativo)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    ativo_ = ativo;
}

QString NavegadorDeTeclas::classeDe(const QWidget *widget)
{
    const QVariant propria = widget->property("classeDeNavegacao");
    if (propria.isValid())
        return propria.toString();
    if (auto *data = qobject_cast<const QDateTimeEdit *>(widget))
        return data->calendarPopup() ? QStringLiteral("TDateTimePicker") : QStringLiteral("TDateEdit");
    if (qobject_cast<const QAbstractSpinBox *>(widget))
        return QStringLiteral("TCurrencyEdit");
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->inputMask().isEmpty() ? QStringLiteral("TEdit") : QStringLiteral("TMaskEdit");
    if (qobject_cast<const QComboBox *>(widget))
        return QStringLiteral("TComboBox");
    if (qobject_cast<const QCheckBox *>(widget))
        return QStringLiteral("TCheckBox");
    if (qobject_cast<const QPushButton *>(widget))
        return QStringLiteral("TButton");
    if (qobject_cast<const QListView *>(widget))
        return QStringLiteral("TListBox");
    if (qobject_cast<const QTabBar *>(widget) || qobject_cast<const QTabWidget *>(widget))
        return QStringLiteral("TPageControl");
    return QString::fromLatin1(widget->metaObject()->className());
}

bool NavegadorDeTeclas::somenteLeitura(const QWidget *widget)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->isReadOnly();
    return false;
}

void NavegadorDeTeclas::mover(QWidget *controle, bool paraFrente)
{
    // Asked of the control's parent: a date edit would take Tab as a move
    // between its own sections.
    QWidget *quemMove = controle->parentWidget() && !controle->isWindow() ? controle->parentWidget() : controle;
    (quemMove->*moverFoco())(paraFrente);
}

// A display field reached by Tab or Enter passes the focus on in the same
// direction, so what is typed next lands in the next field that takes it.
// A click still gives it the focus (to copy its text).
bool NavegadorDeTeclas::passarCampoSomenteLeitura(QWidget *campo, Qt::FocusReason razao)
{
    if (pulando_ || !somenteLeitura(campo))
        return false;
    const bool paraFrente = razao == Qt::TabFocusReason;
    pulando_ = true;
    QWidget *atual = campo;
    // Bounded: a window with nothing but display fields keeps the focus
    // where the chain ends.
    for (int i = 0; i < 100 && atual && somenteLeitura(atual); ++i) {
        mover(atual, paraFrente);
        QWidget *proximo = QApplication::focusWidget();
        if (!proximo || proximo == atual || proximo == campo)
            break;
        atual = proximo;
    }
    pulando_ = false;
    // The field passed over never hears of its focus.
    return QApplication::focusWidget() != campo;
}

bool NavegadorDeTeclas::eventFilter(QObject *objeto, QEvent *evento)
{
    // A text box passes Tab on like any field: a history memo that took it
    // as a character held the operator in it.
    if (evento->type() == QEvent::Polish) {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(objeto))
            memo->setTabChangesFocus(true);
        else if (auto *texto = qobject_cast<QTextEdit *>(objeto))
            texto->setTabChangesFocus(true);
        return false;
    }
    // Tab follows the screen in every window as it shows: business windows
    // and the dialogs of the program (a message box or the file dialog
    // keeps Qt's order).
    if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
        auto *w = static_cast<QWidget *>(objeto);
        if (auto *moldura = qobject_cast<QMdiSubWindow *>(w))
            ordenarTabulacaoPelaTela(moldura->widget());
        else if (qobject_cast<QDialog *>(w) && !qobject_cast<QMessageBox *>(w) && !qobject_cast<QFileDialog *>(w))
            ordenarTabulacaoPelaTela(w);
        return false;
    }
    if (evento->type() == QEvent::FocusIn && objeto->isWidgetType()) {
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        // The program's own move to a text field, or the focus the program
        // gave back arriving with the window's activation.
        auto *controle = static_cast<QWidget *>(objeto);
        if (controle->property(FocoDevolvido).toBool()
            || (razao == Qt::OtherFocusReason && qobject_cast<QLineEdit *>(controle))) {
            controle->setProperty(FocoDevolvido, QVariant());
            prepararCampoFocado(controle);
        }
        return (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason)
               && passarCampoSomenteLeitura(static_cast<QWidget *>(objeto), razao);
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    QWidget *foco = QApplication::focusWidget();
    if (!foco || objeto != foco)
        return false;
    // An open drop-down list, calendar or completion list keeps its keys;
    // so does the file dialog, where Enter on the name accepts.
    if (foco->window()->windowType() == Qt::Popup || qobject_cast<QFileDialog *>(foco->window()))
        return false;
    // The line edit inside a combo box or spin box counts as its owner.
    QWidget *controle = foco;
    if (QWidget *pai = foco->parentWidget();
        pai && (qobject_cast<QComboBox *>(pai) || qobject_cast<QAbstractSpinBox *>(pai)))
        controle = pai;
    const QString classe = classeDe(controle);

    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Tab leaves a date or time field whole: its day, month and year are
    // reached by typing and the arrows, never by Tab. So does a text with a
    // link (a site), which would walk its links instead.
    if ((tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab)
        && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (qobject_cast<QDateTimeEdit *>(controle) || qobject_cast<QLabel *>(controle))) {
        mover(controle, tecla->key() == Qt::Key_Tab && !tecla->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    // Ctrl+Tab turns the page of the tabs around the focus, before the MDI
    // area takes it to cycle windows: a window's other page (a list's head
    // and its "Novo") is reached without the mouse.
    if ((tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab)
        && tecla->modifiers().testFlag(Qt::ControlModifier))
        for (QWidget *w = foco->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (auto *paginas = qobject_cast<QTabWidget *>(w); paginas && paginas->count() > 1) {
                const int passo = tecla->key() == Qt::Key_Backtab || tecla->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1;
                int i = paginas->currentIndex();
                for (int n = 0; n < paginas->count(); ++n) {
                    i = (i + passo + paginas->count()) % paginas->count();
                    if (paginas->isTabEnabled(i))
                        break;
                }
                paginas->setCurrentIndex(i);
                return true;
            }
    // Alt with a letter no button of the window answers to reaches the
    // field as a plain letter: it would change the record (and start an
    // edit) while the operator meant a command.
    if (tecla->modifiers() == Qt::AltModifier || tecla->modifiers() == (Qt::AltModifier | Qt::ShiftModifier)) {
        // A letter a button's caption brought, though another button of the
        // window has it as its own ("&Sair" beside "&Salvar"): that button
        // being off, the key reached here.
        if (QAbstractButton *botao = MnemonicosCompartilhados::botaoDaTecla(
                foco, QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(tecla->key()))))) {
            botao->click();
            return true;
        }
        const QString texto = tecla->text();
        if (!texto.isEmpty() && texto.at(0).isPrint())
            return true;
    }
    // Up and Down move inside a list, a tree or a grid, never out of it:
    // there the operator moves from row to row.
    if ((tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down) && qobject_cast<QAbstractItemView *>(controle))
        return false;
    bool avancar = false;
    switch (tecla->key()) {
    case Qt::Key_Left:
        if (!contem(MudaEsquerda, classe))
            return false;
        break;
    case Qt::Key_Right:
        if (!contem(MudaDireita, classe))
            return false;
        avancar = true;
        break;
    case Qt::Key_Up:
        if (!contem(MudaCima, classe))
            return false;
        break;
    case Qt::Key_Down:
        if (!contem(MudaBaixo, classe))
            return false;
        avancar = true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!contem(MudaEnter, classe)) {
            // A focused button takes Enter as a press, as the operators'
            // workstations always did; outside a dialog Qt would drop it,
            // and a tool button takes only Space.
            auto *botao = qobject_cast<QAbstractButton *>(controle);
            if (!botao || !botao->isEnabled() || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            botao->click();
            return true;
        }
        avancar = true;
        break;
    default:
        return false;
    }

    // Like Tab in the active window; a backward move inverts Shift, so Shift
    // with Up moves forward and Shift with Enter moves back.
    const bool shift = tecla->modifiers().testFlag(Qt::ShiftModifier);
    const bool paraTras = avancar ? shift : !shift;
    mover(controle, !paraTras);
    return true;
}

}  // namespace ktrm::ui
