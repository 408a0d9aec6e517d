/*
 * Runs the window that writes a month's result file. The file button drives the whole job: count
 * the month's records, ask for a destination, generate with progress, then show the total or the
 * error. gerando_ is raised from before the save dialog until the work ends, and blocks both a
 * second run and closing the window. gravado_ carries the path of the last successful run to the
 * open button.
 */
#include "exporta_ticket.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/progresso_da_troca.h"
#include "retorno_ticket.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_ExportaTicket::TForm_ExportaTicket(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_ExportaTicket"));
    setWindowTitle(QStringLiteral("Exporta Arquivo para a Ticket"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    MaskEdit_MesDeReferencia = ui::campoDeTexto(this, "MaskEdit_MesDeReferencia");
    // The slash is part of what text() returns, so the count and GerarArquivo receive the month
    // with it.
    MaskEdit_MesDeReferencia->setInputMask(QStringLiteral("99/9999;_"));
    form->addRow(QStringLiteral("Período"), MaskEdit_MesDeReferencia);
    auto *arquivo = new QHBoxLayout;
    Edit_Arquivo = ui::campoDeTexto(this, "Edit_Arquivo");
    SpeedButton_NomeArquivo = new QToolButton(this);
    SpeedButton_NomeArquivo->setObjectName(QStringLiteral("SpeedButton_NomeArquivo"));
    SpeedButton_NomeArquivo->setText(QStringLiteral("..."));
    arquivo->addWidget(Edit_Arquivo, 1);
    arquivo->addWidget(SpeedButton_NomeArquivo);
    form->addRow(QStringLiteral("Arquivo de Destino (TXT)"), arquivo);
    layout->addLayout(form);
    Label_Total = new QLabel(QStringLiteral("Total Registros Geredos ->"), this);
    Label_Total->setObjectName(QStringLiteral("Label_Total"));
    layout->addWidget(Label_Total);
    auto *botoes = new QHBoxLayout;
    BitBtn_Abrir = new QPushButton(QStringLiteral("&Abrir"), this);
    BitBtn_Abrir->setObjectName(QStringLiteral("BitBtn_Abrir"));
    BitBtn_Abrir->setToolTip(QStringLiteral("Abrir Arquivo Gerado"));
    BitBtn_Sair = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn_Sair->setObjectName(QStringLiteral("BitBtn_Sair"));
    BitBtn_Sair->setToolTip(QStringLiteral("Sair "));
    botoes->addWidget(BitBtn_Abrir);
    botoes->addStretch(1);
    botoes->addWidget(BitBtn_Sair);
    layout->addLayout(botoes);
    Panel_Rodape = new QWidget(this);
    Panel_Rodape->setObjectName(QStringLiteral("Panel_Rodape"));
    auto *rodape = new QHBoxLayout(Panel_Rodape);
    gauge_ = new QProgressBar(Panel_Rodape);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    rodape->addWidget(new QLabel(QStringLiteral("Aguarde..."), Panel_Rodape));
    rodape->addWidget(gauge_, 1);
    layout->addWidget(Panel_Rodape);
    Panel_Rodape->hide();
    layout->addStretch(1);

    connect(SpeedButton_NomeArquivo, &QToolButton::clicked, this, &TForm_ExportaTicket::SpeedButton_NomeArquivoClick);
    connect(BitBtn_Abrir, &QPushButton::clicked, this, &TForm_ExportaTicket::BitBtn_AbrirClick);
    // Goes through close(), so closeEvent can refuse it during a run.
    connect(BitBtn_Sair, &QPushButton::clicked, this, &QWidget::close);
}

// A run lets events through while it works, so a close request can arrive in the middle of it,
// when the slot and the progress object are still using this window.
void TForm_ExportaTicket::closeEvent(QCloseEvent *evento)
{
    if (gerando_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

// The month field isn't in the list: a run has already copied its text into mes, so typing there
// doesn't change the run.
void TForm_ExportaTicket::habilitar(bool habilitado)
{
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedButton_NomeArquivo, Edit_Arquivo, BitBtn_Abrir, BitBtn_Sair})
        w->setEnabled(habilitado);
}

void TForm_ExportaTicket::SpeedButton_NomeArquivoClick()
{
    if (gerando_)
        return;
    const QString mes = MaskEdit_MesDeReferencia->text();
    // Asked before the save dialog, so a month with nothing to write ends here with gerando_ and
    // the controls untouched.
    if (ContarFichasComCodigoDeBarras(sessao_.banco(), mes) == 0) {
        sessao_.dialogos().mensagem(MensagemSemMovimentoNoPeriodo);
        return;
    }
    // Raised before the dialog opens, since events can also arrive while the user is choosing a
    // file.
    gerando_ = true;
    habilitar(false);
    const auto arquivo = sessao_.dialogos().salvarArquivo(QStringLiteral("Geração de Arquivo Texto de Pedidos"),
                                                          PastaDeExportacao(sessao_.configuracao()),
                                                          QStringLiteral("Arquivo Texto (*.TXT *.txt)"));
    // Stays empty on success and when the dialog is cancelled; an error is kept here so it can be
    // shown after the controls are back.
    QString falha;
    qint64 escritas = 0;
    if (arquivo) {
        QString caminho = *arquivo;
        // "pedidos" becomes "pedidos.TXT"; "pedidos.txt" stays as typed.
        if (!caminho.contains(QLatin1Char('.')))
            caminho += QStringLiteral(".TXT");
        Edit_Arquivo->setText(caminho);
        Panel_Rodape->show();
        {
            // The inner block destroys the application-modal progress box before any error message
            // opens; the callback is valid only inside it.
            ProgressoDaTroca progresso(this, gauge_);
            try {
                escritas = GerarArquivo(sessao_.banco(), mes, caminho, progresso.callback());
                // Reached when GerarArquivo returns without throwing. After a failed run the open
                // button still has the previous good path, or none.
                gravado_ = caminho;
            } catch (const Recusa &r) {
                falha = r.mensagem();
            } catch (const db::ErroBanco &e) {
                falha = e.textoDoServidor();
            }
        }
        Panel_Rodape->hide();
        if (falha.isEmpty())
            Label_Total->setText(QStringLiteral("Total Registros Geredos -> %1").arg(escritas));
    }
    // Every way out gives the controls back.
    gerando_ = false;
    habilitar(true);
    if (!falha.isEmpty())
        sessao_.dialogos().erro(falha);
}

void TForm_ExportaTicket::BitBtn_AbrirClick()
{
    if (!gravado_.isEmpty())
        sessao_.desktop().abrir(gravado_);
}

}  // namespace ktrm
