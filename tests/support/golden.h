#pragma once
// Compares a text with a golden file line by line, or rewrites the file
// when KTRM_UPDATE_GOLDEN is set (after a deliberate layout change).

#include <QFile>
#include <QStringList>
#include <QtTest>

namespace ktrm::teste {

inline void compararComGolden(const QString &atual, const QString &caminho)
{
    QFile arquivo(caminho);
    if (qEnvironmentVariableIsSet("KTRM_UPDATE_GOLDEN")) {
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(atual.toUtf8());
        qWarning("golden %s reescrito", qPrintable(caminho));
        return;
    }
    QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(caminho));
    const QStringList esperado = QString::fromUtf8(arquivo.readAll()).split(u'\n');
    const QStringList obtido = atual.split(u'\n');
    for (qsizetype i = 0; i < qMin(esperado.size(), obtido.size()); ++i)
        QVERIFY2(obtido[i] == esperado[i], qPrintable(QStringLiteral("%1 linha %2\n obtido: %3\nesperado: %4")
                                                          .arg(caminho).arg(i + 1).arg(obtido[i], esperado[i])));
    QCOMPARE(obtido.size(), esperado.size());
}

}  // namespace ktrm::teste
