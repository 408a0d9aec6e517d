/*
 * Checks the operator functions against a real database by calling them and then reading back the
 * tables they change. The tests start from two companies and the operators ANA and BETO. Giving a
 * company to an operator touches three places that must agree: the link row in OperadorEmpresas, a
 * row in ConfirmacaoCesta and EmpresaPadrao in Operador. A company has one operator at a time, and
 * a refusal arrives as a Recusa whose message is compared too. The last test races two connections
 * for the same company.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/operadores.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QtTest>
#include <atomic>

using namespace ktrm;

class TestOperadores : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestOperadores()
        : CasoDeBanco(QStringLiteral("operadores"))
    {
    }

private Q_SLOTS:
    void adicionarEmpresaLivreEGravarLimpaAPadrao();
    void empresaDeOutroOperadorRecusada();
    void removerUltimaEmpresaERemocaoObsoleta();
    void excluirOperadorLevaSoAsSuas();
    // Qt Test pairs this with gravacaoRecusada by the _data suffix and runs that test once per
    // row, so the two names must change together.
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void duasEstacoesAdicionamAMesmaEmpresa();

private:
    // The mixed input is deliberate: "ana" and "segredo" go in lower case and BETO gets an empty
    // level, so the first test can see them stored as ANA, SEGREDO and N. An empty second argument
    // to GravarOperador means a new operator.
    void preparar() override
    {
        auto d = dados();
        empresaA_ = d.empresa({.fantasia = QStringLiteral("ALFA")}).codigo;
        empresaB_ = d.empresa({.fantasia = QStringLiteral("BETA")}).codigo;
        GravarOperador(*banco_, {}, {QStringLiteral("ana"), QStringLiteral("segredo"), QStringLiteral("S")});
        GravarOperador(*banco_, {}, {QStringLiteral("BETO"), QStringLiteral("x1"), {}});
    }
    QString empresaA_, empresaB_;
};

void TestOperadores::adicionarEmpresaLivreEGravarLimpaAPadrao()
{
    // lerLinhas returns the rows flattened, so two operators with four columns give eight strings.
    // A null column comes back as "-".
    QCOMPARE(lerLinhas(QStringLiteral("SELECT LoginDoOperador, SenhaDoOperador, EmpresaPadrao, Nivel FROM Operador "
                                      "ORDER BY LoginDoOperador")),
             QStringList({"ANA", "SEGREDO", "-", "S", "BETO", "X1", "-", "N"}));
    AdicionarEmpresa(*banco_, QStringLiteral("ANA"), empresaA_);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT LoginDoOperador, Empresa FROM OperadorEmpresas")),
             QStringList({"ANA", empresaA_}));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Empresa, CadastroConfirmado, FichaImpressa FROM ConfirmacaoCesta")),
             QStringList({empresaA_, "NAO", "NAO"}));
    // ANA had no default company, and adding one also made it her default.
    QCOMPARE(ler(QStringLiteral("SELECT EmpresaPadrao FROM Operador WHERE LoginDoOperador = 'ANA'")).toString(),
             empresaA_);

    db::ModeloDeLinhas suas(colunasDeEmpresasDoOperador());
    CarregarEmpresasDoOperador(*banco_, QStringLiteral("ANA"), suas);
    QCOMPARE(suas.rowCount(), 1);
    QCOMPARE(suas.valor(0, QStringLiteral("Fantasia")).toString(), QStringLiteral("ALFA"));

    // A filled second argument changes that existing operator. The save puts EmpresaPadrao back to
    // null, but the link row must survive it, hence the count of 1 below.
    GravarOperador(*banco_, QStringLiteral("ANA"), {QStringLiteral("ANA"), QStringLiteral("nova"), QStringLiteral("N")});
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SenhaDoOperador, EmpresaPadrao, Nivel FROM Operador "
                                      "WHERE LoginDoOperador = 'ANA'")),
             QStringList({"NOVA", "-", "N"}));
    QCOMPARE(contar(QStringLiteral("OperadorEmpresas")), 1);
}

void TestOperadores::empresaDeOutroOperadorRecusada()
{
    AdicionarEmpresa(*banco_, QStringLiteral("ANA"), empresaA_);
    try {
        // QFAIL returns from the test, so the checks after the catch run only when the refusal was
        // thrown. They show that it left no second link, no second ConfirmacaoCesta row and no
        // default company for BETO.
        AdicionarEmpresa(*banco_, QStringLiteral("BETO"), empresaA_);
        QFAIL("a company controlled by another operator was given to a second one");
    } catch (const Recusa &recusa) {
        QCOMPARE(recusa.mensagem(), QStringLiteral("A Empresa ALFA já é Controlada pelo Usuário ANA"));
    }
    QCOMPARE(contar(QStringLiteral("OperadorEmpresas")), 1);
    QCOMPARE(contar(QStringLiteral("ConfirmacaoCesta")), 1);
    QVERIFY(ler(QStringLiteral("SELECT EmpresaPadrao FROM Operador WHERE LoginDoOperador = 'BETO'")).isNull());
}

void TestOperadores::removerUltimaEmpresaERemocaoObsoleta()
{
    AdicionarEmpresa(*banco_, QStringLiteral("ANA"), empresaA_);
    QVERIFY(RemoverEmpresa(*banco_, QStringLiteral("ANA"), empresaA_));
    QCOMPARE(contar(QStringLiteral("OperadorEmpresas")), 0);
    QCOMPARE(contar(QStringLiteral("ConfirmacaoCesta")), 0);

    // ANA's grid still shows the company, which BETO took meanwhile.
    AdicionarEmpresa(*banco_, QStringLiteral("BETO"), empresaA_);
    // The result tells whether the pair of operator and company was still there. On false nothing
    // may change: the remaining ConfirmacaoCesta row now belongs to BETO's link.
    QVERIFY(!RemoverEmpresa(*banco_, QStringLiteral("ANA"), empresaA_));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT LoginDoOperador, Empresa FROM OperadorEmpresas")),
             QStringList({"BETO", empresaA_}));
    QCOMPARE(contar(QStringLiteral("ConfirmacaoCesta")), 1);
}

void TestOperadores::excluirOperadorLevaSoAsSuas()
{
    const QString empresaC = dados().empresa({.fantasia = QStringLiteral("GAMA")}).codigo;
    AdicionarEmpresa(*banco_, QStringLiteral("ANA"), empresaA_);
    AdicionarEmpresa(*banco_, QStringLiteral("BETO"), empresaB_);
    // Added after ANA's grid was read: the delete takes it too.
    AdicionarEmpresa(*banco_, QStringLiteral("ANA"), empresaC);
    ExcluirOperador(*banco_, QStringLiteral("ANA"));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT LoginDoOperador FROM Operador")), QStringList({QStringLiteral("BETO")}));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT LoginDoOperador, Empresa FROM OperadorEmpresas")),
             QStringList({"BETO", empresaB_}));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Empresa FROM ConfirmacaoCesta")), QStringList({empresaB_}));
    // The company is free again.
    AdicionarEmpresa(*banco_, QStringLiteral("BETO"), empresaC);
}

void TestOperadores::gravacaoRecusada_data()
{
    QTest::addColumn<QString>("antigo");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("detalhe");   // start of the line after the fixed text; empty: the server's
    QTest::newRow("login vazio") << QString() << QStringLiteral("  ")
                                 << QStringLiteral("O campo \"Login do Operador\"");
    // Logins are stored in upper case, so "beto" collides with the existing BETO.
    QTest::newRow("login repetido") << QString() << QStringLiteral("beto") << QString();
    // A filled antigo asks for a change, here of an operator who is not in the table.
    QTest::newRow("operador excluido") << QStringLiteral("NINGUEM") << QStringLiteral("NINGUEM")
                                       << QStringLiteral("O Operador NINGUEM não existe mais.");
}

void TestOperadores::gravacaoRecusada()
{
    QFETCH(QString, antigo);
    QFETCH(QString, login);
    QFETCH(QString, detalhe);
    try {
        GravarOperador(*banco_, antigo, {login, QStringLiteral("s"), QStringLiteral("N")});
        QFAIL("stored");
    } catch (const Recusa &recusa) {
        const QStringList linhas = recusa.mensagem().split(QLatin1Char('\n'));
        // The first line of the message is the same for a refused insert and a refused change;
        // only the second line tells the cause.
        QCOMPARE(linhas.value(0), QStringLiteral("Não foi possível Incluir o Registro"));
        QVERIFY2(linhas.size() >= 2 && !linhas.value(1).isEmpty(), qPrintable(recusa.mensagem()));
        if (!detalhe.isEmpty())
            QVERIFY2(linhas.value(1).startsWith(detalhe), qPrintable(recusa.mensagem()));
    }
    QCOMPARE(contar(QStringLiteral("Operador")), 2);
    // BETO's password is still X1, so the repeated login did not overwrite his row with the "s"
    // sent above.
    QCOMPARE(ler(QStringLiteral("SELECT SenhaDoOperador FROM Operador WHERE LoginDoOperador = 'BETO'")).toString(),
             QStringLiteral("X1"));
}

void TestOperadores::duasEstacoesAdicionamAMesmaEmpresa()
{
    for (int rodada = 0; rodada < 5; ++rodada) {
        // The operators stay between rounds, so their defaults must be cleared by hand. If ANA won
        // one round and BETO the next, two defaults would remain and the last count would fail.
        db::atualizar(*banco_, QStringLiteral("Operador"), {{QStringLiteral("EmpresaPadrao"), QVariant()}},
                      QStringLiteral("1 = 1"));
        banco_->executar(QStringLiteral("DELETE FROM OperadorEmpresas"));
        banco_->executar(QStringLiteral("DELETE FROM ConfirmacaoCesta"));
        const QStringList logins{QStringLiteral("ANA"), QStringLiteral("BETO")};
        const QStringList erros = teste::emEstacoesSimultaneas(
            2,
            [&] {
                auto banco = base_.conectar();
                // logins is const, so indexing it from both threads only reads and never detaches
                // the list.
                return banco;
            },
            [&](int estacao, db::Banco &banco) { AdicionarEmpresa(banco, logins[estacao], empresaA_); });
        QCOMPARE(erros.size(), 1);
        // Either station may win, so the owner is read from the table, and the loser's single
        // error must name that owner.
        const QString dono = ler(QStringLiteral("SELECT LoginDoOperador FROM OperadorEmpresas")).toString();
        QVERIFY(logins.contains(dono));
        QCOMPARE(erros.first(), QStringLiteral("A Empresa ALFA já é Controlada pelo Usuário ") + dono);
        QCOMPARE(contar(QStringLiteral("OperadorEmpresas")), 1);
        QCOMPARE(contar(QStringLiteral("ConfirmacaoCesta")), 1);
        QCOMPARE(contar(QStringLiteral("Operador"), QStringLiteral("EmpresaPadrao IS NOT NULL")), 1);
    }
}

QTEST_GUILESS_MAIN(TestOperadores)
#include "tst_operadores.moc"
