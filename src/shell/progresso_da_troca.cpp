/*
 * Turns the work done by a file pass into bar positions and counters, and carries a cancel request
 * back to it. The constructor picks the means of cancelling once, by whether a button was given.
 * The pass then calls the function from callback(), whose result says whether to go on; a cancel
 * stays set for the object's life.
 */
#include "progresso_da_troca.h"

#include "platform/ui/dialogos.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>

namespace ktrm {

namespace {
// Bars count in int; large byte counts are scaled to thousandths.
constexpr int Escala = 1000;

// Mouse moves, paints and timers are not listed, so the filter leaves them alone.
bool entradaDoOperador(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}
}  // namespace

PerguntaDeLinha PerguntaNaJanela(ui::Dialogos &dialogos, QLineEdit *cancelados)
{
    // The shared counter lets copies of this callback keep one count, and QPointer turns null if
    // the field is destroyed. The dialogs are held by reference and must outlive the callback.
    return [&dialogos, campo = QPointer<QLineEdit>(cancelados), n = std::make_shared<int>(0)](const LinhaRecusada &l) {
        if (campo)
            campo->setText(QString::number(++*n));
        dialogos.mensagem(l.texto);
        return dialogos.confirma(TextoDaPergunta(l));
    };
}

ProgressoDaTroca::ProgressoDaTroca(QWidget *janela, QProgressBar *barra, std::function<void(qint64, qint64)> mostrar,
                                   QAbstractButton *cancelar)
    : barra_(barra)
    , mostrar_(std::move(mostrar))
    , botao_(cancelar)
{
    if (botao_) {
        connect(botao_, &QAbstractButton::clicked, this, [this] { cancelado_ = true; });
        qApp->installEventFilter(this);
    } else {
        caixa_ = std::make_unique<QProgressDialog>(QStringLiteral("Aguarde..."), QStringLiteral("Cancelar"), 0, Escala,
                                                   janela);
        caixa_->setObjectName(QStringLiteral("ProgressoDaTroca"));
        caixa_->setWindowModality(Qt::ApplicationModal);
        // Zero shows the box without the usual delay. With auto close and auto reset left on,
        // reaching 1000 would reset and hide it while its owner still uses it.
        caixa_->setMinimumDuration(0);
        caixa_->setAutoClose(false);
        caixa_->setAutoReset(false);
        caixa_->setValue(0);
    }
    relogio_.start();
}

ProgressoDaTroca::~ProgressoDaTroca()
{
    if (botao_)
        qApp->removeEventFilter(this);
}

bool ProgressoDaTroca::eventFilter(QObject *objeto, QEvent *evento)
{
    // A question asked meanwhile is modal itself: it takes its answer.
    if (!entradaDoOperador(evento->type()) || QApplication::activeModalWidget())
        return false;
    // Only the cancel button takes input while the pass runs.
    return objeto != botao_.data();
}

Progresso ProgressoDaTroca::callback()
{
    // Captures this, so the object must outlive the pass.
    return [this](qint64 feito, qint64 total) { return avancar(feito, total); };
}

bool ProgressoDaTroca::avancar(qint64 feito, qint64 total)
{
    // A call at 40 ms with 500 of 2000 done returns here; the final one, with feito equal to
    // total, always refreshes.
    if (relogio_.elapsed() < 100 && feito < total)
        return !cancelado_;
    relogio_.restart();
    // Multiplied first, in 64 bits: 2500 of 10000 gives 250, where dividing first would give 0. A
    // total of zero shows a full bar.
    const int parte = total > 0 ? int(feito * Escala / total) : Escala;
    if (barra_) {
        barra_->setRange(0, Escala);
        barra_->setValue(parte);
    }
    if (mostrar_)
        mostrar_(feito, total);
    if (caixa_)
        caixa_->setValue(parte);
    // Pending events run before the box is asked, so a cancel among them counts in this same call.
    QCoreApplication::processEvents();
    if (caixa_ && caixa_->wasCanceled())
        cancelado_ = true;
    return !cancelado_;
}

}  // namespace ktrm
