/*
 * Starts the updater program from the menu, or opens a window that fetches it in steps: connect,
 * download, finish. Each step runs on a worker thread, one at a time, so the window stays
 * responsive. Progress comes back as events queued to the window's thread, and the step's result
 * is handled once the thread has finished. That result decides which buttons are enabled next and
 * whether the window closes. Closing during a step cancels it first and closes the window when the
 * worker has ended.
 */
#include "atualiza_corvelonet_update.h"

#include "configuracao.h"
#include "platform/files/ouvinte_local.h"
#include "platform/ui/dialogos.h"
#include "sessao.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

namespace ktrm {

// An empty program path means there is no updater to start, so the download is offered and nothing
// else is tried. The check for a running instance comes just before the start, to avoid opening a
// second one.
void AtualizaodoKTRM1Click(Sessao &sessao, QWidget *parent)
{
    const QString programa = atualizador::programa(sessao.configuracao().pasta());
    if (programa.isEmpty()) {
        if (sessao.dialogos().confirma(texto::AtualizadorAusente))
            TForm_AtualizaCorveloNetUpDate::abrir(sessao, parent);
        return;
    }
    if (files::instanciaExiste(atualizador::Classe)) {
        sessao.dialogos().aviso(texto::AtualizadorAberto);
        return;
    }
    if (!sessao.desktop().iniciarPrograma(programa, {}))
        sessao.dialogos().erro(texto::AtualizadorNaoIniciou);
}

void DonwloaddoKTRMUpDate1Click(Sessao &sessao, QWidget *parent)
{
    if (files::instanciaExiste(atualizador::Classe)) {
        sessao.dialogos().aviso(texto::AtualizadorAbertoNoDownload);
        return;
    }
    TForm_AtualizaCorveloNetUpDate::abrir(sessao, parent);
}

void TForm_AtualizaCorveloNetUpDate::abrir(Sessao &sessao, QWidget *parent)
{
    TForm_AtualizaCorveloNetUpDate janela(sessao, parent);
    janela.exec();
}

namespace {
QPushButton *botao(const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(nome);
    return b;
}
}  // namespace

// download_ receives the event handlers before any control exists. This works because eventos()
// only builds lambdas that capture the window; none of them touches a control until a step has
// been started from a button.
TForm_AtualizaCorveloNetUpDate::TForm_AtualizaCorveloNetUpDate(Sessao &sessao, QWidget *parent)
    : QDialog(parent)
    , sessao_(sessao)
    , download_(net::ConfiguracaoDeAtualizacao::ler(sessao.configuracao().pasta()), sessao.configuracao().pasta(),
                eventos())
{
    setObjectName(QStringLiteral("Form_AtualizaCorveloNetUpDate"));
    setWindowTitle(QStringLiteral("Programa de Download do") + QLatin1Char(' ') + atualizador::Nome
                   + QStringLiteral(".Zip"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(520, 360);

    auto *geral = new QVBoxLayout(this);
    log_ = new QListWidget;
    log_->setObjectName(QStringLiteral("DebugListBox"));
    geral->addWidget(log_, 1);

    auto *linha = new QHBoxLayout;
    recebido_ = new QLabel(QStringLiteral("Recebido"));
    recebido_->setObjectName(QStringLiteral("Label_Recebido"));
    animacao_ = new QProgressBar;   // busy indicator in place of the file-copy animation
    animacao_->setObjectName(QStringLiteral("Animate_Atualizando"));
    animacao_->setRange(0, 0);
    animacao_->setMaximumSize(80, 12);
    linha->addWidget(animacao_);
    linha->addWidget(recebido_, 1);
    geral->addLayout(linha);

    auto *botoes = new QHBoxLayout;
    conectar_ = botao(QStringLiteral("Button_Conectar"), QStringLiteral("Conectar"));
    baixar_ = botao(QStringLiteral("BitBtn_Download"), QStringLiteral("Download"));
    finalizar_ = botao(QStringLiteral("Button_Finalizar"), QStringLiteral("Finalizar"));
    abort_ = botao(QStringLiteral("AbortButton"), QStringLiteral("Cancelar"));
    botoes->addStretch();
    for (QPushButton *b : {conectar_, baixar_, finalizar_, abort_}) {
        // In a QDialog, push buttons are auto-default and Enter could press one; a step should
        // start only from its own button.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    geral->addLayout(botoes);

    auto *barra = new QStatusBar;
    barra->setObjectName(QStringLiteral("StatusBar1"));
    barra->setSizeGripEnabled(false);
    auto *painel0 = new QLabel(QStringLiteral("Plendrix Ltda"));
    painel0->setObjectName(QStringLiteral("StatusBar1_Painel0"));
    status1_ = new QLabel;
    status1_->setObjectName(QStringLiteral("StatusBar1_Painel1"));
    progresso_ = new QProgressBar;
    progresso_->setObjectName(QStringLiteral("ProgressBar_Atualiza"));
    progresso_->setTextVisible(false);
    meter_ = new QProgressBar;
    meter_->setObjectName(QStringLiteral("AbMeter_UnZip"));
    barra->addWidget(painel0);
    barra->addWidget(status1_, 1);
    barra->addPermanentWidget(progresso_, 1);
    barra->addPermanentWidget(meter_, 1);
    geral->addWidget(barra);

    // Only "Conectar" is available at first; the others are enabled by the events and results of
    // the steps.
    baixar_->setEnabled(false);
    finalizar_->setEnabled(false);
    abort_->setEnabled(false);
    recebido_->hide();
    animacao_->hide();
    meter_->hide();

    connect(conectar_, &QPushButton::clicked, this, &TForm_AtualizaCorveloNetUpDate::Button_ConectarClick);
    connect(baixar_, &QPushButton::clicked, this, &TForm_AtualizaCorveloNetUpDate::BitBtn_DownloadClick);
    connect(finalizar_, &QPushButton::clicked, this, &TForm_AtualizaCorveloNetUpDate::Button_FinalizarClick);
    connect(abort_, &QPushButton::clicked, this, &TForm_AtualizaCorveloNetUpDate::AbortButtonClick);
}

// The transfer's events come from the worker thread; the controls they
// touch exist by the time the first one arrives.
DownloadDoAtualizador::Eventos TForm_AtualizaCorveloNetUpDate::eventos()
{
    DownloadDoAtualizador::Eventos e;
    e.status = [this](const QString &t) { naJanela([this, t] { status(t); }); };
    e.registro = [this](const QString &t) { naJanela([this, t] { registro(t); }); };
    e.inicio = [this](qint64 total) {
        naJanela([this, total] {
            abort_->setEnabled(true);
            // The bar counts in thousandths, since byte counts may not fit its int range. An
            // unknown size gives the range 0 to 0, which Qt shows as a busy bar.
            progresso_->setRange(0, total > 0 ? 1000 : 0);
            progresso_->setValue(0);
        });
    };
    // With 3,000,000 of 12,000,000 bytes received, the bar stands at 250 of 1000. When the total
    // is unknown the value is left alone, which also avoids dividing by zero. The texts are copied
    // into the queued call because the reference may be gone by the time it runs.
    e.andamento = [this](qint64 recebidos, qint64 total, const net::TextosDeProgresso &t) {
        naJanela([this, recebidos, total, t] {
            abort_->setEnabled(true);
            baixar_->setEnabled(false);
            finalizar_->setEnabled(false);
            conectar_->setEnabled(false);
            animacao_->show();
            recebido_->setText(t.recebido);
            recebido_->show();
            status1_->setText(t.status);
            if (total > 0)
                progresso_->setValue(int(recebidos * 1000 / total));
        });
    };
    e.fim = [this](bool completa) {
        naJanela([this, completa] {
            abort_->setEnabled(false);
            // The archive is here: the finish follows by itself, and
            // "Finalizar" stays for trying it again.
            finalizar_->setEnabled(completa);
            // Restores a normal range, so a transfer of unknown size does not leave the bar in its
            // busy state.
            progresso_->setRange(0, 1000);
            progresso_->setValue(0);
            animacao_->hide();
            recebido_->hide();
        });
    };
    // Unpacking has its own meter, which takes the place of the transfer bar from the first
    // extraction event on.
    e.extracao = [this](qint64 feitos, qint64 total) {
        naJanela([this, feitos, total] {
            progresso_->hide();
            meter_->show();
            meter_->setRange(0, 1000);
            meter_->setValue(total > 0 ? int(feitos * 1000 / total) : 0);
        });
    };
    return e;
}

// The worker uses download_, a member of this window, so the thread must have ended before the
// members are destroyed. Cancelling first keeps the wait short, but it does block the window's
// thread.
TForm_AtualizaCorveloNetUpDate::~TForm_AtualizaCorveloNetUpDate()
{
    if (trabalho_) {
        download_.cancelar();
        trabalho_->wait();
    }
}

// Widgets may be touched only from the window's thread. A queued call runs there later, in the
// order posted, and Qt drops it if the window is destroyed first.
void TForm_AtualizaCorveloNetUpDate::naJanela(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TForm_AtualizaCorveloNetUpDate::status(const QString &texto)
{
    status1_->setText(texto);
    registro(texto);
}

void TForm_AtualizaCorveloNetUpDate::registro(const QString &linha)
{
    log_->addItem(linha);
    // Selecting the newest line keeps it scrolled into view.
    log_->setCurrentRow(log_->count() - 1);
}

void TForm_AtualizaCorveloNetUpDate::Button_ConectarClick()
{
    executar([this] { return download_.conectar(); });
}

void TForm_AtualizaCorveloNetUpDate::BitBtn_DownloadClick()
{
    executar([this] { return download_.baixar(); });
}

void TForm_AtualizaCorveloNetUpDate::Button_FinalizarClick()
{
    executar([this] { return download_.finalizar(); });
}

void TForm_AtualizaCorveloNetUpDate::AbortButtonClick()
{
    // Only asks for the stop. The buttons change when the step returns and terminou runs, so the
    // worker may still be busy after this call.
    download_.cancelar();
}

// Shared by the three step buttons. While trabalho_ is set a second step is refused, so download_
// never runs two steps at once.
void TForm_AtualizaCorveloNetUpDate::executar(std::function<DownloadDoAtualizador::Resultado()> passo)
{
    if (trabalho_)
        return;
    conectar_->setEnabled(false);
    baixar_->setEnabled(false);
    finalizar_->setEnabled(false);
    abort_->setEnabled(true);
    // The worker writes the result and the window reads it only after the finished signal, so no
    // lock is needed. Both lambdas share ownership, which keeps it alive whichever ends last.
    auto resultado = std::make_shared<DownloadDoAtualizador::Resultado>();
    trabalho_ = QThread::create([passo = std::move(passo), resultado] { *resultado = passo(); });
    // Having the window as context makes this run in its thread. trabalho_ is cleared before
    // terminou, because reject would otherwise take the step for still running and only cancel
    // again instead of closing.
    connect(trabalho_, &QThread::finished, this, [this, resultado] {
        trabalho_->deleteLater();
        trabalho_ = nullptr;
        terminou(*resultado);
    });
    trabalho_->start();
}

// Sets the buttons from the step's result, shows its message and then closes the window if the
// step or the operator asked for it. The queued events must run before the buttons are set, since
// a late progress or end event would overwrite their state.
void TForm_AtualizaCorveloNetUpDate::terminou(const DownloadDoAtualizador::Resultado &r)
{
    // Events still queued from the worker come first.
    QCoreApplication::sendPostedEvents(this);
    abort_->setEnabled(false);
    // The archive is here and only its unpacking is left: "Finalizar", not a new connection.
    conectar_->setEnabled(!r.conectado && !r.fecharJanela && !r.encerrado && !r.podeFinalizar);
    baixar_->setEnabled(r.conectado && !r.fecharJanela && !r.encerrado);
    finalizar_->setEnabled(r.podeFinalizar && !r.fecharJanela);
    // The message may run its own event loop, in which the window could be deleted. The guarded
    // pointer is then null, and the members are not touched afterwards.
    QPointer<TForm_AtualizaCorveloNetUpDate> viva(this);
    if (r.erro)
        sessao_.dialogos().erro(r.mensagem);
    else
        sessao_.dialogos().mensagem(r.mensagem);
    if (viva && (r.fecharJanela || fecharAoTerminar_))
        reject();
}

// Can run twice for one closing: the first call, during a step, only notes the wish and cancels;
// terminou then calls it again with no worker left, and that call disconnects and closes. Esc and
// the title bar's close button also come through here.
void TForm_AtualizaCorveloNetUpDate::reject()
{
    // A transfer in progress stops first; the window goes once it has.
    if (trabalho_) {
        fecharAoTerminar_ = true;
        download_.cancelar();
        return;
    }
    download_.desconectar();
    QDialog::reject();
}

}  // namespace ktrm
