#include "modelo_de_linhas.h"

namespace ktrm::db {

ModeloDeLinhas::ModeloDeLinhas(QStringList colunas, QObject *parent)
    : QAbstractTableModel(parent)
    , colunas_(std::move(colunas))
{
}

int ModeloDeLinhas::coluna(const QString &nome) const
{
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ModeloDeLinhas::definirLinhas(QList<QVariantList> linhas)
{
    beginResetModel();
    linhas_ = std::move(linhas);
    endResetModel();
}

QVariant ModeloDeLinhas::valor(int linha, const QString &nome) const
{
    const int c = coluna(nome);
    if (linha < 0 || linha >= linhas_.size() || c < 0)
        return {};
    return linhas_.at(linha).value(c);
}

void ModeloDeLinhas::substituirLinha(int linha, QVariantList valores)
{
    linhas_[linha] = std::move(valores);
    Q_EMIT dataChanged(index(linha, 0), index(linha, colunas_.size() - 1));
}

void ModeloDeLinhas::acrescentarLinha(QVariantList valores)
{
    beginInsertRows({}, linhas_.size(), linhas_.size());
    linhas_.append(std::move(valores));
    endInsertRows();
}

void ModeloDeLinhas::removerLinha(int linha)
{
    beginRemoveRows({}, linha, linha);
    linhas_.removeAt(linha);
    endRemoveRows();
}

int ModeloDeLinhas::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloDeLinhas::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloDeLinhas::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    return linhas_.at(indice.row()).value(indice.column());
}

QVariant ModeloDeLinhas::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < colunas_.size())
        return colunas_.at(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

}  // namespace ktrm::db
