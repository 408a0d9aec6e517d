/*
 * Adapts the shared window to choose a street-guide page instead of a company, by reusing its
 * combo as an editable page field. Leaving the combo pads the typed number, and at print time
 * lerSelecao copies the text into the selection unless it is the entry for all pages.
 */
#include "movimento_relatorio_selecao08.h"

#include "empresa_do_relatorio.h"
#include "platform/ui/dialogos.h"
#include "shell/funcoes.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ktrm {

namespace {
// Doubles as the combo's entry and as the marker for no page filter, so both comparisons below
// must use this constant.
const QString TodasPaginas = QStringLiteral("Todas Páginas");
}

TForm_MovimentoRelatorioSelecao08::TForm_MovimentoRelatorioSelecao08(Sessao &sessao, QWidget *parent)
    : JanelaDeFichasPorSituacao(sessao, SituacaoDaFicha::AtrasadaPorPagina,
                                QStringLiteral("Form_MovimentoRelatorioSelecao08"),
                                QStringLiteral("Fichas com Atraso (por order página)"), parent)
{
    // No company here: the combo chooses the guide page.
    empresa_->rotulo()->hide();
    empresa_->edit()->hide();
    // Cuts the combo's existing connections to this window, so handlers meant for the company
    // choice do not react to pages.
    comboEmpresa_->disconnect(this);
    comboEmpresa_->clear();
    comboEmpresa_->setEditable(true);
    comboEmpresa_->addItem(TodasPaginas);
    comboEmpresa_->setCurrentIndex(0);
    auto *rotulo = new QLabel(QStringLiteral("Relatório por:"), this);
    rotulo->setBuddy(comboEmpresa_);
    // The cast is not checked at run time: the base window's layout has to remain a QGridLayout.
    static_cast<QGridLayout *>(layout())->addWidget(rotulo, 1, 0, 1, 2);
    saida_.aoSair(comboEmpresa_, [this] { ComboBox_EmpresaExit(); });
    tamanho_ = QSize(386, 208);
}

void TForm_MovimentoRelatorioSelecao08::ComboBox_EmpresaExit()
{
    const QString texto = comboEmpresa_->currentText();
    if (texto == TodasPaginas)
        return;
    try {
        // The increment is 0, so only the padding changes the number: "7" becomes "007".
        comboEmpresa_->setEditText(IncrementaComZeros(texto.trimmed(), 0, 3));
    } catch (const ErroDeConversao &e) {
        // The text stays as typed; a print looks for pages beginning with it.
        sessao_.dialogos().erro(e.texto());
    }
}

// Leaves selecao.pagina untouched for all pages.
void TForm_MovimentoRelatorioSelecao08::lerSelecao(SelecaoDeFichas &selecao)
{
    const QString texto = comboEmpresa_->currentText();
    if (texto != TodasPaginas)
        selecao.pagina = texto;
}

}  // namespace ktrm
