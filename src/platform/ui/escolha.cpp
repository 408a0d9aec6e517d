/*
 * Builds row-picking grids: a column view over the caller's model, width upkeep, a navigator and a
 * modal dialog around them. definirModelo and gradeDeConsulta wrap the model in a VisaoDeColunas,
 * give that view to the grid and only then size the columns, because the minimum widths are read
 * from the model the grid shows. LargurasDaGrade remembers the measured widths and shares out
 * spare room on each resize. Navigator and dialog keep no position of their own: both read the
 * grid's current index, which Escolha maps back to a source row for its caller.
 */
#include "escolha.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace ktrm::ui {

// ---------------------------------------------------------------------------

namespace {

// Picks and titles columns of the caller's model without touching it.
class VisaoDeColunas final : public QSortFilterProxyModel {
public:
    VisaoDeColunas(const QList<ColunaDaGrade> &colunas, QObject *parent)
        : QSortFilterProxyModel(parent)
        , colunas_(colunas)
    {
    }

    void setSourceModel(QAbstractItemModel *modelo) override
    {
        // The base call comes first because mapear reads sourceModel(). Until mapear has run, a
        // new view with listed columns accepts none of them; its closing invalidateFilter lets
        // them in.
        QSortFilterProxyModel::setSourceModel(modelo);
        mapear();
        connect(modelo, &QAbstractItemModel::modelReset, this, [this] { mapear(); });
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        const ColunaDaGrade *c = orientacao == Qt::Horizontal ? colunaDaVisao(secao) : nullptr;
        if (c && papel == Qt::DisplayRole && !c->titulo.isEmpty())
            return c->titulo;
        // An alignment of zero means none was asked for, so the source model's own answer stands.
        if (c && papel == Qt::TextAlignmentRole && c->alinhamento)
            return QVariant::fromValue(c->alinhamento);
        return QSortFilterProxyModel::headerData(secao, orientacao, papel);
    }

    QVariant data(const QModelIndex &indice, int papel) const override
    {
        const ColunaDaGrade *c = colunaDaVisao(indice.column());
        if (c && papel == Qt::TextAlignmentRole && c->alinhamento)
            return QVariant::fromValue(c->alinhamento);
        return QSortFilterProxyModel::data(indice, papel);
    }

    int largura(int secao) const
    {
        const ColunaDaGrade *c = colunaDaVisao(secao);
        // 0 stands for "no minimum": ajustarColunasAoConteudo takes the larger of this and the
        // content's width.
        return c ? c->largura : 0;
    }

protected:
    bool filterAcceptsColumn(int coluna, const QModelIndex &) const override
    {
        // With no columns listed every source column shows; colunaDaVisao then answers null, so
        // titles, alignments and widths fall back to the defaults.
        return colunas_.isEmpty() || fonteParaColuna_.contains(coluna);
    }

private:
    // The view keeps the model's column order; sections map to the accepted columns.
    void mapear()
    {
        fonteParaColuna_.clear();
        visiveis_.clear();
        if (!sourceModel())
            return;
        // Walks the source, not colunas_, so sections follow the source's order. Source CODIGO,
        // NOME, UF with colunas_ {UF, NOME} gives visiveis_ [1, 2] and the map 1->1, 2->0: section
        // 0 is NOME, section 1 is UF.
        for (int s = 0; s < sourceModel()->columnCount(); ++s) {
            // The name role is tried before the displayed header, so a column is found by name
            // even when the source shows another title.
            QVariant porNome = sourceModel()->headerData(s, Qt::Horizontal, db::PapelDoNome);
            if (!porNome.isValid())
                porNome = sourceModel()->headerData(s, Qt::Horizontal);
            const QString nome = porNome.toString();
            for (int i = 0; i < colunas_.size(); ++i)
                if (nome.compare(colunas_.at(i).nome, Qt::CaseInsensitive) == 0) {
                    fonteParaColuna_.insert(s, i);
                    visiveis_.append(s);
                    // The first entry wins when a name is listed twice; without the break the
                    // source column would enter visiveis_ twice and shift the sections after it.
                    break;
                }
        }
        invalidateFilter();
    }

    const ColunaDaGrade *colunaDaVisao(int secao) const
    {
        if (secao < 0 || secao >= visiveis_.size())
            return nullptr;
        // The lookup always hits, since mapear fills both containers together. The pointer goes
        // into colunas_, which is not changed after construction.
        return &colunas_.at(fonteParaColuna_.value(visiveis_.at(secao)));
    }

    QList<ColunaDaGrade> colunas_;
    QHash<int, int> fonteParaColuna_;   // source column -> entry of colunas_
    QList<int> visiveis_;               // source columns shown, in order
};

}  // namespace

QSortFilterProxyModel *visaoDeColunas(QAbstractItemModel *modelo, const QList<ColunaDaGrade> &colunas,
                                      QObject *parent)
{
    auto *visao = new VisaoDeColunas(colunas, parent);
    visao->setSourceModel(modelo);
    return visao;
}

void aplicarLarguras(QTableView *grade)
{
    // dynamic_cast because VisaoDeColunas has no Q_OBJECT, which qobject_cast needs. A grid
    // showing any other model is sized by content alone.
    auto *visao = dynamic_cast<VisaoDeColunas *>(grade->model());
    if (!visao) {
        ajustarColunasAoConteudo(grade);
        return;
    }
    ajustarColunasAoConteudo(grade, [visao](int coluna) { return visao->largura(coluna); });
}

namespace {

// The grid's columns after they were sized to their content: none wider
// than the grid shows, and the widest one (the text the operator decides
// by: a description, a name) taking the room left, again whenever the
// grid is resized.
class LargurasDaGrade final : public QObject {
public:
    explicit LargurasDaGrade(QTableView *grade)
        : QObject(grade)
        , grade_(grade)
    {
        // The viewport is watched rather than the grid because its width is what the columns can
        // really fill, without row header or scroll bar.
        grade->viewport()->installEventFilter(this);
    }

    // A column's width from its content (before any room was given to it).
    int natural(int coluna) const { return coluna < naturais_.size() ? naturais_.at(coluna) : 0; }

    // After the columns were sized to their content: their natural widths.
    void medidas()
    {
        // Must run right after the columns were set to their content widths: it reads the widths
        // on screen, and room already handed out by distribuir would be taken for content.
        const int colunas = grade_->model() ? grade_->model()->columnCount() : 0;
        naturais_.clear();
        decisiva_ = -1;
        for (int i = 0; i < colunas; ++i) {
            const int largura = grade_->isColumnHidden(i) ? 0 : grade_->columnWidth(i);
            naturais_ << largura;
            // Strictly wider, so on a tie the leftmost column is the one that stretches.
            if (!grade_->isColumnHidden(i) && (decisiva_ < 0 || largura > naturais_.at(decisiva_)))
                decisiva_ = i;
        }
        distribuir();
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Resize && objeto == grade_->viewport())
            distribuir();
        // Only observes: the viewport must still get its own resize event.
        return false;
    }

private:
    void distribuir()
    {
        // If the column count changed since the last measuring, the stored widths belong to other
        // columns; nothing is touched until medidas runs again.
        if (naturais_.size() != (grade_->model() ? grade_->model()->columnCount() : 0))
            return;
        // A grid not shown yet has no width of its own: its columns keep
        // their natural widths until it shows.
        const int limite = grade_->isVisible() ? qMax(grade_->viewport()->width(), 80) : std::numeric_limits<int>::max();
        int total = 0;
        for (qsizetype i = 0; i < naturais_.size(); ++i) {
            if (grade_->isColumnHidden(int(i)))
                continue;
            grade_->setColumnWidth(int(i), qMin(naturais_.at(i), limite));
            total += qMin(naturais_.at(i), limite);
        }
        // Natural widths 60, 200 and 90 in a 500 viewport total 350, so the 200 column becomes 200
        // + 500 - 350 = 350. With 60 and 900, the second is cut to 500, the total of 560 exceeds
        // the limit and the grid scrolls sideways.
        if (decisiva_ >= 0 && grade_->isVisible() && total < limite)
            grade_->setColumnWidth(decisiva_, qMin(naturais_.at(decisiva_), limite) + limite - total);
    }

    QTableView *grade_;
    QList<int> naturais_;
    int decisiva_ = -1;
};

}  // namespace

void ajustarColunasAoConteudo(QTableView *grade, const std::function<int(int)> &minima)
{
    QAbstractItemModel *modelo = grade->model();
    if (!modelo)
        return;
    // Records which model was sized, for colunasAjustadas to compare; a model set later does not
    // match until this function runs for it.
    grade->setProperty("ktrmLarguras", QVariant::fromValue<QObject *>(modelo));
    // One per grid, whatever model it shows.
    auto *larguras = static_cast<LargurasDaGrade *>(grade->property("ktrmLargurasDaGrade").value<QObject *>());
    // The static_cast above relies on this being the only place that writes the property. The grid
    // is the object's parent and deletes it.
    if (!larguras) {
        larguras = new LargurasDaGrade(grade);
        grade->setProperty("ktrmLargurasDaGrade", QVariant::fromValue<QObject *>(larguras));
    }
    // Tied to this model: a grid given another model sizes by that one. Rows
    // read later (the next page) only widen a column, so scrolling does not
    // make columns jump.
    auto ajustar = [grade, modelo, minima, larguras](bool soAlargar) {
        if (grade->model() != modelo)
            return;
        for (int i = 0; i < modelo->columnCount(); ++i) {
            // The natural width, not the one on screen: the widest column may be showing 350 for a
            // content of 200, and taking 350 as its floor would turn lent room into content for
            // good.
            const int antes = soAlargar ? larguras->natural(i) : 0;
            grade->resizeColumnToContents(i);
            // With an earlier width of 120, a new page that needs 90 keeps 120 and one that needs
            // 150 widens to 150. A full recalculation has no such floor and may shrink the column.
            const int largura = qMax(grade->columnWidth(i), qMax(minima ? minima(i) : 0, antes));
            grade->setColumnWidth(i, largura);
        }
        larguras->medidas();
    };
    ajustar(false);
    auto recalcular = [ajustar] { ajustar(false); };
    auto alargar = [ajustar] { ajustar(true); };
    // A reset or new headers make the old widths meaningless, so those measure afresh; inserted or
    // changed rows only widen. With the grid as context, the connections end with either the grid
    // or the model.
    QObject::connect(modelo, &QAbstractItemModel::modelReset, grade, recalcular);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, grade, alargar);
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, grade, alargar);
    QObject::connect(modelo, &QAbstractItemModel::headerDataChanged, grade, recalcular);
}

bool colunasAjustadas(const QTableView *grade)
{
    // False without a model, so two null pointers do not count as a match.
    return grade->model() && grade->property("ktrmLarguras").value<QObject *>() == grade->model();
}

// ---------------------------------------------------------------------------

Navegador::Navegador(QTableView *grade, QWidget *parent)
    : QWidget(parent)
    , grade_(grade)
{
    auto *linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        linha->addWidget(b);
        return b;
    };
    primeiro_ = botao("Primeiro", QStringLiteral("|<"));
    anterior_ = botao("Anterior", QStringLiteral("<"));
    proximo_ = botao("Proximo", QStringLiteral(">"));
    ultimo_ = botao("Ultimo", QStringLiteral(">|"));
    linha->addStretch();

    // -1 when no row is current: "next" then goes to row 0, while "previous" asks for -2, which
    // irPara refuses.
    auto atual = [this] { return grade_->currentIndex().isValid() ? grade_->currentIndex().row() : -1; };
    connect(primeiro_, &QToolButton::clicked, this, [this] { irPara(0); });
    connect(anterior_, &QToolButton::clicked, this, [this, atual] { irPara(atual() - 1); });
    connect(proximo_, &QToolButton::clicked, this, [this, atual] { irPara(atual() + 1); });
    connect(ultimo_, &QToolButton::clicked, this, [this] {
        if (grade_->model())
            irPara(grade_->model()->rowCount() - 1);
    });
    atualizar();
}

void Navegador::irPara(int linha)
{
    QAbstractItemModel *m = grade_->model();
    // The buttons rely on this check instead of testing bounds themselves; an empty model turns
    // "last" into row -1 and ends here.
    if (!m || linha < 0 || linha >= m->rowCount())
        return;
    // Keeps the column the operator was in. An invalid index has column -1, hence the qMax.
    grade_->setCurrentIndex(m->index(linha, qMax(0, grade_->currentIndex().column())));
    atualizar();
}

void Navegador::atualizar()
{
    // Nothing here listens to the grid, so whoever owns the navigator must call this when the row,
    // the model or the enabled state changes.
    const int total = grade_->model() ? grade_->model()->rowCount() : 0;
    const int atual = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : -1;
    const bool ativo = isEnabled();
    // With rows but none current (-1), first, next and last are enabled and only previous is not.
    primeiro_->setEnabled(ativo && total > 0 && atual != 0);
    anterior_->setEnabled(ativo && total > 0 && atual > 0);
    proximo_->setEnabled(ativo && total > 0 && atual < total - 1);
    ultimo_->setEnabled(ativo && total > 0 && atual != total - 1);
}

// ---------------------------------------------------------------------------

Escolha::Escolha(const QString &titulo, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(this);
    // Stays empty here: a place for widgets above the grid.
    cima_ = new QVBoxLayout;
    layout->addLayout(cima_);

    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->setDefaultSectionSize(grade_->fontMetrics().height() + 6);
    layout->addWidget(grade_);

    auto *baixo = new QHBoxLayout;
    navegador_ = new Navegador(grade_, this);
    navegador_->setObjectName(QStringLiteral("DBNavigator1"));
    baixo->addWidget(navegador_);
    baixo->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("BitBtn_Cancelar"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtn_OK"));
    ok_->setDefault(true);
    baixo->addWidget(cancelar_);
    baixo->addWidget(ok_);
    layout->addLayout(baixo);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // The first click of the pair already made the row current, so accepting is enough for
    // linhaAtual to find it.
    connect(grade_, &QTableView::doubleClicked, this, &QDialog::accept);
}

void Escolha::definirModelo(QAbstractItemModel *modelo, const QList<ColunaDaGrade> &colunas)
{
    modelo_ = modelo;
    // Only the view belongs to the dialog; the caller's model is not deleted when another replaces
    // it.
    delete visao_;
    visao_ = visaoDeColunas(modelo, colunas, this);
    grade_->setModel(visao_);
    aplicarLarguras(grade_);
    auto atualizar = [this] { navegador_->atualizar(); };
    // Connected after setModel because the grid gets a new selection model with each model; a
    // connection to the previous one would no longer report row changes.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentChanged, navegador_, atualizar);
    connect(visao_, &QAbstractItemModel::modelReset, navegador_, atualizar);
    connect(visao_, &QAbstractItemModel::rowsInserted, navegador_, atualizar);
    connect(visao_, &QAbstractItemModel::rowsRemoved, navegador_, atualizar);
    navegador_->atualizar();
}

bool Escolha::escolher()
{
    // Puts a fresh dialog on the first row, so Enter or OK right away has something to choose; a
    // row set beforehand is kept.
    if (visao_ && linhaAtual() < 0 && visao_->rowCount() > 0)
        definirLinhaAtual(0);
    (focoInicial_ ? focoInicial_ : grade_)->setFocus();
    return exec() == QDialog::Accepted;
}

std::optional<int> Escolha::escolherEntreResultados()
{
    const int total = modelo_ ? modelo_->rowCount() : 0;
    // No results and a cancelled dialog both return no value. A single result is returned as row 0
    // without opening the window.
    if (total == 0)
        return std::nullopt;
    if (total == 1)
        return 0;
    // Accepting is not enough: OK can be pressed with no row current.
    if (!escolher() || linhaAtual() < 0)
        return std::nullopt;
    return linhaAtual();
}

int Escolha::linhaAtual() const
{
    if (!visao_ || !grade_->currentIndex().isValid())
        return -1;
    // A row of the caller's model, not of the view, so it can index the source directly.
    return visao_->mapToSource(grade_->currentIndex()).row();
}

void Escolha::definirLinhaAtual(int linha)
{
    // Here the row is counted in the view; it equals the source row as long as the view neither
    // sorts nor filters rows.
    if (!visao_ || linha < 0 || linha >= visao_->rowCount())
        return;
    grade_->setCurrentIndex(visao_->index(linha, 0));
    navegador_->atualizar();
}

QTableView *gradeDeConsulta(QWidget *dono, const char *nome, QAbstractItemModel *modelo,
                            const QList<ColunaDaGrade> &colunas)
{
    auto *g = new QTableView(dono);
    g->setObjectName(QString::fromLatin1(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // The view is a child of the grid and goes with it; the model stays the caller's.
    g->setModel(visaoDeColunas(modelo, colunas, g));
    aplicarLarguras(g);
    return g;
}

// Unlike Escolha::linhaAtual, this is the row as the grid shows it, not mapped to the source; -1
// when none is current.
int linhaAtual(const QTableView *grade) { return grade->currentIndex().isValid() ? grade->currentIndex().row() : -1; }

}  // namespace ktrm::ui
