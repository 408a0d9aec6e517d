/*
 * Runs the updater's flow from end to end against a local FTP server, with a temporary folder as
 * the installation and a recording screen. A first press of avancar connects and shows the choice
 * of module; the next one acts on the module number it is given. The rows of atualizar_data name a
 * case and its expected result, and atualizar builds the server, archive, signature and open
 * module from that name. The other tests cover a closed port, a press without a choice and a large
 * archive.
 */
#include "platform/files/assinatura.h"
#include "support/atualizacao_de_teste.h"
#include "tela_gravadora.h"
#include "updater/fluxo_de_atualizacao.h"
#include "updater/modulos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <QScopeGuard>
#include <atomic>
#include <memory>
#include <thread>

using namespace ktrm;
using namespace std::chrono_literals;
using teste::ServidorFtpDeTeste;

class TestFluxoDeAtualizacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void atualizar_data();
    void atualizar();
    void servidorFora();
    void semModuloEscolhido();
    void cinquentaMegabytes();

private:
    QTemporaryDir runtime_;
};

namespace {

// The number avancar takes for the KTRM module; the tests pass -1 for no choice.
const int Ktrm = 10;

QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    // A missing file gives a marker text instead of empty bytes, so comparisons can tell it from
    // an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// A failed QVERIFY returns from this helper only; the test is marked as failed but its caller goes
// on. Without permissions given, the file keeps the default ones.
void gravar(const QString &arquivo, const QByteArray &dados, QFile::Permissions p = {})
{
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
    f.close();
    if (p)
        f.setPermissions(p);
}

// Mode 0755, which atualizar expects on the program both when it is kept and when it is replaced.
const QFile::Permissions Executavel = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

net::ConfiguracaoDeAtualizacao configuracao(int porta, const QByteArray &chave)
{
    net::ConfiguracaoDeAtualizacao c;
    c.servidor.servidor = QStringLiteral("127.0.0.1");
    c.servidor.porta = porta;
    c.servidor.usuario = ServidorFtpDeTeste::Usuario;
    c.servidor.senha = ServidorFtpDeTeste::Senha;
    c.servidor.prazoDeConexao = 5;
    c.servidor.prazoSemDados = 10;
    c.servidor.servidorSemTls = c.servidor.servidor;   // the test server: a local relay without TLS
    c.pasta = ServidorFtpDeTeste::Pasta;
    c.chavePublica = chave;
    c.suporte = QStringLiteral("suporte de teste");
    // Short, to keep the tests quick; the case of a module that refuses to close checks that at
    // least these 700 ms went by.
    c.prazoDeFechamento = 700ms;
    return c;
}

}  // namespace

// QtTest calls this before the other tests, so the variable is in place before a flow or a module
// exists. The folder is open to its owner only, as the XDG rules ask of a runtime directory.
void TestFluxoDeAtualizacao::initTestCase()
{
    // Running modules of this test answer only here.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void TestFluxoDeAtualizacao::atualizar_data()
{
    // More than a label: atualizar searches this text for words such as "tls", "lento" or "x" to
    // set up the case, so a new name must not contain one of them by chance.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("substituido");
    // How many times the module must have been started at the end, 0 or 1; it also decides whether
    // the updater is expected to close.
    QTest::addColumn<int>("iniciado");

    const QString naoAtualizou = net::texto::naoFoiPossivelAtualizar(QStringLiteral("KTRM"));
    const QString baixar = net::texto::erroDeDownload(QStringLiteral("KTRM.Zip"), QStringLiteral("suporte de teste"));
    const QString fechar = net::texto::fecharModulo(QStringLiteral("KTRM"));

    QTest::newRow("assinado") << "bom" << QStringList() << true << 1;
    // Explicit TLS before the login, the test certificate trusted: control
    // and data connections protected, the archive whole.
    QTest::newRow("assinado, TLS explícito") << "bom tls" << QStringList() << true << 1;
    QTest::newRow("assinado, TLS explícito, servidor lento") << "bom tls lento" << QStringList() << true << 1;
    QTest::newRow("outra chave") << "outra chave"
                                 << QStringList{naoAtualizou + "\nA assinatura do arquivo KTRM.Zip não confere"}
                                 << false << 0;
    QTest::newRow("sem .sig") << "sem sig"
                              << QStringList{naoAtualizou + "\nA assinatura KTRM.Zip.sig não foi encontrada no servidor"}
                              << false << 0;
    // An empty signature is no signature: the archive beside it is not trusted.
    QTest::newRow("sig vazia") << "sig vazia"
                               << QStringList{naoAtualizou + "\nA assinatura do arquivo KTRM.Zip não confere"}
                               << false << 0;
    QTest::newRow("pela metade") << "metade" << QStringList{baixar} << false << 0;
    // The operator's cancel is told as such, not as a lost connection.
    QTest::newRow("cancelado") << "cancelar" << QStringList{net::texto::downloadCancelado(QStringLiteral("KTRM.Zip"))}
                               << false << 0;
    // Also while the signature, fetched first, is still arriving.
    QTest::newRow("cancelado na assinatura")
        << "cancelar sig" << QStringList{net::texto::downloadCancelado(QStringLiteral("KTRM.Zip"))} << false << 0;
    // A hostile archive is refused whole; the old module still starts.
    for (const char *hostil : {"../x", "/tmp/x", "a/../../x", "..\\x"})
        QTest::newRow(hostil) << QString::fromLatin1(hostil)
                              << QStringList{naoAtualizou + "\nO arquivo KTRM.Zip contém um nome inválido: " + hostil}
                              << false << 1;
    // Here the module is open before the transfer, so the old KTRM.Zip must stay; in the next two
    // rows it opens once the transfer has begun.
    QTest::newRow("aberto antes") << "aberto" << QStringList{fechar} << false << 0;
    QTest::newRow("aberto durante, não fecha") << "recusa" << QStringList{fechar} << false << 0;
    QTest::newRow("aberto durante, fecha") << "fecha" << QStringList() << true << 1;
}

// Second press of "Avançar" for KTRM, in a folder with an old KTRM and an
// old KTRM.Zip: the program changes only for a whole, signed archive and a
// closed module.
void TestFluxoDeAtualizacao::atualizar()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, substituido);
    QFETCH(int, iniciado);

    ServidorFtpDeTeste::Opcoes opcoes;
    opcoes.metade = caso == QLatin1String("metade");
    // The slow pace serves the two cancel cases and "bom tls lento"; 0 is used for the others.
    opcoes.lento = caso.startsWith(QLatin1String("cancelar")) || caso.endsWith(QLatin1String("lento")) ? 128 * 1024 : 0;
    opcoes.tls = caso.contains(QLatin1String("tls"));
    ServidorFtpDeTeste ftp(opcoes);
    QVERIFY(ftp.iniciado());

    QTemporaryDir pasta;
    const QString marcador = pasta.filePath(QStringLiteral("iniciado.txt"));
    const QByteArray velho = teste::scriptDoModulo(marcador, "velho");
    const QByteArray novo = teste::scriptDoModulo(marcador, "novo");
    // Old program and old archive are told apart from the new ones by content, so the checks below
    // can see which of them was replaced.
    gravar(pasta.filePath(QStringLiteral("KTRM")), velho, Executavel);
    gravar(pasta.filePath(QStringLiteral("KTRM.Zip")), "zip anterior");

    // The archive carries the program as KTRM.Exe, and it must end up in the folder as KTRM.
    // LEIAME.txt must not be there at the end.
    teste::EntradasZip entradas{{"LEIAME.txt", "versão nova"}, {"KTRM.Exe", novo}};
    // Only the hostile names contain an "x", and each is itself the path of the extra entry. The
    // good program is still in the archive, which shows that one bad name stops the whole of it.
    if (caso.contains(QLatin1String("x")))
        entradas.append({caso.toLatin1(), "fora da pasta"});
    if (caso == QLatin1String("cancelar"))
        entradas.append({"grande.bin", QByteArray(3 * 1024 * 1024, 'g')});
    if (caso.endsWith(QLatin1String("lento"))) {
        // More than the server sends in a second, so its pace shows.
        QByteArray ruido(256 * 1024, Qt::Uninitialized);
        // Fills 65536 words of 4 bytes, the 256 KiB of the buffer. Noise hardly compresses, so the
        // archive stays large, and the fixed seed repeats the same bytes on each run.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(ruido.data()), ruido.size() / 4);
        entradas.append({"ruido.bin", ruido});
    }
    const QString zip = pasta.filePath(QStringLiteral("publicado.zip"));
    QVERIFY(teste::criarZip(zip, entradas));
    const QByteArray publicado = ler(zip);
    // The archive was built in the installation folder, whose contents are compared name by name
    // at the end, so it must go before the flow runs.
    QFile::remove(zip);
    ftp.publicar(QStringLiteral("KTRM.Zip"), publicado);
    const files::ParDeChaves chaves = files::gerarParDeChaves();
    if (caso == QLatin1String("sig vazia"))
        ftp.publicar(QStringLiteral("KTRM.Zip.sig"), QByteArray());
    else if (caso == QLatin1String("cancelar sig"))
        ftp.publicar(QStringLiteral("KTRM.Zip.sig"), QByteArray(2 * 1024 * 1024, 's'));   // seconds at the server's pace
    else if (caso != QLatin1String("sem sig"))
        ftp.publicar(QStringLiteral("KTRM.Zip.sig"),
                     *files::assinar(caso == QLatin1String("outra chave") ? files::gerarParDeChaves().secreta
                                                                          : chaves.secreta,
                                     publicado));

    std::unique_ptr<teste::ModuloEmExecucao> modulo;
    if (caso == QLatin1String("aberto"))
        modulo = std::make_unique<teste::ModuloEmExecucao>(QStringLiteral("TForm_Principal"), true);
    teste::TelaGravadora tela;
    // Opening the module from the start of the transfer gets it past the check made before the
    // download, so the flow meets it only when the program is about to be replaced.
    if (caso == QLatin1String("recusa") || caso == QLatin1String("fecha"))
        tela.aoIniciar = [&] {
            modulo = std::make_unique<teste::ModuloEmExecucao>(QStringLiteral("TForm_Principal"),
                                                               caso == QLatin1String("fecha"), 200);
        };
    net::ConfiguracaoDeAtualizacao c = configuracao(ftp.porta(), chaves.publica);
    if (opcoes.tls) {
        // With the list emptied the server no longer counts as a relay without TLS, and its
        // self-signed certificate has to be given as the trusted one.
        c.servidor.servidorSemTls.clear();
        c.servidor.certificadoCA = ftp.certificado();
    }
    atualizador::FluxoDeAtualizacao fluxo(c, pasta.path(), tela);
    // Set after the flow is built because the hook refers to it; the first progress report then
    // cancels.
    if (caso == QLatin1String("cancelar"))
        tela.aoAndar = [&] { fluxo.cancelar(); };
    // The signature shows no progress: the operator's cancel comes from
    // outside once its first bytes are on disk.
    std::atomic<bool> parar{false};
    std::thread vigia;
    if (caso == QLatin1String("cancelar sig"))
        vigia = std::thread([&] {
            while (!parar) {
                // The partial file's name starts with a dot, so QDir lists it only with the Hidden
                // flag.
                for (const QFileInfo &f : QDir(pasta.path()).entryInfoList({QStringLiteral(".KTRM.Zip.sig.*")},
                                                                              QDir::Files | QDir::Hidden))
                    if (f.size() > 0) {
                        fluxo.cancelar();
                        return;
                    }
                std::this_thread::sleep_for(5ms);
            }
        });
    // A failed QCOMPARE returns from the test at once, and destroying a thread that is still
    // joinable would end the whole program. Declared after the thread and the flow, the guard runs
    // before either is destroyed.
    const auto juntar = qScopeGuard([&] {
        parar = true;
        if (vigia.joinable())
            vigia.join();
    });

    // The first press only connects; the module is chosen in the second.
    QCOMPARE(fluxo.avancar(-1), atualizador::FluxoDeAtualizacao::Fim::Continua);
    QVERIFY(fluxo.escolhaVisivel());
    QCOMPARE(tela.estados.last(), QStringLiteral("Conectado"));
    QElapsedTimer relogio;
    relogio.start();
    const auto fim = fluxo.avancar(Ktrm);
    QCOMPARE(tela.mensagens, mensagens);
    QCOMPARE(fim, iniciado ? atualizador::FluxoDeAtualizacao::Fim::FecharAtualizador
                           : atualizador::FluxoDeAtualizacao::Fim::Continua);
    QCOMPARE(ler(pasta.filePath(QStringLiteral("KTRM"))), substituido ? novo : velho);
    QCOMPARE(teste::modo(pasta.filePath(QStringLiteral("KTRM"))), 0755);
    // KTRM.Zip is replaced once the archive is whole and its signature matches, even if the
    // program is not: in "recusa" and for hostile names the new archive stays beside the old
    // program. With a wrong, empty or missing signature, a cut, a cancel or a module open
    // beforehand, the previous archive remains.
    const bool arquivoNovo = caso.startsWith(QLatin1String("bom")) || caso.contains(QLatin1String("x"))
                             || caso == QLatin1String("recusa") || caso == QLatin1String("fecha");
    QCOMPARE(ler(pasta.filePath(QStringLiteral("KTRM.Zip"))), arquivoNovo ? publicado : QByteArray("zip anterior"));
    // The module runs as a process of its own, so its mark may appear a little after avancar
    // returns; the macro keeps trying for a while.
    QTRY_COMPARE(teste::vezesIniciado(marcador), iniciado);
    QCOMPARE(ler(marcador), QByteArray(iniciado ? "\n" : "<ausente>"));   // started without arguments
    QCOMPARE(fluxo.legendaDoBotao(), QString::fromUtf8(substituido || iniciado ? "Avançar." : "Avançar"));
    // A module that refuses must be given the whole closing time before the flow gives up.
    if (caso == QLatin1String("recusa"))
        QVERIFY(relogio.elapsed() >= 700);
    // The module is asked to close exactly once, whether it agrees or refuses.
    if (modulo && caso != QLatin1String("aberto"))
        QCOMPARE(modulo->pedidos(), 1);
    // Nothing left behind and nothing written above the folder.
    QStringList esperados{QStringLiteral("KTRM"), QStringLiteral("KTRM.Zip")};
    if (iniciado)
        esperados << QStringLiteral("iniciado.txt");
    QStringList presentes = QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden);
    presentes.sort();
    esperados.sort();
    QCOMPARE(presentes, esperados);
    // Compares the content, so a /tmp/x that some other program left on the machine does not fail
    // the test.
    QVERIFY(ler(QStringLiteral("/tmp/x")) != "fora da pasta");

    QStringList tudo = tela.linhas + tela.estados;
    // Shows that the login reached the log, without which the search for the password below would
    // prove nothing.
    QVERIFY(!tela.linhas.filter(QRegularExpression(QStringLiteral("^->> USER "))).isEmpty());
    if (opcoes.tls)
        for (const char *pedido : {"^->> AUTH ", "^->> PROT P"})
            QVERIFY(!tela.linhas.filter(QRegularExpression(QString::fromLatin1(pedido))).isEmpty());
    // The password must not appear in the log, the status line or the messages, and the log must
    // hold no PASS command.
    for (const QString &linha : tudo + tela.mensagens) {
        QVERIFY2(!linha.startsWith(QLatin1String("->> PASS")), qPrintable(linha));
        QVERIFY2(!linha.contains(ServidorFtpDeTeste::Senha), qPrintable(linha));
    }
}

void TestFluxoDeAtualizacao::servidorFora()
{
    teste::TelaGravadora tela;
    QTemporaryDir pasta;
    atualizador::FluxoDeAtualizacao fluxo(configuracao(teste::portaFechada(), files::gerarParDeChaves().publica),
                                          pasta.path(), tela);
    // The module number makes no difference here: with no connection the press ends in the error
    // message and the choice stays hidden.
    QCOMPARE(fluxo.avancar(Ktrm), atualizador::FluxoDeAtualizacao::Fim::Continua);
    QCOMPARE(tela.mensagens, QStringList{net::texto::erroDeConexao(QStringLiteral("suporte de teste"))});
    QVERIFY(tela.mensagens.first().startsWith(QStringLiteral("Erro de Conexão! \n")));
    QCOMPARE(tela.estados.last(), QStringLiteral("Desconetado"));
    QVERIFY(!fluxo.escolhaVisivel());
    QCOMPARE(fluxo.legendaDoBotao(), QStringLiteral("Avançar"));
}

void TestFluxoDeAtualizacao::semModuloEscolhido()
{
    ServidorFtpDeTeste ftp;
    QVERIFY(ftp.iniciado());
    teste::TelaGravadora tela;
    QTemporaryDir pasta;
    atualizador::FluxoDeAtualizacao fluxo(configuracao(ftp.porta(), files::gerarParDeChaves().publica),
                                          pasta.path(), tela);
    fluxo.avancar(-1);
    QVERIFY(fluxo.escolhaVisivel());
    fluxo.avancar(-1);
    // The list holds a single message, so the first press, which only connects, must have said
    // nothing.
    QCOMPARE(tela.mensagens, QStringList{QStringLiteral("Você precisa escolher um Modulo para atualização")});
}

// Not a timed test: prints how long a 50 MB signed archive takes to
// download, check and unpack on loopback, for the README.
void TestFluxoDeAtualizacao::cinquentaMegabytes()
{
    ServidorFtpDeTeste ftp;
    QVERIFY(ftp.iniciado());
    QTemporaryDir pasta;
    const QString marcador = pasta.filePath(QStringLiteral("iniciado.txt"));
    // The script ends here, so the shell does not go on to read the random bytes added after it as
    // commands.
    QByteArray programa = teste::scriptDoModulo(marcador, "grande") + "exit 0\n";
    // The script's length is taken off, so the program has exactly 52428800 bytes.
    QByteArray enchimento(50 * 1024 * 1024 - programa.size(), Qt::Uninitialized);
    // Start value of a xorshift generator, which must not be zero because zero would only produce
    // zeros. Its bytes hardly compress, so close to 50 MB really travel.
    quint32 x = 2463534242u;
    for (char &c : enchimento) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    programa += enchimento;
    const QString zip = pasta.filePath(QStringLiteral("publicado.zip"));
    QVERIFY(teste::criarZip(zip, {{"KTRM.Exe", programa}}));
    const QByteArray publicado = ler(zip);
    QFile::remove(zip);
    ftp.publicar(QStringLiteral("KTRM.Zip"), publicado);
    const files::ParDeChaves chaves = files::gerarParDeChaves();
    ftp.publicar(QStringLiteral("KTRM.Zip.sig"), *files::assinar(chaves.secreta, publicado));

    teste::TelaGravadora tela;
    atualizador::FluxoDeAtualizacao fluxo(configuracao(ftp.porta(), chaves.publica), pasta.path(), tela);
    // Connects before the clock starts, so the time printed covers only the second press.
    fluxo.avancar(-1);
    QElapsedTimer relogio;
    relogio.start();
    QCOMPARE(fluxo.avancar(Ktrm), atualizador::FluxoDeAtualizacao::Fim::FecharAtualizador);
    const qint64 ms = relogio.elapsed();
    QVERIFY(tela.mensagens.isEmpty());
    // Only the size is compared here; atualizar compares the content.
    QCOMPARE(QFileInfo(pasta.filePath(QStringLiteral("KTRM"))).size(), programa.size());
    qInfo("50 MB assinados: download, verificação e extração em %lld ms", ms);
    QTRY_COMPARE(teste::vezesIniciado(marcador), 1);
}

QTEST_GUILESS_MAIN(TestFluxoDeAtualizacao)
#include "tst_fluxo_de_atualizacao.moc"
