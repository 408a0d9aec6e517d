/*
 * Signs and verifies in two ways: through the library's functions on bytes in memory, and through
 * the command-line tool, run as a separate process whose files the library must accept. Good
 * signatures are set against altered data, altered signatures and wrong keys, which must be
 * refused. The tool's steps depend on each other: the keys come first, the .key file signs the
 * archive, and the .pub and .sig files then verify it.
 */
#include "platform/files/assinatura.h"
#include "support/atualizacao_de_teste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ktrm;

class TestAssinatura : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idaEVolta();
    void ferramentaDePublicacao();
};

void TestAssinatura::idaEVolta()
{
    const files::ParDeChaves par = files::gerarParDeChaves();
    const files::ParDeChaves outro = files::gerarParDeChaves();
    QByteArray dados(100000, 'k');
    const auto assinatura = files::assinar(par.secreta, dados);
    QVERIFY(assinatura);
    QCOMPARE(assinatura->size(), files::TamanhoDaAssinatura);
    QVERIFY(files::verificar(par.publica, dados, *assinatura));
    QVERIFY(!files::verificar(outro.publica, dados, *assinatura));
    QByteArray trocado = dados;
    trocado[54321] = 'x';
    QVERIFY(!files::verificar(par.publica, trocado, *assinatura));
    QByteArray sigTrocada = *assinatura;
    // Flipping a bit changes the byte whatever it was, while a fixed character could equal the one
    // already there.
    sigTrocada[7] = char(sigTrocada[7] ^ 1);
    QVERIFY(!files::verificar(par.publica, dados, sigTrocada));
    // Keys that are not keys check nothing, they do not crash.
    QVERIFY(!files::verificar(QByteArray(), dados, *assinatura));
    QVERIFY(!files::verificar("não é base64!", dados, *assinatura));
    // Each half of the pair is refused in the other's place.
    QVERIFY(!files::verificar(par.secreta, dados, *assinatura));
    QVERIFY(!files::assinar(par.publica, dados));
}

// The publisher's tool: keys once, then a signature per archive.
void TestAssinatura::ferramentaDePublicacao()
{
    QTemporaryDir pasta;
    const QString prefixo = pasta.filePath(QStringLiteral("molvaric"));
    QProcess p;
    p.start(QStringLiteral(KTRM_ASSINAR), {QStringLiteral("chaves"), prefixo});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(teste::modo(prefixo + QStringLiteral(".key")), 0600);

    const QString arquivo = pasta.filePath(QStringLiteral("KTRM.Zip"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300000, 'z'));
    f.close();
    p.start(QStringLiteral(KTRM_ASSINAR), {QStringLiteral("assinar"), prefixo + QStringLiteral(".key"), arquivo});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);

    QFile pub(prefixo + QStringLiteral(".pub")), sig(arquivo + QStringLiteral(".sig"));
    QVERIFY(pub.open(QIODevice::ReadOnly));
    QVERIFY(sig.open(QIODevice::ReadOnly));
    // The key is text that may end in a line break; the signature is raw bytes, and trimming could
    // cut some of them off.
    const QByteArray chave = pub.readAll().trimmed(), assinatura = sig.readAll();
    QCOMPARE(assinatura.size(), files::TamanhoDaAssinatura);
    QVERIFY(files::verificarArquivo(chave, arquivo, assinatura));
    // ReadWrite keeps the contents. WriteOnly alone would empty the file, and the refusal would no
    // longer show that one changed byte is enough.
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(150000);
    f.write("y");
    f.close();
    QVERIFY(!files::verificarArquivo(chave, arquivo, assinatura));

    // Without arguments it says how it is used and fails.
    p.start(QStringLiteral(KTRM_ASSINAR), {});
    QVERIFY(p.waitForFinished());
    QVERIFY(p.exitCode() != 0);
}

QTEST_GUILESS_MAIN(TestAssinatura)
#include "tst_assinatura.moc"
