/*
 * Shows the update flow in a window and keeps it responsive while the flow blocks. Each press of
 * the advance button runs one step of fluxo_ on a worker thread, and the window is itself the
 * screen the step reports to. Those reports pass through naJanela, which moves them to the
 * window's thread before any widget is touched. When the thread ends, terminou brings panels and
 * caption in line with the flow's state. Closing during a step only asks it to stop; the window
 * then closes once the thread has finished.
 */
#include "form_atualiza.h"

#include "modulos.h"
#include "platform/files/compilacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

namespace ktrm::atualizador {

namespace {

// Created without a parent: the layout or status bar it is added to takes ownership, so a label
// made here must be added to one.
QLabel *rotulo(const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto);
    l->setObjectName(nome);
    return l;
}

QPushButton *botao(const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(nome);
    return b;
}

// The maker's mark, drawn: the program carries no picture files.
QPixmap marca()
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0, 70, 140));
    g.setPen(Qt::NoPen);
    g.drawEllipse(2, 2, 44, 44);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(26);
    g.setFont(f);
    g.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QStringLiteral("M"));
    return p;
}

}  // namespace

// fluxo_ receives *this while the window is still being built. That works because its constructor
// only stores the reference; it must not call the screen before the widgets below exist.
TFORM_ATUALIZA::TFORM_ATUALIZA(net::ConfiguracaoDeAtualizacao configuracao, const QString &pasta,
                               const QStringList &argumentos, QWidget *parent, FluxoDeAtualizacao::Iniciador iniciar)
    : QMainWindow(parent)
    , fluxo_(std::move(configuracao), pasta, *this, std::move(iniciar))
{
    setObjectName(ClasseDoAtualizador);
    setWindowTitle(files::legendaComCompilacao(QStringLiteral("Programa de Atualização do CorveloNet"),
                                               files::dataDoExecutavel()));
    // The maximize button is left out, in keeping with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(622, 425);
    // mensagem() goes through this callable instead of opening the dialog itself, so the way
    // messages are shown can be changed in one place.
    mostrarMensagem = [this](const QString &t) {
        QMessageBox::information(this, QApplication::applicationName(), t);
    };

    auto *central = new QWidget;
    auto *geral = new QVBoxLayout(central);
    geral->setContentsMargins(4, 4, 4, 0);
    auto *topo = new QHBoxLayout;
    geral->addLayout(topo, 1);

    auto *logo = new QWidget;
    logo->setObjectName(QStringLiteral("Panel_Logo"));
    logo->setFixedWidth(130);
    auto *logoLayout = new QVBoxLayout(logo);
    auto *icone = rotulo(QStringLiteral("Image_Icone"), {});
    icone->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    auto *nome = rotulo(QStringLiteral("Label_CorveloNet"), QStringLiteral("CorveloNet"));
    QFont grande = nome->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 3);
    nome->setFont(grande);
    auto *site = rotulo(QStringLiteral("Label_Site"), QStringLiteral("www.molvaric.com.br"));
    auto *imagem = rotulo(QStringLiteral("Image_Molvaric"), {});
    imagem->setPixmap(marca());
    for (QLabel *l : {icone, nome, site})
        logoLayout->addWidget(l, 0, Qt::AlignHCenter);
    logoLayout->addStretch();
    logoLayout->addWidget(imagem, 0, Qt::AlignHCenter);
    topo->addWidget(logo);

    auto *centro = new QVBoxLayout;
    topo->addLayout(centro, 1);
    centro->addWidget(rotulo(QStringLiteral("Label_Historico"), QStringLiteral("Histórico")));

    panelBenvindo_ = new QLabel(QStringLiteral("Bem Vindo ao Sistema de Atualização do CorveloNet"));
    panelBenvindo_->setObjectName(QStringLiteral("Panel_Benvindo"));
    static_cast<QLabel *>(panelBenvindo_)->setAlignment(Qt::AlignCenter);
    static_cast<QLabel *>(panelBenvindo_)->setFrameShape(QFrame::Panel);
    centro->addWidget(panelBenvindo_, 1);

    panelModulos_ = new QWidget;
    panelModulos_->setObjectName(QStringLiteral("Panel_Modulos"));
    auto *modulosLayout = new QVBoxLayout(panelModulos_);
    modulosLayout->setContentsMargins(0, 0, 0, 0);
    modulosLayout->addWidget(
        rotulo(QStringLiteral("Label_Escolha"), QStringLiteral("Escolha o Modulo que deverá ser Atualizado")));
    auto *grade = new QGridLayout;
    for (int i = 0; i < QuantidadeDeModulos; ++i) {
        const Modulo &m = modulos()[size_t(i)];
        auto *r = new QRadioButton(m.legenda);
        r->setObjectName(m.botao);
        // The position in radios_ is the module's index in modulos(); marcado() relies on this
        // when it returns a position as the module number.
        radios_ << r;
        // Fills columns of six from top to bottom: module 7 lands in row 1 of column 1, counting
        // from zero.
        grade->addWidget(r, i % 6, i / 6);
    }
    modulosLayout->addLayout(grade);
    auto *espera = new QHBoxLayout;
    labelAguarde_ = rotulo(QStringLiteral("Label_Aguarde"), QStringLiteral("Aguarde"));
    animacao_ = new QProgressBar;   // busy indicator in place of the file-copy animation
    animacao_->setObjectName(QStringLiteral("Animate_Atualizando"));
    // An empty range makes QProgressBar show a moving busy indicator instead of a percentage.
    animacao_->setRange(0, 0);
    animacao_->setMaximumHeight(12);
    espera->addWidget(labelAguarde_);
    espera->addWidget(animacao_, 1);
    modulosLayout->addLayout(espera);
    modulosLayout->addWidget(rotulo(QStringLiteral("Label_Historico2"), QStringLiteral("Histórico")));
    centro->addWidget(panelModulos_, 1);

    log_ = new QListWidget;
    log_->setObjectName(QStringLiteral("DebugListBox"));
    centro->addWidget(log_, 1);

    auto *baixo = new QHBoxLayout;
    labelRecebido_ = rotulo(QStringLiteral("Label_Recebido"), {});
    meter_ = new QProgressBar;
    meter_->setObjectName(QStringLiteral("AbMeter_UnZip"));
    avancar_ = botao(QStringLiteral("BitBtn_Avancar"), texto::Avancar);
    abort_ = botao(QStringLiteral("AbortButton"), QStringLiteral("Cancelar"));
    fechar_ = botao(QStringLiteral("Button_Fechar"), QStringLiteral("Fechar"));
    baixo->addWidget(labelRecebido_, 1);
    baixo->addWidget(avancar_);
    baixo->addWidget(abort_);
    baixo->addWidget(fechar_);
    geral->addLayout(baixo);
    setCentralWidget(central);

    auto *barra = new QStatusBar;
    barra->setObjectName(QStringLiteral("StatusBar1"));
    auto *status0 = rotulo(QStringLiteral("StatusBar1_Painel0"), QStringLiteral("Molvaric Ltda"));
    status0->setFixedWidth(200);
    status1_ = rotulo(QStringLiteral("StatusBar1_Painel1"), {});
    progresso_ = new QProgressBar;
    progresso_->setObjectName(QStringLiteral("ProgressBar_Atualiza"));
    progresso_->setTextVisible(false);
    barra->addWidget(status0);
    barra->addWidget(status1_, 1);
    barra->addPermanentWidget(progresso_, 1);
    barra->addPermanentWidget(meter_, 1);
    setStatusBar(barra);

    // At the start only the welcome panel, the log and the advance and close buttons matter; the
    // widgets hidden here appear as the flow reports its progress.
    panelModulos_->hide();
    labelAguarde_->hide();
    animacao_->hide();
    meter_->hide();
    labelRecebido_->hide();
    abort_->hide();

    // Runs after the radio buttons exist, since it indexes them. If p.marcado matches no index, no
    // button is checked and marcado() returns -1.
    const Preselecao p = preselecionar(argumentos);
    for (int i = 0; i < QuantidadeDeModulos; ++i) {
        radios_[i]->setChecked(i == p.marcado);
        radios_[i]->setEnabled(p.habilitado[size_t(i)]);
    }

    connect(avancar_, &QPushButton::clicked, this, &TFORM_ATUALIZA::BitBtn_AvancarClick);
    connect(abort_, &QPushButton::clicked, this, &TFORM_ATUALIZA::AbortButtonClick);
    connect(fechar_, &QPushButton::clicked, this, &QWidget::close);

    // Subtracting the window's own centre gives its top left corner. On a free area of 1920 by
    // 1080 at the origin, (959, 539) less (310, 212) places it at (649, 327).
    if (QScreen *tela = QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TFORM_ATUALIZA::~TFORM_ATUALIZA()
{
    // The worker uses fluxo_ and this window, so the members may not be destroyed until it has
    // ended. The cancel request shortens the wait when a transfer is running.
    if (trabalho_) {
        fluxo_.cancelar();
        trabalho_->wait();
    }
}

int TFORM_ATUALIZA::marcado() const
{
    for (int i = 0; i < radios_.size(); ++i)
        if (radios_[i]->isChecked())
            return i;
    return -1;
}

void TFORM_ATUALIZA::BitBtn_AvancarClick()
{
    // A non-null trabalho_ means that a step is running. The disabled button is not enough:
    // fimDaTransferencia enables it again while the same step still has the program to replace,
    // and this check keeps a second thread from starting.
    if (trabalho_)
        return;
    avancar_->setEnabled(false);
    // Read here, on the window's thread, and handed over by value, so the worker never touches the
    // radio buttons.
    const int modulo = marcado();
    // Shared by the worker, which writes the result, and the finished handler, which reads it, so
    // it lives until both are done with it.
    auto fim = std::make_shared<FluxoDeAtualizacao::Fim>(FluxoDeAtualizacao::Fim::Continua);
    trabalho_ = QThread::create([this, modulo, fim] { *fim = fluxo_.avancar(modulo); });
    connect(trabalho_, &QThread::finished, this, [this, fim] {
        // Having this as context brings the handler to the window's thread. trabalho_ must be
        // cleared before terminou, which may call close(): closeEvent would take a non-null
        // pointer for a running step and refuse to close again.
        trabalho_->deleteLater();
        trabalho_ = nullptr;
        terminou(*fim);
    });
    // Started after the connection is made, so that even a step that ends at once reaches the
    // handler.
    trabalho_->start();
}

void TFORM_ATUALIZA::terminou(FluxoDeAtualizacao::Fim fim)
{
    // The flow sets this once the first connection succeeds and does not take it back, so the
    // welcome panel does not return.
    if (fluxo_.escolhaVisivel()) {
        panelModulos_->show();
        panelBenvindo_->hide();
    }
    avancar_->setText(fluxo_.legendaDoBotao());
    avancar_->setEnabled(true);
    // fecharAoTerminar_ carries out a close that closeEvent had to put off while the step was
    // running.
    if (fim == FluxoDeAtualizacao::Fim::FecharAtualizador || fecharAoTerminar_)
        close();
}

void TFORM_ATUALIZA::AbortButtonClick()
{
    // This only raises a flag and returns at once; the worker goes on until its next progress
    // report. The close button is shown again because andamento hides it.
    fluxo_.cancelar();
    animacao_->hide();
    labelAguarde_->hide();
    fechar_->show();
}

void TFORM_ATUALIZA::closeEvent(QCloseEvent *evento)
{
    // A transfer in progress is cancelled first; the window closes once it
    // has stopped.
    if (trabalho_) {
        fecharAoTerminar_ = true;
        fluxo_.cancelar();
        evento->ignore();
        return;
    }
    // No worker is running at this point, so the window's thread may use the session itself.
    fluxo_.desconectar();
    evento->accept();
}

// Runs f on the window's thread. A caller already there runs it directly, since a blocking queued
// call to one's own thread would never return. From the worker, f is queued, and with esperar the
// worker stops until it has run. The callers capture their arguments by value because a queued f
// may run after they have returned.
void TFORM_ATUALIZA::naJanela(std::function<void()> f, bool esperar)
{
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), esperar ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void TFORM_ATUALIZA::mensagem(const QString &texto)
{
    naJanela([this, texto] { mostrarMensagem(texto); }, true);
}

void TFORM_ATUALIZA::status(const QString &texto)
{
    naJanela([this, texto] {
        status1_->setText(texto);
        log_->addItem(texto);
        // Selecting the last row scrolls the log, so the newest line stays in view.
        log_->setCurrentRow(log_->count() - 1);
    });
}

void TFORM_ATUALIZA::registro(const QString &linha)
{
    naJanela([this, linha] {
        log_->addItem(linha);
        log_->setCurrentRow(log_->count() - 1);
    });
}

void TFORM_ATUALIZA::aguarde(const QString &texto)
{
    naJanela([this, texto] { labelAguarde_->setText(texto); });
}

void TFORM_ATUALIZA::inicioDaTransferencia(qint64 total)
{
    naJanela([this, total] {
        abort_->show();
        abort_->setEnabled(true);
        progresso_->show();
        meter_->hide();
        // With an unknown size the range is empty and the bar shows only activity. Otherwise
        // progress is counted in thousandths, because the bar takes int while sizes are qint64.
        progresso_->setRange(0, total > 0 ? 1000 : 0);
        progresso_->setValue(0);
        progresso_->setProperty("total", total);
    });
}

void TFORM_ATUALIZA::andamento(qint64 recebidos, qint64 total, const net::TextosDeProgresso &textos)
{
    naJanela([this, recebidos, total, textos] {
        // Locks the choice for as long as data arrives and leaves cancelling as the way out. The
        // locks are set again at each report, and fimDaTransferencia releases them.
        avancar_->setEnabled(false);
        for (QRadioButton *r : std::as_const(radios_))
            r->setEnabled(false);
        fechar_->hide();
        animacao_->show();
        labelAguarde_->show();
        labelRecebido_->setText(textos.recebido);
        labelRecebido_->show();
        status1_->setText(textos.status);
        if (total > 0) {
            progresso_->setRange(0, 1000);
            // Multiplies before dividing: 3,000,000 of 12,000,000 bytes gives 250. The other order
            // would give 0 until the last byte. The test above keeps a zero total out of the
            // division.
            progresso_->setValue(int(recebidos * 1000 / total));
        }
    });
}

void TFORM_ATUALIZA::fimDaTransferencia(bool completa)
{
    naJanela([this, completa] {
        abort_->hide();
        fechar_->show();
        // A real range again, which also ends the busy display of a transfer of unknown size.
        progresso_->setRange(0, 1000);
        progresso_->setValue(0);
        animacao_->hide();
        labelAguarde_->hide();
        labelRecebido_->hide();
        // After a complete download the unpacking meter takes the place of the transfer bar;
        // inicioDaTransferencia swaps them back if the step is repeated.
        if (completa && fluxo_.escolhaVisivel()) {
            progresso_->hide();
            meter_->show();
            meter_->setValue(0);
            // Shown at once, while the step goes on to replace the program; terminou later sets
            // the caption the flow ended with.
            avancar_->setText(texto::AvancarPonto);
        }
        avancar_->setEnabled(true);
        for (QRadioButton *r : std::as_const(radios_))
            r->setEnabled(true);
    });
}

void TFORM_ATUALIZA::extracao(qint64 feitos, qint64 total)
{
    naJanela([this, feitos, total] {
        meter_->setRange(0, 1000);
        // A total of zero leaves the meter empty instead of dividing by zero.
        meter_->setValue(total > 0 ? int(feitos * 1000 / total) : 0);
    });
}

}  // namespace ktrm::atualizador
