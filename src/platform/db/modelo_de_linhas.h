#pragma once
// The rows a grid shows, read by a query and kept as values. It needs no
// window, so rules may hold one and tests read it directly. The model shows
// its values as the workstation writes them (three decimals for quantities,
// dd/MM/yyyy dates) and keeps the raw values for whoever reads them.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace ktrm::db {

class Comando;

// A column of a grid's model: the name rules read it by, the title its
// header shows (the column's name when empty) and how its values show.
struct ColunaDoModelo {
    enum Formato {
        Texto,
        Numero,     // `decimais` places, in the default locale, no group separator
        Data,       // dd/MM/yyyy
        DataHora,   // dd/MM/yyyy HH:mm:ss
    };
    QString nome;
    QString titulo;
    Formato formato = Texto;
    int decimais = 0;
};

// Basket quantities and balances show three decimals wherever they appear.
inline ColunaDoModelo colunaDeQuantidade(const QString &nome, const QString &titulo = {})
{
    return {nome, titulo, ColunaDoModelo::Numero, 3};
}

// Header role answering a column's name, so a view maps columns by name
// whatever their titles.
inline constexpr int PapelDoNome = Qt::UserRole + 1;

// What both grid models share: a value as read (texts without blanks at
// either end, dates as QDate/QDateTime, numbers as double, NULL kept) and as
// shown. `aparou`, when given, is set when a text had blanks to trim.
QVariant valorLido(const ColunaDoModelo &coluna, const QVariant &valor, bool *aparou = nullptr);
// The same in place, for a value just read. The common cases inline, kept
// as the driver made them: a text with no blanks at either end, a value the
// driver already gave in the type the column keeps.
inline void lerValor(const ColunaDoModelo &coluna, QVariant &valor, bool *aparou = nullptr)
{
    const int tipo = valor.typeId();
    if (coluna.formato == ColunaDoModelo::Texto) {
        if (tipo == QMetaType::QString) {
            const QString &t = *static_cast<const QString *>(valor.constData());
            if (t.isEmpty() ? !valor.isNull() : !t.front().isSpace() && !t.back().isSpace())
                return;
        }
    } else if (tipo == (coluna.formato == ColunaDoModelo::Numero ? QMetaType::Double
                        : coluna.formato == ColunaDoModelo::Data ? QMetaType::QDate
                                                                 : QMetaType::QDateTime)
               && !valor.isNull()) {
        return;
    }
    valor = valorLido(coluna, valor, aparou);
}

QString textoMostrado(const ColunaDoModelo &coluna, const QVariant &valor);
QVariant dadoDaColuna(const ColunaDoModelo &coluna, const QVariant &valor, int papel);
QVariant cabecalhoDaColuna(const ColunaDoModelo &coluna, int papel);
int colunaPeloNome(const QList<ColunaDoModelo> &colunas, const QString &nome);

// Rows read by a query, kept as values.
class ModeloDeLinhas : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ModeloDeLinhas(QStringList colunas, QObject *parent = nullptr);
    explicit ModeloDeLinhas(QList<ColunaDoModelo> colunas, QObject *parent = nullptr);

    QStringList colunas() const;
    int coluna(const QString &nome) const;   // -1 when absent, compared without case
    // Gives a column its title and format; the column is found by name.
    void descrever(const ColunaDoModelo &coluna);

    // Runs the statement and keeps every row it returns, column i of the
    // model being column i of the statement's select list.
    void carregar(Comando &comando);

    void definirLinhas(QList<QVariantList> linhas);
    const QList<QVariantList> &linhas() const { return linhas_; }
    QVariant valor(int linha, const QString &coluna) const;
    void substituirLinha(int linha, QVariantList valores);
    // Runs the statement and puts its first row, read as carregar reads
    // one, in place of row `linha`; false (and the row kept) when there is
    // none, or no such row.
    bool substituirPelaLida(int linha, Comando &comando);
    void acrescentarLinha(QVariantList valores);
    void removerLinha(int linha);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QList<ColunaDoModelo> colunas_;
    QList<QVariantList> linhas_;
};

}  // namespace ktrm::db
