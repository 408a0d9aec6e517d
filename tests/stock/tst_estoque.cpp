/*
 * Posts stock movements through LancarMovimentoEstoque and checks that the ProdutoItem rows, the
 * basket balance and the numbering agree afterwards. A test registers its baskets with cesta,
 * opens a db::Transacao on banco_, posts with lancar and confirms. It then reads back through
 * SaldoDaCesta, plain SELECTs or teste::verificarLivroDeEstoque. The failure tests leave the
 * transaction's scope without confirming, and that is what rolls the work back.
 */
#include "platform/db/banco.h"
#include "shell/numero.h"
#include "stock/estoque.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/exato.h"
#include "support/livro_de_estoque.h"

#include <QtTest>

using namespace ktrm;


// Row counts and first numbers are checked as absolute values and the tests reuse code 00001, so
// each test depends on starting with no rows left by another.
class TestEstoque : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestEstoque()
        : CasoDeBanco(QStringLiteral("estoque"))
    {
    }

private Q_SLOTS:
    void sequenciaDoLivro_data();
    void sequenciaDoLivro();
    void primeiroMovimentoNumero1EAbertura();
    void descricaoCortadaEm100();
    void cestaVaziaOuDesconhecidaDesfazOChamador_data();
    void cestaVaziaOuDesconhecidaDesfazOChamador();
    void falhaNaTerceiraCestaNaoDeixaNada();
    void fracoesSaemInteiras();
    void movimentosSimultaneosMantemOSaldo();
    void idasAoServidorPorMovimento();

private:
    // Codes given, so the baskets take no number of their own.
    void cesta(const QString &codigo) { dados().cesta({.codigo = codigo}); }
    // Opens no transaction of its own: the caller must hold one, and decides whether the movement
    // stays. The quantity is a magnitude, with sentido giving the direction. The returned value is
    // the basket's new balance.
    double lancar(const QString &codigo, Sentido sentido, double quantidade, const QString &tipo = tipo_estoque::AcertoDeEntrada)
    {
        return LancarMovimentoEstoque(*banco_, QStringLiteral("ANA"),
                                      {codigo, tipo, QStringLiteral("DOC"), QStringLiteral("teste"), sentido, quantidade});
    }
};

void TestEstoque::sequenciaDoLivro_data()
{
    QTest::addColumn<QList<double>>("movimentos");   // positive enters, negative leaves
    QTest::addColumn<double>("saldoFinal");
    QTest::newRow("coleta de 10 sobre saldo vazio") << QList<double>{10} << 10.0;
    QTest::newRow("entradas e saidas") << QList<double>{10, -3, 5, -12} << 0.0;
    // 2 - 5 = -3: leaving more than is in stock is accepted and carried as a negative balance.
    QTest::newRow("saldo negativo nao e recusado pela regra") << QList<double>{2, -5} << -3.0;
    // These quantities are exact in binary, so 0.5 + 0.25 - 0.125 gives 0.625 without any
    // rounding.
    QTest::newRow("fracoes") << QList<double>{0.5, 0.25, -0.125} << 0.625;
    // Summed as doubles this gives 0.30000000000000004, so the row passes only if the balance is
    // kept to decimal places.
    QTest::newRow("decimos somados saem exatos") << QList<double>{0.1, 0.1, 0.1} << 0.3;
}

void TestEstoque::sequenciaDoLivro()
{
    QFETCH(QList<double>, movimentos);
    QFETCH(double, saldoFinal);
    cesta(QStringLiteral("00001"));
    // One transaction per movement, so each balance has to be picked up from what the previous
    // commit stored.
    for (double m : movimentos) {
        db::Transacao t(*banco_);
        // The table's sign becomes the direction here, and only the magnitude is posted: -3 goes
        // in as a Saida of 3.
        lancar(QStringLiteral("00001"), m >= 0 ? Sentido::Entrada : Sentido::Saida, std::abs(m));
        t.confirmar();
    }
    KTRM_COMPARE_EXATO(SaldoDaCesta(*banco_, QStringLiteral("00001")), saldoFinal);
    const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001"));
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    QCOMPARE(contar(QStringLiteral("ProdutoItem"), QStringLiteral("Login = 'ANA' AND Faturado = 'NAO'")),
             int(movimentos.size()));
}

void TestEstoque::primeiroMovimentoNumero1EAbertura()
{
    cesta(QStringLiteral("00001"));
    db::Transacao t(*banco_);
    // The opening takes its number from the same sequence as the movements, so the movement that
    // follows gets 0000000002. The zero padding also lets ORDER BY on the text column sort in
    // numeric order.
    QCOMPARE(LancarAberturaDeCesta(*banco_, QStringLiteral("ANA"), QStringLiteral("00001"), QDate(2026, 12, 17)),
             QStringLiteral("0000000001"));
    lancar(QStringLiteral("00001"), Sentido::Entrada, 4, tipo_estoque::EntradaDeColeta);
    t.confirmar();

    db::Comando c(*banco_, QStringLiteral("SELECT Controle, Tipo, Descricao, Entrada, Saida, Saldo FROM ProdutoItem ORDER BY Controle"));
    c.executar();
    QVERIFY(c.proxima());
    QCOMPARE(c.texto(0), QStringLiteral("0000000001"));
    QCOMPARE(c.texto(1), QString());
    QCOMPARE(c.texto(2), QStringLiteral("Produto Cadastrado em 17/12/2026"));
    // The opening row stores NULL, not zero, in the three quantity columns. The next movement
    // still starts from nothing: 0 + 4 = 4.
    QVERIFY(c.valor(3).isNull() && c.valor(4).isNull() && c.valor(5).isNull());
    QVERIFY(c.proxima());
    QCOMPARE(c.texto(0), QStringLiteral("0000000002"));
    QCOMPARE(c.valor(5).toDouble(), 4.0);
    QVERIFY(teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001")).isEmpty());
}

void TestEstoque::descricaoCortadaEm100()
{
    cesta(QStringLiteral("00001"));
    // The prefix has 65 characters and the filler 60, so 125 go in and the last 25 must be dropped
    // without an error.
    const QString longa = QStringLiteral("Estorno da RE NR 000123 - Veiculo Placa - ABC-1234 - Motorista - ") + QString(60, QLatin1Char('X'));
    db::Transacao t(*banco_);
    LancarMovimentoEstoque(*banco_, QStringLiteral("ANA"),
                           {QStringLiteral("00001"), tipo_estoque::Estorno, QStringLiteral("RE 000123"), longa, Sentido::Entrada, 1});
    t.confirmar();
    db::Comando c(*banco_, QStringLiteral("SELECT Descricao FROM ProdutoItem"));
    QVERIFY(c.primeira());
    QCOMPARE(c.texto(0), longa.left(100));
}

void TestEstoque::cestaVaziaOuDesconhecidaDesfazOChamador_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::newRow("vazio") << QString();
    QTest::newRow("brancos") << QStringLiteral("     ");
    QTest::newRow("desconhecido") << QStringLiteral("00099");
}

void TestEstoque::cestaVaziaOuDesconhecidaDesfazOChamador()
{
    QFETCH(QString, codigo);
    cesta(QStringLiteral("00001"));
    {
        // The inner block ends the transaction unconfirmed before the counts below. The valid
        // entry of 5 must vanish together with the refused one.
        db::Transacao t(*banco_);
        lancar(QStringLiteral("00001"), Sentido::Entrada, 5);
        QVERIFY_THROWS_EXCEPTION(db::ErroBanco, lancar(codigo, Sentido::Entrada, 5));
    }
    QCOMPARE(contar(QStringLiteral("ProdutoItem")), 0);
    QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00001")), 0.0);
}

void TestEstoque::falhaNaTerceiraCestaNaoDeixaNada()
{
    cesta(QStringLiteral("00001"));
    cesta(QStringLiteral("00002"));
    {
        db::Transacao t(*banco_);
        lancar(QStringLiteral("00001"), Sentido::Entrada, 3, tipo_estoque::Estorno);
        lancar(QStringLiteral("00002"), Sentido::Entrada, 2, tipo_estoque::Estorno);
        // 00003 was never registered, so the failure comes after two movements have already
        // succeeded in this transaction.
        QVERIFY_THROWS_EXCEPTION(db::ErroBanco, lancar(QStringLiteral("00003"), Sentido::Entrada, 1, tipo_estoque::Estorno));
    }
    QCOMPARE(contar(QStringLiteral("ProdutoItem")), 0);
    // The numbering row is written in the same transaction as the movements, so the rollback
    // removes it too.
    QCOMPARE(contar(QStringLiteral("Numero")), 0);   // no number consumed
    QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00001")), 0.0);
    QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00002")), 0.0);
}

void TestEstoque::fracoesSaemInteiras()
{
    // 0.1 three times is not 0.3 in binary; the stored balance must be.
    cesta(QStringLiteral("00001"));
    // A single transaction covers the whole test; the reads below use the same connection and so
    // see rows not yet committed.
    db::Transacao t(*banco_);
    for (int i = 0; i < 3; ++i)
        lancar(QStringLiteral("00001"), Sentido::Entrada, 0.1);
    KTRM_COMPARE_EXATO(SaldoDaCesta(*banco_, QStringLiteral("00001")), 0.3);
    KTRM_COMPARE_EXATO(ler(QStringLiteral("SELECT Saldo FROM ProdutoItem ORDER BY Controle DESC")).toDouble(), 0.3);
    // Leaving 0.3 must give exactly zero. A balance accumulated in binary would keep a tiny
    // remainder.
    KTRM_COMPARE_EXATO(lancar(QStringLiteral("00001"), Sentido::Saida, 0.3, tipo_estoque::AcertoDeSaida), 0.0);
    // Quantities are rounded to three places. The balance was zero, so 1.23456 comes back as
    // 1.235.
    KTRM_COMPARE_EXATO(lancar(QStringLiteral("00001"), Sentido::Entrada, 1.23456), 1.235);
    // The row's own quantity is rounded as well as the balance; otherwise the entries would not
    // add up to the stored balances.
    KTRM_COMPARE_EXATO(ler(QStringLiteral("SELECT Entrada FROM ProdutoItem ORDER BY Controle DESC")).toDouble(), 1.235);
    t.confirmar();
}

void TestEstoque::movimentosSimultaneosMantemOSaldo()
{
    // Each workstation moves the three basket types in its own order inside
    // one transaction, as a list print or a reversal does.
    const QStringList cestas{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")};
    for (const QString &c : cestas)
        cesta(c);
    constexpr int estacoes = 6;
    constexpr int operacoes = 25;
    // Each station works on the connection it is handed, not on banco_. Failures come back as text
    // and are checked once all stations are done.
    const QStringList erros = teste::emEstacoesSimultaneas(estacoes, [&] { return base_.conectar(); }, [&](int e, db::Banco &banco) {
        for (int i = 0; i < operacoes; ++i) {
            db::Transacao t(banco);
            for (int k = 0; k < cestas.size(); ++k) {
                // The start is rotated by station: 0 goes 1, 2, 3, station 1 goes 2, 3, 1 and
                // station 2 goes 3, 1, 2. Locking basket by basket in these orders could deadlock,
                // so this passes only if movements are serialised before the basket rows are
                // touched.
                const QString &c = cestas[(e + k) % cestas.size()];
                // Each operation enters 3 and takes out 1: +2 per basket type.
                LancarMovimentoEstoque(banco, QStringLiteral("E%1").arg(e),
                                       {c, tipo_estoque::AcertoDeEntrada, QStringLiteral("ENTRADA"), {}, Sentido::Entrada, 3});
                LancarMovimentoEstoque(banco, QStringLiteral("E%1").arg(e),
                                       {c, tipo_estoque::SaidaNaRelacao, QStringLiteral("RE 000001"), {}, Sentido::Saida, 1});
            }
            t.confirmar();
        }
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    for (const QString &c : cestas) {
        // 2 x 6 x 25 = 300 for each basket type; a lost update would leave less or more.
        QCOMPARE(SaldoDaCesta(*banco_, c), 2.0 * estacoes * operacoes);
        const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, c);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    }
    // The last 6 is three baskets times two movements, not the station count: 6 x 25 x 6 = 900
    // rows.
    QCOMPARE(contar(QStringLiteral("ProdutoItem")), estacoes * operacoes * 6);
}

void TestEstoque::idasAoServidorPorMovimento()
{
    cesta(QStringLiteral("00001"));
    {
        db::Transacao t(*banco_);
        // Done outside the measurement, because creating the series row would cost something other
        // than the update counted below.
        lancar(QStringLiteral("00001"), Sentido::Entrada, 10);   // creates the ledger's series row
        t.confirmar();
    }
    const auto comandos = [&](int movimentos) {
        // Read before the transaction opens and again after it is confirmed, so BEGIN and COMMIT
        // are both counted.
        const qint64 antes = banco_->comandosExecutados();
        db::Transacao t(*banco_);
        for (int i = 0; i < movimentos; ++i)
            lancar(QStringLiteral("00001"), Sentido::Saida, 0.5, tipo_estoque::AcertoDeSaida);
        t.confirmar();
        return banco_->comandosExecutados() - antes;
    };
    // BEGIN, the stock lock (the first number taken by the series row's
    // update), per movement the balance moved and returned and the ledger
    // row, the series row written again only when more numbers followed, COMMIT.
    QCOMPARE(comandos(1), 5);
    // One movement costs 5 commands. Five cost 14: BEGIN, lock, series row and COMMIT, plus two
    // for each movement. A higher figure means a new round trip per movement.
    QCOMPARE(comandos(5), 4 + 2 * 5);
    // The two measured runs took out six times 0.5, so 10 - 3 = 7.
    QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00001")), 7.0);
    const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001"));
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestEstoque)
#include "tst_estoque.moc"
