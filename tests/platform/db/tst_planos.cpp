/*
 * Checks which index the database chooses for a few lookups, by asking for each statement's plan
 * with real values and looking for the index's name in it. initTestCase fills one base before the
 * other slots run, and they share it through banco_, so rows a test writes have to be removed
 * again. Sample values come from amostra_, built on the same volumes_ that sizes the base. The
 * prefix search is tested twice, once for its index and once for the names it finds.
 */
#include "massa.h"
#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "platform/db/plano.h"
#include "support/banco_de_teste.h"

#include <QtTest>

using namespace ktrm;

// The lookups whose plans went wrong at scale, read on a small copy of the
// scale fixture after its statistics were gathered.
class TestPlanos : public QObject {
    Q_OBJECT

public:
    TestPlanos()
        : base_(QStringLiteral("planos"))
        , amostra_(volumes_)
    {
        // The ratios matter more than the totals: 20000 records are on average 1000 for each of 20
        // companies but 5 for each of 4000 employees, and that gap separates a good index from a
        // poor one.
        volumes_.empresas = 20;
        volumes_.funcionarios = 4000;
        volumes_.fichas = 20000;
        volumes_.linhasDeOcorrencia = 100;
        volumes_.cestas = 10;
        volumes_.movimentosDeEstoque = 30000;
    }

private Q_SLOTS:
    void initTestCase();
    void extratoLeSoASuaFaixaEmOrdem();
    void fichasDoFuncionarioPeloSeuIndice();
    void fichaDoFuncionarioNoPeriodo();
    void comecoDoNomePeloIndice();
    void comecoDoNomeComoTexto_data();
    void comecoDoNomeComoTexto();
    void planoComOsValoresDeCadaExecucao();

private:
    QString mostrar(const QStringList &plano) { return plano.join(QStringLiteral(" | ")); }

    teste::BaseDeTeste base_;
    // Declared before amostra_, because members are built in declaration order and amostra_ takes
    // this object in its constructor.
    bench::Volumes volumes_;
    bench::Amostra amostra_;
    std::unique_ptr<db::Banco> banco_;
};

void TestPlanos::initTestCase()
{
    KTRM_EXIGE_BASE(base_);
    banco_ = base_.recomecar();
    bench::encherBase(*banco_, volumes_);   // ends by gathering statistics
}

void TestPlanos::extratoLeSoASuaFaixaEmOrdem()
{
    // One CodigoDaCesta is fixed, and Movimento is both bounded and first in the sort, so an index
    // in that column order can serve filter and ordering together. Both bounds are inclusive: a
    // Final at midnight would drop the movements of 30 June.
    const QStringList plano = db::plano(
        *banco_,
        QStringLiteral("SELECT Login, Movimento, Tipo, Documento, Descricao, Entrada, Saida, Saldo FROM ProdutoItem "
                       "WHERE CodigoDaCesta = :CodigoDaCesta AND Movimento >= :Inicial AND Movimento <= :Final "
                       "ORDER BY Movimento, Controle"),
        {{QStringLiteral("CodigoDaCesta"), amostra_.cesta(3)},
         {QStringLiteral("Inicial"), QDateTime(QDate(2025, 6, 1), QTime(0, 0))},
         {QStringLiteral("Final"), QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59))}});
    QVERIFY2(db::planoUsaIndice(plano, QStringLiteral("IX_ProdutoItem_CestaMovimento")), qPrintable(mostrar(plano)));
    // SQLite reads in the index's order instead of sorting in a temporary
    // tree. PostgreSQL may still gather the few matching rows by bitmap and
    // sort them in memory, which reads no row outside the range either.
    if (banco_->motor() == db::Motor::SQLite)
        QVERIFY2(!mostrar(plano).contains(QLatin1String("TEMP B-TREE")), qPrintable(mostrar(plano)));
}

void TestPlanos::fichasDoFuncionarioPeloSeuIndice()
{
    // Without statistics SQLite took the company's index here and read all
    // of the company's records.
    const int f = 1234;
    // Both columns are given, so the planner has a choice; it must take the employee's index,
    // which leaves a handful of records.
    const QStringList plano =
        db::plano(*banco_,
                  QStringLiteral("SELECT Controle, MesReferencia, Ordem FROM Movimento "
                                 "WHERE Empresa = :Empresa AND Usuario = :Usuario ORDER BY MesReferencia, Ordem"),
                  {{QStringLiteral("Empresa"), amostra_.empresaDoFuncionario(f)}, {QStringLiteral("Usuario"), amostra_.usuario(f)}});
    QVERIFY2(db::planoUsaIndice(plano, QStringLiteral("IX_Movimento_Usuario")), qPrintable(mostrar(plano)));
}

void TestPlanos::fichaDoFuncionarioNoPeriodo()
{
    const int f = 77;
    // Employees are dealt to companies in turn, counting from 1: for 77, (77 - 1) % 20 is 16, so
    // company 17. Without the shift, employee 20 would get company 0.
    const int e = 1 + (f - 1) % volumes_.empresas;
    const QString sql = QStringLiteral("SELECT Controle FROM Movimento WHERE Empresa = :Empresa "
                                       "AND CodigoDoPeriodo = :Periodo AND Usuario = :Usuario");
    const db::Valores p{{QStringLiteral("Empresa"), amostra_.empresa(e)},
                        {QStringLiteral("Periodo"), amostra_.periodo(e, 2)},
                        {QStringLiteral("Usuario"), amostra_.usuario(f)}};
    const QStringList plano = db::plano(*banco_, sql, p);
    QVERIFY2(db::planoUsaIndice(plano, QStringLiteral("IX_Movimento_EmpresaPeriodoUsuario"))
                 || db::planoUsaIndice(plano, QStringLiteral("IX_Movimento_Usuario")),
             qPrintable(mostrar(plano)));
    db::Comando c(*banco_, sql);
    for (const auto &[nome, valor] : p)
        c.bind(nome, valor);
    QVERIFY(c.primeira());   // the fixture gives every employee a record in each period
    // A second row would mean that the three columns do not identify one record.
    QVERIFY(!c.proxima());
}

void TestPlanos::comecoDoNomePeloIndice()
{
    const QStringList plano = db::plano(
        *banco_, QStringLiteral("SELECT Usuario, Nome FROM Usuario WHERE ") + banco_->dialeto().comecaCom(QStringLiteral("Nome"), QStringLiteral("Nome")),
        {{QStringLiteral("Nome"), QStringLiteral("maria silva")}});
    QVERIFY2(db::planoUsaIndice(plano, QStringLiteral("IX_Usuario_NomeBusca")), qPrintable(mostrar(plano)));
}

void TestPlanos::comecoDoNomeComoTexto_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("achados");
    QTest::newRow("sem caixa") << QStringLiteral("ana m") << QStringList{"ANA MARIA"};
    // The last name goes on with a character above U+FFFF, which a range ending at the highest
    // 16-bit character could miss.
    QTest::newRow("prefixo inteiro conta") << QStringLiteral("ANA") << QStringList{"ANA", "ANA MARIA", "ANAXIMANDRO", "ANA\xF0\x9F\x98\x80"};
    // Read as a LIKE pattern this would also bring 50X OFF, and a_ in the next row would bring
    // AXB.
    QTest::newRow("por cento e literal") << QStringLiteral("50%") << QStringList{"50% OFF"};
    QTest::newRow("sublinhado e literal") << QStringLiteral("a_") << QStringList{"A_B"};
    QTest::newRow("nada") << QStringLiteral("ZZ") << QStringList{};
}

void TestPlanos::comecoDoNomeComoTexto()
{
    QFETCH(QString, digitado);
    QFETCH(QStringList, achados);
    const QStringList nomes{"ANA", "ANA MARIA", "ANAXIMANDRO", "50% OFF", "50X OFF", "A_B", "AXB", QString::fromUtf8("ANA\xF0\x9F\x98\x80")};
    for (int i = 0; i < nomes.size(); ++i)
        db::inserir(*banco_, QStringLiteral("Cartoplam"), {{QStringLiteral("CODIGO"), QStringLiteral("T%1").arg(i)}, {QStringLiteral("NOME"), nomes.at(i)}});
    db::Comando c(*banco_, QStringLiteral("SELECT NOME FROM Cartoplam WHERE CODIGO LIKE 'T%' AND ")
                               + banco_->dialeto().comecaCom(QStringLiteral("NOME"), QStringLiteral("Texto"))
                               + QStringLiteral(" ORDER BY NOME"));
    c.bind(QStringLiteral("Texto"), digitado).executar();
    QStringList lidos;
    while (c.proxima())
        lidos << c.texto(0);
    // Done before the comparison, because a failing QCOMPARE leaves the function and the T rows
    // would still be there for the next data row.
    banco_->executar(QStringLiteral("DELETE FROM Cartoplam WHERE CODIGO LIKE 'T%'"));
    QStringList esperados = achados;
    // The engine's collation may order these names differently from QString, so both lists get the
    // same order first.
    std::sort(esperados.begin(), esperados.end());
    std::sort(lidos.begin(), lidos.end());
    QCOMPARE(lidos, esperados);
}

void TestPlanos::planoComOsValoresDeCadaExecucao()
{
    // A reused prepared statement keeps being planned with its values.
    if (banco_->motor() == db::Motor::PostgreSQL) {
        // With this setting PostgreSQL plans a prepared statement anew with the values of each
        // execution, instead of settling on a generic plan.
        db::Comando c(*banco_, QStringLiteral("SELECT current_setting('plan_cache_mode')"));
        QVERIFY(c.primeira());
        QCOMPARE(c.texto(0), QStringLiteral("force_custom_plan"));
    }
    // And the statistics step runs again without harm, inside a transaction too.
    db::atualizarEstatisticas(*banco_);
    db::Transacao t(*banco_);
    db::atualizarEstatisticas(*banco_);
    t.confirmar();
}

QTEST_GUILESS_MAIN(TestPlanos)
#include "tst_planos.moc"
