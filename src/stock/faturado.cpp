/*
 * Shows a month's basket collections and lets the user mark one as billed or take the mark off.
 * Leaving the period field runs carregar, which keeps the chosen month and type and has recarregar
 * fill coletas_; changing the type alone loads nothing. The grid shows coletas_ through two
 * proxies, while the code reads values straight from coletas_ by row number. Both buttons go
 * through mudarMarca, which checks, asks and runs the rule it is given. Billing then refreshes one
 * row, and reversing reloads the list.
 */
#include "faturado.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {
// The title of the mark's column in bold red.
class TituloEmDestaque : public QIdentityProxyModel {
public:
    TituloEmDestaque(int secao, QObject *parent)
        : QIdentityProxyModel(parent)
        , secao_(secao)
    {
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        // Changes only the font and colour of one horizontal title; other sections and roles, the
        // text included, come from the source model.
        if (orientacao == Qt::Horizontal && secao == secao_) {
            if (papel == Qt::FontRole) {
                // Starts from the application's default font, not from one set on the header.
                QFont f;
                f.setBold(true);
                return f;
            }
            if (papel == Qt::ForegroundRole)
                return QBrush(Qt::red);
        }
        return QIdentityProxyModel::headerData(secao, orientacao, papel);
    }

private:
    int secao_;
};
}  // namespace

TForm_Faturado::TForm_Faturado(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , coletas_(colunasDasColetas())
{
    setObjectName(QStringLiteral("Form_Faturado"));
    setWindowTitle(QStringLiteral("Faturamento de Coletas"));
    // Closing the window destroys the object, so a pointer kept elsewhere does not outlive the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    sair_ = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    faturar_ = ui::botaoDaBarra(this, barra, "SpeedButton_Faturar", QStringLiteral("Faturar"));
    estorno_ = ui::botaoDaBarra(this, barra, "SpeedButton_Estorno", QStringLiteral("Estorno"));
    barra->addStretch(1);
    layout->addLayout(barra);

    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid_Faturado"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    // This list sets which columns show and in what order. Controle is not among them, yet the
    // marking code needs it and reads it from coletas_.
    QSortFilterProxyModel *visao = ui::visaoDeColunas(&coletas_,
                                                      {{QStringLiteral("CodigoDaCesta"), QStringLiteral("Cesta")},
                                                       {QStringLiteral("Descricao")},
                                                       {QStringLiteral("Faturado"), QStringLiteral("Faturado?")},
                                                       {QStringLiteral("Movimento")},
                                                       {QStringLiteral("Documento")},
                                                       {QStringLiteral("Entrada")},
                                                       {QStringLiteral("RazaoSocial")}},
                                                      this);
    // The 2 is the zero-based place of Faturado in the list above; moving that column means
    // changing it here.
    auto *destaque = new TituloEmDestaque(2, this);
    destaque->setSourceModel(visao);
    grade_->setModel(destaque);
    ui::aplicarLarguras(grade_);
    layout->addWidget(grade_, 1);

    auto *baixo = new QHBoxLayout;
    periodo_ = ui::campoDeTexto(this, "MaskEdit_Periodo");
    ui::aplicarMascara(*periodo_, QStringLiteral("99/9999"));
    auto *rotuloPeriodo = new QLabel(QStringLiteral("Período"), this);
    rotuloPeriodo->setBuddy(periodo_);
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(QStringLiteral("ComboBox_Tipo"));
    // The order matters: carregar casts the index to ConsultaDeFaturamento, so the entries must
    // follow that enum's values.
    tipo_->addItems({QStringLiteral("Faturado"), QStringLiteral("Não Faturado"), QStringLiteral("Todos")});
    tipo_->setCurrentIndex(-1);
    auto *rotuloTipo = new QLabel(QStringLiteral("Tipo Consulta"), this);
    rotuloTipo->setBuddy(tipo_);
    baixo->addWidget(rotuloPeriodo);
    baixo->addWidget(periodo_);
    baixo->addSpacing(20);
    baixo->addWidget(rotuloTipo);
    baixo->addWidget(tipo_);
    baixo->addStretch(1);
    layout->addLayout(baixo);

    saida_.aoSair(periodo_, [this] { carregar(); });
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);
    connect(faturar_, &QPushButton::clicked, this, &TForm_Faturado::faturar);
    connect(estorno_, &QPushButton::clicked, this, &TForm_Faturado::estornar);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentChanged, this, &TForm_Faturado::habilitar);
    // Needed besides currentChanged, because a model reset clears the current row without that
    // signal and the buttons would stay enabled over an empty grid.
    connect(&coletas_, &QAbstractItemModel::modelReset, this, &TForm_Faturado::habilitar);
    habilitar();
    resize(900, 420);
}

void TForm_Faturado::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saida_.focar(periodo_);
}

// Gives -1 when there is no current row or no data. The grid's row number is used directly as a
// row of coletas_, which holds as long as the proxies keep the source order; sorting or filtering
// the view would need a mapping here.
int TForm_Faturado::linhaAtual() const
{
    const QModelIndex i = grade_->currentIndex();
    return i.isValid() && coletas_.rowCount() > 0 ? i.row() : -1;
}

void TForm_Faturado::habilitar()
{
    // The buttons depend only on there being a row. Whether its mark allows the action is checked
    // in mudarMarca, which can then tell the user why not.
    const bool linha = linhaAtual() >= 0;
    faturar_->setEnabled(linha);
    estorno_->setEnabled(linha);
}

void TForm_Faturado::carregar()
{
    const int i = tipo_->currentIndex();
    // Month and type are kept in members so that the reload after a reversal repeats the query on
    // screen, even if the fields have been edited since.
    mesCarregado_ = ui::textoComMascara(*periodo_);
    tipoCarregado_ = i < 0 ? ConsultaDeFaturamento::Todos : static_cast<ConsultaDeFaturamento>(i);
    recarregar();
}

void TForm_Faturado::recarregar()
{
    CarregarColetasDoPeriodo(sessao_.banco(), mesCarregado_, tipoCarregado_, coletas_);
    // An empty result sends the message with the period field and stops before the grid is given a
    // current row or the focus.
    if (coletas_.rowCount() == 0) {
        sessao_.dialogos().recusar(periodo_, MensagemSemDadosNoPeriodo);
        return;
    }
    // Making the first row current also enables the buttons, through currentChanged.
    grade_->setCurrentIndex(grade_->model()->index(0, 0));
    saida_.focar(grade_);
}

// Reads the mark back from the database instead of assuming the value just written, so a change
// made at another workstation shows too. Only the Faturado value of a copy of the row is replaced,
// and the row keeps its place.
void TForm_Faturado::mostrarGuardado(int linha)
{
    const QString controle = coletas_.valor(linha, QStringLiteral("Controle")).toString();
    QVariantList valores = coletas_.linhas().at(linha);
    valores[coletas_.coluna(QStringLiteral("Faturado"))] = FaturadoDoItem(sessao_.banco(), controle);
    coletas_.substituirLinha(linha, valores);
}

void TForm_Faturado::faturar()
{
    // After success only this row is refreshed, so the user keeps the position in the list. Under
    // "Não Faturado" the newly billed row therefore stays visible until the next load.
    if (mudarMarca(QStringLiteral("SIM"), MensagemItemJaFaturado, QStringLiteral("Deseja marcar este item como Faturado? "),
                   MarcarFaturado, QStringLiteral("Erro - Não foi possível faturar este item") + QLatin1Char('\r')))
        mostrarGuardado(linhaAtual());
}

void TForm_Faturado::estornar()
{
    // Reloads the whole list, so under "Faturado" the reversed item drops out and the first row
    // becomes current. The empty prefix makes a database error show the server's text alone.
    if (mudarMarca(QStringLiteral("NAO"), MensagemItemNaoFaturado,
                   QStringLiteral("Deseja marcar este item como não Faturado? "), DesmarcarFaturado, {}))
        recarregar();
}

// Returns true only when the rule ran without one of the exceptions caught here; no row, a mark
// already set, a declined question and a failure all give false, and the callers then refresh
// nothing.
bool TForm_Faturado::mudarMarca(const QString &marca, const QString &jaEsta, const QString &pergunta,
                                void (*regra)(db::Banco &, const QString &), const QString &prefixoDoErro)
{
    const int linha = linhaAtual();
    if (linha < 0)
        return false;
    // Compares with the value loaded earlier, which spares a pointless question. It may be out of
    // date, so the rule can still refuse below.
    if (coletas_.valor(linha, QStringLiteral("Faturado")).toString() == marca) {
        sessao_.dialogos().mensagem(jaEsta);
        return false;
    }
    if (!sessao_.dialogos().confirma(pergunta))
        return false;
    try {
        regra(sessao_.banco(), coletas_.valor(linha, QStringLiteral("Controle")).toString());
    } catch (const Recusa &r) {
        // Another workstation changed it since the list was read.
        sessao_.dialogos().mensagem(r.mensagem());
        mostrarGuardado(linha);
        return false;
    } catch (const db::ErroBanco &e) {
        // The row is left as shown and is not read again after a database error.
        sessao_.dialogos().mensagem(prefixoDoErro + e.textoDoServidor());
        return false;
    }
    return true;
}

}  // namespace ktrm
