#include "modelo_paginado.h"

#include "banco.h"

#include <algorithm>
#include <memory>
#include <new>

namespace ktrm::db {

namespace {

QString nomeDaChave(QChar uso, int i)
{
    return QStringLiteral("PaginaChave") + uso + QString::number(i);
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

// The expression written over a bound value in place of the select item it
// is computed from; empty when the item does not stand in it as a whole name.
QString sobreOValor(const QString &expressao, const QString &item, const QString &parametro)
{
    const auto parteDeNome = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; };
    QString escrita;
    qsizetype copiado = 0;
    for (qsizetype i = expressao.indexOf(item); i >= 0 && !item.isEmpty(); i = expressao.indexOf(item, i + 1)) {
        const qsizetype fim = i + item.size();
        if ((i > 0 && parteDeNome(expressao.at(i - 1))) || (fim < expressao.size() && parteDeNome(expressao.at(fim))))
            continue;
        escrita += QStringView(expressao).mid(copiado, i - copiado);
        escrita += parametro;
        copiado = fim;
        i = fim - 1;
    }
    if (copiado == 0)
        return {};
    escrita += QStringView(expressao).mid(copiado);
    return escrita;
}

}  // namespace

ModeloPaginado::ModeloPaginado(Banco &banco, ConsultaPaginada consulta, int tamanhoDaPagina, QObject *parent)
    : QAbstractTableModel(parent)
    , banco_(banco)
    , consulta_(std::move(consulta))
    , tamanho_(qMax(1, tamanhoDaPagina))
    , colunas_(int(consulta_.colunas.size()))
{
}

void ModeloPaginado::definirCondicao(const QString &condicao, const QList<QPair<QString, QVariant>> &parametros)
{
    consulta_.condicao = condicao;
    consulta_.parametros = parametros;
    planejado_ = false;
}

// Each order value is read from the shown column written the same way, or
// computed in the statement from the shown column it names; the others are
// added to the select list. The driver converts every selected column of
// every row, so an added one costs on each row of each page although only a
// full page's last row is ever used.
void ModeloPaginado::planejar()
{
    const QStringList itens = itensDaSelecao(consulta_.selecao);
    const bool itensSaoColunas = itens.size() == colunas_;
    plano_ = {};
    plano_.ehFonte = QList<bool>(colunas_, false);
    QStringList acrescentadas;
    for (const OrdemDaLista &o : std::as_const(consulta_.ordem)) {
        qsizetype item = itensSaoColunas ? itens.indexOf(o.expressao.trimmed()) : -1;
        QString doItem;
        if (item < 0 && itensSaoColunas && !o.doItem.isEmpty()
            && !sobreOValor(o.expressao, o.doItem.trimmed(), QStringLiteral("?")).isEmpty()) {
            item = itens.indexOf(o.doItem.trimmed());
            doItem = o.doItem.trimmed();
        }
        if (item >= 0) {
            plano_.posicoes << int(item);
            if (!plano_.ehFonte.at(item)) {
                plano_.ehFonte[item] = true;
                plano_.fontes << int(item);
            }
        } else {
            plano_.posicoes << colunas_ + int(acrescentadas.size());
            acrescentadas << o.expressao;
            doItem.clear();
        }
        plano_.doItem << doItem;
    }
    plano_.empatesPossiveis = acrescentadas.isEmpty();

    plano_.condicao = consulta_.condicao.isEmpty() ? QString()
                                                   : QLatin1Char('(') + consulta_.condicao + QLatin1Char(')');
    plano_.contagem = QStringLiteral("SELECT COUNT(*) FROM ") + consulta_.origem;
    if (!plano_.condicao.isEmpty())
        plano_.contagem += QStringLiteral(" WHERE ") + plano_.condicao;

    plano_.inicio = QStringLiteral("SELECT ") + consulta_.selecao;
    if (!acrescentadas.isEmpty())
        plano_.inicio += QStringLiteral(", ") + acrescentadas.join(QStringLiteral(", "));
    plano_.inicio += QStringLiteral(" FROM ") + consulta_.origem;
    QStringList ordenacao;
    for (const OrdemDaLista &o : std::as_const(consulta_.ordem))
        ordenacao << (o.descendente ? o.expressao + QStringLiteral(" DESC") : o.expressao);
    if (!ordenacao.isEmpty())
        plano_.fim = QStringLiteral(" ORDER BY ") + ordenacao.join(QStringLiteral(", "));
    plano_.fim += QStringLiteral(" LIMIT ") + QString::number(tamanho_);
    plano_.primeira = plano_.inicio;
    if (!plano_.condicao.isEmpty())
        plano_.primeira += QStringLiteral(" WHERE ") + plano_.condicao;
    plano_.primeira += plano_.fim;
}

// The page after the last row's order values, made when the list first
// scrolls past its first page: with every order the same way, one row-value
// comparison both engines run on an index; mixed ways spelled out column by
// column. Where every order value comes from a shown column, rows may share
// all of them (rows alike in everything the list shows): the page then
// takes the rows from the last one's values on, and skips as many of them
// as were read.
QString ModeloPaginado::sqlSeguinte()
{
    if (!plano_.seguinte.isEmpty() || consulta_.ordem.isEmpty())
        return plano_.seguinte;
    const QList<OrdemDaLista> &ordem = consulta_.ordem;
    const auto lado = [&](QChar uso, int i) {
        const QString parametro = QLatin1Char(':') + nomeDaChave(uso, i);
        const QString &doItem = plano_.doItem.at(i);
        return doItem.isEmpty() ? parametro : sobreOValor(ordem.at(i).expressao, doItem, parametro);
    };
    QString posterior;
    if (mesmoSentido()) {
        QStringList expressoes, valores;
        for (int i = 0; i < ordem.size(); ++i) {
            expressoes << ordem.at(i).expressao;
            valores << lado(u'A', i);
        }
        const QString op = QString(ordem.first().descendente ? u'<' : u'>')
                           + (plano_.empatesPossiveis ? QStringLiteral("=") : QString());
        posterior = QLatin1Char('(') + expressoes.join(QStringLiteral(", ")) + QStringLiteral(") ") + op
                    + QStringLiteral(" (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        // e0 > k0 OR (e0 = k0 AND (e1 < k1 OR (e1 = k1 AND ...)))
        for (int i = int(ordem.size()) - 1; i >= 0; --i) {
            const bool desc = ordem.at(i).descendente;
            const bool igualServe = plano_.empatesPossiveis && i == ordem.size() - 1;
            const QString passo = ordem.at(i).expressao + (desc ? QStringLiteral(" <") : QStringLiteral(" >"))
                                  + (igualServe ? QStringLiteral("= ") : QStringLiteral(" ")) + lado(u'A', i);
            posterior = posterior.isEmpty() ? passo
                                            : QStringLiteral("%1 OR (%2 = %3 AND (%4))")
                                                  .arg(passo, ordem.at(i).expressao, lado(u'B', i), posterior);
        }
        posterior = QLatin1Char('(') + posterior + QLatin1Char(')');
    }
    // The first order value's bound written first as well: SQLite takes the
    // first bound it meets on an index expression, and the condition of a
    // prefix search bounds the same one from the prefix on, which would have
    // a deep page walk the index from there.
    const QString limite = ordem.first().expressao + (ordem.first().descendente ? QStringLiteral(" <= ")
                                                                                 : QStringLiteral(" >= "))
                           + lado(u'A', 0);
    plano_.seguinte = plano_.inicio + QStringLiteral(" WHERE ") + limite + QStringLiteral(" AND ")
                      + (plano_.condicao.isEmpty() ? posterior : plano_.condicao + QStringLiteral(" AND ") + posterior)
                      + plano_.fim;
    return plano_.seguinte;
}

bool ModeloPaginado::mesmoSentido() const
{
    return std::all_of(consulta_.ordem.cbegin(), consulta_.ordem.cend(), [this](const OrdemDaLista &o) {
        return o.descendente == consulta_.ordem.first().descendente;
    });
}

void ModeloPaginado::abrir()
{
    beginResetModel();
    paginas_.clear();
    linhas_ = 0;
    chaveDaUltima_.clear();
    aparouFonte_ = false;
    paginasLidas_ = 0;
    total_ = 0;
    fim_ = true;
    endResetModel();

    if (!planejado_) {
        planejar();
        planejado_ = true;
    }
    Comando contagem(banco_, plano_.contagem);
    for (const auto &[nome, valor] : consulta_.parametros)
        contagem.bind(nome, valor);
    total_ = contagem.primeira() ? contagem.valor(0).toInt() : 0;
    fim_ = total_ == 0;
    if (!fim_)
        lerPagina();
}

// Rows read at the end of the list that share every order value with the
// last one: rows alike in every column the order values come from.
int ModeloPaginado::empatesNoFim() const
{
    const int ultima = linhas_ - 1;
    int linha = ultima - 1;
    for (; linha >= 0; --linha)
        for (int f : plano_.fontes)
            if (valorEm(linha, f) != valorEm(ultima, f))
                return ultima - linha;
    return ultima - linha;
}

// A NULL order value compares as unknown, so the page after such a row is
// read by its position instead; so is the page after rows that share their
// order values where one of them was read trimmed (rows that differ only
// by blanks would seem alike).
void ModeloPaginado::lerPagina()
{
    bool porChave = !chaveDaUltima_.isEmpty();
    for (const QVariant &v : std::as_const(chaveDaUltima_))
        porChave = porChave && !v.isNull();
    const int empates = porChave && plano_.empatesPossiveis ? empatesNoFim() : 0;
    porChave = porChave && !(empates > 1 && aparouFonte_);

    QString sql;
    if (porChave)
        sql = empates > 0 ? sqlSeguinte() + QStringLiteral(" OFFSET ") + QString::number(empates) : sqlSeguinte();
    else
        sql = linhas_ > 0 ? plano_.primeira + QStringLiteral(" OFFSET ") + QString::number(linhas_) : plano_.primeira;
    Comando c(banco_, sql);
    for (const auto &[nome, valor] : consulta_.parametros)
        c.bind(nome, valor);
    if (porChave) {
        const bool cadaUm = !mesmoSentido();
        for (int i = 0; i < chaveDaUltima_.size(); ++i) {
            c.bind(nomeDaChave(u'A', i), chaveDaUltima_.at(i));
            if (cadaUm && i < chaveDaUltima_.size() - 1)
                c.bind(nomeDaChave(u'B', i), chaveDaUltima_.at(i));
        }
    }
    c.executar();

    QSqlQuery &q = c.query();
    const QList<ColunaDoModelo> &colunas = consulta_.colunas;
    // The count taken at opening bounds the list.
    const int antes = linhas_;
    const int cabem = qMax(0, qMin(tamanho_, total_ - antes));
    auto pagina = std::make_unique<Pagina>(size_t(cabem) * colunas_);
    int lidas = 0;
    QVariantList ultima;
    while (lidas < cabem && q.next()) {
        for (int i = 0; i < colunas_; ++i) {
            QVariant *valor = ::new (pagina->valores + pagina->quantos) QVariant(q.value(i));
            ++pagina->quantos;
            bool aparou = false;
            lerValor(colunas.at(i), *valor, &aparou);
            if (aparou && plano_.ehFonte.at(i))
                aparouFonte_ = true;
        }
        // Only a full page has a page after it, so only its last row's
        // order values are ever needed.
        if (++lidas == tamanho_)
            for (int posicao : std::as_const(plano_.posicoes))
                ultima << q.value(posicao);
    }
    ++paginasLidas_;

    if (lidas > 0) {
        beginInsertRows({}, antes, antes + lidas - 1);
        paginas_.push_back(std::move(pagina));
        linhas_ += lidas;
        chaveDaUltima_ = std::move(ultima);
        endInsertRows();
    }
    // A short page ends the list early.
    fim_ = lidas < tamanho_ || linhas_ >= total_;
}

ModeloPaginado::Pagina::Pagina(size_t capacidade)
    : valores(static_cast<QVariant *>(::operator new(capacidade * sizeof(QVariant))))
{
}

ModeloPaginado::Pagina::~Pagina()
{
    std::destroy_n(valores, quantos);
    ::operator delete(valores);
}

const QVariant &ModeloPaginado::valorEm(int linha, int coluna) const
{
    return paginas_[size_t(linha / tamanho_)]->valores[size_t(linha % tamanho_) * colunas_ + coluna];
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
    if (linha < 0 || linha >= linhas_ || c < 0)
        return {};
    return valorEm(linha, c);
}

int ModeloPaginado::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : linhas_;
}

int ModeloPaginado::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : colunas_;
}

QVariant ModeloPaginado::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= linhas_ || indice.column() >= colunas_)
        return {};
    return dadoDaColuna(consulta_.colunas.at(indice.column()),
                        valorEm(indice.row(), indice.column()), papel);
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
