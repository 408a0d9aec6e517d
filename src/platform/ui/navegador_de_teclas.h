#pragma once
// Enter and the arrow keys move the focus like Tab and Shift+Tab on the
// controls whose class is listed for the key. One filter on the application
// serves every window; no window refers to it.
//
// Qt widgets are matched by the names of the controls they stand in for
// (QLineEdit is "TEdit", QComboBox "TComboBox", a date edit with a calendar
// "TDateTimePicker"...); a widget may name its own class in the dynamic
// property "classeDeNavegacao".

#include <QObject>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace ktrm::ui {

// A field the program puts the focus on takes the typing as if the operator
// had tabbed in: its whole text selected; a masked field from its first
// position, with the cursor there, so the typing overwrites the value even
// where a mask keeps no selection; a date from its first part (day), so
// "10122024" fills day, month and year; a number, an editable combo or a
// memo with its whole value selected.
void prepararCampoFocado(QWidget *controle);

// The program gives the focus to `campo` (after a refusal, "Novo", a rule):
// it is prepared now and once more when its window next takes the focus.
// On a desktop a message box takes the activation away and the window
// manager hands it back later, with a reason of its own, after the window
// has set its focus; whatever came in between, the field is ready for the
// typing when the operator gets it. The field the focus leaves runs no
// leave-field check for it (SaidaDeCampo).
void devolverFoco(QWidget *controle);
// True while devolverFoco moves the focus.
bool focoMovidoPeloPrograma();

class NavegadorDeTeclas : public QObject {
    Q_OBJECT
public:
    explicit NavegadorDeTeclas(QObject *parent = nullptr);
    ~NavegadorDeTeclas() override;

    // Installs or removes the filter on the application.
    void setActive(bool ativo);
    bool active() const { return ativo_; }

    QStringList MudaEnter;
    QStringList MudaEsquerda;
    QStringList MudaDireita;
    QStringList MudaCima;
    QStringList MudaBaixo;
    bool TeclaSimultanea = false;   // kept; no effect on the moves

    // The lists of the main window.
    void usarListasDaJanelaPrincipal();

    // The class name a widget is matched by.
    static QString classeDe(const QWidget *widget);
    // A field that shows a value but takes no typing: never a stop of the
    // Enter or Tab path.
    static bool somenteLeitura(const QWidget *widget);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    static void mover(QWidget *controle, bool paraFrente);
    bool passarCampoSomenteLeitura(QWidget *campo, Qt::FocusReason razao);

    bool ativo_ = false;
    bool pulando_ = false;
};

}  // namespace ktrm::ui
