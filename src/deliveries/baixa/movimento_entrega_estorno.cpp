/*
 * Looks up a delivery record by its number, shows it, and on confirmation removes its delivery
 * date. Leaving the number field runs the lookup, which passes the result to the panel and sets
 * the button; the button handler first makes sure field and panel agree, then reverses, reads the
 * record again and goes back to the field. These steps share two pieces of state, the record held
 * by the panel and the field text remembered at the last lookup, so a change to one has to keep
 * the other in step.
 */
#include "movimento_entrega_estorno.h"

#include "baixa_individual.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "records/fichas/conferir_numero_da_ficha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_MovimentoEntregaEstorno::TForm_MovimentoEntregaEstorno(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_MovimentoEntregaEstorno"));
    setWindowTitle(QStringLiteral("Estornar data de entrega"));
    auto *layout = new QVBoxLayout(this);

    const BarraDaFicha barra = criarBarraDaFicha(this, layout, "Button_Estornar", QStringLiteral("Estornar"));
    MaskEdit_Controle = barra.controle;
    Button_Estornar = barra.acao;
    SpeedButton_Sair = barra.sair;

    ficha_ = new PainelDaFicha(this);
    layout->addWidget(ficha_);

    saidaDeCampo_.aoSair(MaskEdit_Controle, [this] { MaskEdit_ControleExit(); });
    connect(Button_Estornar, &QPushButton::clicked, this, &TForm_MovimentoEntregaEstorno::Button_EstornarClick);
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    // Starting with no record also leaves the button disabled until a lookup finds a delivered
    // one.
    mostrar(std::nullopt);
}

void TForm_MovimentoEntregaEstorno::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saidaDeCampo_.focar(MaskEdit_Controle);
}

void TForm_MovimentoEntregaEstorno::DataSource_FichaDataChange()
{
    const auto &f = ficha_->ficha();
    Button_Estornar->setEnabled(f && f->entregue());
}

void TForm_MovimentoEntregaEstorno::mostrar(const std::optional<Ficha> &ficha)
{
    ficha_->mostrar(ficha);
    DataSource_FichaDataChange();
}

void TForm_MovimentoEntregaEstorno::MaskEdit_ControleExit()
{
    // A blank field keeps the panel and numeroCarregado_ as they were; if a number had been looked
    // up before, numeroConferido() then sees the difference and returns false.
    const QString texto = ui::textoComMascara(*MaskEdit_Controle).trimmed();
    if (texto.isEmpty())
        return;
    QString numero;
    try {
        numero = ConferirNumeroDaFicha(texto);
    } catch (const Recusa &r) {
        sessao_.dialogos().recusar(MaskEdit_Controle, r.mensagem());
        return;
    }
    MaskEdit_Controle->setText(numero);
    // Read back from the field, since numeroConferido() compares with the field's own text and a
    // mask may format it. Set before the reading, so a number without a record also counts as
    // looked up.
    numeroCarregado_ = MaskEdit_Controle->text();
    const std::optional<Ficha> ficha = LerFicha(sessao_.banco(), numero);
    mostrar(ficha);
    if (!ficha)
        sessao_.dialogos().recusar(MaskEdit_Controle, QStringLiteral("Ficha não encontrada"));
}

bool TForm_MovimentoEntregaEstorno::numeroConferido()
{
    if (MaskEdit_Controle->text() != numeroCarregado_)
        MaskEdit_ControleExit();
    // Still different when the lookup was refused or the field is blank: the click then ends with
    // the operator's text untouched.
    return MaskEdit_Controle->text() == numeroCarregado_;
}

void TForm_MovimentoEntregaEstorno::Button_EstornarClick()
{
    if (!numeroConferido())
        return;
    const auto &ficha = ficha_->ficha();
    if (!ficha || !sessao_.dialogos().confirma(QStringLiteral("Confirma o estorno da data de entrega ?"))) {
        saidaDeCampo_.focar(MaskEdit_Controle);
        return;
    }
    // Copied before mostrar() gives the panel another record, because the reading after the
    // reversal needs the number.
    const QString controle = ficha->controle;
    QString mensagem = QStringLiteral("Estorno efetuado");
    try {
        const QuemLanca quem{sessao_.usuario().login, sessao_.usuario().nome, sessao_.relogio().hoje(),
                             sessao_.dataHoraServidor()};
        EstornarEntrega(sessao_.banco(), quem, controle, ficha_->historico());
    } catch (const Recusa &r) {
        // The refusal's text replaces the success text, so one dialog serves both outcomes.
        mensagem = r.mensagem();
    }
    // Read again either way: reversed here, or by another workstation first.
    mostrar(LerFicha(sessao_.banco(), controle));
    sessao_.dialogos().mensagem(mensagem);
    // Records are reversed one after another: the next number goes to its field.
    saidaDeCampo_.focar(MaskEdit_Controle);
}

}  // namespace ktrm
