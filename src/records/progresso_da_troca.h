#pragma once
// The progress of a file pass as the exchange windows show it. While a pass
// runs (and may hold a transaction on the connection every window shares)
// an application-modal "Cancelar" box keeps every other window from taking
// input; the window's own bar and counters still move. Events are let
// through about every 100 ms, not at every line.

#include "troca_de_arquivos.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <memory>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace ktrm {

class ProgressoDaTroca {
public:
    // `barra`: the window's bar (may be null); `mostrar`: the window's
    // counters, called with the work done and its total.
    ProgressoDaTroca(QWidget *janela, QProgressBar *barra, std::function<void(qint64, qint64)> mostrar = {});
    ~ProgressoDaTroca();

    // The rules' progress callback.
    Progresso callback();
    bool cancelado() const { return cancelado_; }

private:
    bool avancar(qint64 feito, qint64 total);

    QPointer<QProgressBar> barra_;
    std::function<void(qint64, qint64)> mostrar_;
    std::unique_ptr<QProgressDialog> caixa_;
    QElapsedTimer relogio_;
    bool cancelado_ = false;
};

}  // namespace ktrm
