/*
 * Runs a postal code search from a small window and writes the returned lines into a read-only
 * text area. The search is a synchronous call with a progress callback, and that callback pumps
 * the event loop, so keys, clicks and close requests arrive while the call is still on the stack.
 * Three flags coordinate this: consultando_ marks a call in progress, cancelar_ makes the callback
 * ask for a stop, and fecharAoTerminar_ postpones a close until the call has returned.
 */
#include "consulta_cep_molvaric.h"

#include "platform/ui/navegador_de_teclas.h"
#include "cep_correios.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "shell/sessao.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace ktrm {

TForm_ConsultaCepMolvaric::TForm_ConsultaCepMolvaric(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_ConsultaCepMolvaric"));
    setWindowTitle(QStringLiteral("Cunsulta CEP - Correios"));
    auto *layout = new QVBoxLayout(this);
    Botoes = new QToolBar(QStringLiteral("Botoes"), this);
    Botoes->setObjectName(QStringLiteral("Botoes"));
    dxBarButton_Ajuda = Botoes->addAction(QStringLiteral("Ajuda"));
    dxBarButton_Ajuda->setObjectName(QStringLiteral("dxBarButton_Ajuda"));
    dxBarButton_Fechar = Botoes->addAction(QStringLiteral("&Fechar"));
    dxBarButton_Fechar->setObjectName(QStringLiteral("dxBarButton_Fechar"));
    layout->addWidget(Botoes);

    auto *opcoes = new QGroupBox(QStringLiteral("Pesquisar por"), this);
    auto *opcoesLayout = new QHBoxLayout(opcoes);
    RadioButton_Cep = new QRadioButton(QStringLiteral("CEP"), opcoes);
    RadioButton_Cep->setObjectName(QStringLiteral("RadioButton_Cep"));
    RadioButton_Cep->setChecked(true);
    RadioButton_Rua = new QRadioButton(QStringLiteral("RUA"), opcoes);
    RadioButton_Rua->setObjectName(QStringLiteral("RadioButton_Rua"));
    opcoesLayout->addWidget(RadioButton_Cep);
    opcoesLayout->addWidget(RadioButton_Rua);
    layout->addWidget(opcoes);

    Panel_Cep = new QWidget(this);
    Panel_Cep->setObjectName(QStringLiteral("Panel_Cep"));
    auto *cep = new QHBoxLayout(Panel_Cep);
    MaskEdit_Cep = new QLineEdit(Panel_Cep);
    MaskEdit_Cep->setObjectName(QStringLiteral("MaskEdit_Cep"));
    ui::aplicarMascara(*MaskEdit_Cep, QStringLiteral("99999-999"));
    MaskEdit_Cep->setToolTip(QStringLiteral("Digite o CEP a ser Pesquisado"));
    RzBitBtn_Pesquisar = new QPushButton(QStringLiteral("Pesquisar"), Panel_Cep);
    RzBitBtn_Pesquisar->setObjectName(QStringLiteral("RzBitBtn_Pesquisar"));
    RzBitBtn_Pesquisar->setToolTip(QStringLiteral("Pesquisa Cep Informado"));
    cep->addWidget(new QLabel(QStringLiteral("CEP"), Panel_Cep));
    cep->addWidget(MaskEdit_Cep);
    cep->addWidget(RzBitBtn_Pesquisar);
    cep->addStretch(1);
    layout->addWidget(Panel_Cep);

    Memo_Resultado = new QPlainTextEdit(this);
    Memo_Resultado->setObjectName(QStringLiteral("Memo_Resultado"));
    Memo_Resultado->setReadOnly(true);
    Memo_Resultado->setToolTip(QStringLiteral("Resultado da Pesquisa"));
    layout->addWidget(Memo_Resultado, 1);

    // The configured address goes into rich text twice, as link target and as visible text, so it
    // is escaped before it is inserted.
    const QString site = ConfiguracaoCep::ler(sessao_.configuracao()).site;
    link_ = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()), this);
    link_->setObjectName(QStringLiteral("Label_Site"));
    link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link_, &QLabel::linkActivated, this, [this](const QString &endereco) { sessao_.desktop().abrir(endereco); });
    layout->addWidget(link_);

    connect(RadioButton_Cep, &QRadioButton::clicked, this, &TForm_ConsultaCepMolvaric::RadioButton_CepClick);
    connect(RadioButton_Rua, &QRadioButton::clicked, this, &TForm_ConsultaCepMolvaric::RadioButton_CepClick);
    connect(RzBitBtn_Pesquisar, &QPushButton::clicked, this, &TForm_ConsultaCepMolvaric::RzBitBtn_PesquisarClick);
    // editingFinished is emitted on Enter and also when the field loses focus. The hasFocus test
    // picks out the Enter case, so the focus moves on to the search button only then and is not
    // pulled back from another control.
    connect(MaskEdit_Cep, &QLineEdit::editingFinished, this, [this] {
        if (!consultando_ && MaskEdit_Cep->hasFocus())
            RzBitBtn_Pesquisar->setFocus();
    });
    connect(dxBarButton_Fechar, &QAction::triggered, this, &QWidget::close);
    // The window sees the keys before its controls (Esc anywhere closes, or cancels a call).
    qApp->installEventFilter(this);
}

bool TForm_ConsultaCepMolvaric::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        auto *alvo = qobject_cast<QWidget *>(objeto);
        // The filter is installed on the whole application, so it also sees keys meant for other
        // windows; those must pass through untouched.
        if (alvo && (alvo == this || isAncestorOf(alvo))) {
            if (consultando_)
                cancelar_ = true;
            else
                dxBarButton_Fechar->trigger();
            // Consuming the key keeps it from the control and then from its parents, where it
            // would run through this filter again.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TForm_ConsultaCepMolvaric::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (RadioButton_Cep->isChecked())
        FocarCep();
}

void TForm_ConsultaCepMolvaric::closeEvent(QCloseEvent *evento)
{
    // Closing during a call cancels it; the window goes once the call returned.
    if (consultando_) {
        cancelar_ = true;
        fecharAoTerminar_ = true;
        // The close is refused because RzBitBtn_PesquisarClick is still on the stack and uses the
        // controls as soon as ConsultaCep returns.
        evento->ignore();
        return;
    }
    qApp->removeEventFilter(this);
    QWidget::closeEvent(evento);
}

void TForm_ConsultaCepMolvaric::FocarCep()
{
    ui::devolverFoco(MaskEdit_Cep);
}

// Both radio buttons lead here. Choosing the street search shows a message and goes back to the
// postal code; setChecked emits toggled but not clicked, so this slot is not entered a second
// time.
void TForm_ConsultaCepMolvaric::RadioButton_CepClick()
{
    if (RadioButton_Rua->isChecked()) {
        sessao_.dialogos().mensagem(QStringLiteral("Desculpe-nos o Transtorno - Opção ainda em Desenvolvimento!"));
        RadioButton_Cep->setChecked(true);
    }
    Panel_Cep->show();
    FocarCep();
}

// Locks the inputs for the length of a call. dxBarButton_Fechar is left out, since closing is one
// of the ways to cancel.
void TForm_ConsultaCepMolvaric::habilitar(bool habilitado)
{
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton_Cep, RadioButton_Rua, MaskEdit_Cep, RzBitBtn_Pesquisar})
        w->setEnabled(habilitado);
    dxBarButton_Ajuda->setEnabled(habilitado);
}

void TForm_ConsultaCepMolvaric::RzBitBtn_PesquisarClick()
{
    // The callback below processes events, so this slot could be entered again while the first
    // search is still running.
    if (consultando_)
        return;
    Memo_Resultado->clear();
    const QString cep = ui::textoComMascara(*MaskEdit_Cep);
    consultando_ = true;
    // A cancel left over from an earlier search would otherwise stop this one at its first
    // callback.
    cancelar_ = false;
    habilitar(false);
    QStringList linhas;
    QString falha;
    bool cancelada = false;
    QElapsedTimer pintura;
    pintura.start();
    try {
        linhas = ConsultaCep(ConfiguracaoCep::ler(sessao_.configuracao()), cep, [&] {
            // Events are pumped at most once per 100 ms: a callback at 40 ms skips it, one at 120
            // ms pumps and restarts the clock, and the next pump comes 100 ms after that at the
            // earliest.
            if (pintura.elapsed() >= 100) {
                pintura.restart();
                QCoreApplication::processEvents();
            }
            // Evaluated after the events were handled, so an Esc pressed just now already counts
            // in this callback.
            return !cancelar_;
        });
    } catch (const FalhaDaConsultaCep &f) {
        // linhas is assigned only when the call returns normally, so after a failure it stays
        // empty and the memo stays blank.
        falha = f.texto();
        cancelada = f.cancelada();
    }
    // Cleared before any dialog or close, because closeEvent refuses to close while it is set.
    consultando_ = false;
    habilitar(true);
    if (fecharAoTerminar_) {
        // The zero timer lets this slot return first; the result and any failure are dropped,
        // since the operator has already left.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    Memo_Resultado->setPlainText(linhas.join(QLatin1Char('\n')));
    // A cancel was the operator's own choice, so it brings no error message and no "not found"
    // message.
    if (cancelada) {
        FocarCep();
        return;
    }
    if (!falha.isEmpty())
        sessao_.dialogos().erro(falha);
    else if (linhas.isEmpty())
        sessao_.dialogos().mensagem(MensagemCepNaoEncontrado);
    FocarCep();
}

}  // namespace ktrm
