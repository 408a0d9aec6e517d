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
#include <memory>
#include <vector>

namespace ktrm::db {

class Banco;

struct OrdemDaLista {
    QString expressao;   // as written in the select ("E.Fantasia")
    bool descendente = false;
    // The select item the value is computed from ("E.Fantasia" for
    // "UPPER(E.Fantasia)"): the page after a row compares with the
    // expression written over that item's value, so the page need not
    // select the order value itself in every row.
    QString doItem;
};

// The list's query in parts. The order must tell apart rows that show
// differently: end it with the table's key, or with every shown column
// (where there is no key), so that rows with equal order values show alike.
// An order value is read from the select item written the same way, or
// computed from the one it names (doItem); only then may rows share all
// their order values (the page after them skips as many as were read).
// Other order values are selected in every row, and the order must then
// make each row unique. Order values should not be NULL (write COALESCE
// around a nullable column); a page after a row with a NULL order value is
// read by position instead.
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
    // Where the last row's order values come from and the statements that
    // read the list; made once per query.
    struct Plano {
        QString contagem;
        QString inicio;                   // SELECT ... FROM ...
        QString condicao;                 // the query's condition in parentheses, or empty
        QString fim;                      // ORDER BY ... LIMIT n
        QString primeira;                 // the first page; by position with an OFFSET after it
        QString seguinte;                 // the page after the last row's order values, made when needed
        QList<int> posicoes;              // select position of each order value
        QStringList doItem;               // per order value: the item it is computed from, or empty
        QList<int> fontes;                // shown columns the order values come from
        QList<bool> ehFonte;              // per shown column
        bool empatesPossiveis = false;    // every order value comes from a shown column
    };

    void planejar();
    QString sqlSeguinte();
    bool mesmoSentido() const;
    void lerPagina();
    int empatesNoFim() const;

    Banco &banco_;
    ConsultaPaginada consulta_;
    int tamanho_;
    Plano plano_;
    bool planejado_ = false;
    int total_ = 0;
    int paginasLidas_ = 0;
    bool fim_ = true;
    int colunas_ = 0;
    int linhas_ = 0;
    // The values of one page read, row after row, each one made in place
    // by the driver's call (a value moved into a list costs a store the
    // processor cannot forward, on every value of every page).
    struct Pagina {
        explicit Pagina(size_t capacidade);
        ~Pagina();
        Pagina(const Pagina &) = delete;
        Pagina &operator=(const Pagina &) = delete;
        QVariant *valores;
        size_t quantos = 0;
    };
    const QVariant &valorEm(int linha, int coluna) const;
    std::vector<std::unique_ptr<Pagina>> paginas_;   // every page full but the last
    QVariantList chaveDaUltima_;      // order values of the last row read, as the engine gave them
    bool aparouFonte_ = false;        // a text an order value comes from was read with blanks trimmed
};

}  // namespace ktrm::db
