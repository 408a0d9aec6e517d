/*
 * Lets the operator pick a file, runs the import from the button's click handler and shows its
 * counters or its refusal. progresso_ points to the running import's progress object and is null
 * otherwise; the handlers use it to tell whether an import is under way. Closing the window during
 * an import only asks for a cancel and sets fecharAoTerminar_, and BitBtn_ConfirmarClick does the
 * real close once ImportarArquivo has returned or thrown.
 */
#include "importar_cartoplan.h"

#include "importacao_cartoplam.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/progresso_da_troca.h"
#include "shell/recusa.h"
#include "shell/recusa_na_janela.h"
#include "shell/sessao.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSizePolicy>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace ktrm {

TForm_ImportarCartoplan::TForm_ImportarCartoplan(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_ImportarCartoplan"));
    setWindowTitle(QStringLiteral("Importar Base de Dados - CARTOPLAM"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("IMPORTAÇÃO - CARTOPLAM"), this);
    titulo->setObjectName(QStringLiteral("Label_Titulo"));
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    titulo->setFont(fonte);
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);

    auto *origem = new QHBoxLayout;
    // The name equals CampoDoArquivoCartoplam, the field that refusals about the file point to;
    // rename both together.
    Edit_Origem = ui::campoDeTexto(this, "Edit_Origem");
    SpeedButton_Origem = new QToolButton(this);
    SpeedButton_Origem->setObjectName(QStringLiteral("SpeedButton_Origem"));
    SpeedButton_Origem->setText(QStringLiteral("..."));
    SpeedButton_Origem->setToolTip(QStringLiteral("Informe a Origem do Arquivo"));
    origem->addWidget(new QLabel(QStringLiteral("Origem"), this));
    origem->addWidget(Edit_Origem, 1);
    origem->addWidget(SpeedButton_Origem);
    layout->addLayout(origem);

    auto *botoes = new QHBoxLayout;
    BitBtn_Confirmar = new QPushButton(QStringLiteral("&Importar  Arquivo"), this);
    BitBtn_Confirmar->setObjectName(QStringLiteral("BitBtn_Confirmar"));
    BitBtn_Confirmar->setToolTip(QStringLiteral("Confirma a Importação"));
    // Stays disabled until the path changes for the first time, by typing or through the file
    // dialog.
    BitBtn_Confirmar->setEnabled(false);
    BitBtn_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn_Cancelar->setObjectName(QStringLiteral("BitBtn_Cancelar"));
    // No click is connected to it in this window; it is handed to ProgressoDaTroca and shown just
    // for the length of an import.
    BitBtn_Cancelar->hide();
    botoes->addStretch(1);
    botoes->addWidget(BitBtn_Confirmar);
    botoes->addWidget(BitBtn_Cancelar);
    layout->addLayout(botoes);

    Panel_Total = new QWidget(this);
    Panel_Total->setObjectName(QStringLiteral("Panel_Total"));
    auto *totais = new QHBoxLayout(Panel_Total);
    // Created with the window as parent, but adding the three fields to the layout of Panel_Total
    // moves them into that panel, so they hide and show with it.
    RxCalcEdit_Lido = ui::campoDeTexto(this, "RxCalcEdit_Lido", true);
    RxCalcEdit_Atualizado = ui::campoDeTexto(this, "RxCalcEdit_Atualizado", true);
    RxCalcEdit_Cancelado = ui::campoDeTexto(this, "RxCalcEdit_Cancelado", true);
    for (const auto &[rotulo, campo] : {std::pair{"Total Lido", RxCalcEdit_Lido},
                                        std::pair{"Atualizados", RxCalcEdit_Atualizado},
                                        std::pair{"Cancelados", RxCalcEdit_Cancelado}}) {
        totais->addWidget(new QLabel(QString::fromUtf8(rotulo), Panel_Total));
        totais->addWidget(campo);
    }
    layout->addWidget(Panel_Total);
    // The window opens with room for the counters: an MDI child does not
    // grow when they show, and the layout would squeeze them out of sight.
    QSizePolicy reservado = Panel_Total->sizePolicy();
    reservado.setRetainSizeWhenHidden(true);
    Panel_Total->setSizePolicy(reservado);
    Panel_Total->hide();
    ProgressBar_Emissao = new QProgressBar(this);
    ProgressBar_Emissao->setObjectName(QStringLiteral("ProgressBar_Emissao"));
    layout->addWidget(ProgressBar_Emissao);
    layout->addStretch(1);

    connect(SpeedButton_Origem, &QToolButton::clicked, this, &TForm_ImportarCartoplan::SpeedButton_OrigemClick);
    // Any change enables the import button, even one that empties the field; the click handler
    // refuses an empty path. During an import the button stays disabled.
    connect(Edit_Origem, &QLineEdit::textChanged, this, [this] { BitBtn_Confirmar->setEnabled(!progresso_); });
    connect(BitBtn_Confirmar, &QPushButton::clicked, this, &TForm_ImportarCartoplan::BitBtn_ConfirmarClick);
}

void TForm_ImportarCartoplan::closeEvent(QCloseEvent *evento)
{
    // Closing while importing cancels; the window goes once the import rolled back.
    if (progresso_) {
        progresso_->cancelar();
        // Remembered because the import is still on the call stack below this event and uses the
        // window's widgets; destroying them now would pull them from under it.
        fecharAoTerminar_ = true;
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

void TForm_ImportarCartoplan::SpeedButton_OrigemClick()
{
    if (const auto arquivo =
            sessao_.dialogos().abrirArquivo(QStringLiteral("Origem"), QStringLiteral("Arquivo Texto (*.TXT *.txt)")))
        Edit_Origem->setText(*arquivo);
}

void TForm_ImportarCartoplan::BitBtn_ConfirmarClick()
{
    // Events are handled while the import runs, so this handler could be entered again; a second
    // import must not start inside the first.
    if (progresso_)
        return;
    if (Edit_Origem->text().trimmed().isEmpty()) {
        sessao_.dialogos().recusar(Edit_Origem, QStringLiteral("Arquivo Origem não foi informado...."),
                                   ui::TipoDeCaixa::Erro);
        return;
    }
    Panel_Total->show();
    // Answering No does not stop the import: the file's rows are then added to the ones already
    // there.
    const bool substituir = sessao_.dialogos().confirma(MensagemExcluiBaseAntiga);
    for (QLineEdit *e : {RxCalcEdit_Lido, RxCalcEdit_Atualizado, RxCalcEdit_Cancelado})
        e->setText(QStringLiteral("0"));
    BitBtn_Confirmar->setEnabled(false);
    BitBtn_Cancelar->show();
    // Kept for later so that the message appears after the progress object is gone and the buttons
    // are back to their idle state.
    std::optional<Recusa> recusa;
    {
        ProgressoDaTroca progresso(this, ProgressBar_Emissao, {}, BitBtn_Cancelar);
        progresso_ = &progresso;
        try {
            const ResultadoCartoplam r = ImportarArquivo(
                sessao_.banco(), Edit_Origem->text(), substituir,
                PerguntaNaJanela(sessao_.dialogos(), RxCalcEdit_Cancelado),
                progresso.callback());
            RxCalcEdit_Lido->setText(QString::number(r.totalLido));
            RxCalcEdit_Atualizado->setText(QString::number(r.atualizados));
            RxCalcEdit_Cancelado->setText(QString::number(r.cancelados));
        } catch (const Recusa &r) {
            recusa = r;
            // A refused import leaves the old index in place, so no row counts as updated. The
            // other two counters are not touched here.
            RxCalcEdit_Atualizado->setText(QStringLiteral("0"));
        }
        // Cleared before the object goes out of scope, or closeEvent would call cancelar on a
        // dangling pointer.
        progresso_ = nullptr;
    }
    BitBtn_Cancelar->hide();
    BitBtn_Confirmar->setEnabled(true);
    if (fecharAoTerminar_) {
        // Closes from the event loop, after this handler has returned. A refusal, such as the
        // cancel itself, is not shown in this case.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (recusa)
        mostrarRecusa(sessao_.dialogos(), *recusa, *this);
}

}  // namespace ktrm
