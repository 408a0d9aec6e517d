#pragma once
// Checks a basket type's ledger: each row's balance is the previous one plus
// its entry or minus its exit, exactly one of the two is set (none on the
// opening row), and the last balance is Produto.Saldo. Returns the faults
// found, empty when the ledger is whole.

#include "platform/db/banco.h"

#include <QStringList>
#include <cmath>

namespace ktrm::teste {

inline QStringList verificarLivroDeEstoque(db::Banco &banco, const QString &cesta)
{
    QStringList falhas;
    db::Comando linhas(banco, QStringLiteral("SELECT Controle, Entrada, Saida, Saldo, Tipo FROM ProdutoItem "
                                             "WHERE CodigoDaCesta = :c ORDER BY Controle"));
    linhas.bind(QStringLiteral("c"), cesta).executar();
    double saldo = 0;
    while (linhas.proxima()) {
        const QString controle = linhas.texto(0);
        const QVariant entrada = linhas.valor(1), saida = linhas.valor(2), guardado = linhas.valor(3);
        if (entrada.isNull() && saida.isNull()) {
            if (!linhas.texto(4).isEmpty() || !guardado.isNull())
                falhas << controle + QStringLiteral(": sem quantidade");
            continue;   // opening row
        }
        if (!entrada.isNull() && !saida.isNull())
            falhas << controle + QStringLiteral(": entrada e saída");
        saldo += entrada.isNull() ? -saida.toDouble() : entrada.toDouble();
        if (std::fabs(saldo - guardado.toDouble()) > 1e-9)
            falhas << QStringLiteral("%1: saldo %2, esperado %3").arg(controle).arg(guardado.toDouble()).arg(saldo);
        saldo = guardado.toDouble();
    }
    db::Comando produto(banco, QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = :c"));
    produto.bind(QStringLiteral("c"), cesta);
    if (!produto.primeira())
        falhas << QStringLiteral("cesta inexistente");
    else if (std::fabs(produto.valor(0).toDouble() - saldo) > 1e-9)
        falhas << QStringLiteral("Produto.Saldo %1, livro %2").arg(produto.valor(0).toDouble()).arg(saldo);
    return falhas;
}

}  // namespace ktrm::teste
