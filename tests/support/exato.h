#pragma once
// QCOMPARE on doubles is fuzzy (a relative 1e-12), so a stored
// 0.30000000000000004 would pass for 0.3. Rules that round (balances to
// three decimals) are checked with this exact comparison instead.

#include <QtTest>

#define KTRM_COMPARE_EXATO(atual, esperado)                                                                    \
    do {                                                                                                        \
        const double atual_ = (atual), esperado_ = (esperado);                                                  \
        QVERIFY2(atual_ == esperado_, qPrintable(QStringLiteral("obtido %1, esperado %2")                       \
                                                     .arg(atual_, 0, 'g', 17)                                   \
                                                     .arg(esperado_, 0, 'g', 17)));                             \
    } while (0)
