/*
 * Checks the rows made by the test data builder against the program's own rules and tables. Each
 * test takes a builder from dados(), creates records through it and then reads the database
 * directly. The expected codes are literal first numbers such as 00001, so each test counts on
 * starting without rows or numbers left by another.
 */
#include "shell/funcoes.h"
#include "stock/estoque.h"
#include "support/caso_de_banco.h"
#include "support/exato.h"
#include "support/livro_de_estoque.h"

#include <QtTest>

using namespace ktrm;

// The builder's rows are what the rules expect to find: numbered from their
// series, linked to each other, with right check digits and stock that went
// through the ledger.
class TestDadosDeTeste : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestDadosDeTeste()
        : CasoDeBanco(QStringLiteral("dados_de_teste"))
    {
    }

private Q_SLOTS:
    void empresaComPeriodoVendedorECesta();
    void fichasComDigitoEOrdem();
    void veiculosNaoRepetemPlaca();
    void codigoDadoNaoGastaNumero();
};

void TestDadosDeTeste::empresaComPeriodoVendedorECesta()
{
    auto d = dados();
    const QString cesta = d.cesta({.descricao = "CESTA NATAL", .saldo = 10.5, .abertura = true});
    const auto empresa = d.empresa({.fantasia = "ALFA", .cesta = cesta});
    QCOMPARE(empresa.codigo, QStringLiteral("00001"));
    // The inner joins are part of the check: a company without its seller, supervisor or period
    // would give no row at all, and the comparison would fail.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT E.Fantasia, E.CodigoDaCesta, V.NomeDoVendedor, S.CodigoDoSupervisor, "
                                      "P.CodigoDoPeriodo, P.MesDeReferencia, P.PeriodoAtivo, P.NomeDaCesta "
                                      "FROM Empresa E JOIN Vendedor V ON V.CodigoDoVendedor = E.CodigoDoVendedor "
                                      "JOIN Supervisor S ON S.CodigoDoSupervisor = V.CodigoDoSupervisor "
                                      "JOIN EmpresaPeriodo P ON P.Empresa = E.Empresa")),
             (QStringList{"ALFA", cesta, "VENDEDOR 001", "001", empresa.periodo.codigo, "12/2026", "SIM", "CESTA NATAL"}));
    QVERIFY(ValidaCgcCpf(ler(QStringLiteral("SELECT Cgc FROM Empresa")).toString()));
    // The opening balance is read through the stock rules, and the ledger check further down must
    // agree with it, so a balance written without its entries would be caught.
    KTRM_COMPARE_EXATO(SaldoDaCesta(*banco_, cesta), 10.5);
    QCOMPARE(contar(QStringLiteral("ProdutoItem"), QStringLiteral("CodigoDaCesta = :c"), {{QStringLiteral("c"), cesta}}), 2);
    const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, cesta);
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    // A window numbering the next company carries on after the builder's.
    QCOMPARE(numeroGuardado(QStringLiteral("EMPRESA")), QStringLiteral("00002"));
}

void TestDadosDeTeste::fichasComDigitoEOrdem()
{
    auto d = dados();
    const auto empresa = d.empresa();
    const QStringList usuarios = d.usuarios(empresa, 2);
    QCOMPARE(usuarios, (QStringList{"00000001", "00000002"}));
    const QStringList fichas = d.fichas(empresa.periodo, {usuarios[0], usuarios[1], usuarios[0]});
    // The first eleven digits are the sequence, 00000000001, and the last one, 9, is their check
    // digit.
    QCOMPARE(fichas.first(), QStringLiteral("000000000019"));
    // Recomputes the digit from the first eleven characters of each number, so the rule is checked
    // beyond the literal above.
    for (const QString &f : fichas)
        QCOMPARE(f.right(1), DigitoControle(f.left(11)));
    // Ordem counts per user within the period: the first user's two records get 001 and 002, while
    // the second user's record between them gets 001.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Usuario, Ordem, CodigoDoPeriodo, MesReferencia FROM Movimento ORDER BY Controle")),
             (QStringList{usuarios[0], "001", empresa.periodo.codigo, "12/2026",   //
                          usuarios[1], "001", empresa.periodo.codigo, "12/2026",   //
                          usuarios[0], "002", empresa.periodo.codigo, "12/2026"}));
    QCOMPARE(contar(QStringLiteral("Usuario"), QStringLiteral("Empresa = :e AND Ativo = 'SIM'"),
                    {{QStringLiteral("e"), empresa.codigo}}),
             2);
}

void TestDadosDeTeste::veiculosNaoRepetemPlaca()
{
    auto d = dados();
    QCOMPARE(d.veiculo(), QStringLiteral("KTR-0001"));
    QCOMPARE(d.veiculo({.motorista = "JOAO"}), QStringLiteral("KTR-0002"));
    // The builder was given only the driver's name, so the CPF found here is one it filled in
    // itself.
    QVERIFY(ValidaCpf(ler(QStringLiteral("SELECT MotCpf FROM Veiculo WHERE MotNome = 'JOAO'")).toString()));
}

void TestDadosDeTeste::codigoDadoNaoGastaNumero()
{
    auto d = dados();
    d.cesta({.codigo = "00001"});
    // An explicit code leaves the table of series without a row; the next automatic code must
    // still avoid 00001.
    QCOMPARE(contar(QStringLiteral("Numero")), 0);
    // The series then skips the code a test gave.
    QCOMPARE(d.cesta(), QStringLiteral("00002"));
}

QTEST_GUILESS_MAIN(TestDadosDeTeste)
#include "tst_dados_de_teste.moc"
