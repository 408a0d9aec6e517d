#include "registers/regras_do_cartoplam.h"

#include <QtTest>

using namespace ktrm;

class TestCartoplam : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cep_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("inteiro") << "01310100" << "01310-100";
        QTest::newRow("cinco") << "01310" << "01310-";
        QTest::newRow("quatro") << "0131" << "0131";
        QTest::newRow("vazio") << "" << "";
    }
    void cep()
    {
        QFETCH(QString, cep);
        QFETCH(QString, mostrado);
        QCOMPARE(CepComTraco(cep), mostrado);
    }
    void pagina_data()
    {
        QTest::addColumn<QString>("pg");
        QTest::addColumn<QString>("pagina");
        QTest::newRow("dois digitos") << "12-A1" << "012";
        QTest::newRow("tres digitos") << "123-A1" << "123";
        QTest::newRow("um digito") << "7-B2" << "007";
        QTest::newRow("so o traco") << "-" << "";
        QTest::newRow("vazio") << "" << "";
    }
    void pagina()
    {
        QFETCH(QString, pg);
        QFETCH(QString, pagina);
        QCOMPARE(PaginaDoPG(pg), pagina);
    }
};

QTEST_GUILESS_MAIN(TestCartoplam)
#include "tst_cartoplam.moc"
