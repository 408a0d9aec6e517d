/*
 * Records an occurrence on one delivery record from a window. Leaving the number field looks the
 * record up and fills the panel; confirming checks that number again, takes the type from the
 * grid's current row and the text from the memo, and runs LancarOcorrencia in one transaction.
 * numeroCarregado_ and numeroRecusado_ keep the field's text from the last accepted and the last
 * refused lookup, and confirming compares the field with them so that the occurrence goes to the
 * record on screen. A retaining occurrence comes back with a code, and its sheet is printed after
 * the commit.
 */
#include "movimento_ocorrencia.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "records/fichas/ficha_ocorrencia.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

QuemLanca QuemDaSessao(const Sessao &sessao)
{
    // History lines carry the server's date without its time.
    return {sessao.usuario().login, sessao.usuario().nome, sessao.relogio().hoje(),
            QDateTime(sessao.dataServidor(), QTime(0, 0))};
}

QStringList LinhasDoMemo(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    // Blank lines inside the text are kept as empty entries: "a", an empty line and "b" give three
    // entries, and a final line break adds an empty one.
    return texto.split(QLatin1Char('\n'));
}

TForm_MovimentoOcorrencia::TForm_MovimentoOcorrencia(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , tipos_(ColunasDosTiposDeOcorrencia())
    , Form_FichaOcorrencia(new TForm_FichaOcorrencia(sessao, this))
{
    setObjectName(QStringLiteral("Form_MovimentoOcorrencia"));
    setWindowTitle(QStringLiteral("Ocorrência"));
    // Closing destroys the window and its child widgets, the sheet form included, so the numbers
    // remembered here last only as long as the window.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    ComboBox_Tipo = new QComboBox(this);
    ComboBox_Tipo->setObjectName(QStringLiteral("ComboBox_Tipo"));
    // The order matters: MaskEdit_ControleExit takes index 0 as the record's number and any other
    // index as the bar code.
    ComboBox_Tipo->addItems({QStringLiteral("Controle"), QStringLiteral("Codigo de Barra")});
    topo->addWidget(ComboBox_Tipo);
    MaskEdit_Controle = ui::campoDeTexto(this, "MaskEdit_Controle");
    ui::aplicarMascara(*MaskEdit_Controle, QStringLiteral("999999999999"));
    topo->addWidget(MaskEdit_Controle);
    topo->addStretch(1);
    SpeedButton_Sair = ui::botaoDaBarra(this, topo, "SpeedButton_Sair", QStringLiteral("&Sair"));
    layout->addLayout(topo);

    ficha_ = new PainelDaFichaDaOcorrencia(this);
    layout->addWidget(ficha_);

    auto *baixo = new QHBoxLayout;
    // The register is read once, while the window is built; a type added later shows in the next
    // window opened.
    CarregarTiposDeOcorrencia(sessao_.banco(), tipos_);
    DBGrid2 = ui::gradeDeConsulta(this, "DBGrid2", &tipos_);
    // The description, what the operator picks a type by, stands right
    // after the code and shows whole beside the text lines; the flags follow.
    DBGrid2->horizontalHeader()->moveSection(tipos_.coluna(QStringLiteral("Descricao")), 1);
    baixo->addWidget(DBGrid2, 2);
    auto *direita = new QVBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Histórico"), this);
    Memo_Historico = new QPlainTextEdit(this);
    Memo_Historico->setObjectName(QStringLiteral("Memo_Historico"));
    Memo_Historico->setTabChangesFocus(true);
    rotulo->setBuddy(Memo_Historico);
    direita->addWidget(rotulo);
    direita->addWidget(Memo_Historico, 1);
    CheckBox_Email = new QCheckBox(QStringLiteral("Somente p/ Eviou de e-mail?"), this);
    CheckBox_Email->setObjectName(QStringLiteral("CheckBox_Email"));
    direita->addWidget(CheckBox_Email);
    Button1 = new QPushButton(QStringLiteral("Confirma Ocorrência"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    direita->addWidget(Button1);
    baixo->addLayout(direita, 1);
    layout->addLayout(baixo, 1);
    // With the first type current from the start, confirming without touching the grid takes that
    // type. An empty register leaves no current row, and Button1Click then writes nothing.
    if (tipos_.rowCount() > 0)
        DBGrid2->setCurrentIndex(DBGrid2->model()->index(0, 0));

    saida_.aoSair(MaskEdit_Controle, [this] { MaskEdit_ControleExit(); });
    connect(Button1, &QPushButton::clicked, this, &TForm_MovimentoOcorrencia::Button1Click);
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
}

void TForm_MovimentoOcorrencia::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Placed on showing and not in the constructor, because the frame to be resized is the parent
    // widget the window has by then.
    ColocarJanelaDeOcorrencia(*this);
    saida_.focar(MaskEdit_Controle);
}

// The next number typed or read replaces the one there.
void TForm_MovimentoOcorrencia::voltarAoNumero()
{
    saida_.focar(MaskEdit_Controle);
}

void TForm_MovimentoOcorrencia::MaskEdit_ControleExit()
{
    QString numero = ui::textoComMascara(*MaskEdit_Controle).trimmed();
    if (numero.isEmpty()) {
        // The record shown, if any, stays.
        saida_.focar(ComboBox_Tipo);
        return;
    }
    // The choice is read at each lookup, so changing the combo box affects the next number looked
    // up and not the record already shown.
    const NumeroDaFicha tipo =
        ComboBox_Tipo->currentIndex() == 0 ? NumeroDaFicha::Controle : NumeroDaFicha::CodigoDeBarra;
    Ficha ficha;
    try {
        ficha = BuscarFichaDigitada(sessao_.banco(), numero, tipo,
                                    {MensagemNumeroDaFichaErradoOcorrencia, MensagemFichaNaoEncontradaOcorrencia});
    } catch (const Recusa &r) {
        // The record of an earlier number must not take this occurrence.
        ficha_->mostrar(std::nullopt);
        numeroCarregado_.clear();
        // Kept so that Button1Click does not look the same text up again and repeat the message.
        // The loaded number was cleared just before, so the two texts differ and the button stops
        // there.
        numeroRecusado_ = MaskEdit_Controle->text();
        sessao_.dialogos().mensagem(r.mensagem());
        voltarAoNumero();
        return;
    }
    MaskEdit_Controle->setText(numero);
    // Read back from the field instead of copied from the padded number, so that later comparisons
    // are between two texts that passed through the same mask.
    numeroCarregado_ = MaskEdit_Controle->text();
    ficha_->mostrar(ficha);
    // A delivered record is still shown, so the operator sees which one it is, but the cursor
    // returns to the number. Button1Click refuses it again on its own.
    if (ficha.entregue()) {
        sessao_.dialogos().aviso(MensagemFichaEntregue);
        voltarAoNumero();
    }
}

std::optional<TipoDeOcorrencia> TForm_MovimentoOcorrencia::tipoEscolhido() const
{
    // The range test covers both an empty register and a grid with no current row.
    const int linha = ui::linhaAtual(DBGrid2);
    if (linha < 0 || linha >= tipos_.rowCount())
        return std::nullopt;
    // Values are fetched by column name, so moving Descricao to second place in the header does
    // not change what is read. The order below must follow the fields of TipoDeOcorrencia, which
    // are filled by position.
    const auto valor = [&](const char *coluna) { return tipos_.valor(linha, QString::fromLatin1(coluna)).toString(); };
    return TipoDeOcorrencia{valor("Ocorrencia"), valor("Descricao"), valor("ReterFicha"), valor("Estornar"),
                            valor("EnviaEmail")};
}

void TForm_MovimentoOcorrencia::Button1Click()
{
    // A number typed but not yet looked up is looked up first: the
    // occurrence goes to the record whose number the field shows, or to none.
    if ((MaskEdit_Controle->text() != numeroCarregado_ || !ficha_->ficha())
        && MaskEdit_Controle->text() != numeroRecusado_)
        MaskEdit_ControleExit();
    // Still different after the lookup means the number was refused or the field is blank. For
    // example, after "123" is refused the loaded text is empty and the refused text is "123": the
    // lookup above is skipped and this test sends the operator back.
    if (MaskEdit_Controle->text() != numeroCarregado_) {
        voltarAoNumero();
        return;
    }
    // With no record loaded, or no type to choose, nothing is written.
    const std::optional<Ficha> ficha = ficha_->ficha();
    const std::optional<TipoDeOcorrencia> tipo = tipoEscolhido();
    if (!ficha || !tipo) {
        voltarAoNumero();
        return;
    }
    // This early test spares the operator the question. LancarOcorrencia tests again under the
    // record's lock, and that second test is the one that decides.
    if (ficha->entregue()) {
        sessao_.dialogos().aviso(MensagemFichaEntregue);
        voltarAoNumero();
        return;
    }
    // The e-mail path branches off before the question below because it asks its own, and it
    // leaves the record, its history and its events untouched.
    if (CheckBox_Email->isChecked()) {
        somenteEmail(*ficha, *tipo);
        return;
    }
    if (!sessao_.dialogos().confirma(PerguntaOcorrencia))
        return;

    const QuemLanca quem = QuemDaSessao(sessao_);
    PedidoDeOcorrencia pedido{ficha->controle, *tipo, LinhasDoMemo(Memo_Historico->toPlainText())};
    // Used by LancarOcorrencia only when the type does not retain the record; a retaining type
    // writes its own event text.
    pedido.eventoLivre = evento::OcorrenciaGeradaSemEspaco;
    // Declared outside the rule so that it outlives the transaction. It stays empty for a type
    // that does not retain, and then there is no sheet to print.
    std::optional<QString> codigo;
    const QString recusa = RecusaDaRegra(
        [&] {
            // LancarOcorrencia opens no transaction itself, and its locks and several inserts must
            // stand or fall together. A refusal thrown inside it skips the commit.
            db::Transacao t(sessao_.banco());
            codigo = LancarOcorrencia(sessao_.banco(), quem, pedido);
            t.confirmar();
        },
        MensagemOcorrenciaNaoIncluida);
    if (!recusa.isEmpty()) {
        // RecusaDaRegra hands back plain text, so the refusal is recognised by comparing it with
        // the message constant. Changing how that text is built would break this branch.
        if (recusa == MensagemFichaEntregue) {
            // Delivered since it was loaded: shown as it is now.
            ficha_->mostrar(LerFicha(sessao_.banco(), ficha->controle));
            sessao_.dialogos().aviso(recusa);
        } else {
            sessao_.dialogos().mensagem(recusa);
        }
        voltarAoNumero();
        return;
    }
    ficha_->mostrar(LerFicha(sessao_.banco(), ficha->controle));
    sessao_.dialogos().mensagem(MensagemOcorrenciaIncluida);
    if (codigo) {
        // The occurrence is committed whatever becomes of its sheet; a printer
        // failure is told by the print layer itself.
        try {
            // Printing comes after the commit, so a failure here is reported but cannot undo the
            // occurrence, and the locks are not held while the sheet prints.
            Form_FichaOcorrencia->ImprimirOcorrencia(*codigo);
        } catch (const db::ErroBanco &e) {
            sessao_.dialogos().mensagem(e.textoDoServidor());
        } catch (const std::exception &e) {
            sessao_.dialogos().mensagem(QString::fromLocal8Bit(e.what()));
        }
    }
    voltarAoNumero();
}

void TForm_MovimentoOcorrencia::somenteEmail(const Ficha &ficha, const TipoDeOcorrencia &tipo)
{
    if (!sessao_.dialogos().confirma(PerguntaSomenteEmail))
        return;
    QString erro;
    try {
        // No transaction is open at this point, so GravarEnvioEmail opens and commits its own.
        // Success shows no message.
        GravarEnvioEmail(sessao_.banco(), ficha.controle, tipo.ocorrencia);
    } catch (const db::ErroBanco &e) {
        erro = e.textoDoServidor();
    }
    if (!erro.isEmpty())
        sessao_.dialogos().mensagem(erro);
}

}  // namespace ktrm
