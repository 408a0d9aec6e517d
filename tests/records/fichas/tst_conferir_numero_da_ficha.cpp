/*
 * Runs ConferirNumeroDaFicha over a table of typed texts, where each row expects either a
 * twelve-digit number back or a Recusa with a given message. conferir_data() builds the rows and
 * conferir() runs once per row, so a new case needs only a new row.
 */
#include "records/fichas/conferir_numero_da_ficha.h"
#include "shell/recusa.h"

#include <QtTest>

using namespace ktrm;

class TestConferirNumeroDaFicha : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conferir_data();
    void conferir();
};

void TestConferirNumeroDaFicha::conferir_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");   // the caller's text for a wrong number
    QTest::addColumn<QString>("numero");     // empty: refused
    QTest::addColumn<QString>("recusa");
    const QString errado = MensagemNumeroDaFichaErrado;
    const QString daLista = QStringLiteral("Número da Ficha está Errado");
    // The digit of 00000001234 is 3.
    QTest::newRow("digito certo") << "12343" << errado << "000000012343" << "";
    QTest::newRow("com brancos") << "  12343 " << errado << "000000012343" << "";
    QTest::newRow("doze digitos") << "000000012343" << errado << "000000012343" << "";
    QTest::newRow("digito errado") << "12345" << errado << "" << errado;
    // The same bad number as the row before, with another caller's text: the message has to follow
    // the argument.
    QTest::newRow("texto da lista") << "12345" << daLista << "" << daLista;
    QTest::newRow("treze digitos") << "0000000012343" << errado << "" << errado;
    // The first eleven digits' check digit in the last place: only the length refuses it.
    QTest::newRow("treze digitos, digito no fim") << "0000000123493" << errado << "" << errado;
    QTest::newRow("vazio") << "" << errado << "" << errado;
    // Text that is not a plain number gets a message quoting what was typed, and the caller's text
    // is not used.
    QTest::newRow("letras") << "12A43" << errado << "" << "'12A43' não é um número inteiro válido";
    QTest::newRow("sinal") << "-12343" << errado << "" << "'-12343' não é um número inteiro válido";
}

void TestConferirNumeroDaFicha::conferir()
{
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    QFETCH(QString, numero);
    QFETCH(QString, recusa);
    try {
        QCOMPARE(ConferirNumeroDaFicha(texto, mensagem), numero);
        // A row that expects a refusal has an empty numero, so an empty return would pass the
        // comparison above and is caught only here.
        QVERIFY(recusa.isEmpty());
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), recusa);
    }
}

QTEST_GUILESS_MAIN(TestConferirNumeroDaFicha)
#include "tst_conferir_numero_da_ficha.moc"
