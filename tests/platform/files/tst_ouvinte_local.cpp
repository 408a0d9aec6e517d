#include "platform/files/compilacao.h"
#include "platform/files/ouvinte_local.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace ktrm::files;

class TestOuvinteLocal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fechaQuandoPedido();
    void outroProgramaPedeEAguarda();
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

// The updater's side: it blocks, so it runs off this thread while the
// listener here answers.
void TestOuvinteLocal::outroProgramaPedeEAguarda()
{
    using namespace std::chrono_literals;
    const QString nome = QStringLiteral("TFORM_TESTE_%1").arg(QCoreApplication::applicationPid());
    auto esperar = [](auto &&f) {
        auto *t = QThread::create(std::forward<decltype(f)>(f));
        t->start();
        QTRY_VERIFY_WITH_TIMEOUT(t->isFinished(), 10000);
        delete t;
    };
    bool existe = true;
    esperar([&] { existe = instanciaExiste(nome); });
    QVERIFY(!existe);

    auto ouvinte = std::make_unique<OuvinteLocal>(nome);
    QSignalSpy fechar(ouvinte.get(), &OuvinteLocal::fecharPedido);
    bool pediu = false, saiu = true;
    // Asked but not closing: the wait gives up at its deadline.
    esperar([&] {
        existe = instanciaExiste(nome);
        pediu = pedirFechamento(nome);
        saiu = aguardarSaida(nome, 300ms);
    });
    QVERIFY(existe);
    QVERIFY(pediu);
    QVERIFY(!saiu);
    QTRY_COMPARE(fechar.count(), 1);

    // Closing a moment after the request: the wait sees it go.
    QTimer::singleShot(200, [&] { ouvinte.reset(); });
    esperar([&] { saiu = aguardarSaida(nome, 5000ms); });
    QVERIFY(saiu);
}

void TestOuvinteLocal::legendaComADataDaCompilacao()
{
    const QDateTime quando(QDate(2024, 3, 5), QTime(14, 7, 9));
    QCOMPARE(legendaComCompilacao(QStringLiteral("KTRM - Brovanta"), quando, QLocale(QLocale::Portuguese, QLocale::Brazil)),
             QStringLiteral("KTRM - Brovanta - Compilação em 05/03/2024 14:07:09"));
}

QTEST_MAIN(TestOuvinteLocal)
#include "tst_ouvinte_local.moc"
