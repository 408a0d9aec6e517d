/*
 * Checks the rules for numbering a route, adding a ficha to it, taking one off and deleting the
 * whole route, against a real database rather than mocks. The fixture fills fichas_ in preparar(),
 * and the tests then bend single columns of Movimento to bring about each situation. Results are
 * judged both by what the rule functions return or throw as Recusa and by what they leave in
 * Movimento and OcorrenciaFicha. One test runs two connections at once to show that a ficha ends
 * up on a single route.
 */
#include "deliveries/roteiros/regras_do_roteiro.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QtTest>

using namespace ktrm;

class TestRegrasDoRoteiro : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestRegrasDoRoteiro()
        : CasoDeBanco(QStringLiteral("regras_do_roteiro"))
    {
    }

private Q_SLOTS:
    void primeiroRoteiro();
    void incluir_data();
    void incluir();
    void duasEstacoesIncluemAMesmaFicha();
    void retirarEExcluirSoLiberamFichasForaDeRelacao();

private:
    // Control numbers of the test records. The tests index 0 to 2 directly, so preparar() must
    // supply at least three.
    QStringList fichas_;

    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        fichas_ = d.fichas(empresa.periodo, d.usuarios(empresa, 3));
    }
    // Reads back the route a ficha is on, as series and number, for example "ROM 000003". Hyphens
    // are dropped and the ends trimmed, so a row holding nothing else reads as an empty string,
    // which the tests take to mean "on no route".
    QString roteiroDa(const QString &ficha)
    {
        return lerLinhas(QStringLiteral("SELECT SerieRomaneio, Romaneio FROM Movimento WHERE Controle = :c"), {{"c", ficha}})
            .join(u' ')
            .remove(QStringLiteral("-"))
            .trimmed();
    }
};

void TestRegrasDoRoteiro::primeiroRoteiro()
{
    QCOMPARE(NovoRoteiro(*banco_), QStringLiteral("000001"));
    // The stored counter holds the next number to hand out, so it is already one ahead of the
    // number just returned.
    QCOMPARE(numeroGuardado(QStringLiteral("ROMANEIO")), QStringLiteral("000002"));
    QCOMPARE(NumeroDoRoteiro(QStringLiteral(" 7")), QStringLiteral("000007"));
    // Input that is not purely a number gives an empty string instead of a partly parsed 7.
    QCOMPARE(NumeroDoRoteiro(QStringLiteral("7x")), QString());
}

void TestRegrasDoRoteiro::incluir_data()
{
    // "caso" picks the setup branch in incluir(), and "recusa" is the exact message expected,
    // empty when the ficha must be accepted. The numbers 000007 and 000123 must match the ones
    // that incluir() writes.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("recusa");
    QTest::newRow("por ficha") << "" << "";
    QTest::newRow("por codigo de barra") << "barra" << "";
    QTest::newRow("digito errado") << "digito" << MensagemFichaDoRoteiroErrada;
    QTest::newRow("nao encontrada") << "inexistente" << MensagemFichaDoRoteiroNaoEncontrada;
    QTest::newRow("em outro roteiro") << "roteiro" << MensagemFichaEmRoteiro + "000007";
    QTest::newRow("em relacao") << "relacao" << MensagemFichaEmRelacao + "000123";
    QTest::newRow("pendente") << "pendente" << MensagemFichaPendente;
}

void TestRegrasDoRoteiro::incluir()
{
    QFETCH(QString, caso);
    QFETCH(QString, recusa);
    QString texto = fichas_[0];
    BuscaNoRoteiro busca = BuscaNoRoteiro::Ficha;
    // Changes fichas_[0] whatever texto holds, since texto may become a bar code or an invalid
    // number.
    const auto mudar = [&](const QString &coluna, const QString &valor) {
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{coluna, valor}}, QStringLiteral("Controle = :c"),
                      {{QStringLiteral("c"), fichas_[0]}});
    };
    if (caso == QLatin1String("barra")) {
        mudar(QStringLiteral("CodigoBarra"), QStringLiteral("789000000001"));
        texto = QStringLiteral("789000000001");
        busca = BuscaNoRoteiro::CodigoBarra;
    }
    // Replaces the twelfth digit with its successor modulo 10, so 4 becomes 5 and 9 becomes 0; the
    // result always differs from the right digit.
    if (caso == QLatin1String("digito"))
        texto = texto.left(11) + QString::number((texto.right(1).toInt() + 1) % 10);
    // The check digit is computed properly here, so the refusal comes from the missing record and
    // not from the digit test.
    if (caso == QLatin1String("inexistente"))
        texto = QStringLiteral("00000099999") + DigitoControle(QStringLiteral("00000099999"));
    if (caso == QLatin1String("roteiro"))
        dados().roteiro({fichas_[0]}, QStringLiteral("000007"));
    if (caso == QLatin1String("relacao"))
        mudar(QStringLiteral("RelacaoEntrega"), QStringLiteral("000123"));
    if (caso == QLatin1String("pendente"))
        mudar(QStringLiteral("OcorrenciaPendente"), QStringLiteral("SIM"));
    // Set beforehand so that the NULL check at the end proves the inclusion cleared it.
    mudar(QStringLiteral("OcorrenciaLivre"), QStringLiteral("SIM"));
    QString recusada;
    try {
        // Even when searched by bar code, the call must return the control number.
        QCOMPARE(IncluirFichaNoRoteiro(*banco_, QStringLiteral("ANA"), QStringLiteral("000003"), texto, busca), fichas_[0]);
    } catch (const Recusa &r) {
        recusada = r.mensagem();
    }
    // With no exception recusada stays null, which QString compares as equal to the empty text in
    // the data row.
    QCOMPARE(recusada, recusa);
    const int eventos = contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h AND Operador = 'ANA'"),
                               {{"h", QStringLiteral("Ficha Incluida no Roteiro Numero 000003")}});
    // A refused inclusion must leave no event behind; an accepted one leaves exactly one, under
    // the operator's name.
    QCOMPARE(eventos, recusa.isEmpty() ? 1 : 0);
    if (recusa.isEmpty()) {
        QCOMPARE(roteiroDa(fichas_[0]), QStringLiteral("ROM 000003"));
        QVERIFY(ler(QStringLiteral("SELECT OcorrenciaLivre FROM Movimento WHERE Controle = :c"), {{"c", fichas_[0]}}).isNull());
    }
}

void TestRegrasDoRoteiro::duasEstacoesIncluemAMesmaFicha()
{
    const QStringList roteiros{QStringLiteral("000001"), QStringLiteral("000002")};
    QStringList recusas;
    std::mutex m;
    // Each station opens its own connection and tries to put the same ficha on a different route,
    // chosen by its index.
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            try {
                IncluirFichaNoRoteiro(banco, QStringLiteral("ANA"), roteiros[e], fichas_[0], BuscaNoRoteiro::Ficha);
            } catch (const Recusa &r) {
                // Both stations may report a refusal at the same time, and QStringList is not safe
                // for concurrent appends.
                std::lock_guard<std::mutex> l(m);
                recusas << r.mensagem();
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // Either station may win, so the winner is read from the database: "ROM 000002" yields
    // "000002". The loser's message must name that same route.
    const QString vencedor = roteiroDa(fichas_[0]).section(u' ', 1);
    QVERIFY(roteiros.contains(vencedor));
    QCOMPARE(recusas, QStringList{MensagemFichaEmRoteiro + vencedor});
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 1);
}

// Records already on a delivery list stay on the route.
void TestRegrasDoRoteiro::retirarEExcluirSoLiberamFichasForaDeRelacao()
{
    auto d = dados();
    const QString roteiro = d.roteiro(fichas_);
    // Sets up the three cases: fichas_[0] stays untouched, fichas_[1] is on a list, and fichas_[2]
    // holds only spaces in the list column.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("RelacaoEntrega"), QStringLiteral("000123")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[1]}});
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("RelacaoEntrega"), QStringLiteral("  ")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[2]}});
    // Both calls return 0 for different reasons: the first ficha is on a list, the second is not
    // on route 999999. The route must still have all three afterwards.
    QCOMPARE(RetirarFichaDoRoteiro(*banco_, roteiro, fichas_[1]), 0);
    QCOMPARE(RetirarFichaDoRoteiro(*banco_, QStringLiteral("999999"), fichas_[0]), 0);
    QCOMPARE(FichasDoRoteiro(*banco_, roteiro).size(), 3);
    QCOMPARE(ExcluirRoteiro(*banco_, roteiro), 2);   // blank counts as no list
    QCOMPARE(roteiroDa(fichas_[0]), QString());
    QCOMPARE(roteiroDa(fichas_[1]), QStringLiteral("ROM ") + roteiro);
    QCOMPARE(roteiroDa(fichas_[2]), QString());
}

// Runs the tests without a GUI. The moc include below is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRegrasDoRoteiro)
#include "tst_regras_do_roteiro.moc"
