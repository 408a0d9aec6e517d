#include "platform/files/assinatura.h"
#include "platform/net/atualizacao.h"
#include "platform/net/ftp.h"
#include "support/atualizacao_de_teste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ktrm;
using teste::ServidorFtpDeTeste;

// The class has no fields: a slot builds its own server, session and folder, so the cases don't
// depend on their order. A slot ending in _data fills a table, and the slot of the same name runs
// once for each of its rows.
class TestFtp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogoSemSenha();
    void senhaSoComTls_data();
    void senhaSoComTls();
    void baixarAssinado_data();
    void baixarAssinado();
    void cancelar();
    void servidorFora();
    void textosDeProgresso_data();
    void textosDeProgresso();
    void configuracaoPrivada();
};

namespace {

// The port comes from a server that is already listening, so callers check iniciado() first. The
// password can be replaced to provoke a refused login.
net::ServidorFtp servidor(int porta, const QString &senha = ServidorFtpDeTeste::Senha)
{
    net::ServidorFtp s;
    s.servidor = QStringLiteral("127.0.0.1");
    s.porta = porta;
    s.usuario = ServidorFtpDeTeste::Usuario;
    s.senha = senha;
    s.prazoDeConexao = 5;
    s.prazoSemDados = 10;
    s.servidorSemTls = s.servidor;   // the test server is a local relay, unless a case says otherwise
    return s;
}

// A file that can't be opened gives a marker text instead of empty bytes, so a comparison tells a
// missing archive from an empty one.
QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The QFile closes when it goes out of scope, so the bytes are on disk before the caller starts a
// download over them.
void gravar(const QString &arquivo, const QByteArray &dados)
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Three rules for a log line: it isn't a sent PASS command, it doesn't contain the password
// anywhere, and it carries a direction mark, "<<- " for received or "->> " for sent. PASS is
// matched without regard to case because FTP commands may be written either way.
void semSenhaNoRegistro(const QStringList &registro)
{
    for (const QString &linha : registro) {
        QVERIFY2(!linha.startsWith(QLatin1String("->> PASS"), Qt::CaseInsensitive), qPrintable(linha));
        QVERIFY2(!linha.contains(ServidorFtpDeTeste::Senha), qPrintable(linha));
        QVERIFY2(linha.startsWith(QLatin1String("<<- ")) || linha.startsWith(QLatin1String("->> ")), qPrintable(linha));
    }
}

}  // namespace

// The log shows the dialogue, never the password, and a refused login's
// error text does not carry it either.
void TestFtp::dialogoSemSenha()
{
    ServidorFtpDeTeste ftp;
    QVERIFY(ftp.iniciado());
    ftp.publicar(QStringLiteral("KTRM.Zip"), QByteArray(70000, 'a'));

    QStringList registro;
    net::SessaoFtp sessao(servidor(ftp.porta()), [&](const QString &l) { registro << l; });
    QByteArray listagem;
    QVERIFY(sessao.listar(ServidorFtpDeTeste::Pasta, &listagem).ok());
    QVERIFY(listagem.contains("KTRM.Zip"));
    // The expected value is an optional that holds 70000, so a size query that returns nothing
    // fails here as well.
    QCOMPARE(sessao.tamanho(ServidorFtpDeTeste::Pasta, QStringLiteral("KTRM.Zip")), std::optional<qint64>(70000));
    QVERIFY(registro.contains(QStringLiteral("->> USER atualiza")));
    // 230 is the reply to a successful login. Exactly one means the listing and the size query
    // shared a single login.
    QVERIFY(registro.filter(QRegularExpression(QStringLiteral("^<<- 230"))).size() == 1);
    semSenhaNoRegistro(registro);

    registro.clear();
    // The wrong password ends with the right one, so the same search for the right password also
    // catches a leak of the wrong one.
    net::SessaoFtp errada(servidor(ftp.porta(), QStringLiteral("errada-") + ServidorFtpDeTeste::Senha),
                          [&](const QString &l) { registro << l; });
    const net::ResultadoFtp r = errada.listar(ServidorFtpDeTeste::Pasta);
    QCOMPARE(r.situacao, net::ResultadoFtp::Falha);
    QVERIFY(!r.erro.contains(ServidorFtpDeTeste::Senha));
    // One 530 reply: the login was refused, and was not tried again with the same password.
    QVERIFY(registro.filter(QRegularExpression(QStringLiteral("^<<- 530"))).size() == 1);
    semSenhaNoRegistro(registro);
}

void TestFtp::senhaSoComTls_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("confiavel");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("TLS explícito, certificado da configuração") << true << true << true;
    // The server does offer TLS here, but the session isn't given its certificate, so the
    // handshake has to fail before the login.
    QTest::newRow("TLS explícito, certificado não confiável") << true << false << false;
    QTest::newRow("sem TLS: recusado antes do USER") << false << false << false;
}

void TestFtp::senhaSoComTls()
{
    QFETCH(bool, tls);
    QFETCH(bool, confiavel);
    QFETCH(bool, aceito);
    ServidorFtpDeTeste ftp({.tls = tls});
    QVERIFY(ftp.iniciado());
    ftp.publicar(QStringLiteral("KTRM.Zip"), QByteArray(70000, 'a'));
    net::ServidorFtp config = servidor(ftp.porta());
    // Takes back the exemption that servidor() gives the loopback address; with it in place, the
    // row without TLS would log in.
    config.servidorSemTls.clear();
    // The server's own certificate serves as the authority, which is what makes it verifiable in
    // the accepted row.
    if (confiavel)
        config.certificadoCA = ftp.certificado();
    QStringList registro;
    net::SessaoFtp sessao(config, [&](const QString &l) { registro << l; });
    // The login and SIZE on the control connection, the part the password rides on.
    const std::optional<qint64> tamanho = sessao.tamanho(ServidorFtpDeTeste::Pasta, QStringLiteral("KTRM.Zip"));
    const QString dialogo = registro.join(QLatin1Char('\n'));
    // A size comes back only after a login, so its presence stands for acceptance. The whole
    // dialogue is printed when the check fails.
    QVERIFY2(tamanho.has_value() == aceito, qPrintable(dialogo));
    if (aceito) {
        QCOMPARE(*tamanho, qint64(70000));
        QVERIFY2(dialogo.contains(QLatin1String("->> AUTH")), qPrintable(dialogo));
        // What follows holds for the two refused rows only.
        return;
    }
    // Neither the login nor the password went out.
    QVERIFY2(!dialogo.contains(QLatin1String("->> USER")), qPrintable(dialogo));
    // tamanho() gives no error text, so a listing is asked for to read the reason. Only the row
    // without TLS is held to a message that names TLS.
    if (!tls) {
        QByteArray listagem;
        const net::ResultadoFtp r = sessao.listar(ServidorFtpDeTeste::Pasta, &listagem);
        QVERIFY2(!r.ok() && r.erro.contains(QLatin1String("TLS")), qPrintable(r.erro));
    }
}

// The situation is stored as int and compared as int. The transfer cut short expects an empty
// cause, as the completed one does; the refused signatures each have their own text.
void TestFtp::baixarAssinado_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("causa");
    QTest::newRow("assinado") << "bom" << int(net::ResultadoDoDownload::Completo) << QString();
    QTest::newRow("outra chave") << "outra chave" << int(net::ResultadoDoDownload::AssinaturaRecusada)
                                 << QStringLiteral("A assinatura do arquivo KTRM.Zip não confere");
    QTest::newRow("sem .sig") << "sem sig" << int(net::ResultadoDoDownload::AssinaturaRecusada)
                              << QStringLiteral("A assinatura KTRM.Zip.sig não foi encontrada no servidor");
    QTest::newRow("sem chave") << "sem chave" << int(net::ResultadoDoDownload::AssinaturaRecusada)
                               << QStringLiteral("Nenhuma chave pública de atualização está configurada (ChavePublica)");
    QTest::newRow("pela metade") << "metade" << int(net::ResultadoDoDownload::FalhaNaTransferencia) << QString();
}

// Only a whole, signed archive replaces the old one; whatever fails leaves
// the old archive as it was and no temporary file behind.
void TestFtp::baixarAssinado()
{
    QFETCH(QString, caso);
    QFETCH(int, situacao);
    QFETCH(QString, causa);

    ServidorFtpDeTeste ftp(ServidorFtpDeTeste::Opcoes{caso == QLatin1String("metade"), 0});
    QVERIFY(ftp.iniciado());
    const files::ParDeChaves chaves = files::gerarParDeChaves();
    const files::ParDeChaves outra = files::gerarParDeChaves();
    QByteArray novo(300000, Qt::Uninitialized);
    // Fills the whole uninitialized buffer. The pattern repeats every 251 bytes (i = 36 gives 252
    // % 251 = 1), and 251 is an odd prime, so a lost or repeated block with a power-of-two size
    // shifts the bytes and shows up in the comparison.
    for (int i = 0; i < novo.size(); ++i)
        novo[i] = char(i * 7 % 251);
    ftp.publicar(QStringLiteral("KTRM.Zip"), novo);
    // "sem sig" publishes no signature at all. "outra chave" publishes a well-formed one made with
    // the second pair, while the download checks against the first pair's public key.
    if (caso != QLatin1String("sem sig"))
        ftp.publicar(QStringLiteral("KTRM.Zip.sig"),
                     *files::assinar(caso == QLatin1String("outra chave") ? outra.secreta : chaves.secreta, novo));

    QTemporaryDir local;
    // The old archive's name differs from the server's only in case. The new bytes are expected
    // under this same name, so a download that wrote KTRM.Zip beside it would fail on a
    // case-sensitive file system.
    gravar(local.filePath(QStringLiteral("ktrm.zip")), "arquivo anterior");
    net::SessaoFtp sessao(servidor(ftp.porta()));
    // Starts at -2, which is neither a size nor the -1 used for an unknown one, so a start
    // callback that never ran is noticed.
    qint64 anunciado = -2, ultimo = 0;
    net::Acompanhamento acompanhamento;
    acompanhamento.andamento = [&](qint64 recebidos, qint64, const net::TextosDeProgresso &) { ultimo = recebidos; };
    acompanhamento.inicio = [&](qint64 total) { anunciado = total; };
    const net::ResultadoDoDownload r = net::baixarAssinado(
        sessao, ServidorFtpDeTeste::Pasta, QStringLiteral("KTRM.Zip"), local.path(),
        caso == QLatin1String("sem chave") ? QByteArray() : chaves.publica, acompanhamento);

    QCOMPARE(int(r.situacao), situacao);
    QCOMPARE(r.causa, causa);
    const bool completo = situacao == net::ResultadoDoDownload::Completo;
    QCOMPARE(ler(local.filePath(QStringLiteral("ktrm.zip"))), completo ? novo : QByteArray("arquivo anterior"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be found.
    QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ktrm.zip")});
    if (completo) {
        QCOMPARE(anunciado, novo.size());
        QCOMPARE(ultimo, novo.size());
    }
}

// Stops a 2 MiB download from inside its own progress callback and checks that the old archive
// survives.
void TestFtp::cancelar()
{
    ServidorFtpDeTeste ftp(ServidorFtpDeTeste::Opcoes{false, 64 * 1024});
    QVERIFY(ftp.iniciado());
    const files::ParDeChaves chaves = files::gerarParDeChaves();
    const QByteArray novo(2 * 1024 * 1024, 'n');
    ftp.publicar(QStringLiteral("KTRM.Zip"), novo);
    ftp.publicar(QStringLiteral("KTRM.Zip.sig"), *files::assinar(chaves.secreta, novo));
    QTemporaryDir local;
    gravar(local.filePath(QStringLiteral("KTRM.Zip")), "arquivo anterior");

    net::SessaoFtp sessao(servidor(ftp.porta()));
    QElapsedTimer relogio;
    relogio.start();
    net::Acompanhamento acompanhamento;
    // The callback sets the flag on the same object that was handed to the download, captured by
    // reference. It waits for the first bytes, so the transfer is under way when the request
    // arrives.
    acompanhamento.andamento = [&](qint64 recebidos, qint64, const net::TextosDeProgresso &) {
        if (recebidos > 0)
            acompanhamento.cancelar = true;
    };
    const net::ResultadoDoDownload r = net::baixarAssinado(sessao, ServidorFtpDeTeste::Pasta, QStringLiteral("KTRM.Zip"),
                                                           local.path(), chaves.publica, acompanhamento);
    QCOMPARE(r.situacao, net::ResultadoDoDownload::FalhaNaTransferencia);
    // A cancelled download has the same situation as a failed one; this flag is what tells them
    // apart.
    QVERIFY(r.cancelado);
    QVERIFY(relogio.elapsed() < 15000);
    QCOMPARE(ler(local.filePath(QStringLiteral("KTRM.Zip"))), QByteArray("arquivo anterior"));
    QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestFtp::servidorFora()
{
    QStringList registro;
    net::SessaoFtp sessao(servidor(teste::portaFechada()), [&](const QString &l) { registro << l; });
    const net::ResultadoFtp r = sessao.listar(ServidorFtpDeTeste::Pasta);
    QCOMPARE(r.situacao, net::ResultadoFtp::Falha);
    QVERIFY(!r.erro.isEmpty());
}

// Elapsed time is in milliseconds. In the unknown-size row, 3723500 ms gives 3072 KB / 3723.5 s =
// 0.83 KB/s, and the time shown is 3723 s, that is 1: 2: 3, with the half second dropped.
void TestFtp::textosDeProgresso_data()
{
    QTest::addColumn<qint64>("recebidos");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("decorrido");
    QTest::addColumn<QString>("recebido");
    QTest::addColumn<QString>("status");
    // With no time elapsed there is no rate to divide by, so the speed reads zero and no remaining
    // time is given.
    QTest::newRow("início") << qint64(0) << qint64(5000000) << qint64(0)
                            << "Bytes Recebidos 0/5.000.000 - 0,00MB" << "Velocidade da Transferência 0,00 KB/s; ";
    // 1 MiB in 2 s: 512 KB/s, 4 MiB left: 8 s.
    QTest::newRow("tamanho conhecido") << qint64(1048576) << qint64(5242880) << qint64(2000)
                                       << "Bytes Recebidos 1.048.576/5.242.880 - 1,00MB"
                                       << "Velocidade da Transferência 512,00 KB/s; Tempo Restante  0: 0: 8";
    // 4000 KB are left at 2 KB/s: 2000 s, or 33 min 20 s. The 2048 bytes received round to 0,00MB.
    QTest::newRow("horas restantes") << qint64(2048) << qint64(2048 + 1024LL * 4000) << qint64(1000)
                                     << "Bytes Recebidos 2.048/4.098.048 - 0,00MB"
                                     << "Velocidade da Transferência 2,00 KB/s; Tempo Restante  0:33:20";
    // Without the size the elapsed time is what can be told.
    QTest::newRow("tamanho desconhecido") << qint64(3 * 1048576) << qint64(-1) << qint64(3723500)
                                          << "Bytes Recebidos 3.145.728/0 - 3,00MB"
                                          << "Velocidade da Transferência 0,83 KB/s; Tempo Restante  1: 2: 3";
    // 1500 MiB in 500 s is 3072 KB/s; the 500 MiB left take 166.67 s, cut to 2:46. Megabytes get a
    // thousands separator, the speed doesn't.
    QTest::newRow("milhares de KB/s") << qint64(1500LL * 1048576) << qint64(2000LL * 1048576) << qint64(500000)
                                      << "Bytes Recebidos 1.572.864.000/2.097.152.000 - 1.500,00MB"
                                      << "Velocidade da Transferência 3072,00 KB/s; Tempo Restante  0: 2:46";
}

// The locale is passed in, so the separators don't depend on the machine that runs the test.
void TestFtp::textosDeProgresso()
{
    QFETCH(qint64, recebidos);
    QFETCH(qint64, total);
    QFETCH(qint64, decorrido);
    QFETCH(QString, recebido);
    QFETCH(QString, status);
    const net::TextosDeProgresso t =
        net::textosDeProgresso(recebidos, total, decorrido, QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(t.recebido, recebido);
    QCOMPARE(t.status, status);
}

// The file holds the FTP password: private, and its defaults written out
// when missing.
void TestFtp::configuracaoPrivada()
{
    QTemporaryDir pasta;
    // Reading from the empty folder is what creates the file, so this comes before the mode is
    // checked.
    const net::ConfiguracaoDeAtualizacao padrao = net::ConfiguracaoDeAtualizacao::ler(pasta.path());
    const QString arquivo = net::ConfiguracaoDeAtualizacao::arquivo(pasta.path());
    QCOMPARE(teste::modo(arquivo), 0600);
    QCOMPARE(padrao.servidor.porta, 21);
    QCOMPARE(padrao.pasta, QStringLiteral("/Molvaric/Download/CorveloNet/"));
    QCOMPARE(padrao.prazoDeFechamento, std::chrono::milliseconds(30000));

    // Opens the file to other users, so the next save has to restore 0600 and can't just keep the
    // mode it finds.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    net::ConfiguracaoDeAtualizacao c = padrao;
    c.servidor.servidor = QStringLiteral("ftp.exemplo");
    c.servidor.senha = QStringLiteral("segredo");
    c.chavePublica = files::gerarParDeChaves().publica;
    c.gravar(pasta.path());
    QCOMPARE(teste::modo(arquivo), 0600);
    const net::ConfiguracaoDeAtualizacao lida = net::ConfiguracaoDeAtualizacao::ler(pasta.path());
    QCOMPARE(lida.servidor.servidor, c.servidor.servidor);
    QCOMPARE(lida.servidor.senha, c.servidor.senha);
    QCOMPARE(lida.chavePublica, c.chavePublica);
}

QTEST_GUILESS_MAIN(TestFtp)
#include "tst_ftp.moc"
