/*
 * Extracts a program from zip archives built for each case and checks that the destination holds
 * either the whole new program or the old one unchanged. extrai_data gives the entries, whether to
 * damage the archive and the expected outcome; extrai builds a new folder tree for each row, so no
 * row depends on another. A separate test looks up a file name without regard to case.
 */
#include "platform/files/extracao.h"
#include "support/atualizacao_de_teste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ktrm;

class TestExtracao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extrai_data();
    void extrai();
    void achaIgnorandoCaixa();
};

namespace {
// A file that cannot be opened gives a marker, so a missing program is not mistaken for an empty
// one.
QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
}  // namespace

void TestExtracao::extrai_data()
{
    QTest::addColumn<teste::EntradasZip>("entradas");
    QTest::addColumn<bool>("danificar");
    QTest::addColumn<bool>("ok");

    const QByteArray novo("novo programa");
    QTest::newRow("nome em outra caixa") << teste::EntradasZip{{"LEIAME.txt", "x"}, {"ktrm.exe", novo}} << false << true;
    QTest::newRow("entrada ausente") << teste::EntradasZip{{"Outro.Exe", novo}} << false << false;
    QTest::newRow("arquivo danificado") << teste::EntradasZip{{"KTRM.Exe", novo}} << true << false;
    // The wanted entry is present and good in these archives; a neighbour with a name that could
    // lead outside the folder is enough to refuse the extraction.
    for (const char *hostil : {"../x", "/tmp/x", "a/../../x", "..\\x", "C:x"})
        QTest::newRow(hostil) << teste::EntradasZip{{"KTRM.Exe", novo}, {hostil, "fora"}} << false << false;
}

// The new program lands whole or not at all, and nothing lands outside.
void TestExtracao::extrai()
{
    QFETCH(teste::EntradasZip, entradas);
    QFETCH(bool, danificar);
    QFETCH(bool, ok);

    QTemporaryDir raiz;
    QDir(raiz.path()).mkpath(QStringLiteral("a/b"));
    const QString pasta = raiz.filePath(QStringLiteral("a/b"));
    const QString zip = QDir(pasta).filePath(QStringLiteral("KTRM.Zip"));
    QVERIFY(teste::criarZip(zip, entradas));
    if (danificar) {
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray tudo = f.readAll();
        // The offset lands on the "v" of "novo": 0x76 ^ 0x55 is 0x23, so the byte changes while
        // the length stays the same.
        tudo[tudo.indexOf("novo") + 2] ^= 0x55;   // stored uncompressed: the checksum catches it
        // Reading left the position at the end, where the write would append a second copy.
        f.seek(0);
        f.write(tudo);
    }
    const QString destino = QDir(pasta).filePath(QStringLiteral("KTRM"));
    QFile velho(destino);
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.write("programa antigo");
    velho.close();

    const files::ResultadoDaExtracao r = files::extrairEntrada(zip, QStringLiteral("KTRM.Exe"), destino);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.erro.isEmpty(), ok);
    QCOMPARE(ler(destino), ok ? QByteArray("novo programa") : QByteArray("programa antigo"));
    if (ok)
        QCOMPARE(teste::modo(destino), 0755);
    // Only the archive and the program: no temporary left, nothing above.
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QCOMPARE(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("a")});
    // Another program may own a file of this name, so its existence alone proves nothing; the
    // hostile entry's contents would.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/x")) || ler(QStringLiteral("/tmp/x")) != "fora");
}

void TestExtracao::achaIgnorandoCaixa()
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("CorveloNetUpDate.exe")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(files::acharIgnorandoCaixa(pasta.path(), QStringLiteral("CORVELONETUPDATE.EXE")),
             QStringLiteral("CorveloNetUpDate.exe"));
    // The whole name has to match, extension included, and no match gives an empty text.
    QCOMPARE(files::acharIgnorandoCaixa(pasta.path(), QStringLiteral("CorveloNetUpDate")), QString());
}

QTEST_GUILESS_MAIN(TestExtracao)
#include "tst_extracao.moc"
