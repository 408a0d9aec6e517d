#pragma once
// A read-only list over a large table: it counts the rows of its condition
// and reads them a page at a time as the view scrolls, so opening a list of a
// million rows reads one page. Pages follow one another by the last row's
// order values (keyset), so a deep page costs what the first one does.

#include "modelo_de_linhas.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ktrm::db {

class Banco;

struct OrdemDaLista {
    QString expressao;   // as written in the select ("E.Fantasia")
    bool descendente = false;
};

// The list's query in parts. The order must end with expressions that make a
// row unique (the table's key; every column where there is none), or rows
// with equal sort values could show twice or never as pages follow each other.
// Order values should not be NULL (write COALESCE around a nullable column);
// a page after a row with a NULL order value is read by position instead.
struct ConsultaPaginada {
    QList<ColunaDoModelo> colunas;   // what the model shows, in the select list's order
    QString selecao;                 // select list: "E.Empresa, E.Fantasia, E.RazaoSocial"
    QString origem;                  // FROM with its joins: "Empresa E"
    QString condicao;                // without WHERE; empty = every row
    QList<QPair<QString, QVariant>> parametros;   // the condition's bound values
    QList<OrdemDaLista> ordem;
};

class ModeloPaginado : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int TamanhoPadrao = 300;

    ModeloPaginado(Banco &banco, ConsultaPaginada consulta, int tamanhoDaPagina = TamanhoPadrao,
                   QObject *parent = nullptr);

    const ConsultaPaginada &consulta() const { return consulta_; }
    // A new condition (a search); takes effect at the next abrir().
    void definirCondicao(const QString &condicao, const QList<QPair<QString, QVariant>> &parametros = {});

    // Counts and reads the first page; a failure throws ErroBanco.
    void abrir();
    // Rows of the condition when the list was opened.
    int total() const { return total_; }
    int paginasLidas() const { return paginasLidas_; }
    int coluna(const QString &nome) const { return colunaPeloNome(consulta_.colunas, nome); }
    QVariant valor(int linha, const QString &coluna) const;

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &pai) const override;
    // Reads the next page. The view calls it while painting, where nothing
    // may throw: a failure ends the list there and is told by falhou().
    void fetchMore(const QModelIndex &pai) override;

Q_SIGNALS:
    void falhou(const QString &textoDoServidor);

private:
    void lerPagina();
    QString sqlDaPagina(bool porChave) const;
    bool mesmoSentido() const;
    QList<int> posicoesDasChaves(QStringList *acrescentadas) const;

    Banco &banco_;
    ConsultaPaginada consulta_;
    int tamanho_;
    int total_ = 0;
    int paginasLidas_ = 0;
    bool fim_ = true;
    QList<QVariantList> linhas_;
    QVariantList chaveDaUltima_;   // order values of the last row read
};

}  // namespace ktrm::db
