#pragma once
// A real X display for the road test: Xvfb with a window manager (openbox),
// and a keyboard that types into it through the X test extension, as a
// person or a bar-code reader would.

#include <QProcess>
#include <QString>
#include <memory>

struct _XDisplay;

namespace ktrm::estrada {

// A process of the road dies with the test program, even when that one is
// killed: no display or program is left behind.
void morrerComOPai(QProcess &processo);

class Tela {
public:
    // Starts Xvfb on a free display and openbox on it; `falha()` tells what
    // went wrong when it could not.
    Tela();
    ~Tela();

    bool pronta() const { return pronta_; }
    QString falha() const { return falha_; }
    QString display() const { return display_; }

    // Types `teclas`, waiting `ritmoMs` after each key. Plain characters are
    // typed as they are (Shift where the keyboard needs it); keys and chords
    // go in braces: {Enter} {Tab} {S-Tab} {Esc} {Space} {Up} {Down} {F2}
    // {BackSpace} {Home} {End}, with A- (Alt), C- (Ctrl) and S- (Shift)
    // in front ({A-n}, {C-F4}). "{{" types a brace. Returns what could not
    // be typed (empty when all was).
    QString digitar(const QString &teclas, int ritmoMs = 10);

    // The X server has taken every key sent so far.
    void sincronizar();

    // The window the X server sends the keys to (the one the window manager
    // gave the focus); 0 when none.
    unsigned long focoDoX();

    // A picture of the whole screen (for a failure's report).
    bool fotografar(const QString &arquivo);

private:
    bool tecla(unsigned long simbolo, unsigned modificadores, int ritmoMs);

    QProcess xvfb_;
    QProcess gerenciador_;
    QString display_;
    QString falha_;
    bool pronta_ = false;
    ::_XDisplay *x_ = nullptr;
};

}  // namespace ktrm::estrada
