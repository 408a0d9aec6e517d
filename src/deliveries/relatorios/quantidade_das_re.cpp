/*
 * Prints the count of records placed in relations for a typed month, for one company or all of
 * them. The combo decides whether the company field is visible and whether its code is used. The
 * print button opens a reader on the database and fetches one row first: no row ends with a
 * message, otherwise the report is composed from that row followed by the rest, read one at a
 * time. The reader is closed as soon as composing ends.
 */
#include "quantidade_das_re.h"

#include "deliveries/relatorios/fichas_em_relacoes.h"
#include "empresa_do_relatorio.h"
#include "movimento_relatorio_selecao01_empresa.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "platform/ui/posicao_na_area.h"
#include "relatorio_de_fichas_em_relacoes.h"
#include "tamanho_do_relatorio.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ktrm {

void TForm_QuantidadeDasRE::showEvent(QShowEvent *evento)
{
    // No flag guards these calls, so they run at every show, unlike in the issue windows, which
    // place themselves once.
    QWidget::showEvent(evento);
    fixarTamanhoDoRelatorio(*this, QSize(347, 230));
    ui::colocarNaAreaAoAtivar(*this, 207, 120);
}

TForm_QuantidadeDasRE::TForm_QuantidadeDasRE(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(QStringLiteral("Form_QuantidadeDasRE"));
    setWindowTitle(QStringLiteral("Quantidade de Fichas em RE's"));
    // Made before the company field below it: Enter goes down from it.
    comboEmpresa_ = new QComboBox(this);
    comboEmpresa_->setObjectName(QStringLiteral("ComboBox_Empresa"));
    comboEmpresa_->addItems({QStringLiteral("Por Empresa"), QStringLiteral("Todas Empresas")});
    auto *lista = new TForm_MovimentoRelatorioSelecao01Empresa(this);
    EmpresaDoRelatorio::Variante variante;
    variante.naoEncontrada = QStringLiteral("Empresa não Encontrada");
    empresa_ = new EmpresaDoRelatorio(sessao_, *this, saida_, lista, variante);

    // Qt emits activated only when the operator chooses an entry. The starting index is 0 and the
    // company field starts visible, so the two agree without a first call; a setCurrentIndex() in
    // code would need ComboBox_EmpresaClick after it.
    connect(comboEmpresa_, &QComboBox::activated, this, &TForm_QuantidadeDasRE::ComboBox_EmpresaClick);
    periodo_ = ui::campoDeTexto(this, "MaskEdit_Periodo");
    ui::aplicarMascara(*periodo_, QStringLiteral("99/9999"));
    auto *rotuloPeriodo = new QLabel(QStringLiteral("Período"), this);
    rotuloPeriodo->setBuddy(periodo_);
    // Always checked: the detail lines are always written.
    analitico_ = new QCheckBox(QStringLiteral("Analítico"), this);
    analitico_->setObjectName(QStringLiteral("CheckBox_Analitico"));
    analitico_->setChecked(true);
    analitico_->hide();
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("BitBtn_Imprimir"));
    connect(imprimir, &QPushButton::clicked, this, &TForm_QuantidadeDasRE::BitBtn_ImprimirClick);

    auto *grade = new QGridLayout(this);
    grade->addWidget(comboEmpresa_, 0, 0, 1, 2);
    grade->addWidget(empresa_->rotulo(), 1, 0, 1, 2);
    grade->addWidget(empresa_->edit(), 2, 0, 1, 2);
    grade->addWidget(rotuloPeriodo, 3, 0);
    grade->addWidget(periodo_, 3, 1);
    grade->addWidget(imprimir, 4, 1, Qt::AlignRight);
    // The empty row 5 takes the spare height and keeps the controls together at the top, also when
    // the company field is hidden.
    grade->setRowStretch(5, 1);
}

void TForm_QuantidadeDasRE::ComboBox_EmpresaClick()
{
    // Index 0 is the entry by company, from the order given to addItems. Hiding keeps the typed
    // text, so going back to this entry shows the same company.
    const bool porEmpresa = comboEmpresa_->currentIndex() == 0;
    empresa_->rotulo()->setVisible(porEmpresa);
    empresa_->edit()->setVisible(porEmpresa);
}

void TForm_QuantidadeDasRE::BitBtn_ImprimirClick()
{
    // Stays nullopt for all companies, so a code left in the hidden field does not limit the
    // report.
    std::optional<QString> empresa;
    if (comboEmpresa_->currentIndex() == 0)
        empresa = empresa_->codigo();
    // The statement runs and its first row is read before the setup dialog;
    // the rest are composed as they are read.
    std::optional<LeitorDeRelacoes> leitor(std::in_place, sessao_.banco(), periodo_->text(), empresa);
    RelacaoDaEmpresa primeira;
    // Stopping here means the operator never sees the setup dialog for an empty report.
    if (!leitor->proxima(primeira)) {
        sessao_.dialogos().mensagem(QStringLiteral("Sem Movimento..."));
        return;
    }
    const QDate dataDoServidor = sessao_.dataServidor();
    print::printReport(sessao_.impressao(), ConfiguracaoDeFichasEmRelacoes(), [&](print::TextReport &r) {
        // The row already read has to be put back in front, since the reader has moved past it:
        // with three rows, primeira is the first and the lambda supplies the second and third.
        // Both are captured by reference, so they must live until printReport returns.
        ComporFichasEmRelacoes(
            r, ComAPrimeira(primeira, [&](RelacaoDaEmpresa &relacao) { return leitor->proxima(relacao); }),
            dataDoServidor);
        // Destroys the reader while printReport is still running, which is why it sits in an
        // optional. The composing function can therefore run only once; if it never runs, the
        // reader closes when this method returns.
        leitor.reset();   // nothing stays open during the preview
    });
}

}  // namespace ktrm
