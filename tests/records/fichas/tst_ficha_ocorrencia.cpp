/*
 * Checks the printed occurrence sheet in two ways: its layout against golden text files, and the
 * printing by code from the database. The layout test fills the data structure by hand and hands
 * it to compor with a report of its own, so it needs no stored record. The printing test goes
 * through the session's scripted setup dialog and captured deliveries instead, and walks from an
 * unknown code to a cancelled setup to a confirmed one.
 */
#include "platform/db/banco.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "records/fichas/ficha_ocorrencia.h"
#include "support/caso_de_banco.h"
#include "support/golden.h"

#include <QtTest>

using namespace ktrm;

class TestFichaOcorrencia : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichaOcorrencia()
        : CasoDeBanco(QStringLiteral("ficha_ocorrencia"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Fixes the locale before a page is composed, so that the golden files do not depend on the
    // machine's own settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void pagina_data();
    void pagina();
    void imprimirPeloCodigo();

private:
    static OcorrenciaDaFicha ocorrencia(int linhas)
    {
        OcorrenciaDaFicha o;
        o.codigo = QStringLiteral("000000001234");
        o.data = QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9));
        o.descricao = QStringLiteral("MORADOR AUSENTE NO ENDERECO E NINGUEM PARA RECEBER A CESTA");
        // The numbers are padded to two digits, LINHA 01 to LINHA 17, and make each line
        // different, so a lost, repeated or swapped line shows in the golden comparison.
        for (int i = 1; i <= linhas; ++i)
            o.linhas << QStringLiteral("LINHA %1 DO TEXTO DA OCORRENCIA").arg(i, 2, 10, QLatin1Char('0'));
        o.controle = QStringLiteral("000000012343");
        o.ocorrenciaPendente = QStringLiteral("SIM");
        o.login = QStringLiteral("ANA");
        o.mesReferencia = QStringLiteral("12/2026");
        o.ordem = QStringLiteral("002");
        o.entregaInicial = QDate(2026, 12, 1);
        o.entregaFinal = QDate(2026, 12, 20);
        o.nome = QStringLiteral("MARIA DA SILVA");
        o.endereco = QStringLiteral("RUA DAS FLORES, 10");
        o.bairro = QStringLiteral("CENTRO");
        o.cidade = QStringLiteral("SAO PAULO");
        o.uf = QStringLiteral("SP");
        o.cep = QStringLiteral("01001000");
        o.fone = QStringLiteral("(11) 5555-0000");
        o.empresa = QStringLiteral("00001");
        o.fantasia = QStringLiteral("PADARIA REAL");
        o.telefone = QStringLiteral("(11) 3333-0000");
        return o;
    }
};

void TestFichaOcorrencia::pagina_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("autorizadaEEntregue");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<QString>("golden");
    // Lines 19 to 21; line 11 empty without an authorized person.
    QTest::newRow("tres linhas") << 3 << false << 1 << "ocorrencia_3_linhas.txt";
    // 15 lines fill the page; the 16th and 17th go on at the top of the next.
    QTest::newRow("dezessete linhas") << 17 << true << 2 << "ocorrencia_17_linhas.txt";
}

void TestFichaOcorrencia::pagina()
{
    QFETCH(int, linhas);
    QFETCH(bool, autorizadaEEntregue);
    QFETCH(int, paginas);
    QFETCH(QString, golden);
    OcorrenciaDaFicha o = ocorrencia(linhas);
    // One row covers both optional values filled and the other both empty.
    if (autorizadaEEntregue) {
        o.pessoaAutorizada = QStringLiteral("JOSE DA SILVA");
        o.entrega = QDateTime(QDate(2026, 12, 18), QTime(0, 0));
    }
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    print::TextReport relatorio({print::PrinterSettings{}, &setup, &destino}, TForm_FichaOcorrencia::configuracao());
    TForm_FichaOcorrencia::compor(relatorio, o);
    // Compared ahead of the text, so a wrong page break is reported as a plain number and not as a
    // long text difference.
    QCOMPARE(relatorio.document().pages.size(), paginas);
    // The "/" is joined to the macro as adjacent literals, so KTRM_GOLDEN_DIR must be defined as a
    // quoted string.
    teste::compararComGolden(print::goldenText(relatorio.document()), QStringLiteral(KTRM_GOLDEN_DIR "/") + golden);
}

void TestFichaOcorrencia::imprimirPeloCodigo()
{
    auto d = dados();
    const auto empresa = d.empresa();
    const QString ficha = d.ficha(empresa.periodo, d.usuario(empresa, {.nome = "MARIA DA SILVA"}));
    // The first occurrence stored gets code 000000000001, which leaves 000000000002 unknown to the
    // search above.
    d.ocorrenciaNaFicha(ficha, {.linhas = {"NINGUEM EM CASA"}});
    auto &setup = s_->configuracaoDaImpressao;
    auto &impressos = s_->impressos;
    TForm_FichaOcorrencia holder(s_->sessao);

    // An unknown code: no setup dialog, nothing printed.
    QVERIFY(!holder.ImprimirOcorrencia(QStringLiteral("000000000002")));
    QVERIFY(setup.titlesShown.isEmpty());
    setup.cancelNext();
    QVERIFY(!holder.ImprimirOcorrencia(QStringLiteral("000000000001")));
    // Still one title after two calls: the cancelled call showed the dialog and the unknown code
    // did not.
    QCOMPARE(setup.titlesShown.size(), 1);
    QVERIFY(impressos.deliveries.isEmpty());
    setup.confirmNext();
    QVERIFY(holder.ImprimirOcorrencia(QStringLiteral("000000000001")));
    QCOMPARE(impressos.deliveries.size(), 1);
    const auto &entrega = impressos.deliveries.first();
    QVERIFY(entrega.job.preview);
    const QString texto = print::goldenText(entrega.document);
    QVERIFY2(texto.contains(QStringLiteral("USUARIO:    MARIA DA SILVA")), qPrintable(texto));
    // The sheet shows the last seven of the twelve digits: 000000012343 gives 0012343.
    QVERIFY2(texto.contains(QStringLiteral("NR. FICHA: ") + ficha.mid(5, 7)), qPrintable(texto));
    // The leading blanks belong to the match, so the indent is checked along with the words.
    QVERIFY2(texto.contains(QStringLiteral("            NINGUEM EM CASA")), qPrintable(texto));
    // Neither the unknown code nor the cancelled setup raises a message; the false result is the
    // only sign.
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
}

QTEST_MAIN(TestFichaOcorrencia)
#include "tst_ficha_ocorrencia.moc"
