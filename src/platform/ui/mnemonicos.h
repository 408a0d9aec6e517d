#pragma once
// Buttons of one window that share a mnemonic ("&Salvar" and "&Sair"): Alt
// and the letter click the first of them in bar order that is enabled and
// shown, so Alt+S saves while an entry is open and closes the window
// otherwise. Left alone, Qt only moves the focus between such buttons, and
// the bars' buttons take no focus, so the keys did nothing. A letter the main
// menu bar shares with a button of the window that has the focus is the
// button's. One filter on the application serves every window.

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeySequence;
class QWidget;

namespace ktrm::ui {

// Gives every caption of a menu bar or menu (and of its submenus) an Alt
// letter the way the old window platform did by itself: the first letter of
// the caption not yet taken at that level, else its next letter, and so on.
// The shown text stays the same ("&&" keeps a real ampersand); captions that
// already carry one keep it.
void atribuirMnemonicos(QWidget *barraOuMenu);

// Gives every push and tool button of a window (or MDI child) an Alt letter
// unique within it, the way atribuirMnemonicos does for a menu: in bar order,
// a caption's own letter first, else the first letter of the caption not yet
// taken. The shown text stays the same. Where two captions bring the same
// letter ("&Salvar" and "&Sair"), the later one gets a letter of its own and
// keeps answering to its caption's letter whenever no enabled button of the
// window has it as its own (Alt+S closes while "Salvar" is off). In a window
// with a menu bar, the buttons leave the menu's letters alone.
void atribuirLetrasDosBotoes(QWidget *janela);

// The letters follow the window as it changes: a page turned, a button shown,
// hidden, enabled, disabled or captioned anew gets the window lettered again
// (once per turn of the event loop, however many changes came), so the letter
// underlined is always the key that works. An Alt chord that closed a modal
// window stays with it: until Alt is let go, its letters reach no other
// window's menu or buttons.
class MnemonicosCompartilhados : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application; removed when destroyed. While
    // one is installed, another does nothing.
    explicit MnemonicosCompartilhados(QObject *parent = nullptr);
    ~MnemonicosCompartilhados() override;

    // Among the buttons of `botao`'s window (or MDI child) whose mnemonic is
    // `tecla`, the one the keys click: enabled, shown, first from the top
    // and then from the left. Null when none is.
    static QAbstractButton *botaoDoMnemonico(const QWidget *botao, const QKeySequence &tecla);
    // The button of `widget`'s window that Alt and `tecla` press: the one
    // whose own letter it is, else the first one whose caption brought that
    // letter (see atribuirLetrasDosBotoes). Null when none is enabled and shown.
    static QAbstractButton *botaoDaTecla(const QWidget *widget, const QKeySequence &tecla);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void agendar(const QWidget *widget);
    void reatribuir();
    void marcarTeclaEmCurso();

    QList<QPointer<QWidget>> pendentes_;
    bool agendado_ = false;
    bool altSegurado_ = false;         // the last key came with Alt held
    bool teclaEmCurso_ = false;        // a key is being handled in this turn of the event loop
    bool altDeModalFechado_ = false;   // ... and that chord closed a modal window
};

}  // namespace ktrm::ui
