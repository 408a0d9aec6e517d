/*
 * Gathers rows and writes them as multi-row INSERTs with positional parameters. adicionar() sends
 * whenever the batch fills; concluir() must follow the last row, since nothing else sends a
 * partial batch.
 */
#include "lote.h"

#include "banco.h"
#include "catalogo.h"

namespace ktrm::db {

// A batch size below 1 becomes 1, so each row is then sent as it arrives.
InsercaoEmLote::InsercaoEmLote(Banco &banco, QString tabela, QStringList colunas, int linhasPorLote)
    : banco_(banco)
    , tabela_(std::move(tabela))
    , colunas_(std::move(colunas))
    , linhasPorLote_(std::max(1, linhasPorLote))
{
    pendentes_.reserve(linhasPorLote_);
    sqlCheio_ = sqlPara(linhasPorLote_);
    const Tabela *t = banco_.catalogo() ? banco_.catalogo()->tabela(tabela_) : nullptr;
    for (const QString &coluna : std::as_const(colunas_))
        doCatalogo_ << (t ? t->coluna(coluna) : nullptr);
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
    const QString grupo = QLatin1Char('(') + QStringList(colunas_.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                          QLatin1Char(')');
    const QStringList grupos(linhas, grupo);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(tabela_, colunas_.join(QStringLiteral(", ")), grupos.join(QStringLiteral(", ")));
}

void InsercaoEmLote::enviar()
{
    const int linhas = int(pendentes_.size());
    Comando c(banco_, linhas == linhasPorLote_ ? sqlCheio_ : sqlPara(linhas));
    const auto largura = colunas_.size();
    for (int l = 0; l < linhas; ++l) {
        const QVariantList &valores = pendentes_.at(l);
        // Placeholders run row by row: with 3 columns, row 1, column 2 binds index 1 * 3 + 2 = 5.
        // A row shorter than the column list binds null for the rest; extra values are ignored.
        for (qsizetype col = 0; col < largura; ++col)
            c.bind(int(l * largura + col), col < valores.size() ? valores.at(col) : QVariant(), doCatalogo_.at(col));
    }
    c.executar();
    // If executar() throws, the rows stay pending and uncounted.
    enviadas_ += linhas;
    pendentes_.clear();
}

}  // namespace ktrm::db
