// The PostgreSQL server goes away under a running program and comes back:
// a private cluster that this test stops (fast or immediate) and starts
// again on the same port, while a connection is inside a transaction or
// between operations.

#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/ui/guarda_de_eventos.h"
#include "support/banco_de_teste.h"
#include "support/dialogos_roteirizados.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace ktrm;

class TestQuedaDoServidor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void quedaEVolta_data();
    void quedaEVolta();
    void janelaFicaAbertaNaQueda();
    void voltaSemFalharAPrimeiraOperacao_data();
    void voltaSemFalharAPrimeiraOperacao();

private:
    // Runs scripts/pg.sh; its output, or an empty text with `motivo_` set.
    QString pg(const QStringList &argumentos);
    // The test cluster commits without waiting for the disk, so an immediate
    // stop could take back rows committed before it: they are written out first.
    bool parar(const QString &modo)
    {
        base_->conectar()->executar(QStringLiteral("CHECKPOINT"));
        return !pg({QStringLiteral("halt"), pasta_.path(), modo}).isNull();
    }
    bool religar() { return !pg({QStringLiteral("resume"), pasta_.path()}).isNull(); }
    int contar(db::Banco &banco)
    {
        db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM Numero"));
        return c.primeira() ? c.valor(0).toInt() : -1;
    }
    static void numero(db::Banco &banco, const QString &serie)
    {
        db::inserir(banco, QStringLiteral("Numero"), {{QStringLiteral("Serie"), serie}, {QStringLiteral("Numero"), QStringLiteral("1")}});
    }

    QTemporaryDir pasta_{QStringLiteral("/tmp/ktrm-queda-XXXXXX")};
    std::unique_ptr<teste::BaseDeTeste> base_;
    bool iniciado_ = false;
    QString motivo_;
};

QString TestQuedaDoServidor::pg(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(KTRM_FONTES "/scripts/pg.sh")} + argumentos);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        motivo_ = QStringLiteral("scripts/pg.sh %1: %2").arg(argumentos.join(QLatin1Char(' ')),
                                                            QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()) + QLatin1Char(' ');
}

void TestQuedaDoServidor::initTestCase()
{
    if (QDir(QStringLiteral("/usr/lib/postgresql")).isEmpty()) {
        motivo_ = QStringLiteral("PostgreSQL não instalado");
        return;
    }
    const QString saida = pg({QStringLiteral("start"), pasta_.path()});
    if (saida.isNull())
        return;
    iniciado_ = true;
    const QRegularExpression porta(QStringLiteral("KTRM_PG_PORT=(\\d+)"));
    qputenv("KTRM_PG_HOST", "127.0.0.1");
    qputenv("KTRM_PG_PORT", porta.match(saida).captured(1).toLatin1());
    qputenv("KTRM_PG_USER", "postgres");
    qputenv("KTRM_TEST_MOTOR", "postgresql");
    base_ = std::make_unique<teste::BaseDeTeste>(QStringLiteral("queda"));
    if (!base_->disponivel())
        motivo_ = base_->motivo();
}

void TestQuedaDoServidor::cleanupTestCase()
{
    if (iniciado_)
        pg({QStringLiteral("stop"), pasta_.path()});
}

void TestQuedaDoServidor::init()
{
    if (!base_ || !base_->disponivel()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(motivo_));
        QSKIP(qPrintable(motivo_));
    }
    religar();   // after a case that failed with the server stopped; a running server stays as it is
    base_->limpar();
}

void TestQuedaDoServidor::quedaEVolta_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("dentroDeTransacao");
    for (const char *modo : {"fast", "immediate"}) {
        QTest::addRow("%s, dentro de uma transação", modo) << QString::fromLatin1(modo) << true;
        QTest::addRow("%s, entre operações", modo) << QString::fromLatin1(modo) << false;
    }
}

void TestQuedaDoServidor::quedaEVolta()
{
    QFETCH(QString, modo);
    QFETCH(bool, dentroDeTransacao);
    auto banco = base_->conectar();
    numero(*banco, QStringLiteral("A"));
    std::optional<db::Transacao> transacao;
    if (dentroDeTransacao) {
        transacao.emplace(*banco);
        numero(*banco, QStringLiteral("B"));
    }

    QVERIFY2(parar(modo), qPrintable(motivo_));
    // A connection error the operator can read, not an empty text.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            numero(*banco, QStringLiteral("C"));
            QFAIL("sem servidor, a gravação deveria falhar");
        } catch (const db::ErroBanco &e) {
            QCOMPARE(e.tipo(), db::TipoDeErro::Conexao);
            QVERIFY2(e.textoDoServidor().startsWith(db::SemConexao), qPrintable(e.textoDoServidor()));
        }
    }
    transacao.reset();   // the transaction went with the connection; leaving it throws nothing
    QVERIFY(!banco->emTransacao());

    QVERIFY2(religar(), qPrintable(motivo_));
    // The same connection object carries on, without a new start of the program.
    db::Transacao depois(*banco);
    numero(*banco, QStringLiteral("D"));
    depois.confirmar();
    db::Comando c(*banco, QStringLiteral("SELECT Serie FROM Numero ORDER BY Serie"));
    c.executar();
    QStringList series;
    while (c.proxima())
        series << c.texto(0);
    QCOMPARE(series, (QStringList{QStringLiteral("A"), QStringLiteral("D")}));
}

void TestQuedaDoServidor::janelaFicaAbertaNaQueda()
{
    teste::DialogosRoteirizados dialogos;
    auto *aplicacao = qobject_cast<ui::AplicacaoProtegida *>(qApp);
    QVERIFY(aplicacao);
    aplicacao->definirDialogos(&dialogos);
    auto banco = base_->conectar();

    QWidget janela;
    ui::definirMensagemDeFalha(&janela, QStringLiteral("Entrada de Coleta não incluida"));
    auto *gravar = new QPushButton(QStringLiteral("Gravar"), &janela);
    int gravadas = 0;
    // A handler that lets a database error through, as any could.
    connect(gravar, &QPushButton::clicked, &janela, [&] {
        db::Transacao t(*banco);
        numero(*banco, QString::number(gravadas));
        t.confirmar();
        ++gravadas;
    });
    janela.show();

    QVERIFY2(parar(QStringLiteral("fast")), qPrintable(motivo_));
    QTest::mouseClick(gravar, Qt::LeftButton);
    QCOMPARE(dialogos.mostrados.size(), 1);
    QVERIFY2(dialogos.mostrados.first().startsWith(QStringLiteral("Entrada de Coleta não incluida\n") + db::SemConexao),
             qPrintable(dialogos.mostrados.first()));
    QVERIFY(janela.isVisible());
    QCOMPARE(gravadas, 0);

    QVERIFY2(religar(), qPrintable(motivo_));
    QTest::mouseClick(gravar, Qt::LeftButton);
    QCOMPARE(gravadas, 1);
    QCOMPARE(dialogos.mostrados.size(), 1);
    QCOMPARE(contar(*banco), 1);
    aplicacao->definirDialogos(nullptr);
}

void TestQuedaDoServidor::voltaSemFalharAPrimeiraOperacao_data()
{
    QTest::addColumn<bool>("reiniciar");
    QTest::addColumn<bool>("transacao");
    for (bool reiniciar : {true, false}) {
        const char *como = reiniciar ? "servidor reiniciado" : "sessão encerrada pelo administrador";
        QTest::addRow("%s, leitura fora de transação", como) << reiniciar << false;
        QTest::addRow("%s, transação", como) << reiniciar << true;
    }
}

// The server restarts (or an administrator ends the session: 57P01) between
// two operations, with no statement in between: the next one succeeds on
// its first try on the same connection object, nothing said to the operator.
void TestQuedaDoServidor::voltaSemFalharAPrimeiraOperacao()
{
    QFETCH(bool, reiniciar);
    QFETCH(bool, transacao);
    auto banco = base_->conectar();
    numero(*banco, QStringLiteral("A"));
    if (reiniciar) {
        QVERIFY2(parar(QStringLiteral("fast")), qPrintable(motivo_));
        QVERIFY2(religar(), qPrintable(motivo_));
    } else {
        db::Comando pid(*banco, QStringLiteral("SELECT pg_backend_pid()"));
        QVERIFY(pid.primeira());
        auto outra = base_->conectar();
        db::Comando fim(*outra, QStringLiteral("SELECT pg_terminate_backend(:Pid)"));
        fim.bind(QStringLiteral("Pid"), pid.valor(0));
        QVERIFY(fim.primeira() && fim.valor(0).toBool());
        // Gone for sure before the next operation.
        db::Comando viva(*outra, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :Pid"));
        viva.bind(QStringLiteral("Pid"), pid.valor(0));
        QTRY_VERIFY(viva.primeira() && viva.valor(0).toInt() == 0);
    }
    if (transacao) {
        db::Transacao t(*banco);
        numero(*banco, QStringLiteral("B"));
        t.confirmar();
        QCOMPARE(contar(*banco), 2);
    } else {
        QCOMPARE(contar(*banco), 1);
    }
    QVERIFY(!banco->perdida());
}

int main(int argc, char *argv[])
{
    // The program's own application object, whose guard is under test.
    ui::AplicacaoProtegida aplicacao(argc, argv);
    TestQuedaDoServidor teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_queda_do_servidor.moc"
