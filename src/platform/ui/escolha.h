#pragma once
// The one modal pick dialog behind every picker: a grid over a list that the
// caller owns (or the picker fills), a navigator, OK and Cancel. OK returns
// the row under the grid's cursor; Cancel or closing the window is no choice,
// and each caller decides what that means for it.

#include "platform/db/modelo_de_linhas.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ktrm::ui {

// A column the grid shows: the model's column (by name), the title this grid
// gives it (empty = the model's own), the least width in pixels (columns
// grow to their content) and the alignment (none = the model's). How values
// read (decimals, dates) is the model's business.
struct ColunaDaGrade {
    QString nome;
    QString titulo;
    int largura = 0;
    Qt::Alignment alinhamento = {};
};

// Navigator with First, Prior, Next and Last over a grid.
class Navegador : public QWidget {
    Q_OBJECT

public:
    explicit Navegador(QTableView *grade, QWidget *parent = nullptr);
    void atualizar();   // enables the buttons by the grid's position

private:
    void irPara(int linha);
    QTableView *grade_;
    QToolButton *primeiro_, *anterior_, *proximo_, *ultimo_;
};

// Shows the named columns of `modelo` with their titles; an empty list shows all.
QSortFilterProxyModel *visaoDeColunas(QAbstractItemModel *modelo, const QList<ColunaDaGrade> &colunas,
                                      QObject *parent);
// A read-only grid named `nome` over the named columns of `modelo` (all
// when empty), whole rows selected one at a time, sized to its content.
QTableView *gradeDeConsulta(QWidget *dono, const char *nome, QAbstractItemModel *modelo,
                            const QList<ColunaDaGrade> &colunas = {});
// The grid's current row, -1 when none.
int linhaAtual(const QTableView *grade);
// Sizes a grid over visaoDeColunas() to its content, never under the widths
// its columns ask for.
void aplicarLarguras(QTableView *grade);
// Makes every column of the grid as wide as its widest text or title (up to
// the width the grid shows), and again whenever the rows change; `minima`
// gives a column's least width. The widest column takes the room the others
// leave, also when the grid is resized.
void ajustarColunasAoConteudo(QTableView *grade, const std::function<int(int)> &minima = {});
// Whether ajustarColunasAoConteudo() sizes the grid's current model.
bool colunasAjustadas(const QTableView *grade);

class Escolha : public QDialog {
    Q_OBJECT

public:
    explicit Escolha(const QString &titulo, QWidget *parent = nullptr);

    // The list to pick from; stays the caller's. Showing it again keeps the row.
    void definirModelo(QAbstractItemModel *modelo, const QList<ColunaDaGrade> &colunas = {});
    QAbstractItemModel *modelo() const { return modelo_; }

    // Modal; true on OK. The chosen row is then linhaAtual() (-1 on an empty list).
    bool escolher();
    // The protocol of every search that may find several rows: none found is
    // no choice, exactly one is taken without showing the dialog, more are
    // shown. Returns the chosen row of the model.
    std::optional<int> escolherEntreResultados();
    int linhaAtual() const;
    void definirLinhaAtual(int linha);

    QTableView *grade() const { return grade_; }
    Navegador *navegador() const { return navegador_; }
    QPushButton *botaoOk() const { return ok_; }
    QPushButton *botaoCancelar() const { return cancelar_; }
    // Where a picker puts its own search controls, above the grid.
    QVBoxLayout *areaDeCima() const { return cima_; }
    // The control that has the focus when the dialog shows (the grid by default).
    void definirFocoInicial(QWidget *controle) { focoInicial_ = controle; }

private:
    QTableView *grade_;
    Navegador *navegador_;
    QPushButton *ok_;
    QPushButton *cancelar_;
    QVBoxLayout *cima_;
    QWidget *focoInicial_ = nullptr;
    QAbstractItemModel *modelo_ = nullptr;
    QSortFilterProxyModel *visao_ = nullptr;
};

}  // namespace ktrm::ui
