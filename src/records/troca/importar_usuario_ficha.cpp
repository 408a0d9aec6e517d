/*
 * Imports a text file into the chosen company's users, then generates records for those users over
 * the chosen period. Each step has its own button and progress bar, and both share ocupado_, the
 * flag that the enabling methods read. A change of company runs through empresaMudou, which reads
 * the users again and then brings counts and buttons into line. Failures the handlers catch become
 * one text, shown after the controls have been given back.
 */
#include "importar_usuario_ficha.h"

#include "platform/ui/navegador_de_teclas.h"
#include "arquivo_ticket.h"
#include "records/fichas/emissao_de_fichas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/progresso_da_troca.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_ImportarUsuarioFicha::TForm_ImportarUsuarioFicha(Sessao &sessao, QWidget *parent)
    // The caption changes only: the company is always looked up by Fantasia.
    : JanelaDeFichasDaEmpresa(sessao, parent, QStringLiteral("Fantasia Emp."), false)
{
    setObjectName(QStringLiteral("Form_ImportarUsuarioFicha"));
    setWindowTitle(QStringLiteral("Cadastro de Usuário e fichas automático"));
    const auto somenteLeitura = [this](const char *nome) { return ui::campoDeTexto(this, nome, true); };

    Edit_Origem = ui::campoDeTexto(this, "Edit_Origem");
    SpeedButton_Origem = new QToolButton(this);
    SpeedButton_Origem->setObjectName(QStringLiteral("SpeedButton_Origem"));
    SpeedButton_Origem->setText(QStringLiteral("..."));
    SpeedButton_Origem->setToolTip(QStringLiteral("Informe a Origem do Arquivo"));
    BitBtn_Confirmar = new QPushButton(QStringLiteral("&Importar Usuário"), this);
    BitBtn_Confirmar->setObjectName(QStringLiteral("BitBtn_Confirmar"));
    BitBtn_Confirmar->setToolTip(QStringLiteral("Confirma recebimento de movimento"));
    acesso_->addWidget(new QLabel(QStringLiteral("Origem"), this), 4, 0);
    acesso_->addWidget(Edit_Origem, 4, 1, 1, 2);
    acesso_->addWidget(SpeedButton_Origem, 4, 3);
    acesso_->addWidget(BitBtn_Confirmar, 4, 4);
    // acesso_ already has its upper rows from the base class; the origin row goes in as row 4
    // before the whole grid is placed in the window.
    layout_->addLayout(acesso_);

    auto *contagem = new QHBoxLayout;
    RxCalcEdit_Total = somenteLeitura("RxCalcEdit_Total");
    RxCalcEdit_Atualizado = somenteLeitura("RxCalcEdit_Atualizado");
    RxCalcEdit_Recusado = somenteLeitura("RxCalcEdit_Recusado");
    // The labels are UTF-8 char literals, hence fromUtf8 in the loop; the order of the pairs is
    // the order on screen.
    for (const auto &[rotulo, campo] : {std::pair{"Total", RxCalcEdit_Total}, std::pair{"Lançados", RxCalcEdit_Atualizado},
                                        std::pair{"Recusado", RxCalcEdit_Recusado}}) {
        contagem->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        contagem->addWidget(campo);
    }
    layout_->addLayout(contagem);
    ProgressBar_Emissao = new QProgressBar(this);
    ProgressBar_Emissao->setObjectName(QStringLiteral("ProgressBar_Emissao"));
    layout_->addWidget(ProgressBar_Emissao);

    montarGradeEPainel("ProgressBar_Fichas");

    connect(selecao_, &SelecaoDaEmpresaDaFicha::empresaMudou, this, &TForm_ImportarUsuarioFicha::empresaMudou);
    connect(SpeedButton_Origem, &QToolButton::clicked, this, &TForm_ImportarUsuarioFicha::SpeedButton_OrigemClick);
    connect(Edit_Origem, &QLineEdit::textChanged, this, &TForm_ImportarUsuarioFicha::habilitarImportacao);
    connect(BitBtn_Confirmar, &QPushButton::clicked, this, &TForm_ImportarUsuarioFicha::BitBtn_ConfirmarClick);
    connect(painel_.BitBtn_Ok, &QPushButton::clicked, this, &TForm_ImportarUsuarioFicha::BitBtn_OkClick);
    // Called once by hand, since the signal was only connected above: it fills the list and sets
    // the buttons for whatever company is selected at opening, including none.
    empresaMudou();
}

void TForm_ImportarUsuarioFicha::habilitarImportacao()
{
    // All three conditions must hold. A path made only of blanks counts as no path, so typing
    // three spaces leaves the button disabled.
    BitBtn_Confirmar->setEnabled(!ocupado_ && !selecao_->empresa().isEmpty() && !Edit_Origem->text().trimmed().isEmpty());
}

void TForm_ImportarUsuarioFicha::empresaMudou()
{
    // The order matters: usuariosMudaram counts the rows that lerUsuarios has just read. If the
    // read throws, neither of the following calls runs, and the caller has to restore the import
    // button itself.
    lerUsuarios();
    usuariosMudaram();
    habilitarImportacao();
}

void TForm_ImportarUsuarioFicha::usuariosMudaram()
{
    // With no users the count and its label disappear instead of showing 0, and there is nothing
    // to generate records for, so the Ok button is disabled too.
    const bool vazia = usuarios_->rowCount() == 0;
    painel_.Label_Usuarios->setVisible(!vazia);
    painel_.RxCalcEdit_Usuarios->setVisible(!vazia);
    painel_.BitBtn_Ok->setEnabled(!vazia && !ocupado_);
    painel_.RxCalcEdit_Usuarios->setText(QString::number(usuarios_->rowCount()));
}

void TForm_ImportarUsuarioFicha::SpeedButton_OrigemClick()
{
    // A cancelled dialog returns no value and leaves the typed path alone. A chosen file goes
    // through setText, whose textChanged signal updates the import button.
    if (const auto arquivo = sessao_.dialogos().abrirArquivo(QStringLiteral("Origem"), QStringLiteral("Arquivo Texto (*.TXT *.txt)")))
        Edit_Origem->setText(*arquivo);
}

void TForm_ImportarUsuarioFicha::BitBtn_ConfirmarClick()
{
    // Read once, so the check and the import work on the same company.
    const QString empresa = selecao_->empresa();
    if (ocupado_ || empresa.isEmpty())
        return;
    if (Edit_Origem->text().trimmed().isEmpty()) {
        sessao_.dialogos().recusar(Edit_Origem, MensagemArquivoOrigemNaoInformado);
        return;
    }
    // Set before habilitarImportacao, which reads it to disable the button for the length of the
    // run.
    ocupado_ = true;
    habilitarImportacao();
    QString mensagem;
    {
        // The inner block ends the life of progresso before ocupado_ is cleared and before a
        // message box can open.
        ProgressoDaTroca progresso(this, ProgressBar_Emissao);
        try {
            const ResultadoDoTicket r =
                IncluirUsuarioTicket(sessao_.banco(), empresa, Edit_Origem->text(), sessao_.relogio().hoje(),
                                     progresso.callback());
            // The counters are written only when IncluirUsuarioTicket returns; an exception skips
            // all three.
            RxCalcEdit_Total->setText(QString::number(r.total));
            RxCalcEdit_Atualizado->setText(QString::number(r.lancados));
            RxCalcEdit_Recusado->setText(QString::number(r.recusados));
            // Rejected lines do not make the import fail: their text is shown at the end, and an
            // empty text means no message at all.
            mensagem = r.linhasRecusadas;
        } catch (const Recusa &r) {
            mensagem = r.mensagem();
        } catch (const db::ErroBanco &e) {
            mensagem = MensagemImportacaoNaoEfetuada + QLatin1Char('\n') + e.textoDoServidor();
        }
    }
    // Must come before empresaMudou, which sets the buttons from this flag; otherwise they would
    // stay disabled after the run.
    ocupado_ = false;
    // A server still away leaves the list as it was: what the import came
    // to is told all the same.
    try {
        empresaMudou();
    } catch (const db::ErroBanco &) {
        // The failed read left empresaMudou before its last call, so the import button would still
        // be disabled from the start of the run.
        habilitarImportacao();
    }
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
}

void TForm_ImportarUsuarioFicha::BitBtn_OkClick()
{
    const QString empresa = selecao_->empresa();
    // A refusal from comecarGeracao ends the click here, before any state is touched by this
    // handler.
    if (!comecarGeracao())
        return;
    habilitarImportacao();
    // The lambda captures by reference, so empresa has to stay a local of this handler until
    // gerarFichas returns its text.
    const QString mensagem = gerarFichas([&] {
        ProgressoDaTroca progresso(this, painel_.barra);
        return GerarFichasTicket(sessao_.banco(), empresa, selecao_->periodo()->codigo, sessao_.usuario().login,
                                 sessao_.relogio().hoje(), progresso.callback());
    });
    // Cleared first, because both calls below decide from it whether their button may be enabled
    // again.
    ocupado_ = false;
    usuariosMudaram();
    habilitarImportacao();
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
}

}  // namespace ktrm
