#include "lote.h"

#include "banco.h"

namespace ktrm::db {

InsercaoEmLote::InsercaoEmLote(Banco &banco, QString tabela, QStringList colunas, int linhasPorLote)
    : banco_(banco)
    , tabela_(std::move(tabela))
    , colunas_(std::move(colunas))
    , linhasPorLote_(std::max(1, linhasPorLote))
{
    pendentes_.reserve(linhasPorLote_);
    sqlCheio_ = sqlPara(linhasPorLote_);
    for (int l = 0; l < linhasPorLote_; ++l)
        for (int c = 0; c < colunas_.size(); ++c)
            nomes_ << QStringLiteral("l%1c%2").arg(l).arg(c);
}

void InsercaoEmLote::adicionar(const QVariantList &valores)
{
    pendentes_.append(valores);
    if (pendentes_.size() >= linhasPorLote_)
        enviar();
}

void InsercaoEmLote::concluir()
{
    if (!pendentes_.isEmpty())
        enviar();
}

QString InsercaoEmLote::sqlPara(int linhas) const
{
    QStringList grupos;
    for (int l = 0; l < linhas; ++l) {
        QStringList marcas;
        for (int c = 0; c < colunas_.size(); ++c)
            marcas << QStringLiteral(":l%1c%2").arg(l).arg(c);
        grupos << QLatin1Char('(') + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(tabela_, colunas_.join(QStringLiteral(", ")), grupos.join(QStringLiteral(", ")));
}

void InsercaoEmLote::enviar()
{
    const int linhas = int(pendentes_.size());
    Comando c(banco_, linhas == linhasPorLote_ ? sqlCheio_ : sqlPara(linhas));
    QStringList referencias;
    for (const QString &coluna : std::as_const(colunas_))
        referencias << tabela_ + QLatin1Char('.') + coluna;
    const auto largura = colunas_.size();
    for (int l = 0; l < linhas; ++l) {
        const QVariantList &valores = pendentes_.at(l);
        for (qsizetype col = 0; col < largura; ++col)
            c.bind(nomes_.at(l * largura + col), col < valores.size() ? valores.at(col) : QVariant(), referencias.at(col));
    }
    c.executar();
    enviadas_ += linhas;
    pendentes_.clear();
}

}  // namespace ktrm::db
