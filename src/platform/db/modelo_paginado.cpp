#include "modelo_paginado.h"

#include "banco.h"

namespace ktrm::db {

namespace {

QString nomeDaChave(QChar uso, int i)
{
    return QStringLiteral("PaginaChave%1%2").arg(uso).arg(i);
}

// The select list's items, split at the commas outside parentheses.
QStringList itensDaSelecao(const QString &selecao)
{
    QStringList itens;
    int nivel = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= selecao.size(); ++i) {
        if (i == selecao.size() || (selecao.at(i) == u',' && nivel == 0)) {
            itens << selecao.mid(inicio, i - inicio).trimmed();
            inicio = i + 1;
        } else if (selecao.at(i) == u'(') {
            ++nivel;
        } else if (selecao.at(i) == u')') {
            --nivel;
        }
    }
    return itens;
}

}  // namespace

// Where each order value is read: an order expression the select list
// already holds is read from there; the others are added after the shown
// columns. The driver converts every column of every row it steps, so a
// key written twice costs on each row of each page.
QList<int> ModeloPaginado::posicoesDasChaves(QStringList *acrescentadas) const
{
    const QStringList itens = itensDaSelecao(consulta_.selecao);
    const int mostradas = int(consulta_.colunas.size());
    QList<int> posicoes;
    int extras = 0;
    for (const OrdemDaLista &o : consulta_.ordem) {
        const qsizetype i = itens.size() == mostradas ? itens.indexOf(o.expressao.trimmed()) : -1;
        if (i >= 0) {
            posicoes << int(i);
        } else {
            posicoes << mostradas + extras++;
            if (acrescentadas)
                *acrescentadas << o.expressao;
        }
    }
    return posicoes;
}

ModeloPaginado::ModeloPaginado(Banco &banco, ConsultaPaginada consulta, int tamanhoDaPagina, QObject *parent)
    : QAbstractTableModel(parent)
    , banco_(banco)
    , consulta_(std::move(consulta))
    , tamanho_(qMax(1, tamanhoDaPagina))
{
}

void ModeloPaginado::definirCondicao(const QString &condicao, const QList<QPair<QString, QVariant>> &parametros)
{
    consulta_.condicao = condicao;
    consulta_.parametros = parametros;
}

void ModeloPaginado::abrir()
{
    beginResetModel();
    linhas_.clear();
    chaveDaUltima_.clear();
    paginasLidas_ = 0;
    total_ = 0;
    fim_ = true;
    endResetModel();

    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + consulta_.origem;
    if (!consulta_.condicao.isEmpty())
        sql += QStringLiteral(" WHERE ") + consulta_.condicao;
    Comando contagem(banco_, sql);
    for (const auto &[nome, valor] : consulta_.parametros)
        contagem.bind(nome, valor);
    total_ = contagem.primeira() ? contagem.valor(0).toInt() : 0;
    fim_ = total_ == 0;
    if (!fim_)
        lerPagina();
}

bool ModeloPaginado::mesmoSentido() const
{
    for (const OrdemDaLista &o : consulta_.ordem)
        if (o.descendente != consulta_.ordem.first().descendente)
            return false;
    return true;
}

// Rows after the last one read: with every order the same way, one row-value
// comparison both engines run on an index; mixed ways spell it out column by
// column. A NULL order value compares as unknown, so the page after such a
// row is read by its position instead.
QString ModeloPaginado::sqlDaPagina(bool porChave) const
{
    const QList<OrdemDaLista> &ordem = consulta_.ordem;
    QStringList expressoes, ordenacao;
    for (const OrdemDaLista &o : ordem) {
        expressoes << o.expressao;
        ordenacao << o.expressao + (o.descendente ? QStringLiteral(" DESC") : QString());
    }

    QStringList condicoes;
    if (!consulta_.condicao.isEmpty())
        condicoes << QLatin1Char('(') + consulta_.condicao + QLatin1Char(')');
    if (porChave) {
        if (mesmoSentido()) {
            QStringList chaves;
            for (int i = 0; i < ordem.size(); ++i)
                chaves << QLatin1Char(':') + nomeDaChave(u'A', i);
            condicoes << QStringLiteral("(%1) %2 (%3)")
                             .arg(expressoes.join(QStringLiteral(", ")),
                                  ordem.first().descendente ? QStringLiteral("<") : QStringLiteral(">"),
                                  chaves.join(QStringLiteral(", ")));
        } else {
            // e0 > k0 OR (e0 = k0 AND (e1 < k1 OR (e1 = k1 AND ...)))
            QString resto;
            for (int i = int(ordem.size()) - 1; i >= 0; --i) {
                const QString passo = QStringLiteral("%1 %2 :%3")
                                          .arg(expressoes.at(i),
                                               ordem.at(i).descendente ? QStringLiteral("<") : QStringLiteral(">"),
                                               nomeDaChave(u'A', i));
                resto = resto.isEmpty() ? passo
                                        : QStringLiteral("%1 OR (%2 = :%3 AND (%4))")
                                              .arg(passo, expressoes.at(i), nomeDaChave(u'B', i), resto);
            }
            condicoes << QLatin1Char('(') + resto + QLatin1Char(')');
        }
    }

    QStringList acrescentadas;
    posicoesDasChaves(&acrescentadas);
    QString sql = QStringLiteral("SELECT ") + consulta_.selecao;
    if (!acrescentadas.isEmpty())
        sql += QStringLiteral(", ") + acrescentadas.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + consulta_.origem;
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    if (!ordenacao.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordenacao.join(QStringLiteral(", "));
    sql += QStringLiteral(" LIMIT %1").arg(tamanho_);
    if (!porChave && !linhas_.isEmpty())
        sql += QStringLiteral(" OFFSET %1").arg(linhas_.size());
    return sql;
}

void ModeloPaginado::lerPagina()
{
    bool porChave = !chaveDaUltima_.isEmpty();
    for (const QVariant &v : std::as_const(chaveDaUltima_))
        porChave = porChave && !v.isNull();

    Comando c(banco_, sqlDaPagina(porChave));
    for (const auto &[nome, valor] : consulta_.parametros)
        c.bind(nome, valor);
    if (porChave)
        for (int i = 0; i < chaveDaUltima_.size(); ++i) {
            c.bind(nomeDaChave(u'A', i), chaveDaUltima_.at(i));
            if (!mesmoSentido() && i < chaveDaUltima_.size() - 1)
                c.bind(nomeDaChave(u'B', i), chaveDaUltima_.at(i));
        }
    c.executar();

    const int mostradas = int(consulta_.colunas.size());
    const QList<int> chaves = posicoesDasChaves(nullptr);
    QList<QVariantList> pagina;
    QVariantList ultima;
    QSqlQuery &q = c.query();
    while (q.next()) {
        QVariantList linha;
        linha.reserve(mostradas);
        for (int i = 0; i < mostradas; ++i)
            linha << valorLido(consulta_.colunas.at(i), q.value(i));
        pagina << std::move(linha);
        // Only a full page has a page after it, so only its last row's
        // order values are ever needed.
        if (pagina.size() == tamanho_)
            for (int posicao : chaves)
                ultima << q.value(posicao);
    }
    ++paginasLidas_;

    const int lidas = int(pagina.size());
    if (lidas > 0) {
        beginInsertRows({}, int(linhas_.size()), int(linhas_.size()) + lidas - 1);
        linhas_.append(std::move(pagina));
        chaveDaUltima_ = std::move(ultima);
        endInsertRows();
    }
    // The count taken at opening bounds the list; a short page ends it early.
    fim_ = lidas < tamanho_ || linhas_.size() >= total_;
}

bool ModeloPaginado::canFetchMore(const QModelIndex &pai) const
{
    return !pai.isValid() && !fim_;
}

void ModeloPaginado::fetchMore(const QModelIndex &pai)
{
    if (pai.isValid() || fim_)
        return;
    try {
        lerPagina();
    } catch (const ErroBanco &e) {
        fim_ = true;
        Q_EMIT falhou(e.textoDoServidor());
    }
}

QVariant ModeloPaginado::valor(int linha, const QString &nome) const
{
    const int c = coluna(nome);
    if (linha < 0 || linha >= linhas_.size() || c < 0)
        return {};
    return linhas_.at(linha).value(c);
}

int ModeloPaginado::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(linhas_.size());
}

int ModeloPaginado::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(consulta_.colunas.size());
}

QVariant ModeloPaginado::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= linhas_.size() || indice.column() >= consulta_.colunas.size())
        return {};
    return dadoDaColuna(consulta_.colunas.at(indice.column()), linhas_.at(indice.row()).value(indice.column()), papel);
}

QVariant ModeloPaginado::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && secao >= 0 && secao < consulta_.colunas.size()) {
        const QVariant v = cabecalhoDaColuna(consulta_.colunas.at(secao), papel);
        if (v.isValid())
            return v;
    }
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

}  // namespace ktrm::db
