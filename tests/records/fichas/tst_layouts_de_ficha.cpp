// The pre-printed form and the receipt of a delivery record, composed on a
// page model: whole pages against golden files, then the cuts and the
// joins that go wrong most easily, cell by cell.

#include "records/fichas/ficha_imprimir.h"
#include "records/fichas/ficha_imprimir_nova.h"
#include "support/golden.h"

#include <QtTest>

using namespace ktrm;

using Mudanca = std::function<void(FichaDeImpressao &)>;
// Each row of the data table carries its change to the record as a std::function inside a
// QVariant; this declaration makes the type known to the meta-type system that addColumn and
// QFETCH go through.
Q_DECLARE_METATYPE(Mudanca)

namespace {

// The base record that each test starts from. The expected texts in casos_data are worked out from
// these values, so changing one here moves both golden files and the cases that leave the record
// as it is. The print count isn't set here: the first-print case relies on its default, and a
// reprint is made by setting it on a copy.
FichaDeImpressao ficha()
{
    FichaDeImpressao f;
    f.controle = QStringLiteral("000000012345");
    f.cadastro = QDateTime(QDate(2026, 12, 3), QTime(10, 15));
    f.empresa = QStringLiteral("00007");
    f.usuario = QStringLiteral("00000042");
    f.mesReferencia = QStringLiteral("12/2026");
    f.ordem = QStringLiteral("001");
    f.entregaInicial = QDate(2026, 12, 1);
    f.entregaFinal = QDate(2026, 12, 20);
    f.codigoDoPeriodo = QStringLiteral("00003");
    f.registro = QStringLiteral("00012345");
    f.nome = QStringLiteral("JOSÉ DA SILVA SAURO DE ALMEIDA PRADO");
    f.endereco = QStringLiteral("RUA DAS ACÁCIAS AMARELAS DO JARDIM BOTÂNICO, 1234 APTO 56");
    f.bairro = QStringLiteral("VILA MARIANA DO NORTE");
    f.cidade = QStringLiteral("SAO PAULO");
    f.uf = QStringLiteral("SP");
    f.cep = QStringLiteral("04101000");
    f.pagina = QStringLiteral("123-A-B");
    f.fone = QStringLiteral("(11) 5555-0000 RAMAL 12");
    // Two spaces on each side, so the trimming case can tell a trimmed reference from a raw one,
    // which would start two columns later.
    f.referencia1 = QStringLiteral("  PROXIMO A PADARIA  ");
    f.referencia2 = QStringLiteral("PORTAO AZUL");
    f.referencia3 = QStringLiteral("FUNDOS");
    f.pessoaAutorizada = QStringLiteral("MARIA APARECIDA DA SILVA");
    f.razaoSocial = QStringLiteral("METALURGICA AÇO FORTE INDUSTRIA E COMERCIO LTDA");
    f.cgc = QStringLiteral("11.222.333/0001-81");
    f.nomeDaCesta = QStringLiteral("CESTA BASICA NATAL");
    return f;
}

print::TextReport comporFicha(const FichaDeImpressao &f)
{
    print::TextReport r({}, TForm_FichaImprimirNova::ConfiguracaoDaFichaNova());
    TForm_FichaImprimirNova::ComporFichaNova(r, f);
    return r;
}

print::TextReport comporComprovante(const FichaDeImpressao &f)
{
    print::TextReport r({}, TForm_FichaImprimir::ConfiguracaoDoComprovante());
    TForm_FichaImprimir::ComporComprovante(r, f);
    return r;
}

// Reads a stretch of a line on the first page. The column counts from 1 while mid counts from 0,
// hence the minus one. A line that ends early gives a shorter text, or an empty one, and the
// caller has to pad it before comparing.
QString trecho(const print::TextReport &r, int linha, int coluna, int largura)
{
    return r.document().pages.at(0).lineText(linha).mid(coluna - 1, largura);
}

}  // namespace

// Both layouts are composed from the same record and checked twice: whole pages catch any shift
// against the golden files, while the table of cases says which cell broke and why.
class TestLayoutsDeFicha : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paginasInteiras();
    void casos_data();
    void casos();
};

void TestLayoutsDeFicha::paginasInteiras()
{
    const print::TextReport fichaNova = comporFicha(ficha());
    QCOMPARE(fichaNova.document().pages.size(), 1);
    QCOMPARE(fichaNova.document().pages.at(0).lineCount(), 22);
    teste::compararComGolden(print::goldenText(fichaNova.document()),
                             QStringLiteral(KTRM_GOLDEN_DIR "/ficha_nova.txt"));

    FichaDeImpressao reimpressa = ficha();
    reimpressa.quantidadeDeImpressao = 2;
    const print::TextReport comprovante = comporComprovante(reimpressa);
    QCOMPARE(comprovante.document().pages.at(0).lineCount(), 33);
    teste::compararComGolden(print::goldenText(comprovante.document()),
                             QStringLiteral(KTRM_GOLDEN_DIR "/comprovante.txt"));
    const auto &s = comprovante.document().settings;
    QCOMPARE(s.title, QStringLiteral("Comprovante de entrega"));
    QVERIFY(s.transliterate);
    // Comparing with an engaged optional makes an unset preview fail too: it has to be explicitly
    // false.
    QVERIFY(s.preview == std::optional<bool>(false));
    QCOMPARE(s.columns, 80);
}

void TestLayoutsDeFicha::casos_data()
{
    QTest::addColumn<bool>("comprovante");
    QTest::addColumn<Mudanca>("mudar");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QString>("esperado");

    const auto nada = [](FichaDeImpressao &) {};
    // The first 12 of the 21 characters are "SAO JOSE DOS", and the dash and the state follow at
    // once, so the 15 columns from 49 to 63 are read.
    QTest::newRow("cidade de 21 cortada em 12 antes da UF")
        << false << Mudanca([](FichaDeImpressao &f) {
               f.cidade = QStringLiteral("SAO JOSE DOS CAMPOS X");
               f.pagina = QString();
           })
        << 18 << 49 << QStringLiteral("SAO JOSE DOS-SP");
    // The last seven digits of 000000012345 are 0012345, printed with a dash before the final one:
    // 001234-5.
    QTest::newRow("número da ficha no comprovante") << true << Mudanca(nada) << 1
                                                    << 64 << QStringLiteral("FICHA: 001234-5");
    // Joined with single spaces the three references make 50 + 1 + 40 + 1 + 30 = 122 characters,
    // which wrap as 60, 60 and 2. The cut ignores word and field limits.
    const auto referencias = [](FichaDeImpressao &f) {
        f.referencia1 = QString(50, u'A');
        f.referencia2 = QString(40, u'B');
        f.referencia3 = QString(30, u'C');
    };
    QTest::newRow("referências: 60 na linha 11")
        << true << Mudanca(referencias) << 11 << 17
        << QString(50, u'A') + u' ' + QString(9, u'B');
    QTest::newRow("referências: 60 na linha 12")
        << true << Mudanca(referencias) << 12 << 1
        << QString(16, u' ') + QString(31, u'B') + u' ' + QString(28, u'C');
    QTest::newRow("referências: 2 na linha 13")
        << true << Mudanca(referencias) << 13 << 1 << QString(16, u' ') + QStringLiteral("CC");
    QTest::newRow("primeira impressão: sem contagem") << true << Mudanca(nada) << 2
                                                      << 1 << QString(29, u' ');
    QTest::newRow("reimpressão mostra a contagem anterior")
        << true << Mudanca([](FichaDeImpressao &f) { f.quantidadeDeImpressao = 3; })
        << 2 << 1 << QStringLiteral("3") + QString(28, u' ');
    QTest::newRow("referência 1 aparada na ficha")
        << false << Mudanca(nada) << 8 << 13 << QStringLiteral("PROXIMO A PADARIA");
    // "VILA MARIANA DO" is exactly 15 characters; four blanks follow, so the postal code starts at
    // column 32 whatever the length of the district.
    QTest::newRow("bairro da ficha cortado em 15")
        << false << Mudanca(nada) << 18 << 13 << QStringLiteral("VILA MARIANA DO    04101000");
    QTest::newRow("período da ficha") << false << Mudanca(nada) << 19 << 50
                                      << QStringLiteral("01/12/2026 a 20/12/2026");
}

void TestLayoutsDeFicha::casos()
{
    QFETCH(bool, comprovante);
    QFETCH(Mudanca, mudar);
    QFETCH(int, linha);
    QFETCH(int, coluna);
    QFETCH(QString, esperado);
    // A fresh copy for each row, so one case's change can't reach the next.
    FichaDeImpressao f = ficha();
    mudar(f);
    const print::TextReport r = comprovante ? comporComprovante(f) : comporFicha(f);
    // From column 1 the whole line is expected, and nothing after it.
    if (coluna == 1 && linha != 2)
        QCOMPARE(r.document().pages.at(0).lineText(linha), esperado);
    else
        QCOMPARE(trecho(r, linha, coluna, int(esperado.size())).leftJustified(esperado.size(), u' '), esperado);
}

QTEST_MAIN(TestLayoutsDeFicha)
#include "tst_layouts_de_ficha.moc"
