/*
 * Turns the work counts of a running pass into a modal box, the window's bar and its counters, and
 * answers whether the pass may go on. The pass calls the function from callback(), which leads to
 * avancar(); once a cancel is seen, cancelado_ stays true and the answer is false from then on.
 */
#include "progresso_da_troca.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>

namespace ktrm {

namespace {
// Bars count in int; large byte counts are scaled to thousandths.
constexpr int Escala = 1000;
}  // namespace

ProgressoDaTroca::ProgressoDaTroca(QWidget *janela, QProgressBar *barra, std::function<void(qint64, qint64)> mostrar)
    : barra_(barra)
    , mostrar_(std::move(mostrar))
    , caixa_(std::make_unique<QProgressDialog>(QStringLiteral("Aguarde..."), QStringLiteral("Cancelar"), 0, Escala,
                                               janela))
{
    caixa_->setObjectName(QStringLiteral("ProgressoDaTroca"));
    caixa_->setWindowModality(Qt::ApplicationModal);
    caixa_->setMinimumDuration(0);
    // With auto-close and auto-reset left on, reaching 1000 would reset and hide the box while the
    // pass may still be finishing.
    caixa_->setAutoClose(false);
    caixa_->setAutoReset(false);
    caixa_->setValue(0);
    relogio_.start();
}

ProgressoDaTroca::~ProgressoDaTroca() = default;

Progresso ProgressoDaTroca::callback()
{
    // The lambda holds `this`, so the object has to outlive the pass that calls it.
    return [this](qint64 feito, qint64 total) { return avancar(feito, total); };
}

bool ProgressoDaTroca::avancar(qint64 feito, qint64 total)
{
    // A call with feito equal to total skips the wait, so the bar gets to its end.
    if (relogio_.elapsed() < 100 && feito < total)
        return !cancelado_;
    relogio_.restart();
    // 50 of 200 gives 250; a total of 0 shows as finished and avoids a division by zero.
    const int parte = total > 0 ? int(feito * Escala / total) : Escala;
    if (barra_) {
        barra_->setRange(0, Escala);
        barra_->setValue(parte);
    }
    if (mostrar_)
        mostrar_(feito, total);
    caixa_->setValue(parte);
    QCoreApplication::processEvents();
    if (caixa_->wasCanceled())
        cancelado_ = true;
    return !cancelado_;
}

}  // namespace ktrm
