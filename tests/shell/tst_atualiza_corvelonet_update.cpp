/*
 * Drives the two commands that start or download the updater, from the refusal while it is running
 * to a signed archive installed in the program folder. An install test publishes an archive and
 * its signature on a local FTP server, writes the connection settings to the folder, and then
 * calls a command that blocks in a modal window. A timer started beforehand plays the user inside
 * that window. The checks run after the command returns, over the scripted dialogs, the recorded
 * program starts and the files left behind.
 */
#include "platform/files/assinatura.h"
#include "platform/files/ouvinte_local.h"
#include "shell/atualiza_corvelonet_update.h"
#include "support/atualizacao_de_teste.h"
#include "support/controles.h"
#include "support/sessao_de_teste.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace ktrm;
using teste::ServidorFtpDeTeste;

// Qt Test calls initTestCase once, then init before each test and each data row. Members are
// destroyed in reverse order, so s_ goes before the banco_ it was built on.
class TestAtualizaCorveloNetUpDate : public QObject {
    Q_OBJECT
public:
    TestAtualizaCorveloNetUpDate()
        : base_(QStringLiteral("atualiza_corvelonet_update"))
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void atualizadorAbertoRecusa();
    // Qt Test runs iniciaOAtualizador once for each row that this slot adds.
    void iniciaOAtualizador_data();
    void iniciaOAtualizador();
    void instalaComUmConectar_data();
    void instalaComUmConectar();
    void finalizarPeloTeclado();

private:
    QString pasta() const { return s_->configuracao.pasta(); }
    // Presses "Conectar" once the download window is up (and "Cancelar" once
    // the archive is coming, when asked); closes it if it stays open after
    // its message.
    void conectarNaJanela(bool cancelar = false);

    QTemporaryDir runtime_;
    teste::BaseDeTeste base_;
    std::unique_ptr<db::Banco> banco_;
    std::unique_ptr<teste::SessaoDeTeste> s_;
    // Set once the timer finds the window open, so a test can tell a failed install from a window
    // that never appeared.
    bool abriu_ = false;
    QStringList registro_;   // the window's log, as it was seen
};

namespace {
// An unreadable file gives a marker text instead of empty bytes, so a comparison tells a missing
// file from one written with no content.
QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
}  // namespace

void TestAtualizaCorveloNetUpDate::initTestCase()
{
    // The XDG specification wants this directory to have mode 0700, so the permissions are set
    // before the variable points to it. A temporary directory keeps the run apart from the user's
    // real session.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void TestAtualizaCorveloNetUpDate::init()
{
    KTRM_EXIGE_BASE(base_);
    // The old session was built on the old database, so it is released first; assigning banco_
    // while s_ still lived would destroy the database under it.
    s_.reset();
    banco_ = base_.recomecar();
    s_ = std::make_unique<teste::SessaoDeTeste>(*banco_);
    abriu_ = false;
    registro_.clear();
}

// Call this before the command under test: the command blocks in the window's event loop, and the
// timer set here keeps firing inside that loop.
void TestAtualizaCorveloNetUpDate::conectarNaJanela(bool cancelar)
{
    auto *relogio = new QTimer(this);
    connect(relogio, &QTimer::timeout, this, [this, relogio, cancelar, clicado = false, vistos = -1]() mutable {
        // Ticks before the window opens, or while another kind of modal widget is active, do
        // nothing.
        auto *janela = qobject_cast<TForm_AtualizaCorveloNetUpDate *>(QApplication::activeModalWidget());
        if (!janela)
            return;
        abriu_ = true;
        if (!clicado) {
            clicado = true;
            // The checks come after the window closes, so the log is copied as rows arrive.
            // Connecting before the click means the first line of the FTP dialogue is caught too.
            const QListWidget *log = teste::filho<QListWidget>(*janela, "DebugListBox");
            connect(log->model(), &QAbstractItemModel::rowsInserted, this,
                    [this, log](const QModelIndex &, int primeira, int ultima) {
                        for (int i = primeira; i <= ultima; ++i)
                            registro_ << log->item(i)->text();
                    });
            // Counted just before the click, so the question already answered is not taken for the
            // outcome: with one dialog shown, the window is closed when the list reaches two.
            vistos = int(s_->dialogos.mostrados.size());
            teste::filho<QPushButton>(*janela, "Button_Conectar")->click();
        } else if (cancelar && teste::filho<QLabel>(*janela, "Label_Recebido")->isVisible()) {
            // Cleared so that AbortButton is pressed once; later ticks fall through to the wait
            // for the message.
            cancelar = false;
            teste::filho<QPushButton>(*janela, "AbortButton")->click();
        } else if (s_->dialogos.mostrados.size() > vistos) {
            // reject ends the modal loop and lets the blocked command return. Without it the test
            // would hang on a window that stays open.
            relogio->deleteLater();
            janela->reject();
        }
    });
    relogio->start(20);
}

// While the updater runs, neither command starts or downloads anything.
void TestAtualizaCorveloNetUpDate::atualizadorAbertoRecusa()
{
    // An empty file is enough for the updater to count as installed, so the commands meet a
    // running updater and not a missing one.
    QFile f(QDir(pasta()).filePath(QStringLiteral("CorveloNetUpDate")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Listening under this name plays the running updater. The next check makes sure the name was
    // obtained before the commands are tried.
    files::OuvinteLocal atualizador(QStringLiteral("TFORM_ATUALIZA"));
    QVERIFY(atualizador.ouvindo());

    AtualizaodoKTRM1Click(s_->sessao);
    DonwloaddoKTRMUpDate1Click(s_->sessao);
    // One text goes on after a comma and the other starts a new sentence, so the list also proves
    // which command gave which message.
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{QStringLiteral("Você precisa fechar o programa CorveloNetUpDate\n"
                                         "para efetuar o Download, feche o programa e tente novamente"),
                          QStringLiteral("Você precisa fechar o programa CorveloNetUpDate\n"
                                         "para efetuar o Download. Feche o programa e tente novamente")}));
    QVERIFY(s_->desktop.programas.isEmpty());
    // The pattern also matches names that go on after .Zip, such as the .sig file, and
    // QDir::Hidden adds names that begin with a dot.
    QCOMPARE(QDir(pasta()).entryList(QStringList{QStringLiteral("*.Zip*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestAtualizaCorveloNetUpDate::iniciaOAtualizador_data()
{
    QTest::addColumn<bool>("recusar");
    QTest::addColumn<QStringList>("mostrados");
    QTest::newRow("inicia") << false << QStringList();
    QTest::newRow("não inicia") << true << QStringList{QStringLiteral("Houve um problea na execução do Arquivo")};
}

// Found whatever the case of its name, started with no arguments.
void TestAtualizaCorveloNetUpDate::iniciaOAtualizador()
{
    QFETCH(bool, recusar);
    QFETCH(QStringList, mostrados);
    // The name on disk is all lower case and the recorded path must keep it. The program is alone
    // in its inner list, which is how a start without arguments shows.
    const QString programa = QDir(pasta()).filePath(QStringLiteral("corvelonetupdate"));
    QFile f(programa);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The attempt is recorded even when the desktop refuses it, so the expected program list is
    // the same in both rows and the dialog makes the difference.
    s_->desktop.recusarProgramas = recusar;
    AtualizaodoKTRM1Click(s_->sessao);
    QCOMPARE(s_->desktop.programas, QList<QStringList>{QStringList{programa}});
    QCOMPARE(s_->dialogos.mostrados, mostrados);
}

void TestAtualizaCorveloNetUpDate::instalaComUmConectar_data()
{
    // The test compares these names as strings. A new row without its own branch there would be
    // expected to end in the connection error.
    QTest::addColumn<QString>("caso");
    QTest::newRow("assinado") << "bom";
    QTest::newRow("outra chave") << "outra chave";
    QTest::newRow("pela metade") << "metade";
    QTest::newRow("cancelado") << "cancelar";
    QTest::newRow("servidor fora") << "fora";
    QTest::newRow("nome hostil") << "hostil";
}

// Missing updater, "Yes": one press of "Conectar" connects, downloads,
// checks and installs; anything less installs nothing.
void TestAtualizaCorveloNetUpDate::instalaComUmConectar()
{
    QFETCH(QString, caso);
    // The first option is set for "metade", whose transfer must break off. The second is the
    // speed, 128 * 1024 for "cancelar" and 0 for the others.
    ServidorFtpDeTeste ftp(
        ServidorFtpDeTeste::Opcoes{caso == QLatin1String("metade"), caso == QLatin1String("cancelar") ? 128 * 1024 : 0});
    QVERIFY(ftp.iniciado());
    const QString marcador = QDir(pasta()).filePath(QStringLiteral("iniciado.txt"));
    const QByteArray programa = teste::scriptDoModulo(marcador, "atualizador");
    const QString zip = QDir(pasta()).filePath(QStringLiteral("publicado"));
    teste::EntradasZip entradas{{"CorveloNetUpDate.Exe", programa}};
    // The hostile entry follows a good program, so the case shows that one bad name refuses the
    // whole archive.
    if (caso == QLatin1String("hostil"))
        entradas.append({QByteArray("../CorveloNetUpDate"), QByteArray("fora da pasta")});
    if (caso == QLatin1String("cancelar")) {
        // Long enough to be cancelled while it comes.
        QByteArray ruido(2 * 1024 * 1024, Qt::Uninitialized);
        // The buffer is filled as 2097152 / 4 = 524288 whole words, which leaves no uninitialised
        // tail. The fixed seed repeats the same bytes on each run, and noise hardly compresses, so
        // the archive stays large.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(ruido.data()), ruido.size() / 4);
        entradas.append({QByteArray("ruido.bin"), ruido});
    }
    QVERIFY(teste::criarZip(zip, entradas));
    // The archive is built on disk, read into memory and removed, so the folder holds no trace of
    // it when the command runs.
    const QByteArray publicado = ler(zip);
    QFile::remove(zip);
    ftp.publicar(QStringLiteral("CorveloNetUpDate.Zip"), publicado);
    const files::ParDeChaves chaves = files::gerarParDeChaves();
    // The signature covers the exact bytes published. For "outra chave" it comes from a throwaway
    // pair while the settings carry chaves.publica, so it is well formed but does not match.
    ftp.publicar(QStringLiteral("CorveloNetUpDate.Zip.sig"),
                 *files::assinar(caso == QLatin1String("outra chave") ? files::gerarParDeChaves().secreta
                                                                      : chaves.secreta,
                                 publicado));

    net::ConfiguracaoDeAtualizacao c;
    c.servidor.servidor = QStringLiteral("127.0.0.1");
    // For "fora" the settings name a closed port, although the test server itself is up.
    c.servidor.porta = caso == QLatin1String("fora") ? teste::portaFechada() : ftp.porta();
    c.servidor.usuario = ServidorFtpDeTeste::Usuario;
    c.servidor.senha = ServidorFtpDeTeste::Senha;
    c.servidor.servidorSemTls = c.servidor.servidor;   // the test server: a local relay without TLS
    c.pasta = ServidorFtpDeTeste::Pasta;
    c.chavePublica = chaves.publica;
    c.suporte = QStringLiteral("suporte de teste");
    // The command receives just the session, so the settings must be in the folder before it is
    // called.
    c.gravar(pasta());

    // Queues the Yes for the offer to download; roteiroVazio confirms afterwards that it was used.
    s_->dialogos.sim();
    conectarNaJanela(caso == QLatin1String("cancelar"));
    AtualizaodoKTRM1Click(s_->sessao);
    QVERIFY(abriu_);
    QVERIFY(s_->dialogos.roteiroVazio());

    // The offer comes first in each case, and exactly one outcome message follows it.
    QStringList esperados{QStringLiteral("O Modulo de Atualização (CorveloNetUpDate) não esta instalado\n"
                                         "no seu computador, deseja efetuar o download e intala-lo agora?")};
    if (caso == QLatin1String("bom"))
        esperados << QStringLiteral("A Versão do CorveloNetUpDate foi atualizada com Exito\n"
                                    "e já foi instalada no seu computador...");
    else if (caso == QLatin1String("outra chave"))
        esperados << net::texto::naoFoiPossivelAtualizar(QStringLiteral("CorveloNetUpDate"),
                                                         QStringLiteral("A assinatura do arquivo CorveloNetUpDate.Zip não confere"));
    else if (caso == QLatin1String("hostil"))
        esperados << net::texto::naoFoiPossivelAtualizar(
            QStringLiteral("CorveloNetUpDate"),
            QStringLiteral("O arquivo CorveloNetUpDate.Zip contém um nome inválido: ../CorveloNetUpDate"));
    else if (caso == QLatin1String("metade"))
        esperados << net::texto::erroDeDownload(QStringLiteral("CorveloNetUpDate"), c.suporte);
    else if (caso == QLatin1String("cancelar"))
        esperados << net::texto::downloadCancelado(QStringLiteral("CorveloNetUpDate"));
    else
        esperados << net::texto::erroDeConexao(c.suporte);
    QCOMPARE(s_->dialogos.mostrados, esperados);

    // The archive entry ends in .Exe, yet the installed file has no extension. It must also be
    // executable, hence mode 0755 below.
    const QString instalado = QDir(pasta()).filePath(QStringLiteral("CorveloNetUpDate"));
    if (caso == QLatin1String("bom")) {
        QCOMPARE(ler(instalado), programa);
        QCOMPARE(teste::modo(instalado), 0755);
        QCOMPARE(ler(QDir(pasta()).filePath(QStringLiteral("CorveloNetUpDate.Zip"))), publicado);
    } else {
        QVERIFY(!QFile::exists(instalado));
        // A signed archive stays even when its contents are refused.
        QCOMPARE(QFile::exists(QDir(pasta()).filePath(QStringLiteral("CorveloNetUpDate.Zip"))),
                 caso == QLatin1String("hostil"));
    }
    // The ../ entry would land beside the program folder, so its parent is checked too.
    QVERIFY(!QFile::exists(QDir(pasta()).filePath(QStringLiteral("../CorveloNetUpDate"))));
    // The dialogue is in the log; the password never is.
    if (caso != QLatin1String("fora"))
        QVERIFY(registro_.contains(QStringLiteral("->> USER atualiza")));
    // The first check rejects a logged PASS command whatever follows it; the second catches the
    // password inside other lines.
    for (const QString &linha : std::as_const(registro_)) {
        QVERIFY2(!linha.startsWith(QLatin1String("->> PASS")), qPrintable(linha));
        QVERIFY2(!linha.contains(ServidorFtpDeTeste::Senha), qPrintable(linha));
    }
    // The download installs; it starts nothing.
    QVERIFY(s_->desktop.programas.isEmpty());
    // The published script is tied to marcador, which would reveal a start that went around the
    // desktop object.
    QCOMPARE(teste::vezesIniciado(marcador), 0);
}

// The updater starts while the archive comes and does not close when asked:
// "Finalizar", disabled during the transfer, is left for another try (and
// "Conectar" is not); once the updater is closed, Space on "Finalizar" installs.
void TestAtualizaCorveloNetUpDate::finalizarPeloTeclado()
{
    ServidorFtpDeTeste ftp(ServidorFtpDeTeste::Opcoes{false, 60000});
    QVERIFY(ftp.iniciado());
    const QString marcador = QDir(pasta()).filePath(QStringLiteral("iniciado.txt"));
    const QByteArray programa = teste::scriptDoModulo(marcador, "atualizador");
    const QString zip = QDir(pasta()).filePath(QStringLiteral("publicado"));
    // Enough bytes for the transfer to last seconds at that speed.
    QByteArray leiame;
    // 300000 random bytes are five times the speed of 60000 given to the server. Compressible
    // content would shrink the archive and could end the transfer before the timer reacts.
    for (int i = 0; i < 300000; ++i)
        leiame.append(char(QRandomGenerator::global()->bounded(256)));
    QVERIFY(teste::criarZip(zip, {{"CorveloNetUpDate.Exe", programa}, {"LEIAME.TXT", leiame}}));
    const QByteArray publicado = ler(zip);
    QFile::remove(zip);
    ftp.publicar(QStringLiteral("CorveloNetUpDate.Zip"), publicado);
    const files::ParDeChaves chaves = files::gerarParDeChaves();
    ftp.publicar(QStringLiteral("CorveloNetUpDate.Zip.sig"), *files::assinar(chaves.secreta, publicado));
    net::ConfiguracaoDeAtualizacao c;
    c.servidor.servidor = QStringLiteral("127.0.0.1");
    c.servidor.porta = ftp.porta();
    c.servidor.usuario = ServidorFtpDeTeste::Usuario;
    c.servidor.senha = ServidorFtpDeTeste::Senha;
    c.servidor.servidorSemTls = c.servidor.servidor;
    c.pasta = ServidorFtpDeTeste::Pasta;
    c.chavePublica = chaves.publica;
    c.suporte = QStringLiteral("suporte de teste");
    // The listener below never closes on request, so the wait for it is kept to one second.
    c.prazoDeFechamento = std::chrono::seconds(1);
    c.gravar(pasta());

    const QString fecharAntes = net::texto::fecharModulo(QStringLiteral("CorveloNetUpDate"));
    std::unique_ptr<files::OuvinteLocal> atualizador;
    int pedidosDeFechar = 0;
    // These flags start with the values that fail their checks, so a step the timer never reached
    // cannot pass unnoticed.
    bool finalizarDuranteATransferencia = true;
    bool conectarDepois = true, finalizarDepois = false;
    auto *relogio = new QTimer(this);
    // passo goes from 0 (press "Conectar") to 1 (transfer, then refusal) to 2 ("Finalizar"
    // pressed). Locals are captured by reference, which holds because the command blocks in this
    // frame. Once the window is gone, a tick uses just relogio and passo, which the lambda keeps
    // itself.
    connect(relogio, &QTimer::timeout, this, [&, relogio, passo = 0]() mutable {
        auto *janela = qobject_cast<TForm_AtualizaCorveloNetUpDate *>(QApplication::activeModalWidget());
        if (!janela) {
            if (passo == 2)
                relogio->deleteLater();
            return;
        }
        auto *conectar = teste::filho<QPushButton>(*janela, "Button_Conectar");
        auto *finalizar = teste::filho<QPushButton>(*janela, "Button_Finalizar");
        if (passo == 0) {
            passo = 1;
            conectar->setFocus();
            QTest::keyClick(conectar, Qt::Key_Space);
        } else if (passo == 1 && !atualizador
                   && !teste::filho<QListWidget>(*janela, "DebugListBox")
                           ->findItems(QStringLiteral("RETR"), Qt::MatchContains)
                           .isEmpty()) {
            // A RETR line shows that the transfer has begun. The listener appears only now, so the
            // updater was not running when "Conectar" was pressed.
            finalizarDuranteATransferencia = finalizar->isEnabled();
            atualizador = std::make_unique<files::OuvinteLocal>(QStringLiteral("TFORM_ATUALIZA"));
            connect(atualizador.get(), &files::OuvinteLocal::fecharPedido, this, [&] { ++pedidosDeFechar; });
        } else if (passo == 1 && s_->dialogos.mostrados.contains(fecharAntes)) {
            passo = 2;
            // Both buttons are read before anything changes them. The listener is dropped before
            // the key press, or the install would meet the open updater again.
            conectarDepois = conectar->isEnabled();
            finalizarDepois = finalizar->isEnabled();
            atualizador.reset();
            finalizar->setFocus();
            QTest::keyClick(finalizar, Qt::Key_Space);
        }
    });
    relogio->start(20);
    DonwloaddoKTRMUpDate1Click(s_->sessao);

    // Two messages and no question: this command goes straight to the window, so no answer was
    // scripted.
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{fecharAntes, QStringLiteral("A Versão do CorveloNetUpDate foi atualizada com Exito\n"
                                                      "e já foi instalada no seu computador...")}));
    QVERIFY(!finalizarDuranteATransferencia);
    QVERIFY(pedidosDeFechar > 0);
    QVERIFY(finalizarDepois);
    QVERIFY(!conectarDepois);
    QCOMPARE(ler(QDir(pasta()).filePath(QStringLiteral("CorveloNetUpDate"))), programa);
    QVERIFY(s_->desktop.programas.isEmpty());
}

// The class has Q_OBJECT inside a .cpp file, so the generated .moc file must be included after it.
QTEST_MAIN(TestAtualizaCorveloNetUpDate)
#include "tst_atualiza_corvelonet_update.moc"
