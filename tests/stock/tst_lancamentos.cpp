/*
 * Posts collections, adjustments and raw movements to the stock ledger of a test database and
 * checks what each one leaves behind. init() gives every data row an empty base, cestaComSaldo()
 * puts basket 00001 there with an opening balance, and the test then posts and reads back the
 * balance, the newest ledger row or the row count. A refusal arrives as an exception and must
 * leave both balance and ledger as they were. Where teste::verificarLivroDeEstoque() is called, an
 * empty result means the ledger holds together.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "stock/estoque.h"
#include "stock/lancamento_acerto.h"
#include "stock/lancamento_coleta.h"
#include "support/banco_de_teste.h"
#include "support/estacoes.h"
#include "support/livro_de_estoque.h"

#include <QtTest>
#include <atomic>
#include <cmath>
#include <limits>

using namespace ktrm;

class TestLancamentos : public QObject {
    Q_OBJECT

public:
    TestLancamentos()
        : base_(QStringLiteral("lancamentos"))
    {
    }

private Q_SLOTS:
    // The workstation's notation, as the program sets it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init();
    void coleta_data();
    void coleta();
    void acerto_data();
    void acerto();
    void saidasSimultaneasNaoPassamDoSaldo();
    void quantidadesHostis_data();
    void quantidadesHostis();

private:
    // Creates basket 00001 without giving Saldo a value. A positive balance adds one ledger row,
    // which is why refused collections later expect linhas() to be 1; with zero the ledger stays
    // empty.
    void cestaComSaldo(double saldo)
    {
        db::inserir(*banco_, QStringLiteral("Produto"),
                    {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}, {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
        // The balance is posted as a movement, not written into Produto, so the basket and its
        // ledger agree from the start.
        if (saldo > 0) {
            db::Transacao t(*banco_);
            LancarMovimentoEstoque(*banco_, QStringLiteral("ANA"),
                                   {QStringLiteral("00001"), tipo_estoque::AcertoDeEntrada, QStringLiteral("ENTRADA"), {}, Sentido::Entrada, saldo});
            // Must be committed before the test goes on: the simultaneous stations read this
            // balance through connections of their own.
            t.confirmar();
        }
    }
    // Returns the newest entry's eight columns in SELECT order, or an empty list when the ledger
    // has no rows. NULL becomes "-", which tells it apart from an empty text.
    QStringList ultimaLinha()
    {
        // Controle is zero-padded text, so descending text order is also descending numeric order
        // and the first row is the last one posted.
        db::Comando c(*banco_, QStringLiteral("SELECT Tipo, Documento, Descricao, Entrada, Saida, Saldo, Empresa, MesReferencia "
                                              "FROM ProdutoItem ORDER BY Controle DESC"));
        QStringList campos;
        if (c.primeira())
            for (int i = 0; i < 8; ++i)
                campos << (c.valor(i).isNull() ? QStringLiteral("-") : c.texto(i));
        return campos;
    }
    int linhas()
    {
        db::Comando c(*banco_, QStringLiteral("SELECT COUNT(*) FROM ProdutoItem"));
        // -1 can't be a real count, so a query that yields no row fails any comparison.
        return c.primeira() ? c.valor(0).toInt() : -1;
    }

    // Built once with the test object, while banco_ is replaced for each data row. Members are
    // destroyed in reverse order, so the connection goes before the base it points to.
    teste::BaseDeTeste base_;
    std::unique_ptr<db::Banco> banco_;
};

void TestLancamentos::init()
{
    KTRM_EXIGE_BASE(base_);
    // Released before recomecar() runs; the assignment alone would keep the old connection open
    // until the new one had been made.
    banco_.reset();
    banco_ = base_.recomecar();
}

void TestLancamentos::coleta_data()
{
    QTest::addColumn<double>("entrada");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("recusa");      // empty: accepted
    QTest::addColumn<QString>("documento");
    // The number is padded to six digits behind "EC ": 45 becomes EC 000045. An empty number
    // counts as zero, and seven digits no longer fit, so they are refused below.
    QTest::newRow("numero 45") << 5.0 << "45" << "00001" << "" << "EC 000045";
    QTest::newRow("numero vazio") << 5.0 << "" << "00001" << "" << "EC 000000";
    QTest::newRow("meia cesta") << 0.5 << "7" << "00001" << "" << "EC 000007";
    QTest::newRow("zero") << 0.0 << "45" << "00001" << MensagemEntradaNaoPermitida << "";
    QTest::newRow("negativa") << -2.0 << "45" << "00001" << MensagemEntradaNaoPermitida << "";
    QTest::newRow("sem empresa") << 5.0 << "45" << "" << MensagemEscolhaAEmpresa << "";
    QTest::newRow("numero com letra") << 5.0 << "4A" << "00001" << MensagemColetaNaoIncluida << "";
    QTest::newRow("numero negativo") << 5.0 << "-5" << "00001" << MensagemColetaNaoIncluida << "";
    QTest::newRow("sete digitos") << 5.0 << "1234567" << "00001" << MensagemColetaNaoIncluida << "";
}

void TestLancamentos::coleta()
{
    QFETCH(double, entrada);
    QFETCH(QString, numero);
    QFETCH(QString, empresa);
    QFETCH(QString, recusa);
    QFETCH(QString, documento);
    // The balance starts at 10, so a collection of 5 must end at 15 and one of 0.5 at 10.5.
    cestaComSaldo(10);
    const Coleta coleta{QStringLiteral("00001"), entrada, numero, empresa, QStringLiteral("12/2026")};
    if (!recusa.isEmpty()) {
        // QFAIL records the failure and returns from the function. Only Recusa is caught, so an
        // error of another type can't pass for a refusal.
        try {
            LancarColeta(*banco_, QStringLiteral("ANA"), coleta);
            QFAIL("a coleta deveria ser recusada");
        } catch (const Recusa &r) {
            // Only the start is compared, which leaves room for detail after the fixed text.
            QVERIFY2(r.mensagem().startsWith(recusa), qPrintable(r.mensagem()));
        }
        // The one row is the opening balance: the refused collection added nothing.
        QCOMPARE(linhas(), 1);
        QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00001")), 10.0);
        return;
    }
    QCOMPARE(LancarColeta(*banco_, QStringLiteral("ANA"), coleta), 10 + entrada);
    // QString::number writes a dot whatever the default locale, so half a basket is expected as
    // "0.5" and not "0,5".
    QCOMPARE(ultimaLinha(), QStringList({QStringLiteral("ENTRADA DE COLETA"), documento,
                                         QStringLiteral("Entrada de Coleta da ") + documento, QString::number(entrada),
                                         QStringLiteral("-"), QString::number(10 + entrada), QStringLiteral("00001"),
                                         QStringLiteral("12/2026")}));
    QVERIFY(teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001")).isEmpty());
}

void TestLancamentos::acerto_data()
{
    QTest::addColumn<double>("saldo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<double>("saldoFinal");
    // Taking out exactly the balance is allowed, 7 - 7 = 0; one more, 8 out of 7, is refused.
    QTest::newRow("saida de todo o saldo") << 7.0 << "ACERTO DE SAIDA" << 7.0 << "" << 0.0;
    QTest::newRow("uma a mais") << 7.0 << "ACERTO DE SAIDA" << 8.0 << MensagemSaldoInsuficiente << 7.0;
    // Zero out of a zero balance doesn't exceed it, so this row shows that the quantity itself is
    // refused and not the lack of stock.
    QTest::newRow("saida zero com saldo zero") << 0.0 << "ACERTO DE SAIDA" << 0.0 << MensagemQuantidadeZero << 0.0;
    QTest::newRow("entrada zero") << 7.0 << "ACERTO DE ENTRADA" << 0.0 << MensagemQuantidadeZero << 7.0;
    QTest::newRow("entrada") << 7.0 << "ACERTO DE ENTRADA" << 2.5 << "" << 9.5;
    // B.O is an entry: 7 + 3 = 10.
    QTest::newRow("B.O soma") << 7.0 << "B.O" << 3.0 << "" << 10.0;
    QTest::newRow("tipo digitado a mao") << 7.0 << "ACERTO" << 3.0 << MensagemTipoInvalido << 7.0;
    QTest::newRow("tipo vazio") << 7.0 << "" << 3.0 << MensagemTipoInvalido << 7.0;
}

void TestLancamentos::acerto()
{
    QFETCH(double, saldo);
    QFETCH(QString, tipo);
    QFETCH(double, quantidade);
    QFETCH(QString, recusa);
    QFETCH(double, saldoFinal);
    cestaComSaldo(saldo);
    // 68 characters bring the longest prefix just past the limit: 33 + 68 = 101 loses one M. The
    // exit prefix gives 31 + 68 = 99 and B.O gives 23 + 68 = 91, so those two stay whole.
    const QString motivo = QString(68, QLatin1Char('M'));
    if (!recusa.isEmpty()) {
        try {
            LancarAcertoDeEstoque(*banco_, QStringLiteral("ANA"), QStringLiteral("00001"), tipo, quantidade, motivo);
            QFAIL("o acerto deveria ser recusado");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), recusa);
        }
    } else {
        QCOMPARE(LancarAcertoDeEstoque(*banco_, QStringLiteral("ANA"), QStringLiteral("00001"), tipo, quantidade, motivo),
                 saldoFinal);
        const QStringList linha = ultimaLinha();
        QCOMPARE(linha[0], tipo);
        // Documento holds the direction only, and B.O falls under ENTRADA.
        QCOMPARE(linha[1], tipo == QLatin1String("ACERTO DE SAIDA") ? QStringLiteral("SAIDA") : QStringLiteral("ENTRADA"));
        const QString prefixo = tipo == QLatin1String("B.O")               ? QStringLiteral("Boletim de Ocorrencia: ")
                                : tipo == QLatin1String("ACERTO DE SAIDA") ? QStringLiteral("Acerto de Saida por Motivo de: ")
                                                                           : QStringLiteral("Acerto de Entrada por Motivo de: ");
        // The entry's 33 + 68 characters are cut to the column's 100.
        QCOMPARE(linha[2], (prefixo + motivo).left(100));
    }
    // Holds for both outcomes, because a refused row carries its opening balance as saldoFinal.
    QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00001")), saldoFinal);
    QVERIFY(teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001")).isEmpty());
}

void TestLancamentos::saidasSimultaneasNaoPassamDoSaldo()
{
    // Six workstations each take 5 out of a balance of 10 at the same moment:
    // two succeed, the rest are refused, and the balance never goes negative.
    cestaComSaldo(10);
    constexpr int estacoes = 6;
    std::atomic<int> aceitas{0}, recusadas{0};
    // Each station works on a connection of its own, made by the first lambda. The counters are
    // atomic because the stations update them concurrently.
    const QStringList erros = teste::emEstacoesSimultaneas(estacoes, [&] { return base_.conectar(); }, [&](int e, db::Banco &banco) {
        try {
            LancarAcertoDeEstoque(banco, QStringLiteral("E%1").arg(e), QStringLiteral("00001"),
                                  QStringLiteral("ACERTO DE SAIDA"), 5, QStringLiteral("CONTAGEM"));
            ++aceitas;
        } catch (const Recusa &) {
            // Only refusals are counted. A database error, such as a locking conflict, would leave
            // the two counters short of six.
            ++recusadas;
        }
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    // 10 / 5 = 2 exits fit. A station that trusted a balance read before another's commit would
    // push this above 2.
    QCOMPARE(aceitas.load(), 2);
    QCOMPARE(recusadas.load(), estacoes - 2);
    QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00001")), 0.0);
    QVERIFY(teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001")).isEmpty());
}

void TestLancamentos::quantidadesHostis_data()
{
    // What the operator types, or a value that no typing gives but a caller might pass.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("quantidade");   // used when nothing is typed
    QTest::addColumn<double>("saldoFinal");   // 10: refused
    // Comparisons with NaN are false, so a test such as "quantity greater than balance" would let
    // it through. Minus infinity passes that test too, and taking it out would raise the balance
    // to infinity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN") << "" << nan << 10.0;
    QTest::newRow("+inf") << "" << inf << 10.0;
    QTest::newRow("-inf") << "" << -inf << 10.0;
    // The comma is the decimal mark: 10 + 1.5 = 11.5. The dotted forms below must be refused
    // outright, not read as 1500 or as 1.5.
    QTest::newRow("'1,5' é um e meio") << "1,5" << 0.0 << 11.5;
    QTest::newRow("'1.500' não é número") << "1.500" << 0.0 << 10.0;
    QTest::newRow("'1.5' não é número") << "1.5" << 0.0 << 10.0;
    QTest::newRow("'nan' digitado") << "nan" << 0.0 << 10.0;
    QTest::newRow("'1e3' digitado") << "1e3" << 0.0 << 10.0;
}

// Typed text goes through LerValor first, and text it can't read ends the test at the message. A
// value that gets past this point is tried on each posting route and must be taken once or refused
// by all of them.
void TestLancamentos::quantidadesHostis()
{
    QFETCH(QString, digitado);
    QFETCH(double, quantidade);
    QFETCH(double, saldoFinal);
    cestaComSaldo(10);
    const int antes = linhas();
    if (!digitado.isEmpty()) {
        const std::optional<double> lida = LerValor(digitado);
        // The opening 10 doubles as the mark for "refused", so an accepted row needs a quantity
        // that changes the balance.
        QCOMPARE(lida.has_value(), saldoFinal != 10.0);
        if (!lida) {
            QCOMPARE(MensagemDeConversao(digitado), QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(digitado));
            return;
        }
        quantidade = *lida;
    }
    const bool aceita = saldoFinal != 10.0;
    const auto acerto = [&](const QString &tipo) {
        LancarAcertoDeEstoque(*banco_, QStringLiteral("ANA"), QStringLiteral("00001"), tipo, quantidade, QStringLiteral("X"));
    };
    const auto coleta = [&] {
        LancarColeta(*banco_, QStringLiteral("ANA"), {QStringLiteral("00001"), quantidade, QStringLiteral("1"), QStringLiteral("00001"), {}});
    };
    if (aceita) {
        acerto(tipo_estoque::AcertoDeEntrada);
        QCOMPARE(SaldoDaCesta(*banco_, QStringLiteral("00001")), saldoFinal);
        return;
    }
    // Every type is tried because entries and exits can fail on different checks.
    for (const QString &tipo : TiposDeAcerto)
        QVERIFY_THROWS_EXCEPTION(Recusa, acerto(tipo));
    QVERIFY_THROWS_EXCEPTION(Recusa, coleta());
    {
        // The lower-level call runs inside a transaction opened by its caller and reports a bad
        // quantity as ErroBanco, not as Recusa. Nothing is confirmed here.
        db::Transacao t(*banco_);
        QVERIFY_THROWS_EXCEPTION(db::ErroBanco,
                                 LancarMovimentoEstoque(*banco_, QStringLiteral("ANA"),
                                                        {QStringLiteral("00001"), tipo_estoque::Saida, QStringLiteral("X"), {},
                                                         Sentido::Saida, quantidade}));
    }
    QCOMPARE(linhas(), antes);
    // Read exactly: a NaN balance would read back as NULL, then as 0.
    db::Comando c(*banco_, QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = '00001'"));
    QVERIFY(c.primeira());
    QVERIFY(!c.valor(0).isNull());
    // QCOMPARE on doubles tolerates a small relative difference; == does not.
    QVERIFY(c.valor(0).toDouble() == 10.0);
}

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLancamentos)
#include "tst_lancamentos.moc"
