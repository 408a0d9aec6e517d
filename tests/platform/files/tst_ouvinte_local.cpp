#include "platform/files/compilacao.h"
#include "platform/files/ouvinte_local.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

using namespace ktrm::files;

class TestOuvinteLocal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fechaQuandoPedido();
    void legendaComADataDaCompilacao();
};

void TestOuvinteLocal::fechaQuandoPedido()
{
    const QString nome = QStringLiteral("TForm_Principal_teste_%1").arg(QCoreApplication::applicationPid());
    OuvinteLocal ouvinte(nome);
    QVERIFY(ouvinte.ouvindo());
    QSignalSpy fechar(&ouvinte, &OuvinteLocal::fecharPedido);

    // Another program finds it by connecting; other text does nothing.
    QLocalSocket cliente;
    cliente.connectToServer(caminhoDoSocket(nome));
    QVERIFY(cliente.waitForConnected(2000));
    cliente.write("ola\n");
    cliente.flush();
    QTest::qWait(50);
    QCOMPARE(fechar.count(), 0);
    cliente.write("cl");
    cliente.flush();
    QTest::qWait(20);
    cliente.write("ose\n");
    cliente.flush();
    QTRY_COMPARE(fechar.count(), 1);

    // A socket file left behind by a program that died is taken over.
    const QString sobra = nome + QStringLiteral("_sobra");
    QFile arquivo(caminhoDoSocket(sobra));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    OuvinteLocal depois(sobra);
    QVERIFY(depois.ouvindo());
}

void TestOuvinteLocal::legendaComADataDaCompilacao()
{
    const QDateTime quando(QDate(2024, 3, 5), QTime(14, 7, 9));
    QCOMPARE(legendaComCompilacao(QStringLiteral("KTRM - Brovanta"), quando, QLocale(QLocale::Portuguese, QLocale::Brazil)),
             QStringLiteral("KTRM - Brovanta - Compilação em 05/03/2024 14:07:09"));
}

QTEST_MAIN(TestOuvinteLocal)
#include "tst_ouvinte_local.moc"
