#include "gravador.h"

#include "banco.h"

#include <QStringList>

namespace ktrm::db {

void inserir(Banco &banco, const QString &tabela, const Valores &valores)
{
    QStringList colunas, marcas;
    for (const auto &[coluna, valor] : valores) {
        colunas << coluna;
        marcas << QLatin1Char(':') + coluna;
    }
    Comando c(banco,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
              tabela);
    for (const auto &[coluna, valor] : valores)
        c.bind(coluna, valor);
    c.executar();
}

int atualizar(Banco &banco, const QString &tabela, const Valores &valores, const QString &condicao,
              const Valores &parametros)
{
    QStringList atribuicoes;
    for (const auto &[coluna, valor] : valores)
        atribuicoes << QStringLiteral("%1 = :%1").arg(coluna);
    Comando c(banco,
              QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), condicao),
              tabela);
    for (const auto &[coluna, valor] : valores)
        c.bind(coluna, valor);
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
    c.executar();
    return c.linhasAfetadas();
}

}  // namespace ktrm::db
