#pragma once
// The leave-field protocol of every entry window. A field's handler runs when
// the operator moves the focus from it to another control of the same window
// (Tab, Enter, a click, a mnemonic). It does not run when:
//  - the window moves the focus itself (focar(), devolverFoco(): after a
//    save, a cancel, a refusal), nor for the focus a running handler puts back;
//  - a message box, a pick dialog or a drop-down list takes the focus;
//  - the focus goes to another window, or the window closes;
//  - the operator goes back (Shift+Tab, Up) from a field left empty, except
//    a search field.
// So a refusal shows its message once, and Salvar, Cancelar, Sair and the
// close box always do what they say.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace ktrm::ui {

class Dialogos;

class SaidaDeCampo : public QObject {
    Q_OBJECT

public:
    // A member of the window it serves (not a child): it is gone before the
    // window's controls are destroyed, so no handler runs on a half-destroyed window.
    explicit SaidaDeCampo(QWidget &janela);

    void aoSair(QWidget *campo, std::function<void()> acao);
    // A search field: `acao` runs only when the text differs from the text of
    // its last run (or the text marked with pesquisado()).
    void aoSairAlterado(QLineEdit *campo, std::function<void()> acao);
    // The field's text as it stands counts as searched (the window wrote the
    // search's result into it).
    void pesquisado(QLineEdit *campo);
    // The field searches again on the next leave, whatever its text.
    void esquecer(QLineEdit *campo);

    // A date field (mask MascaraDeData): leaving it with a text that is no
    // date is refused where it is typed, with the message in `dialogos` and
    // the field given back selected, before any handler of its own runs.
    void aoSairData(QLineEdit *campo, Dialogos &dialogos);
    // The same check for a button that acts on the field without leaving it
    // (a save by its letter): false when refused.
    bool dataValida(QLineEdit *campo, Dialogos &dialogos);

    // The window's own focus move: no handler runs for the field it leaves.
    void focar(QWidget *controle);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget &janela_;
    QHash<QObject *, std::function<void()>> acoes_;
    QHash<QObject *, Dialogos *> datas_;
    QHash<QObject *, std::optional<QString>> pesquisados_;
    bool ocupado_ = false;
};

}  // namespace ktrm::ui
