/*
 * Loads the returned baskets of a typed list number into a grid and prints the unloading sheet for
 * the list of the current row. Leaving the number field starts the load, and the model's reset
 * then decides whether printing is enabled. The grid is a view on retornos_ with one column left
 * out, while printing reads the model itself. The sheet is made by a child form created once with
 * the window.
 */
#include "resumo_ocorrencias_descarga.h"

#include "deliveries/baixa/ocorrencias_para_descarga.h"
#include "deliveries/baixa/retornos_da_relacao.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "shell/funcoes.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

TForm_ResumoOcorrenciasDescarga::TForm_ResumoOcorrenciasDescarga(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , retornos_(colunasDosRetornos())
    , impressao_(new TForm_OcorrenciasParaDescarga(sessao, this))
{
    setObjectName(QStringLiteral("Form_ResumoOcorrenciasDescarga"));
    setWindowTitle(QStringLiteral("Impressão de Resumo de Ocorrências para Descarga"));
    // The window is deleted when it closes, so it has to be created with new and its pointer not
    // used afterwards; impressao_ goes with it as a child.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    imprimir_ = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("Impressão"));
    sair_ = ui::botaoDaBarra(this, barra, "SpeedButton2", QStringLiteral("Sair"));
    sintetico_ = new QCheckBox(QStringLiteral("Sintético"), this);
    sintetico_->setObjectName(QStringLiteral("CheckBox_Sintetico"));
    sintetico_->setChecked(true);
    // Clicking the box leaves the focus in the number field, so changing the option does not set
    // off a load.
    sintetico_->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(sintetico_);
    barra->addStretch(1);
    layout->addLayout(barra);

    auto *linha = new QHBoxLayout;
    numero_ = ui::campoDeTexto(this, "MaskEdit_Controle");
    ui::aplicarMascara(*numero_, QStringLiteral("999999"));
    auto *rotulo = new QLabel(QStringLiteral("Relação de Entrega"), this);
    rotulo->setBuddy(numero_);
    linha->addWidget(rotulo);
    linha->addWidget(numero_);
    linha->addStretch(1);
    layout->addLayout(linha);

    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid_Estorno"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list number is kept out of the grid but stays in retornos_, where imprimir needs it.
    QList<ui::ColunaDaGrade> colunas;
    for (const db::ColunaDoModelo &c : colunasDosRetornos())
        if (c.nome != QStringLiteral("RelacaoDeEntrega"))
            colunas.append({c.nome});
    grade_->setModel(ui::visaoDeColunas(&retornos_, colunas, this));
    ui::aplicarLarguras(grade_);
    layout->addWidget(grade_, 1);

    saida_.aoSair(numero_, [this] { carregar(); });
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);
    connect(imprimir_, &QPushButton::clicked, this, &TForm_ResumoOcorrenciasDescarga::imprimir);
    // The button follows the model, so carregar does not have to set it on each of its ways out.
    connect(&retornos_, &QAbstractItemModel::modelReset, this, &TForm_ResumoOcorrenciasDescarga::habilitar);
    // No reset has happened yet, so the first state is set by hand: no rows, button disabled.
    habilitar();
    resize(980, 420);
}

void TForm_ResumoOcorrenciasDescarga::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saida_.focar(numero_);
}

void TForm_ResumoOcorrenciasDescarga::habilitar()
{
    imprimir_->setEnabled(retornos_.rowCount() > 0);
}

void TForm_ResumoOcorrenciasDescarga::carregar()
{
    const QString texto = ui::textoComMascara(*numero_).trimmed();
    // An empty field starts no search and keeps the rows already loaded.
    if (texto.isEmpty())
        return;
    QString numero;
    try {
        numero = IncrementaComZeros(texto, 0, 6);
    } catch (const ErroDeConversao &) {
        // Refused before the query, so the rows of the former search stay in the grid and can
        // still be printed.
        sessao_.dialogos().recusar(numero_, QStringLiteral("Utilize apenas Numeros para este Campo"));
        return;
    }
    // The field shows the number that is really searched: "123" becomes "000123".
    numero_->setText(numero);
    CarregarRetornosDaRelacao(sessao_.banco(), numero, retornos_);
    // The load has already replaced the former rows, so after this refusal the grid is empty.
    if (retornos_.rowCount() == 0) {
        sessao_.dialogos().recusar(numero_, MensagemSemEstornos(numero));
        return;
    }
    // Makes the first row current, so printing has a list to work on before the user picks a row.
    grade_->setCurrentIndex(grade_->model()->index(0, 0));
}

void TForm_ResumoOcorrenciasDescarga::imprimir()
{
    const QModelIndex atual = grade_->currentIndex();
    // Without a current row the first one is used, and on an empty model 0 >= 0 ends the method
    // below. The view's row number is used on retornos_ as it is, so the view must keep the
    // model's row order; a sorted or row-filtered one would print another list.
    const int linha = atual.isValid() ? atual.row() : 0;
    if (linha >= retornos_.rowCount())
        return;
    // The current row's own list: "ENT" and "PRE" of one number are two lists.
    impressao_->ImprimirOcorrenciasParaDescarga(retornos_.valor(linha, QStringLiteral("RelacaoDeEntrega")).toString(),
                                                sintetico_->isChecked() ? QStringLiteral("S") : QStringLiteral("N"),
                                                retornos_.valor(linha, QStringLiteral("SerieRelacaoDeEntrega")).toString());
}

}  // namespace ktrm
