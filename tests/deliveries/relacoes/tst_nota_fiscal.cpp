/*
 * Checks which texts GravarNotaFiscal accepts as an invoice number, what it stores and returns for
 * them, and that a refusal changes nothing. The fixture puts one record on an ENT list and on a
 * PRE list of the same number, so a write that ignored the series would show in the other row.
 * Results are read back from the link table through guardada, not taken from the return value
 * alone.
 */
#include "deliveries/relacoes/nota_fiscal.h"
#include "deliveries/listas_de_teste.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"

#include <QtTest>

using namespace ktrm;

class TestNotaFiscal : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestNotaFiscal()
        : CasoDeBanco(QStringLiteral("nota_fiscal"))
    {
    }

private Q_SLOTS:
    void gravar_data();
    void gravar();
    void fichaForaDaLista();

private:
    // One record on "ENT" 000003 and on "PRE" 000003 (as history), both with "00000001".
    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        const QString placa = d.veiculo();
        ficha_ = d.ficha(empresa.periodo, d.usuario(empresa));
        for (const char *serie : {"ENT", "PRE"}) {
            teste::listaDeEntrega(*banco_, {.serie = serie, .numero = "000003", .placa = placa});
            teste::porNaLista(*banco_, QString::fromLatin1(serie), QStringLiteral("000003"), {ficha_});
        }
        // There is no WHERE, so both link rows start from the same known number. A refused write
        // can then be told from one that blanked the column.
        db::Comando(*banco_, QStringLiteral("UPDATE RelacaoDeEntregaMovimento SET NotaFiscal = '00000001'")).executar();
    }
    QString guardada(const QString &serie)
    {
        return ler(QStringLiteral("SELECT COALESCE(NotaFiscal, '') FROM RelacaoDeEntregaMovimento "
                                  "WHERE SerieRelacaoEntrega = :s"),
                   {{QStringLiteral("s"), serie}})
            .toString();
    }
    QString ficha_;
};

void TestNotaFiscal::gravar_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("numero") << "4512" << "00004512" << false;
    QTest::newRow("com brancos") << " 77 " << "00000077" << false;
    QTest::newRow("oito digitos") << "12345678" << "12345678" << false;
    QTest::newRow("limpo") << "" << "" << false;
    // Refused rows expect the number set by preparar. They depend on the fixture being built anew
    // for each row, since the rows above have already replaced that number.
    QTest::newRow("letra") << "12A" << "00000001" << true;
    QTest::newRow("sinal") << "-5" << "00000001" << true;
    QTest::newRow("nove digitos") << "123456789" << "00000001" << true;
}

void TestNotaFiscal::gravar()
{
    QFETCH(QString, digitado);
    QFETCH(QString, guardado);
    QFETCH(bool, recusado);
    QString recusa;
    try {
        QCOMPARE(GravarNotaFiscal(*banco_, QStringLiteral("ENT"), QStringLiteral("000003"), ficha_, digitado), guardado);
    } catch (const Recusa &r) {
        recusa = r.mensagem();
    }
    // recusa stays empty when nothing is thrown, so this one comparison catches a missing refusal,
    // an unexpected one and a wrong message.
    QCOMPARE(recusa, recusado ? MensagemNotaFiscalNaoNumerica : QString());
    QCOMPARE(guardada(QStringLiteral("ENT")), guardado);
    // The pre-list of the same number keeps its own.
    QCOMPARE(guardada(QStringLiteral("PRE")), QStringLiteral("00000001"));
}

void TestNotaFiscal::fichaForaDaLista()
{
    // The text "1" is a valid number, so the refusal can only come from the record not being on
    // list 000004.
    QVERIFY_THROWS_EXCEPTION(Recusa, GravarNotaFiscal(*banco_, QStringLiteral("ENT"), QStringLiteral("000004"), ficha_,
                                                      QStringLiteral("1")));
    QCOMPARE(guardada(QStringLiteral("ENT")), QStringLiteral("00000001"));
}

QTEST_MAIN(TestNotaFiscal)
#include "tst_nota_fiscal.moc"
