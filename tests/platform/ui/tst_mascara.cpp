/*
 * Checks the masks of the system against Qt's: mascaraQt must give the expected input mask, and a
 * QLineEdit set up by aplicarMascara must take the keys and read back through textoComMascara as
 * expected. The data function fills one row per case, and the test runs once for each row, the
 * translation first and the typing after it, in a field made anew.
 */
#include "platform/ui/mascara.h"

#include <QLineEdit>
#include <QtTest>

using namespace ktrm::ui;

class TestMascara : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mascaras_data();
    void mascaras();
};

// Mask of the system in, Qt mask out; then keys typed into an empty field
// and the text the rules read (blanks where nothing was typed).
void TestMascara::mascaras_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");

    const auto linha = [](const char *caso, const char *mascara, const char *qt, const char *teclas, const char *texto) {
        QTest::newRow(caso) << QString::fromUtf8(mascara) << QString::fromUtf8(qt) << QString::fromUtf8(teclas)
                            << QString::fromUtf8(texto);
    };
    linha("digitos opcionais e exigidos", "99/0000", "00/9999;_", "122026", "12/2026");
    linha("cnpj incompleto", "99.999.999/9999-99", "00.000.000/0000-00;_", "1234", "12.34 .   /    -  ");
    linha("pagina com letras", "999-L-L", "000-A-A;_", "013ab", "013-a-b");
    linha("pagina so com numero", "999-L-L", "000-A-A;_", "013", "013- - ");
    // The 1 comes where a letter is wanted and is refused, so b takes the first letter place and
    // the second stays blank.
    linha("letra nao entra onde cabe digito", "999-L-L", "000-A-A;_", "0131b", "013-b- ");
    linha("secoes salvam literais", "999-L-L;1;_", "000-A-A;_", "013cd", "013-c-d");
    linha("secao sem literais", "999999;0;_", "000000;_", "42", "42    ");
    // With 0 in the second section the text comes back without the dash the field shows; with 1,
    // or no section, the literals stay.
    linha("sem literais tira o traco", "99999-999;0;_", "00000-000;_", "01310100", "01310100");
    linha("placa em maiusculas", ">AAl-9999;1;_", ">NNa-0000;_", "9bc-1234", "9BC-1234");
    linha("placa com letra opcional", "LLl-9999", "AAa-0000;_", "ab-12", "ab -12  ");
    linha("minusculas e sem caixa", "<LL<>LL", "<AA!AA;_", "ABcd", "abcd");
    linha("qualquer caractere", "Cc", "Xx;_", "%", "% ");
    linha("sinal ou digito", "#99", "#00;_", "-12", "-12");
    linha("literal escapado", "AAA\\-0000", "NNN-9999;_", "abc1234", "abc-1234");
    linha("literais do qt escapados", "9 N X D H B 9", "0 \\N \\X \\D \\H \\B 0;_", "12", "1 N X D H B 2");
    linha("branco e exclamacao", "!99_99", "00 00;_", "1234", "12 34");
    linha("outro caractere de vazio", "99/99;1;*", "00/00;*", "1", "1 /  ");
}

void TestMascara::mascaras()
{
    QFETCH(QString, mascara);
    QFETCH(QString, qt);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QCOMPARE(mascaraQt(mascara), qt);

    QLineEdit campo;
    aplicarMascara(campo, mascara);
    campo.show();
    campo.setFocus();
    // Keys go in at the cursor, so it must stand on the first place whatever the focus did to it.
    campo.setCursorPosition(0);
    QTest::keyClicks(&campo, teclas);
    QCOMPARE(textoComMascara(campo), texto);
}

QTEST_MAIN(TestMascara)
#include "tst_mascara.moc"
