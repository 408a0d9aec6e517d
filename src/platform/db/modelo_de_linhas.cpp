/*
 * Reads a statement's rows into memory and serves them to Qt views. carregar() runs the statement,
 * converts each value by its column's format as it is read, and swaps the rows in with a model
 * reset. data() formats the kept values only when asked, so the unformatted value stays available
 * through valor() and Qt::EditRole. The free functions need just a column and a value, so they do
 * not depend on how rows are stored. The methods that change rows emit the matching Qt signals,
 * which keeps attached views in step.
 */
#include "modelo_de_linhas.h"

#include "banco.h"

#include <QLocale>
#include <QSqlRecord>

namespace ktrm::db {

// A NULL of whatever type comes back as an invalid QVariant, so a numeric NULL does not turn into
// 0.
QVariant valorLido(const ColunaDoModelo &coluna, const QVariant &valor, bool *aparou)
{
    if (valor.isNull())
        return {};
    switch (coluna.formato) {
    case ColunaDoModelo::Numero:
        return valor.toDouble();
    case ColunaDoModelo::Data:
        return comoData(valor);
    case ColunaDoModelo::DataHora:
        return comoDataHora(valor);
    case ColunaDoModelo::Texto:
        break;
    }
    // Texts written by paths that keep blanks (an imported field as it
    // stands, a typed one) show and read without them.
    if (valor.typeId() == QMetaType::QString) {
        // Reads the string inside the variant without copying it; the cast holds only because the
        // type was checked just above.
        const QString &t = *static_cast<const QString *>(valor.constData());
        // The empty test comes first because front() and back() need at least one character.
        if (!t.isEmpty() && (t.front().isSpace() || t.back().isSpace())) {
            if (aparou)
                *aparou = true;
            return t.trimmed();
        }
    }
    return valor;
}

QString textoMostrado(const ColunaDoModelo &coluna, const QVariant &valor)
{
    if (valor.isNull())
        return {};
    switch (coluna.formato) {
    case ColunaDoModelo::Numero: {
        // An empty text would convert to 0 and show as a number, so it shows blank instead. With 3
        // decimals, 1234.5 shows as 1234,500 in a locale with a decimal comma.
        if (valor.toString().isEmpty())
            return {};
        QLocale local;
        local.setNumberOptions(QLocale::OmitGroupSeparator);
        return local.toString(valor.toDouble(), 'f', coluna.decimais);
    }
    case ColunaDoModelo::Data:
        return comoData(valor).toString(QStringLiteral("dd/MM/yyyy"));
    case ColunaDoModelo::DataHora:
        return comoDataHora(valor).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case ColunaDoModelo::Texto:
        break;
    }
    return valor.toString();
}

QVariant dadoDaColuna(const ColunaDoModelo &coluna, const QVariant &valor, int papel)
{
    switch (papel) {
    case Qt::DisplayRole:
        return textoMostrado(coluna, valor);
    case Qt::EditRole:
        return valor;
    case Qt::TextAlignmentRole:
        // Cells take their header's alignment, so numbers and their title both sit to the right.
        return cabecalhoDaColuna(coluna, papel);
    default:
        return {};
    }
}

QVariant cabecalhoDaColuna(const ColunaDoModelo &coluna, int papel)
{
    switch (papel) {
    case Qt::DisplayRole:
        return coluna.titulo.isEmpty() ? coluna.nome : coluna.titulo;
    case PapelDoNome:
        return coluna.nome;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (coluna.formato == ColunaDoModelo::Numero ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

// Scans from the left, so the first of two columns with the same name wins.
int colunaPeloNome(const QList<ColunaDoModelo> &colunas, const QString &nome)
{
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i).nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------

ModeloDeLinhas::ModeloDeLinhas(QStringList colunas, QObject *parent)
    : QAbstractTableModel(parent)
{
    for (QString &nome : colunas)
        colunas_.append(ColunaDoModelo{std::move(nome)});
}

ModeloDeLinhas::ModeloDeLinhas(QList<ColunaDoModelo> colunas, QObject *parent)
    : QAbstractTableModel(parent)
    , colunas_(std::move(colunas))
{
}

QStringList ModeloDeLinhas::colunas() const
{
    QStringList nomes;
    for (const ColunaDoModelo &c : colunas_)
        nomes << c.nome;
    return nomes;
}

int ModeloDeLinhas::coluna(const QString &nome) const
{
    return colunaPeloNome(colunas_, nome);
}

// Replaces the whole description, the name's spelling included. Rows already loaded are not
// converted again: the new format changes how they show, while their kept values stay as they were
// read.
void ModeloDeLinhas::descrever(const ColunaDoModelo &coluna)
{
    const int c = this->coluna(coluna.nome);
    if (c < 0)
        return;
    colunas_[c] = coluna;
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    if (!linhas_.isEmpty())
        Q_EMIT dataChanged(index(0, c), index(int(linhas_.size()) - 1, c));
}

void ModeloDeLinhas::carregar(Comando &comando)
{
    comando.executar();
    QSqlQuery &q = comando.query();
    const int lidas = int(colunas_.size());
    // The statement may select more columns than the model has: with 5 selected and 3 in the
    // model, the last 2 are left unread. Fewer would leave cells with no source, so that throws.
    if (q.record().count() < lidas)
        throw ErroBanco(QStringLiteral("A consulta devolve %1 colunas; a lista mostra %2")
                            .arg(q.record().count())
                            .arg(lidas));
    // Rows gather in a local list, so an exception on the way leaves the model's current rows
    // untouched.
    QList<QVariantList> linhas;
    while (q.next()) {
        QVariantList linha;
        linha.reserve(lidas);
        for (int i = 0; i < lidas; ++i) {
            linha.append(q.value(i));
            lerValor(colunas_.at(i), linha.last());
        }
        linhas << std::move(linha);
    }
    definirLinhas(std::move(linhas));
}

bool ModeloDeLinhas::substituirPelaLida(int linha, Comando &comando)
{
    // Checked before the statement runs, so a row out of range costs no query.
    if (linha < 0 || linha >= linhas_.size())
        return false;
    // A temporary model with the same columns gives the row the same column check and conversions
    // as a full load, without resetting this one.
    ModeloDeLinhas lida(colunas_);
    lida.carregar(comando);
    if (lida.linhas_.isEmpty())
        return false;
    substituirLinha(linha, lida.linhas_.first());
    return true;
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
    // A row with fewer values than columns yields an invalid QVariant here instead of an
    // out-of-range access.
    return linhas_.at(linha).value(c);
}

// The row must exist: the index is not checked here, and substituirPelaLida() tests it before
// calling.
void ModeloDeLinhas::substituirLinha(int linha, QVariantList valores)
{
    linhas_[linha] = std::move(valores);
    Q_EMIT dataChanged(index(linha, 0), index(linha, int(colunas_.size()) - 1));
}

void ModeloDeLinhas::acrescentarLinha(QVariantList valores)
{
    // Qt wants the range announced before the list changes. Appending to 3 rows announces 3 to 3,
    // the index the new row will take.
    beginInsertRows({}, int(linhas_.size()), int(linhas_.size()));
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
    // A table has no child rows, so a valid parent answers 0.
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloDeLinhas::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloDeLinhas::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.column() >= colunas_.size())
        return {};
    return dadoDaColuna(colunas_.at(indice.column()), linhas_.at(indice.row()).value(indice.column()), papel);
}

QVariant ModeloDeLinhas::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && secao >= 0 && secao < colunas_.size()) {
        const QVariant v = cabecalhoDaColuna(colunas_.at(secao), papel);
        // Roles the column does not answer, and vertical headers, fall through to Qt's default,
        // which numbers the rows from 1.
        if (v.isValid())
            return v;
    }
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

}  // namespace ktrm::db
