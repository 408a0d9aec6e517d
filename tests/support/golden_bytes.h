#pragma once
// Compares a written file with a golden file byte for byte, or rewrites the
// golden file when KTRM_UPDATE_GOLDEN is set. On a difference it names the
// first differing line and byte, so a wrong column shows at once.

#include <QFile>
#include <QtTest>

namespace ktrm::teste {

inline QByteArray lerBytes(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QByteArray("<sem arquivo ") + caminho.toUtf8() + '>';
    return arquivo.readAll();
}

inline void compararBytesComGolden(const QString &arquivo, const QString &golden)
{
    const QByteArray atual = lerBytes(arquivo);
    if (qEnvironmentVariableIsSet("KTRM_UPDATE_GOLDEN")) {
        QFile saida(golden);
        QVERIFY(saida.open(QIODevice::WriteOnly));
        saida.write(atual);
        qWarning("golden %s reescrito", qPrintable(golden));
        return;
    }
    const QByteArray esperado = lerBytes(golden);
    if (atual == esperado)
        return;
    qsizetype i = 0;
    while (i < atual.size() && i < esperado.size() && atual[i] == esperado[i])
        ++i;
    const qsizetype linha = atual.left(i).count('\n') + 1;
    const qsizetype coluna = i - (atual.left(i).lastIndexOf('\n') + 1) + 1;
    QFAIL(qPrintable(QStringLiteral("%1 difere de %2 na linha %3, coluna %4 (byte %5; tamanhos %6 e %7)")
                         .arg(arquivo, golden)
                         .arg(linha)
                         .arg(coluna)
                         .arg(i)
                         .arg(atual.size())
                         .arg(esperado.size())));
}

}  // namespace ktrm::teste
