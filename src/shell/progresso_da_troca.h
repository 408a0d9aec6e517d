#pragma once
// The progress of a file pass as the exchange windows show it. While a pass
// runs (and may hold a transaction on the connection every window shares)
// the program takes no other input: either an application-modal "Cancelar"
// box, or, for a window with its own cancel button, a filter that lets only
// that button's clicks through. The window's own bar and counters still
// move; events are let through about every 100 ms, not at every line.

#include "troca_de_arquivos.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QProgressBar;
class QProgressDialog;
class QWidget;

namespace ktrm {

namespace ui {
class Dialogos;
}

// A refused line asked as the windows ask it: its text shown, then "Registro
// näo Atualizado ? Continua" and the reason; `cancelados` (may be null)
// counts the lines asked about.
PerguntaDeLinha PerguntaNaJanela(ui::Dialogos &dialogos, QLineEdit *cancelados = nullptr);

class ProgressoDaTroca : public QObject {
    Q_OBJECT

public:
    // `barra`: the window's bar (may be null); `mostrar`: the window's
    // counters, called with the work done and its total; `cancelar`: the
    // window's own cancel button (none: the modal box with "Cancelar").
    ProgressoDaTroca(QWidget *janela, QProgressBar *barra, std::function<void(qint64, qint64)> mostrar = {},
                     QAbstractButton *cancelar = nullptr);
    ~ProgressoDaTroca() override;

    // The rules' progress callback.
    Progresso callback();
    void cancelar() { cancelado_ = true; }
    bool cancelado() const { return cancelado_; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool avancar(qint64 feito, qint64 total);

    QPointer<QProgressBar> barra_;
    std::function<void(qint64, qint64)> mostrar_;
    QPointer<QAbstractButton> botao_;
    std::unique_ptr<QProgressDialog> caixa_;
    QElapsedTimer relogio_;
    bool cancelado_ = false;
};

}  // namespace ktrm
