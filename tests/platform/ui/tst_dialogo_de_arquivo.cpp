// The program's file dialog lists the database's folder without touching the
// database's files, and no file the program writes lands on them.

#include "platform/db/banco.h"
#include "platform/print/preview_window.h"
#include "platform/print/report_destination.h"
#include "platform/print/text_report.h"
#include "platform/ui/dialogos.h"
#include "shell/recusa.h"
#include "shell/troca_de_arquivos.h"
#include "support/caso_de_banco.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ktrm;

namespace {

// Asked from another process, as another workstation's SQLite would: does
// this process still hold a lock on every one of `arquivos`? (A process
// never sees its own locks through F_GETLK.)
bool travasMantidas(const QStringList &arquivos)
{
    QList<QByteArray> caminhos;
    for (const QString &a : arquivos)
        caminhos << QFile::encodeName(a);
    const pid_t nosso = ::getpid();
    const pid_t filho = ::fork();
    if (filho == 0) {
        for (const QByteArray &c : caminhos) {
            const int fd = ::open(c.constData(), O_RDONLY);
            if (fd < 0)
                ::_exit(2);
            struct flock trava {};
            trava.l_type = F_WRLCK;
            trava.l_whence = SEEK_SET;
            if (::fcntl(fd, F_GETLK, &trava) != 0 || trava.l_type == F_UNLCK || trava.l_pid != nosso)
                ::_exit(1);
            ::close(fd);
        }
        ::_exit(0);
    }
    int estado = 0;
    if (filho < 0 || ::waitpid(filho, &estado, 0) != filho)
        return false;
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

}  // namespace

class TestDialogoDeArquivo : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestDialogoDeArquivo() : CasoDeBanco(QStringLiteral("dialogo_de_arquivo")) {}

private Q_SLOTS:
    void initTestCase();
    void listaDaPastaMantemAsTravasDoBanco_data();
    void listaDaPastaMantemAsTravasDoBanco();
    void salvarComoTextoNaoGravaSobreOBanco();
    void importacaoNaoAbreOBanco();

private:
    // SQLite's files that hold this connection's locks in WAL mode: the
    // database (a shared lock) and the shared memory.
    QStringList arquivosTravados() const
    {
        const QString banco = QFileInfo(base_.configuracao().arquivo).absoluteFilePath();
        return {banco, banco + QStringLiteral("-shm")};
    }
    void lerDoBanco() { QVERIFY(ler(QStringLiteral("SELECT COUNT(*) FROM Numero")).isValid()); }
    // Opens the save dialog proposing `arquivo`, waits until every file of
    // `pasta` (no folders in it) is listed with its kind, runs
    // `enquantoAberto` and cancels.
    void listarNoDialogo(const QString &arquivo, const QString &pasta, const std::function<void()> &enquantoAberto);

    QTemporaryDir configuracaoDoQt_;
};

void TestDialogoDeArquivo::initTestCase()
{
    // The file dialog keeps the last folder visited in the user's Qt
    // settings: the test's own, never the machine's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuracaoDoQt_.path()));
}

void TestDialogoDeArquivo::listarNoDialogo(const QString &arquivo, const QString &pasta,
                                           const std::function<void()> &enquantoAberto)
{
    bool visto = false;
    QTimer::singleShot(0, [&] {
        // Closed on every way out, a failed check's included.
        const auto fechar = qScopeGuard([] {
            if (QWidget *aberto = QApplication::activeModalWidget())
                aberto->close();
        });
        auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        auto *modelo = dialogo->findChild<QFileSystemModel *>();
        QVERIFY(modelo);
        const int arquivos = int(QDir(pasta).entryList(QDir::Files).size());
        // The list as the dialog loads it, row by row (looking a file up by
        // its path would make the model take it in at once): a file's kind
        // is there once the model has taken in all it learnt of it.
        const QModelIndex raiz = modelo->index(pasta);
        const auto carregada = [&] {
            if (modelo->rowCount(raiz) != arquivos)
                return false;
            for (int linha = 0; linha < arquivos; ++linha)
                if (modelo->type(modelo->index(linha, 0, raiz)).isEmpty())
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(carregada(), 10000);
        // Icons and kinds as the list shows them.
        for (int linha = 0; linha < arquivos; ++linha) {
            modelo->index(linha, 0, raiz).data(Qt::DecorationRole);
            modelo->index(linha, 2, raiz).data(Qt::DisplayRole);
        }
        QCoreApplication::processEvents();
        visto = true;
        enquantoAberto();
    });
    // Without a filter, so every file is a row; a filter hides rows, not the
    // model's look at each file.
    QVERIFY(!ui::DialogosQt().salvarArquivo(QStringLiteral("Salvar como texto"), arquivo, {}));
    QVERIFY(visto);
}

void TestDialogoDeArquivo::listaDaPastaMantemAsTravasDoBanco_data()
{
    QTest::addColumn<bool>("pastaDoBancoVisitadaAntes");
    QTest::newRow("na pasta do banco") << false;
    QTest::newRow("em outra pasta, a do banco visitada antes") << true;
}

// Closing any descriptor of a file drops every POSIX lock the process holds
// on it, SQLite's included: a list that opens the database's files to guess
// their kind leaves the program writing into a log another process deletes.
void TestDialogoDeArquivo::listaDaPastaMantemAsTravasDoBanco()
{
    KTRM_SO_NO_MOTOR(SQLite, "só o SQLite guarda o banco em arquivos travados pelo programa");
    QFETCH(bool, pastaDoBancoVisitadaAntes);
    const QString pastaDoBanco = QFileInfo(base_.configuracao().arquivo).absolutePath();
    QTemporaryDir outra;
    QFile vizinho(QDir(outra.path()).filePath(QStringLiteral("RELACAO.TXT")));
    QVERIFY(vizinho.open(QIODevice::WriteOnly));
    vizinho.close();

    if (pastaDoBancoVisitadaAntes) {
        // An earlier run visited the program's folder; Qt remembers it.
        banco_->fechar();
        listarNoDialogo(QDir(pastaDoBanco).filePath(QStringLiteral("SAIDA.TXT")), pastaDoBanco, [] {});
        banco_->abrir();
    }
    lerDoBanco();
    QVERIFY2(travasMantidas(arquivosTravados()), "o banco em WAL não está travado antes do diálogo");

    const QString pasta = pastaDoBancoVisitadaAntes ? outra.path() : pastaDoBanco;
    bool travadoComODialogo = false;
    listarNoDialogo(QDir(pasta).filePath(QStringLiteral("SAIDA.TXT")), pasta,
                    [&] { travadoComODialogo = travasMantidas(arquivosTravados()); });
    QVERIFY(travadoComODialogo);
    QVERIFY(travasMantidas(arquivosTravados()));
    lerDoBanco();
}

// The preview's "Salvar como texto" by the operator's hand, naming the
// database itself and saying yes to replacing it: refused with the file's
// name, the database untouched and still held. On PostgreSQL a file of that
// name is any file, and is written.
void TestDialogoDeArquivo::salvarComoTextoNaoGravaSobreOBanco()
{
    QTemporaryDir outra;
    const bool sqlite = base_.motor() == db::Motor::SQLite;
    const QString alvo = sqlite ? QFileInfo(base_.configuracao().arquivo).absoluteFilePath()
                                : QDir(outra.path()).filePath(QStringLiteral("Cesta.db"));
    // Looked at by stat alone: opening it here would drop the locks looked for.
    const auto identidade = [&] {
        struct stat e {};
        ::stat(QFile::encodeName(alvo).constData(), &e);
        return QList<qint64>{qint64(e.st_ino), qint64(e.st_size), qint64(e.st_mtim.tv_sec), qint64(e.st_mtim.tv_nsec)};
    };
    QList<qint64> antes;
    if (sqlite) {
        lerDoBanco();
        QVERIFY(travasMantidas(arquivosTravados()));
        antes = identidade();
    }

    print::ReportSettings configuracao;
    configuracao.title = QStringLiteral("Resumo Geral");
    print::TextReport relatorio(print::Printing{}, configuracao);
    relatorio.write(1, 1, u"RESUMO GERAL");
    print::PrintJob trabalho = relatorio.job();
    trabalho.preview = true;
    print::DesktopDestination destino(banco_->arquivos());

    // One look at whatever is on top every few milliseconds; each look is a
    // timer of its own, so it fires inside the dialogs the last one opened.
    QStringList avisos;
    bool salvou = false, terminou = false;
    std::function<void()> passo = [&] {
        if (terminou)
            return;
        QTimer::singleShot(20, passo);
        QWidget *topo = QApplication::activeModalWidget();
        // The preview is shown before it runs modal, so Qt does not count it as modal.
        for (QWidget *janela : QApplication::topLevelWidgets())
            if (!topo && janela->isVisible() && qobject_cast<print::PreviewWindow *>(janela))
                topo = janela;
        if (auto *caixa = qobject_cast<QMessageBox *>(topo)) {
            if (QAbstractButton *sim = caixa->button(QMessageBox::Yes)) {
                sim->click();   // replace the file that is there
            } else {
                avisos << caixa->text();
                caixa->button(QMessageBox::Ok)->click();
            }
        } else if (auto *dialogo = qobject_cast<QFileDialog *>(topo)) {
            auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Put whole: typed, the name would open the completer's list, which takes the Enter.
            nome->setFocus();
            nome->setText(alvo);
            QTest::keyClick(nome, Qt::Key_Return);
        } else if (auto *previa = qobject_cast<print::PreviewWindow *>(topo)) {
            const char *botao = salvou ? "Button_Fechar" : "Button_SalvarTexto";
            salvou = true;
            previa->findChild<QPushButton *>(QLatin1String(botao))->click();
        }
    };
    QTimer::singleShot(0, passo);
    destino.deliver(relatorio.document(), trabalho);
    terminou = true;
    QVERIFY(salvou);

    if (sqlite) {
        QCOMPARE(avisos, QStringList{QStringLiteral("Não foi possível gravar o arquivo ") + alvo
                                     + QStringLiteral(": é um arquivo do banco de dados em uso")});
        QCOMPARE(identidade(), antes);
        QVERIFY(travasMantidas(arquivosTravados()));
        lerDoBanco();
    } else {
        QVERIFY(banco_->arquivos().isEmpty());
        QCOMPARE(avisos, QStringList());
        QFile texto(alvo);
        QVERIFY(texto.open(QIODevice::ReadOnly));
        QVERIFY(texto.readAll().startsWith("RESUMO GERAL"));
    }
}

// An import given the database's own file (chosen by mistake in the same
// dialog) refuses it by name without opening it.
void TestDialogoDeArquivo::importacaoNaoAbreOBanco()
{
    KTRM_SO_NO_MOTOR(SQLite, "só o SQLite guarda o banco em arquivos travados pelo programa");
    lerDoBanco();
    for (const QString &arquivo : banco_->arquivos().mid(0, 3)) {
        try {
            ValidarArquivo(arquivo, banco_->arquivos(), [](const QString &, qint64) {}, {}, {});
            QFAIL(qPrintable(arquivo + QStringLiteral(" foi lido")));
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), QStringLiteral("Não foi possível ler o arquivo ") + arquivo
                                     + QStringLiteral(": é um arquivo do banco de dados em uso"));
        }
    }
    QVERIFY(travasMantidas(arquivosTravados()));
    lerDoBanco();
}

QTEST_MAIN(TestDialogoDeArquivo)
#include "tst_dialogo_de_arquivo.moc"
