/*
 * Shows a window that asks which records of one delivery state to report, and prints them. A base
 * window holds the shared controls (company choice, detail box, print button), and a derived
 * constructor adds optional ones, such as the period here. Pressing print turns the controls into
 * a SelecaoDeFichas for the statement and a CabecalhoDeFichas for the report, opens a reader on
 * the selection and stops with a message if no row comes. Otherwise the rows flow from the open
 * reader straight into the report.
 */
#include "movimento_relatorio_selecao01.h"

#include "empresa_do_relatorio.h"
#include "movimento_relatorio_selecao01_empresa.h"
#include "platform/print/report_frame.h"
#include "relatorio_de_fichas.h"
#include "tamanho_do_relatorio.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/posicao_na_area.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <optional>

namespace ktrm {

// Grid rows 3 and 4 are left free for adicionarPeriodo or adicionarDias, which rely on the layout
// made here.
JanelaDeFichasPorSituacao::JanelaDeFichasPorSituacao(Sessao &sessao, SituacaoDaFicha situacao, const QString &nome,
                                                     const QString &titulo, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , situacao_(situacao)
    , saida_(*this)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // Made before the company field below it: Enter goes down from it.
    comboEmpresa_ = new QComboBox(this);
    comboEmpresa_->setObjectName(QStringLiteral("ComboBox_Empresa"));
    comboEmpresa_->addItems({QStringLiteral("Por empresa"), QStringLiteral("Todas empresas")});
    lista_ = new TForm_MovimentoRelatorioSelecao01Empresa(this);
    empresa_ = new EmpresaDoRelatorio(sessao_, *this, saida_, lista_, {});

    // activated answers the user's choice only, not setCurrentIndex, so code that changes the
    // index must call ComboBox_EmpresaClick itself. The combo starts on index 0, which matches the
    // company field being shown.
    connect(comboEmpresa_, &QComboBox::activated, this, [this] { ComboBox_EmpresaClick(); });

    analitico_ = new QCheckBox(QStringLiteral("Analítico"), this);
    analitico_->setObjectName(QStringLiteral("CheckBox_Analitico"));
    analitico_->setChecked(true);

    imprimir_ = new QPushButton(situacao == SituacaoDaFicha::Embarcada ? QStringLiteral("Imprimir")
                                                                         : QStringLiteral("&Imprimir"),
                                this);
    imprimir_->setObjectName(QStringLiteral("BitBtn_Imprimir"));
    connect(imprimir_, &QPushButton::clicked, this, &JanelaDeFichasPorSituacao::BitBtn_ImprimirClick);

    auto *grade = new QGridLayout(this);
    grade->addWidget(comboEmpresa_, 0, 0, 1, 2);
    grade->addWidget(empresa_->rotulo(), 1, 0, 1, 2);
    grade->addWidget(empresa_->edit(), 2, 0, 1, 2);
    grade->addWidget(analitico_, 5, 0);
    grade->addWidget(imprimir_, 5, 1, Qt::AlignRight);
    grade->setRowStretch(6, 1);
}

JanelaDeFichasPorSituacao::~JanelaDeFichasPorSituacao() = default;

void JanelaDeFichasPorSituacao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    fixarTamanhoDoRelatorio(*this, tamanho_);
    ui::colocarNaAreaAoAtivar(*this, 207, 120);
}

// With "Todas empresas" the company stays unset and the statement gets no company condition, even
// if the hidden field still holds a code.
void JanelaDeFichasPorSituacao::lerSelecao(SelecaoDeFichas &selecao)
{
    if (comboEmpresa_->currentIndex() == 0)
        selecao.empresa = empresa_->codigo();
}

// Both dates start at the session clock's day, disabled; they are read only while the box is
// checked.
void JanelaDeFichasPorSituacao::adicionarPeriodo()
{
    periodo_ = new QCheckBox(QStringLiteral("Período"), this);
    periodo_->setObjectName(QStringLiteral("CheckBox_Periodo"));
    const QDate hoje = sessao_.relogio().agora().date();
    const auto data = [&](const QString &nome) {
        auto *d = new QDateEdit(hoje, this);
        d->setObjectName(nome);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
        return d;
    };
    inicio_ = data(QStringLiteral("DateTimePicker_Inicio"));
    fim_ = data(QStringLiteral("DateTimePicker_Fim"));
    connect(periodo_, &QCheckBox::toggled, this, [this](bool marcado) {
        inicio_->setEnabled(marcado);
        fim_->setEnabled(marcado);
    });
    auto *grade = static_cast<QGridLayout *>(layout());
    grade->addWidget(periodo_, 3, 0, 1, 2);
    grade->addWidget(inicio_, 4, 0);
    grade->addWidget(fim_, 4, 1);
}

// Takes the same grid row as the period box, so a window adds one or the other. Once the field
// exists, printing passes its number of days: in the forecast 0 covers records due today, and 1
// those due today or tomorrow.
void JanelaDeFichasPorSituacao::adicionarDias()
{
    dias_ = new QSpinBox(this);
    dias_->setObjectName(QStringLiteral("RxCalcEdit_Dias"));
    dias_->setRange(0, 999);   // whole days
    dias_->setValue(1);
    dias_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto *linha = new QHBoxLayout;
    auto *antes = new QLabel(QStringLiteral("Entregas vencendo em"), this);
    antes->setBuddy(dias_);
    linha->addWidget(antes);
    linha->addWidget(dias_);
    linha->addWidget(new QLabel(QStringLiteral("Dias"), this));
    linha->addStretch(1);
    static_cast<QGridLayout *>(layout())->addLayout(linha, 3, 0, 1, 2);
}

void JanelaDeFichasPorSituacao::ComboBox_EmpresaClick()
{
    const bool porEmpresa = comboEmpresa_->currentIndex() == 0;
    empresa_->rotulo()->setVisible(porEmpresa);
    empresa_->edit()->setVisible(porEmpresa);
}

void JanelaDeFichasPorSituacao::BitBtn_ImprimirClick()
{
    SelecaoDeFichas selecao;
    selecao.situacao = situacao_;
    lerSelecao(selecao);
    CabecalhoDeFichas cabecalho;
    // One clock reading serves both, so heading and statement can't fall on different days around
    // midnight.
    cabecalho.hoje = selecao.hoje = sessao_.relogio().agora().date();
    if (dias_) {
        cabecalho.dias = dias_->value();
        selecao.dias = cabecalho.dias;
    }
    // Both ends are set or neither, as the statement tests them together. From 1 to 31 March it
    // takes records whose first delivery day is 1 March or later and whose last is before 1 April.
    if (periodo_ && periodo_->isChecked()) {
        selecao.inicio = cabecalho.inicio = inicio_->date();
        selecao.fim = cabecalho.fim = fim_->date();
    }
    // The statement runs and its first row is read before the setup dialog;
    // the rest are composed as they are read.
    std::optional<LeitorDeFichas> leitor(std::in_place, sessao_.banco(), selecao);
    FichaDoRelatorio primeira;
    if (!leitor->proxima(primeira)) {
        sessao_.dialogos().mensagem(situacao_ == SituacaoDaFicha::Embarcada ? QStringLiteral("Sem Movimento...")
                                                                            : QStringLiteral("Sem Movimento"));
        return;
    }
    cabecalho.dataDoServidor = sessao_.dataServidor();
    if (situacao_ == SituacaoDaFicha::AguardandoEmbarque)
        cabecalho.firma = sessao_.licenca().nomeDaEmpresa;
    cabecalho.analitico = analitico_->isChecked();
    print::printReport(sessao_.impressao(), ConfiguracaoDeFichasPorSituacao(situacao_),
                       [&](print::TextReport &r) {
                           // ComAPrimeira gives back the row already read, then pulls from leitor:
                           // of three records, one comes from primeira and two from the reader.
                           // The rows must be used up before the reset below, since the source
                           // refers to leitor and can't be pulled once that is empty.
                           ComporFichasPorSituacao(
                               r, situacao_,
                               ComAPrimeira(primeira, [&](FichaDoRelatorio &f) { return leitor->proxima(f); }),
                               cabecalho);
                           leitor.reset();   // nothing stays open during the preview
                       });
}

TForm_MovimentoRelatorioSelecao01::TForm_MovimentoRelatorioSelecao01(Sessao &sessao, QWidget *parent)
    : JanelaDeFichasPorSituacao(sessao, SituacaoDaFicha::AguardandoEmbarque,
                                QStringLiteral("Form_MovimentoRelatorioSelecao01"),
                                QStringLiteral("Relatório de Fichas Aguardando Embarque"), parent)
{
    // Needs the grid that the base constructor installed, so it runs in the body.
    adicionarPeriodo();
}

}  // namespace ktrm
