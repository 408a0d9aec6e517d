/*
 * Drives the reversal of a delivery list's returned baskets against a test database and reads back
 * what it left in Retorno, ProdutoItem and the list tables. listaComRetornos builds the lists, the
 * reversal is then called directly or through estornar, and movimentos and naoEstornados give the
 * outcome as ledger entries and as returns still open. The companies and the vehicle set by
 * preparar are shared by the tests, so it must run before any list is built. Two tests run the
 * reversal from several connections at once and compare totals that must hold whichever one wins.
 */
#include "deliveries/relacoes/lancamento_na_relacao.h"
#include "platform/db/banco.h"
#include "shell/recusa.h"
#include "stock/estorno_de_retornos.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/livro_de_estoque.h"

#include <QtTest>
#include <atomic>

using namespace ktrm;

namespace {
const QString Login = QStringLiteral("ANA");
// A fixed date, so the stamp written to DataDoEstorno can be searched for by day without reading
// the clock.
const QDate Hoje(2026, 12, 17);
// Used for both the "ENT" and the "PRE" lists, so that only the series tells them apart; a query
// that matched on the number alone would mix their baskets.
const QString Numero = QStringLiteral("000007");
}  // namespace

class TestEstornoDeRetornos : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestEstornoDeRetornos()
        : CasoDeBanco(QStringLiteral("estorno_de_retornos"))
    {
    }

private Q_SLOTS:
    void umEstornoPorTipoDeCesta_data();
    void umEstornoPorTipoDeCesta();
    void recusado_data();
    void recusado();
    void listas();
    void duasEstacoesEstornamAMesmaRelacao();
    void contraOEstornoAutomatico_data();
    void contraOEstornoAutomatico();

private:
    // Two companies with a basket type each. A list holding returns of both must produce two
    // ledger movements, which is how the grouping by basket is seen.
    teste::EmpresaDeTeste a_, b_;
    QString placa_;

    void preparar() override
    {
        auto d = dados();
        a_ = d.empresa();
        b_ = d.empresa();
        placa_ = d.veiculo();
    }

    // Turns the outcome into text: empty when the reversal went through, the refusal's message
    // otherwise. Only Recusa is caught, so any other exception still reaches the caller and fails
    // the test instead of passing for a refusal.
    QString estornar(db::Banco &banco, const QString &serie, const QString &numero = Numero)
    {
        try {
            EstornarRelacaoDeEntrega(banco, Login, Hoje, serie, numero);
        } catch (const Recusa &r) {
            return r.mensagem();
        }
        return {};
    }

    // A written-off printed list whose records' baskets came back.
    QStringList listaComRetornos(const QString &serie, const teste::PeriodoDeTeste &periodo, int quantas,
                                 const QString &numero = Numero)
    {
        auto d = dados();
        // The company is found from the period: a_ when the codes match, b_ in any other case, so
        // pass only periods of these two. The strings returned also serve as the Controle of the
        // Retorno rows, which lets tests pick out one return.
        const QStringList fichas = d.fichas(periodo, d.usuarios(a_.codigo == periodo.empresa ? a_ : b_, quantas));
        // The list row is added only when this series and number have none yet. Calling twice,
        // with 3 baskets of a_ and then 1 of b_, therefore gives one "ENT" list with 4 returns and
        // not a second row of the same key.
        if (contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("SerieRelacaoEntrega = :s AND RelacaoEntrega = :n"),
                   {{"s", serie}, {"n", numero}})
            == 0)
            d.relacao(placa_, {.serie = serie, .numero = numero, .situacao = QStringLiteral("Baixada"), .impresso = true});
        for (const QString &f : fichas)
            d.retorno(f, numero, {.serie = serie});
        return fichas;
    }

    // "TIPO quantity" per ledger movement of a basket, the ledger checked.
    QStringList movimentos(const QString &cesta)
    {
        const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, cesta);
        // qFail records the failure but does not leave the function, so the movements are still
        // read and returned. The QFAIL macro would not compile here, as it returns without a
        // value.
        if (!falhas.isEmpty())
            QTest::qFail(qPrintable(falhas.join(u',')), __FILE__, __LINE__);
        QStringList m;
        // Rows without a Tipo are left out, and the order by Controle keeps the result comparable
        // as a list. Reversals of several lists show up in the order their numbers were taken.
        db::Comando c(*banco_, QStringLiteral("SELECT Tipo, Entrada FROM ProdutoItem WHERE CodigoDaCesta = :c "
                                              "AND Tipo IS NOT NULL ORDER BY Controle"));
        c.bind(QStringLiteral("c"), cesta).executar();
        // QString::number drops the decimals of a whole quantity, so an Entrada of 3.0 reads
        // "ESTORNO 3", the form the expected values use.
        while (c.proxima())
            m << c.texto(0) + QLatin1Char(' ') + QString::number(c.valor(1).toDouble());
        return m;
    }
    // Counts by series alone, whatever the list number, so a test with two lists of one series
    // gets their sum.
    int naoEstornados(const QString &serie)
    {
        return contar(QStringLiteral("Retorno"), QStringLiteral("SerieRelacaoDeEntrega = :s AND Situacao = 'Nao Estornado'"),
                      {{"s", serie}});
    }
};

// "ENT" and "PRE" lists of one number are two lists: each reversal takes
// only its own baskets, one movement per basket type with their count.
void TestEstornoDeRetornos::umEstornoPorTipoDeCesta_data()
{
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QStringList>("cestaA");
    QTest::addColumn<QStringList>("cestaB");
    // Three returns of a_ and one of b_ sit on this list: one movement of 3 and one of 1, for a
    // total of 4. The two returns on "PRE" must not be added to the 3.
    QTest::newRow("ENT") << "ENT" << QStringList{"ESTORNO 3"} << QStringList{"ESTORNO 1"};
    QTest::newRow("PRE") << "PRE" << QStringList{"ESTORNO 2"} << QStringList{};
}

void TestEstornoDeRetornos::umEstornoPorTipoDeCesta()
{
    QFETCH(QString, serie);
    QFETCH(QStringList, cestaA);
    QFETCH(QStringList, cestaB);
    listaComRetornos(QStringLiteral("ENT"), a_.periodo, 3);
    listaComRetornos(QStringLiteral("ENT"), b_.periodo, 1);
    listaComRetornos(QStringLiteral("PRE"), a_.periodo, 2);
    // The other list's open returns are counted before the call and again after it: 2 when "ENT"
    // is reversed, 4 when "PRE" is. A change there means the series was ignored.
    const QString outra = serie == QLatin1String("ENT") ? QStringLiteral("PRE") : QStringLiteral("ENT");
    const int daOutra = naoEstornados(outra);

    // Called directly and not through estornar because the returned total is needed; a refusal
    // here escapes as an exception and fails the test.
    const EstornoDaRelacao estorno = EstornarRelacaoDeEntrega(*banco_, Login, Hoje, serie, Numero);

    QCOMPARE(estorno.total(), serie == QLatin1String("ENT") ? 4 : 2);
    QCOMPARE(movimentos(a_.cesta), cestaA);
    QCOMPARE(movimentos(b_.cesta), cestaB);
    QCOMPARE(naoEstornados(serie), 0);
    QCOMPARE(naoEstornados(outra), daOutra);
    // The day is tested as a half-open range, from 17 December up to but not including 18
    // December, so a stamp with any time of day still matches. The number of stamped rows must
    // equal the total the reversal reported.
    QCOMPARE(contar(QStringLiteral("Retorno"), QStringLiteral("SerieRelacaoDeEntrega = :s AND Situacao = 'Estornado' "
                                                             "AND Login_Estorno = :l AND DataDoEstorno >= :d "
                                                             "AND DataDoEstorno < :amanha"),
                    {{"s", serie}, {"l", Login}, {"d", Hoje}, {"amanha", Hoje.addDays(1)}}),
             estorno.total());
    // DISTINCT folds the movements of both baskets together, so exactly three strings come back
    // only if every movement carries the same document, description and login.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT DISTINCT Documento, Descricao, Login FROM ProdutoItem WHERE Tipo = 'ESTORNO'")),
             (QStringList{QStringLiteral("RE 000007"),
                          QStringLiteral("Estorno da RE NR 000007 - Veiculo Placa - %1 - Motorista - MOTORISTA DE TESTE")
                              .arg(placa_),
                          Login}));

    // Nothing left on that list: a second reversal is refused and writes nothing.
    const int linhas = contar(QStringLiteral("ProdutoItem"));
    QCOMPARE(estornar(*banco_, serie), MensagemEstornoDaRelacaoNaoEfetuado);
    QCOMPARE(contar(QStringLiteral("ProdutoItem")), linhas);
}

// Refused reversals leave every row as it was and use no ledger number.
void TestEstornoDeRetornos::recusado_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("comTextoDoServidor");
    QTest::newRow("ja estornada") << "ja estornada" << false;
    QTest::newRow("lista inexistente") << "inexistente" << false;
    // This case fails inside the database work and not on a check of the list, so the message
    // carries a second line with the server's text; the other two give the plain message alone.
    QTest::newRow("cesta sem cadastro") << "sem cesta" << true;
}

void TestEstornoDeRetornos::recusado()
{
    QFETCH(QString, caso);
    QFETCH(bool, comTextoDoServidor);
    const QStringList fichas = listaComRetornos(QStringLiteral("ENT"), a_.periodo, 2);
    if (caso == QLatin1String("ja estornada"))
        banco_->executar(QStringLiteral("UPDATE Retorno SET Situacao = 'Estornado'"));
    // The returns stay in Retorno while the list row goes, which shows that open returns alone are
    // not enough: the list itself must exist.
    if (caso == QLatin1String("inexistente"))
        banco_->executar(QStringLiteral("DELETE FROM RelacaoDeEntrega"));
    if (caso == QLatin1String("sem cesta"))   // the second record's basket was never registered
        db::Comando(*banco_, QStringLiteral("UPDATE Retorno SET CodigoDaCesta = '99999' WHERE Controle = :c"))
            .bind(QStringLiteral("c"), fichas[1])
            .executar();
    // Taken after the case has altered the rows, so the later comparison shows only what the
    // refused call changed.
    const QStringList antes = lerLinhas(QStringLiteral("SELECT Controle, Situacao, DataDoEstorno FROM Retorno ORDER BY Controle"));
    const QString serieDoLivro = numeroGuardado(QStringLiteral("PRODUTOITEM"));

    const QString recusa = estornar(*banco_, QStringLiteral("ENT"));

    // section takes the text up to the first line break, or the whole text when there is none, so
    // one comparison serves the plain and the two-line refusals.
    QCOMPARE(recusa.section(QLatin1Char('\n'), 0, 0), MensagemEstornoDaRelacaoNaoEfetuado);
    QCOMPARE(recusa.contains(QLatin1Char('\n')), comTextoDoServidor);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Controle, Situacao, DataDoEstorno FROM Retorno ORDER BY Controle")), antes);
    // In the case of the unregistered basket, the first return still has a valid one. An empty
    // ledger here shows that its movement was not kept when the second could not be entered: the
    // reversal is all or nothing.
    QCOMPARE(movimentos(a_.cesta), QStringList{});
    QCOMPARE(numeroGuardado(QStringLiteral("PRODUTOITEM")), serieDoLivro);
}

// The lists with baskets to reverse, by view: all of them, one number (both
// series, each row naming its own), or those holding a record's basket.
void TestEstornoDeRetornos::listas()
{
    const QStringList ent = listaComRetornos(QStringLiteral("ENT"), a_.periodo, 2);
    listaComRetornos(QStringLiteral("PRE"), a_.periodo, 1);
    listaComRetornos(QStringLiteral("ENT"), b_.periodo, 1, QStringLiteral("000008"));
    // With its only return already reversed, list 000008 still exists but has nothing to offer, so
    // it must be missing even when asked for by number.
    banco_->executar(QStringLiteral("UPDATE Retorno SET Situacao = 'Estornado' WHERE RelacaoDeEntrega = '000008'"));
    // Each call fills a fresh model and flattens every row to "SERIE NUMERO MOTORISTA", so rows of
    // an earlier filter cannot leak into the next comparison.
    const auto carregar = [this](const FiltroDeEstornos &filtro) {
        db::ModeloDeLinhas m(ColunasDasRelacoesAEstornar());
        CarregarRelacoesAEstornar(*banco_, filtro, m);
        QStringList linhas;
        for (int i = 0; i < m.rowCount(); ++i)
            linhas << m.valor(i, QStringLiteral("SerieRelacaoEntrega")).toString() + QLatin1Char(' ')
                          + m.valor(i, QStringLiteral("RelacaoEntrega")).toString() + QLatin1Char(' ')
                          + m.valor(i, QStringLiteral("Motorista")).toString();
        return linhas;
    };
    const QStringList as2 = {QStringLiteral("ENT 000007 MOTORISTA DE TESTE"), QStringLiteral("PRE 000007 MOTORISTA DE TESTE")};
    QCOMPARE(carregar({}), as2);
    QCOMPARE(carregar({FiltroDeEstornos::PorRelacao, Numero}), as2);
    QCOMPARE(carregar({FiltroDeEstornos::PorRelacao, QStringLiteral("000008")}), QStringList{});
    // ent[1] is a return on the "ENT" list, so the "PRE" list of the same number must drop out
    // although the number matches.
    QCOMPARE(carregar({FiltroDeEstornos::PorFicha, ent[1]}), QStringList{as2[0]});

    db::ModeloDeLinhas retornos(ColunasDosRetornosAEstornar());
    CarregarRetornosAEstornar(*banco_, QStringLiteral("ENT"), Numero, retornos);
    QCOMPARE(retornos.rowCount(), 2);
    QCOMPARE(retornos.valor(0, QStringLiteral("Controle")).toString(), ent[0]);
    QCOMPARE(retornos.valor(0, QStringLiteral("DescricaoCesta")).toString(), QStringLiteral("CESTA BASICA"));
}

// Workstations reversing one list at once: its baskets enter once, one
// reversal goes through and the others are refused.
void TestEstornoDeRetornos::duasEstacoesEstornamAMesmaRelacao()
{
    listaComRetornos(QStringLiteral("ENT"), a_.periodo, 3);
    listaComRetornos(QStringLiteral("ENT"), b_.periodo, 2);
    // Atomic because the stations' callbacks add to them concurrently.
    std::atomic<int> feitas{0}, recusadas{0};
    const QStringList erros = teste::emEstacoesSimultaneas(3, [&] { return base_.conectar(); }, [&](int, db::Banco &banco) {
        // There are three outcomes: done, refused with the plain message, or anything else. The
        // comparison is exact, so a refusal that carries server text is thrown and surfaces in
        // erros instead of being counted as an expected one.
        const QString recusa = estornar(banco, QStringLiteral("ENT"));
        if (recusa.isEmpty())
            ++feitas;
        else if (recusa == MensagemEstornoDaRelacaoNaoEfetuado)
            ++recusadas;
        else
            throw std::runtime_error(recusa.toStdString());
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    QCOMPARE(feitas.load(), 1);
    QCOMPARE(recusadas.load(), 2);
    // The quantities equal the returns of one pass, 3 and 2. A second pass getting through would
    // add further movements to these lists.
    QCOMPARE(movimentos(a_.cesta), (QStringList{"ESTORNO 3"}));
    QCOMPARE(movimentos(b_.cesta), (QStringList{"ESTORNO 2"}));
}

// A returned record put on a new list of the same vehicle goes back into
// stock with it; the list's reversal then counts it no more, in whichever
// order the two run, or both at once.
void TestEstornoDeRetornos::contraOEstornoAutomatico_data()
{
    QTest::addColumn<QString>("ordem");
    QTest::newRow("estorno da lista primeiro") << "lista";
    QTest::newRow("nova lista primeiro") << "nova";
    QTest::newRow("ao mesmo tempo") << "juntos";
}

void TestEstornoDeRetornos::contraOEstornoAutomatico()
{
    QFETCH(QString, ordem);
    const QStringList fichas = listaComRetornos(QStringLiteral("ENT"), a_.periodo, 2);
    // The new list uses the same vehicle as the old one, the condition under which adding
    // fichas[0] to it puts that basket back into stock.
    const QString nova = dados().relacao(placa_);
    const auto lancar = [&](db::Banco &banco) {
        IncluirFichaNaRelacao(banco, {Login, Hoje}, {QStringLiteral("ENT"), nova}, fichas[0]);
    };
    // A refusal is an error here in any order: even when the new list has taken fichas[0],
    // fichas[1] is still open on the old list, so its reversal has a basket to enter.
    const auto estornarLista = [&](db::Banco &banco) {
        const QString recusa = estornar(banco, QStringLiteral("ENT"));
        if (!recusa.isEmpty())
            throw std::runtime_error(recusa.toStdString());
    };
    if (ordem == QLatin1String("juntos")) {
        const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); },
                                                               [&](int e, db::Banco &banco) {
                                                                   if (e == 0)
                                                                       estornarLista(banco);
                                                                   else
                                                                       lancar(banco);
                                                               });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    } else if (ordem == QLatin1String("lista")) {
        estornarLista(*banco_);
        lancar(*banco_);
    } else {
        lancar(*banco_);
        estornarLista(*banco_);
    }

    // Each basket entered once, whoever took it.
    const QStringList livro = movimentos(a_.cesta);
    // The quantities are summed because the number of movements depends on the order. "ESTORNO 2"
    // gives 2, and "ESTORNO 1" twice also gives 2; a basket entered by both sides would give 3.
    int entradas = 0;
    for (const QString &m : livro)
        entradas += m.section(QLatin1Char(' '), 1).toInt();
    QCOMPARE(entradas, 2);
    QCOMPARE(naoEstornados(QStringLiteral("ENT")), 0);
    // Only the fixed orders have a known ledger. List first, it takes both baskets in one
    // movement; new list first, each side enters one. With both at once either result is right.
    if (ordem != QLatin1String("juntos"))
        QCOMPARE(livro, ordem == QLatin1String("lista") ? (QStringList{"ESTORNO 2"})
                                                        : (QStringList{"ESTORNO 1", "ESTORNO 1"}));
    const QString ligacao = lerLinhas(QStringLiteral("SELECT FichaEstorno FROM RelacaoDeEntregaMovimento "
                                                     "WHERE NumeroRelacaoEntrega = :n"),
                                      {{"n", nova}})
                                .value(0);
    // Ties the link to the ledger: two movements mean the new list did its own reversal and must
    // say so, one means the old list had already taken the basket. This also covers the
    // simultaneous case, where the winner is not known beforehand.
    QCOMPARE(ligacao == QLatin1String("Ficha Estornada"), livro.size() == 2);
}

QTEST_MAIN(TestEstornoDeRetornos)
#include "tst_estorno_de_retornos.moc"
