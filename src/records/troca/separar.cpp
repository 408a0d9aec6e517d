/*
 * Lets the user pick a text file, splits it by basket code and offers to open the results.
 * Processing first loads the file and prepares the basket files, then asks whether to keep them;
 * only a yes puts them in place. processando_ covers the loading stage and blocks a second start
 * and closing of the window. gravados_ carries the paths of the last split that was stored over to
 * the view button.
 */
#include "separar.h"

#include "platform/ui/navegador_de_teclas.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/progresso_da_troca.h"
#include "separacao_de_cestas.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_Separar::TForm_Separar(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_Separar"));
    setWindowTitle(QStringLiteral("Separação de Cesta (Arquivo Texto da CestaTicket)"));
    auto *layout = new QVBoxLayout(this);
    auto *arquivo = new QHBoxLayout;
    Edit_Origem = ui::campoDeTexto(this, "Edit_Origem");
    SpeedButton_NomeArquivo = new QToolButton(this);
    SpeedButton_NomeArquivo->setObjectName(QStringLiteral("SpeedButton_NomeArquivo"));
    SpeedButton_NomeArquivo->setText(QStringLiteral("..."));
    arquivo->addWidget(new QLabel(QStringLiteral("Arquivo"), this));
    arquivo->addWidget(Edit_Origem, 1);
    arquivo->addWidget(SpeedButton_NomeArquivo);
    layout->addLayout(arquivo);

    Panel_Central = new QWidget(this);
    Panel_Central->setObjectName(QStringLiteral("Panel_Central"));
    auto *central = new QVBoxLayout(Panel_Central);
    legenda_ = new QLabel(Panel_Central);
    legenda_->setObjectName(QStringLiteral("Label_Panel_Central"));
    ProgressBar_Processo = new QProgressBar(Panel_Central);
    ProgressBar_Processo->setObjectName(QStringLiteral("ProgressBar_Processo"));
    central->addWidget(legenda_);
    central->addWidget(new QLabel(QStringLiteral("Processo"), Panel_Central));
    central->addWidget(ProgressBar_Processo);
    layout->addWidget(Panel_Central);
    // Stays hidden until the first run starts, which shows it for progress and for the total;
    // nothing hides it again.
    Panel_Central->hide();

    auto *botoes = new QHBoxLayout;
    BitBtn_Confirmar = new QPushButton(QStringLiteral("Processar"), this);
    BitBtn_Confirmar->setObjectName(QStringLiteral("BitBtn_Confirmar"));
    BitBtn_Confirmar->setToolTip(QStringLiteral("Confirma a Processo"));
    // Matches the empty origin field; textChanged enables the button once there is something other
    // than blanks.
    BitBtn_Confirmar->setEnabled(false);
    SpeedButton_Ver = new QToolButton(this);
    SpeedButton_Ver->setObjectName(QStringLiteral("SpeedButton_Ver"));
    SpeedButton_Ver->setText(QStringLiteral("Ver Arquivo"));
    SpeedButton_Ver->setToolTip(QStringLiteral("Ver Arquivo no WordPad"));
    // Nothing has been stored yet, so there is nothing to open; a successful gravar enables it.
    SpeedButton_Ver->setEnabled(false);
    SpeedButton_Sair = new QToolButton(this);
    SpeedButton_Sair->setObjectName(QStringLiteral("SpeedButton_Sair"));
    SpeedButton_Sair->setText(QStringLiteral("&Sair"));
    botoes->addWidget(BitBtn_Confirmar);
    botoes->addWidget(SpeedButton_Ver);
    botoes->addStretch(1);
    botoes->addWidget(SpeedButton_Sair);
    layout->addLayout(botoes);
    layout->addStretch(1);

    // Follows the same blank test as habilitar, plus the flag, so a text change during a run
    // cannot enable the button.
    connect(Edit_Origem, &QLineEdit::textChanged, this,
            [this](const QString &texto) { BitBtn_Confirmar->setEnabled(!processando_ && !texto.trimmed().isEmpty()); });
    connect(SpeedButton_NomeArquivo, &QToolButton::clicked, this, &TForm_Separar::SpeedButton_NomeArquivoClick);
    connect(BitBtn_Confirmar, &QPushButton::clicked, this, &TForm_Separar::BitBtn_ConfirmarClick);
    connect(SpeedButton_Ver, &QToolButton::clicked, this, &TForm_Separar::SpeedButton_VerClick);
    // Goes through close(), so the exit button meets the same check in closeEvent as the window's
    // own close control.
    connect(SpeedButton_Sair, &QToolButton::clicked, this, &QWidget::close);
}

void TForm_Separar::closeEvent(QCloseEvent *evento)
{
    // The processing handler is still on the stack and uses the widgets of this window, so a close
    // request is ignored until it has finished.
    if (processando_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

void TForm_Separar::SpeedButton_NomeArquivoClick()
{
    // Cancelling returns no value and keeps the current path.
    if (const auto arquivo = sessao_.dialogos().abrirArquivo(QStringLiteral("Arquivo"), QStringLiteral("Arquivo Texto (*.TXT *.txt)")))
        Edit_Origem->setText(*arquivo);
}

void TForm_Separar::habilitar(bool habilitado)
{
    SpeedButton_Sair->setEnabled(habilitado);
    // Giving the controls back does not by itself enable processing: with a blank path the button
    // stays disabled even for habilitar(true). The view button is left out on purpose of state,
    // since it depends on gravados_ alone.
    BitBtn_Confirmar->setEnabled(habilitado && !Edit_Origem->text().trimmed().isEmpty());
    Edit_Origem->setEnabled(habilitado);
    SpeedButton_NomeArquivo->setEnabled(habilitado);
}

void TForm_Separar::BitBtn_ConfirmarClick()
{
    if (processando_)
        return;
    if (Edit_Origem->text().trimmed().isEmpty()) {
        sessao_.dialogos().recusar(Edit_Origem, MensagemArquivoOrigemNaoInformado, ui::TipoDeCaixa::Erro);
        return;
    }
    // Set before habilitar, so that no later text change or click is taken as a new start.
    processando_ = true;
    habilitar(false);
    Panel_Central->show();
    // Clears what the previous run left in the panel, since the panel stays visible between runs.
    ProgressBar_Processo->setValue(0);
    legenda_->clear();
    // Declared outside the block because the result is needed after progresso is gone. It stays
    // null when one of the exceptions below is caught, and that null is the failure test further
    // on.
    std::unique_ptr<SeparacaoDeCestas> separacao;
    QString falha;
    {
        ProgressoDaTroca progresso(this, ProgressBar_Processo);
        try {
            // The files go to the configured export folder, not to the folder of the input. A line
            // that breaks the layout is put to the user through PerguntaNaJanela.
            separacao = ProcessarArquivo(sessao_.banco(), Edit_Origem->text(), PastaDeExportacao(sessao_.configuracao()),
                                         PerguntaNaJanela(sessao_.dialogos()),
                                         progresso.callback());
        } catch (const Recusa &r) {
            falha = r.mensagem();
        } catch (const db::ErroBanco &e) {
            // Database errors get the general failure text followed by the server's own on a
            // second line; a Recusa already carries its full message.
            falha = MensagemImportacaoNaoEfetuada + QLatin1Char('\n') + e.textoDoServidor();
        }
    }
    // Every way out gives the controls back.
    processando_ = false;
    habilitar(true);
    if (!separacao) {
        sessao_.dialogos().erro(falha);
        return;
    }
    // Shown before the question, so the total stays on screen whatever the answer, even when
    // storing the files fails.
    legenda_->setText(QStringLiteral("Total de Usuários -> %1").arg(separacao->linhasCarregadas()));
    if (!sessao_.dialogos().confirma(PerguntaDaSeparacao(separacao->tipos()))) {
        // Drops only the prepared files. The load of Ticket was confirmed inside ProcessarArquivo
        // and is not undone by a No.
        separacao->descartar();
        return;
    }
    try {
        // The files get their final names here, and the return on failure skips the update of
        // gravados_.
        separacao->gravar();
    } catch (const Recusa &r) {
        sessao_.dialogos().erro(r.mensagem());
        return;
    }
    // Replaced only after every file is in place. After a failure or a No, the view button keeps
    // opening the files of the previous successful split.
    gravados_ = separacao->caminhos();
    SpeedButton_Ver->setEnabled(true);
}

void TForm_Separar::SpeedButton_VerClick()
{
    // Opens each basket file separately, so a split into five codes makes five calls to the
    // desktop.
    for (const QString &arquivo : std::as_const(gravados_))
        sessao_.desktop().abrir(arquivo);
}

}  // namespace ktrm
