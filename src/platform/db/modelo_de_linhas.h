#pragma once
// The rows a grid shows, read by a query and kept as values. It needs no
// window, so rules may hold one and tests read it directly.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace ktrm::db {

// Rows read by a query, kept as values; the header of each column is its
// column name until a view gives it a title.
class ModeloDeLinhas : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ModeloDeLinhas(QStringList colunas, QObject *parent = nullptr);

    const QStringList &colunas() const { return colunas_; }
    int coluna(const QString &nome) const;   // -1 when absent, compared without case

    void definirLinhas(QList<QVariantList> linhas);
    const QList<QVariantList> &linhas() const { return linhas_; }
    QVariant valor(int linha, const QString &coluna) const;
    void substituirLinha(int linha, QVariantList valores);
    void acrescentarLinha(QVariantList valores);
    void removerLinha(int linha);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QStringList colunas_;
    QList<QVariantList> linhas_;
};

}  // namespace ktrm::db
