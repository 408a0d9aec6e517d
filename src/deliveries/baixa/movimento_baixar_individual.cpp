/*
 * Writes off delivery records one at a time by number. Leaving the number field normalises the
 * number, reads its record and shows it in the panel, and the record shown decides whether the
 * button is enabled. The button then checks the delivery moment, stores the write-off, reads the
 * record again and returns to the number field for the next one. With the "always" box ticked, a
 * successful lookup goes straight on to the write-off, so a run of numbers needs no click.
 */
#include "movimento_baixar_individual.h"

#include "baixa_individual.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "records/fichas/conferir_numero_da_ficha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

namespace {
// Serves both as the argument of the number check and as the text shown when it fails; the message
// inside the caught Recusa is not used.
const QString NumeroErrado = QStringLiteral("Número da Ficha está Errado");
}

TForm_MovimentoBaixarIndividual::TForm_MovimentoBaixarIndividual(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_MovimentoBaixarIndividual"));
    setWindowTitle(QStringLiteral("Baixa de Ficha Individual"));
    auto *layout = new QVBoxLayout(this);

    const BarraDaFicha barra = criarBarraDaFicha(this, layout, "Button_Baixa", QStringLiteral("Baixar"));
    MaskEdit_Controle = barra.controle;
    Button_Baixa = barra.acao;
    SpeedButton_Sair = barra.sair;

    auto *data = new QHBoxLayout;
    auto *rotuloData = new QLabel(QStringLiteral("Data de Entrega"), this);
    DateTimePicker_Entrega = new QDateEdit(this);
    DateTimePicker_Entrega->setObjectName(QStringLiteral("DateTimePicker_Entrega"));
    DateTimePicker_Entrega->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker_Entrega->setCalendarPopup(true);
    rotuloData->setBuddy(DateTimePicker_Entrega);
    data->addWidget(rotuloData);
    data->addWidget(DateTimePicker_Entrega);
    CheckBox_Sempre = new QCheckBox(QStringLiteral("Baixar sempre com esta Data"), this);
    CheckBox_Sempre->setObjectName(QStringLiteral("CheckBox_Sempre"));
    data->addWidget(CheckBox_Sempre);
    data->addStretch(1);
    data->addWidget(new QLabel(QStringLiteral("Fichas Baixadas"), this));
    CurrencyEdit_Contador = ui::campoDeTexto(this, "CurrencyEdit_Contador", true);
    CurrencyEdit_Contador->setAlignment(Qt::AlignRight);
    CurrencyEdit_Contador->setMaximumWidth(ui::larguraParaCaracteres(CurrencyEdit_Contador, 6));
    CurrencyEdit_Contador->setText(QStringLiteral("0"));
    data->addWidget(CurrencyEdit_Contador);
    layout->addLayout(data);

    ficha_ = new PainelDaFicha(this);
    layout->addWidget(ficha_);

    // The server's moment as the main window holds it: its time of day
    // stays with every date picked, so two write-offs of one day keep it.
    const QDateTime servidor = sessao_.dataHoraServidor();
    DateTimePicker_Entrega->setDate(servidor.date());
    horaDaEntrega_ = servidor.time();

    saidaDeCampo_.aoSair(MaskEdit_Controle, [this] { MaskEdit_ControleExit(); });
    connect(CheckBox_Sempre, &QCheckBox::clicked, this, &TForm_MovimentoBaixarIndividual::CheckBox_SempreClick);
    connect(Button_Baixa, &QPushButton::clicked, this, &TForm_MovimentoBaixarIndividual::Button_BaixaClick);
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it needs the panel and the button to exist; with no record the button
    // starts disabled.
    mostrar(std::nullopt);
}

// Joins the picked day to the time kept from construction: with a server moment of 10 March 14:35,
// picking 8 March gives 8 March 14:35.
QDateTime TForm_MovimentoBaixarIndividual::dataDeEntrega() const
{
    return QDateTime(DateTimePicker_Entrega->date(), horaDaEntrega_);
}

void TForm_MovimentoBaixarIndividual::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saidaDeCampo_.focar(MaskEdit_Controle);
}

void TForm_MovimentoBaixarIndividual::CheckBox_SempreClick()
{
    // The date is locked while it applies to every record; Button_BaixaClick reads this enabled
    // state to choose where a refused date sends the user.
    DateTimePicker_Entrega->setEnabled(!CheckBox_Sempre->isChecked());
}

void TForm_MovimentoBaixarIndividual::DataSource_FichaDataChange()
{
    const auto &f = ficha_->ficha();
    // The test for a record comes first because the others dereference it. A pending occurrence
    // made only of spaces counts as none.
    Button_Baixa->setEnabled(f && !f->entregue() && f->ocorrenciaPendente.trimmed().isEmpty());
}

// Changes of the displayed record go through here, so that the button never keeps the state of the
// previous one.
void TForm_MovimentoBaixarIndividual::mostrar(const std::optional<Ficha> &ficha)
{
    ficha_->mostrar(ficha);
    DataSource_FichaDataChange();
}

void TForm_MovimentoBaixarIndividual::voltarAoNumero()
{
    saidaDeCampo_.focar(MaskEdit_Controle);
}

void TForm_MovimentoBaixarIndividual::MaskEdit_ControleExit()
{
    const QString texto = ui::textoComMascara(*MaskEdit_Controle).trimmed();
    if (texto.isEmpty()) {
        MaskEdit_Controle->clear();
        return;
    }
    // A text that is no number is told so, and then fails the check digit.
    if (!std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); }))
        sessao_.dialogos().mensagem(QStringLiteral("Utilize apenas Números para este Campo!"));
    QString numero;
    try {
        numero = ConferirNumeroDaFicha(texto, NumeroErrado);
    } catch (const Recusa &) {
        sessao_.dialogos().recusar(MaskEdit_Controle, NumeroErrado);
        return;
    }
    MaskEdit_Controle->setText(numero);
    // Read back from the field, so numeroConferido later compares like with like even if the mask
    // alters the text. It is set before the lookup: a number without a record also counts as
    // checked, and the empty panel then stops the write-off.
    numeroCarregado_ = MaskEdit_Controle->text();
    const std::optional<Ficha> ficha = LerFicha(sessao_.banco(), numero);
    if (!ficha) {
        // No record of this number: the one of an earlier number is not written off by it.
        mostrar(std::nullopt);
        sessao_.dialogos().recusar(MaskEdit_Controle, QStringLiteral("Ficha não Encontrada"));
        return;
    }
    // Shown before the two refusals below, so the user sees the record that is being refused.
    mostrar(ficha);
    if (ficha->entregue()) {
        sessao_.dialogos().recusar(MaskEdit_Controle, MensagemFichaJaBaixada);
        return;
    }
    if (!ficha->ocorrenciaPendente.trimmed().isEmpty()) {
        sessao_.dialogos().recusar(MaskEdit_Controle, MensagemFichaComOcorrenciaPendente);
        return;
    }
    // The loaded number already matches the field here, so numeroConferido returns at once and
    // does not start a second lookup.
    if (CheckBox_Sempre->isChecked())
        Button_BaixaClick();
}

// Covers a number changed since the last lookup: with 123 loaded and 456 typed, 456 is looked up
// before anything is written off. If it fails the check, the loaded number still differs and the
// result is false.
bool TForm_MovimentoBaixarIndividual::numeroConferido()
{
    if (MaskEdit_Controle->text() == numeroCarregado_)
        return true;
    MaskEdit_ControleExit();
    // "Baixar sempre" wrote it off as it was looked up.
    return MaskEdit_Controle->text() == numeroCarregado_ && !CheckBox_Sempre->isChecked();
}

void TForm_MovimentoBaixarIndividual::Button_BaixaClick()
{
    if (!numeroConferido())
        return;
    const auto &ficha = ficha_->ficha();
    if (!ficha)
        return;
    const QDateTime entrega = dataDeEntrega();
    // Compares full moments, not days: a record registered on 10 March at 15:00 refuses a delivery
    // on 10 March at 14:35. Equal moments pass.
    if (entrega < ficha->cadastro) {
        // A disabled date field cannot take the focus, so the refusal then goes to the number
        // field.
        sessao_.dialogos().recusar(DateTimePicker_Entrega->isEnabled() ? static_cast<QWidget *>(DateTimePicker_Entrega)
                                                                       : MaskEdit_Controle,
                                   MensagemDataInvalida);
        return;
    }
    const QString controle = ficha->controle;
    try {
        const QuemLanca quem{sessao_.usuario().login, sessao_.usuario().nome, sessao_.relogio().hoje(),
                             sessao_.dataHoraServidor()};
        BaixarFichaIndividual(sessao_.banco(), quem, controle, entrega, ficha_->historico());
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        // What the record became meanwhile (delivered, retained) is shown.
        mostrar(LerFicha(sessao_.banco(), controle));
        voltarAoNumero();
        return;
    }
    // Reached only when the write-off did not throw, so refused records are not counted.
    CurrencyEdit_Contador->setText(QString::number(++contador_));
    mostrar(LerFicha(sessao_.banco(), controle));
    voltarAoNumero();
}

}  // namespace ktrm
