/*
 * Releases or deletes one occurrence of a delivery record. Data flows down in steps: the number
 * loads the record into the panel, the record loads the occurrence grid, and the grid's current
 * row loads the lines beside it. Both actions first make sure the number on screen is the one
 * looked up, take the code from the current row, ask for confirmation and run a rule that has its
 * own transaction. They then read the occurrences again whether the rule succeeded or not, so the
 * grid shows what the database holds.
 */
#include "movimento_ocorrencia_liberar.h"

#include "liberacao_de_ocorrencia.h"
#include "movimento_ocorrencia.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "records/fichas/consulta_de_fichas.h"
#include "records/fichas/conferir_numero_da_ficha.h"
#include "records/fichas/excluir_ficha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

// Both models are created before the body runs because the grids are built on them, and the window
// owns them as their parent.
TForm_MovimentoOcorrenciaLiberar::TForm_MovimentoOcorrenciaLiberar(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , ocorrencias_(NovoModeloDeOcorrencias(this))
    , linhas_(NovoModeloDeLinhasDaOcorrencia(this))
{
    setObjectName(QStringLiteral("Form_MovimentoOcorrenciaLiberar"));
    setWindowTitle(QStringLiteral("Liberar Ocorrência"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An occurrence is dated by the day it was recorded.
    ocorrencias_->descrever({QStringLiteral("Data"), {}, db::ColunaDoModelo::Data});
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    MaskEdit_Controle = ui::campoDeTexto(this, "MaskEdit_Controle");
    ui::aplicarMascara(*MaskEdit_Controle, QStringLiteral("999999999999"));
    auto *rotulo = new QLabel(QStringLiteral("Controle"), this);
    rotulo->setBuddy(MaskEdit_Controle);
    topo->addWidget(rotulo);
    topo->addWidget(MaskEdit_Controle);
    topo->addStretch(1);
    SpeedButton_ExcluirOcorrencia =
        ui::botaoDaBarra(this, topo, "SpeedButton_ExcluirOcorrencia", QStringLiteral("Excluir Ocorrencia"));
    SpeedButton_Sair = ui::botaoDaBarra(this, topo, "SpeedButton_Sair", QStringLiteral("Sair"));
    layout->addLayout(topo);

    ficha_ = new PainelDaFichaDaOcorrencia(this);
    layout->addWidget(ficha_);

    auto *baixo = new QHBoxLayout;
    DBGrid2 = ui::gradeDeConsulta(this, "DBGrid2", ocorrencias_,
                                  {{QStringLiteral("Codigo"), QStringLiteral("Código")},
                                   {QStringLiteral("Data")},
                                   {QStringLiteral("Ocorrencia")},
                                   {QStringLiteral("Situacao")}});
    // The record's occurrences read in the inquiry's column order; the date shows second.
    DBGrid2->horizontalHeader()->moveSection(3, 1);
    baixo->addWidget(DBGrid2, 4);
    DBGrid1 = ui::gradeDeConsulta(this, "DBGrid1", linhas_, {{QStringLiteral("Descricao"), QStringLiteral("Histórico")}});
    baixo->addWidget(DBGrid1, 3);
    auto *direita = new QVBoxLayout;
    Memo_Historico = new QPlainTextEdit(this);
    Memo_Historico->setObjectName(QStringLiteral("Memo_Historico"));
    Memo_Historico->setTabChangesFocus(true);
    direita->addWidget(Memo_Historico, 1);
    Button1 = new QPushButton(QStringLiteral("Liberar Ocorrência"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    direita->addWidget(Button1);
    baixo->addLayout(direita, 2);
    layout->addLayout(baixo, 1);

    saida_.aoSair(MaskEdit_Controle, [this] { MaskEdit_ControleExit(); });
    // A view gets a new selection model whenever its model is set, so this connection has to come
    // after the grid is built. Setting another model on the grid later would silently drop it.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm_MovimentoOcorrenciaLiberar::carregarLinhas);
    connect(Button1, &QPushButton::clicked, this, &TForm_MovimentoOcorrenciaLiberar::Button1Click);
    connect(SpeedButton_ExcluirOcorrencia, &QPushButton::clicked, this,
            &TForm_MovimentoOcorrenciaLiberar::SpeedButton_ExcluirOcorrenciaClick);
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
}

void TForm_MovimentoOcorrenciaLiberar::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    ColocarJanelaDeOcorrencia(*this);
    saida_.focar(MaskEdit_Controle);
}

void TForm_MovimentoOcorrenciaLiberar::MaskEdit_ControleExit()
{
    // A blank number pads to twelve zeros, whose digit is right: no such record.
    QString numero = ui::textoComMascara(*MaskEdit_Controle).trimmed();
    // A blank field thus follows the not-found path below and empties the window, unlike the
    // recording window, where a blank number leaves the record shown.
    if (numero.isEmpty())
        numero = QStringLiteral("0");
    Ficha ficha;
    try {
        ficha = BuscarFichaDigitada(sessao_.banco(), numero, NumeroDaFicha::Controle,
                                    {MensagemNumeroDaFichaErrado, MensagemFichaNaoEncontrada});
    } catch (const Recusa &r) {
        // The two refusals are told apart by their text. A number with no record clears the panel
        // and both grids; a wrong check digit leaves the earlier record on screen and
        // numeroCarregado_ unchanged, so numeroConferido sees the mismatch and blocks both
        // buttons.
        if (r.mensagem() == MensagemFichaNaoEncontrada) {
            MaskEdit_Controle->setText(numero);
            // The number counts as looked up although it has no record. The buttons then do not
            // search again, and stop at their own test for a missing record.
            numeroCarregado_ = MaskEdit_Controle->text();
            ficha_->mostrar(std::nullopt);
            carregarOcorrencias();
        }
        sessao_.dialogos().recusar(MaskEdit_Controle, r.mensagem());
        return;
    }
    MaskEdit_Controle->setText(numero);
    numeroCarregado_ = MaskEdit_Controle->text();
    // The panel must have the new record before the occurrences are loaded, because
    // carregarOcorrencias takes the record's number from it.
    ficha_->mostrar(ficha);
    carregarOcorrencias();
}

bool TForm_MovimentoOcorrenciaLiberar::numeroConferido()
{
    if (MaskEdit_Controle->text() != numeroCarregado_)
        MaskEdit_ControleExit();
    // True means only that the field matches the last lookup, which may have found no record, so
    // callers must still test the panel's record.
    return MaskEdit_Controle->text() == numeroCarregado_;
}

void TForm_MovimentoOcorrenciaLiberar::voltarAoNumero()
{
    saida_.focar(MaskEdit_Controle);
}

void TForm_MovimentoOcorrenciaLiberar::carregarOcorrencias(const QString &codigo)
{
    const std::optional<Ficha> &ficha = ficha_->ficha();
    CarregarOcorrenciasDaFicha(sessao_.banco(), ficha ? ficha->controle : QString(), *ocorrencias_);
    // The first row is the fallback when no code is given or the code is no longer in the list. If
    // the list reads A, B, C and B was asked for, row 1 becomes current; if B is gone, row 0 does.
    int atual = 0;
    for (int i = 0; i < ocorrencias_->rowCount(); ++i)
        if (ocorrencias_->valor(i, QStringLiteral("Codigo")).toString() == codigo)
            atual = i;
    if (ocorrencias_->rowCount() > 0)
        DBGrid2->setCurrentIndex(DBGrid2->model()->index(atual, 0));
    // Called directly as well as through the grid's signal: with no occurrences no row is made
    // current, and the lines of the previous one would otherwise stay on screen.
    carregarLinhas();
}

void TForm_MovimentoOcorrenciaLiberar::carregarLinhas()
{
    CarregarLinhasDaOcorrencia(sessao_.banco(), ocorrenciaAtual("Codigo"), *linhas_);
}

QString TForm_MovimentoOcorrenciaLiberar::ocorrenciaAtual(const char *coluna) const
{
    const int linha = ui::linhaAtual(DBGrid2);
    // With no valid row the answer is empty text, which both buttons take as no occurrence chosen.
    if (linha < 0 || linha >= ocorrencias_->rowCount())
        return {};
    return ocorrencias_->valor(linha, QString::fromLatin1(coluna)).toString();
}

void TForm_MovimentoOcorrenciaLiberar::Button1Click()
{
    // Nothing is said here because the lookup inside numeroConferido has already shown its
    // refusal.
    if (!numeroConferido())
        return;
    // Taken before the question and used for both the release and the reload, so the occurrence
    // released is the one that was current when the button was pressed.
    const QString codigo = ocorrenciaAtual("Codigo");
    if (!ficha_->ficha() || codigo.isEmpty()) {
        sessao_.dialogos().recusar(MaskEdit_Controle, MensagemSemOcorrenciaParaLiberar);
        return;
    }
    // This looks at the grid as last loaded, which may be out of date. It saves a needless
    // question; LiberarOcorrencia tests the state again in the database.
    if (ocorrenciaAtual("Situacao").trimmed() == SituacaoFichaLiberada) {
        sessao_.dialogos().recusar(MaskEdit_Controle, MensagemFichaJaLiberada);
        return;
    }
    if (!sessao_.dialogos().confirma(PerguntaLiberacao)) {
        voltarAoNumero();
        return;
    }
    const QString recusa = RecusaDaRegra(
        [&] {
            // No transaction is opened around this call because the rule runs in its own. The
            // memo's lines go into the record's history, below the line naming the user.
            LiberarOcorrencia(sessao_.banco(), QuemDaSessao(sessao_), ficha_->ficha()->controle, codigo,
                              LinhasDoMemo(Memo_Historico->toPlainText()));
        },
        MensagemOcorrenciaNaoLiberada);
    // What another workstation did meanwhile shows too.
    carregarOcorrencias(codigo);
    // Only a refusal gets a message; after a release the reloaded row itself shows the new state.
    if (!recusa.isEmpty())
        sessao_.dialogos().mensagem(recusa);
    // Records are released one after another: the next number read goes to
    // the field, never to this button again.
    voltarAoNumero();
}

void TForm_MovimentoOcorrenciaLiberar::SpeedButton_ExcluirOcorrenciaClick()
{
    if (!numeroConferido())
        return;
    const QString codigo = ocorrenciaAtual("Codigo");
    if (!ficha_->ficha() || codigo.isEmpty()) {
        sessao_.dialogos().recusar(MaskEdit_Controle, MensagemSemOcorrenciaParaExcluir);
        return;
    }
    if (!sessao_.dialogos().confirma(PerguntaExclusaoDeOcorrencia)) {
        voltarAoNumero();
        return;
    }
    // As with the release, the rule has its own transaction, and a failure comes back as text, so
    // the reload below runs in both cases.
    const QString recusa = RecusaDaRegra(
        [&] { ExcluirOcorrencia(sessao_.banco(), QuemDaSessao(sessao_), ficha_->ficha()->controle, codigo); },
        MensagemErroAoExcluirOcorrencia);
    // No code is passed because the deleted row is gone; the first remaining occurrence becomes
    // current. The list is renewed before the message, so it is already up to date behind it.
    carregarOcorrencias();
    sessao_.dialogos().mensagem(recusa.isEmpty() ? MensagemOcorrenciaExcluida : recusa);
    voltarAoNumero();
}

}  // namespace ktrm
