/*
 * Checks the unloading sheet for baskets that came back and the summary window from which it is
 * printed. Records go into the database, the sheet is composed and printed, and the captured
 * document is compared with a golden text or searched for names. The print setup is answered by a
 * queued confirm or cancel, which must be in place before the call that opens it. One test skips
 * the database and hands prepared rows straight to the page layout.
 */
#include "deliveries/baixa/ocorrencias_para_descarga.h"
#include "deliveries/baixa/resumo_ocorrencias_descarga.h"
#include "deliveries/listas_de_teste.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/golden.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ktrm;
using teste::filho;

// The tests rely on two lists that share the number 000045 in different series, so a lookup that
// ignored the series would show up here.
class TestOcorrenciasParaDescarga : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestOcorrenciasParaDescarga()
        : CasoDeBanco(QStringLiteral("ocorrencias_para_descarga"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void folha_data();
    void folha();
    void semRetornosNadaImprime();
    void totaisPassamDaPagina();
    void resumoMostraAsDuasSeries();
    void resumoSemRetornos();

private:
    // "ENT" 000045: five records, three came back (two of ALFA, one of
    // BETA); one of them had come back on 000044 too. "PRE" 000045: one
    // record, come back.
    void preparar() override
    {
        auto d = dados();
        // The basket comes first, because both companies refer to its code.
        d.cesta({.codigo = "00001", .descricao = "CESTA NATAL"});
        const auto a = d.empresa({.codigo = "00010", .razaoSocial = "ALFA LTDA", .cesta = "00001"});
        const auto b = d.empresa({.codigo = "00020", .razaoSocial = "BETA LTDA", .cesta = "00001"});
        const QString placa = d.veiculo({.motorista = "JOAO DAS CESTAS"});
        // Its description is what the summary grid is later expected to show for a returned
        // basket.
        teste::tipoDeOcorrencia(*banco_, QStringLiteral("001"), QStringLiteral("AUSENTE"));
        const QStringList fa = d.fichas(a.periodo, {d.usuario(a, {.nome = "ANA"}), d.usuario(a, {.nome = "BIA"}),
                                                    d.usuario(a, {.nome = "CAIO"})});
        const QStringList fb = d.fichas(b.periodo, {d.usuario(b, {.nome = "DORA"}), d.usuario(b, {.nome = "EDU"})});
        // Kept in a variable of its own because it goes only on the "PRE" list; its name tells the
        // two sheets apart.
        const QString pre = d.ficha(b.periodo, d.usuario(b, {.nome = "FABIO DA PRE"}));
        for (const QString &n : {QStringLiteral("000044"), QStringLiteral("000045")})
            teste::listaDeEntrega(*banco_, {.numero = n, .placa = placa, .impresso = QStringLiteral("SIM")});
        teste::listaDeEntrega(*banco_, {.serie = "PRE", .numero = "000045", .placa = placa, .impresso = "SIM"});
        // This record came back on 000044 and goes out again on 000045, where it has no return. It
        // must therefore stay out of the returns of 000045, although it is on that list.
        teste::porNaLista(*banco_, QStringLiteral("ENT"), QStringLiteral("000044"), {fa[0]});
        teste::retorno(*banco_, fa[0], QStringLiteral("ENT"), QStringLiteral("000044"));
        teste::porNaLista(*banco_, QStringLiteral("ENT"), QStringLiteral("000045"), fa + fb);
        // The second record of BETA is on the list without a return, which leaves it free for the
        // summary test to add one.
        for (const QString &f : {fa[1], fa[2], fb[0]})
            teste::retorno(*banco_, f, QStringLiteral("ENT"), QStringLiteral("000045"));
        teste::porNaLista(*banco_, QStringLiteral("PRE"), QStringLiteral("000045"), {pre});
        teste::retorno(*banco_, pre, QStringLiteral("PRE"), QStringLiteral("000045"));
        // The first listed record was written off: its date heads the sheet.
        teste::alterarFicha(*banco_, fa[1], {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 16), QTime(0, 0))}});
    }
    // The window is not shown, so leaving the field is simulated with an event; it is handled
    // before this returns.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
};

// The same list is printed in both modes, each with its own golden file.
void TestOcorrenciasParaDescarga::folha_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("sintetica") << "S" << "descarga_sintetica.txt";
    QTest::newRow("detalhada") << "N" << "descarga_detalhada.txt";
}

void TestOcorrenciasParaDescarga::folha()
{
    QFETCH(QString, modo);
    QFETCH(QString, arquivo);
    // Queued first, because the setup is asked for while the sheet is being printed.
    s_->configuracaoDaImpressao.confirmNext();
    TForm_OcorrenciasParaDescarga impressao(s_->sessao);
    QVERIFY(impressao.ImprimirOcorrenciasParaDescarga(QStringLiteral("000045"), modo));
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    const auto &entrega = s_->impressos.deliveries[0];
    // The sheet goes to the printer, not to the preview.
    QCOMPARE(entrega.job.preview, false);
    teste::compararComGolden(print::goldenText(entrega.document), QStringLiteral(KTRM_GOLDEN_DIR "/") + arquivo);
}

void TestOcorrenciasParaDescarga::semRetornosNadaImprime()
{
    TForm_OcorrenciasParaDescarga impressao(s_->sessao);
    // An existing list without records, while 000099 does not exist at all; both must give the
    // same quiet false.
    teste::listaDeEntrega(*banco_, {.numero = "000046", .placa = "KTR-0001"});
    for (const char *numero : {"000046", "000099"})
        QVERIFY(!impressao.ImprimirOcorrenciasParaDescarga(QString::fromLatin1(numero), QStringLiteral("N")));
    // "ENT" 000044 has a returned basket; no "PRE" 000044 exists.
    QVERIFY(!impressao.ImprimirOcorrenciasParaDescarga(QStringLiteral("000044"), QStringLiteral("N"),
                                                       QStringLiteral("PRE")));
    // Where there is nothing to print, neither the print setup nor a message appears. This has to
    // be checked before the cancelled call below, which does open the setup.
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{});
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    // Cancelled setup: nothing printed.
    s_->configuracaoDaImpressao.cancelNext();
    // Cancelling also returns false, so the result alone does not tell it from a list without
    // returns.
    QVERIFY(!impressao.ImprimirOcorrenciasParaDescarga(QStringLiteral("000045"), QStringLiteral("N")));
    QCOMPARE(s_->impressos.deliveries.size(), 0);
}

void TestOcorrenciasParaDescarga::totaisPassamDaPagina()
{
    // 70 records and 70 periods: the records go on to page 2, the periods run
    // over to page 3 under their title, the sums count every row.
    FolhaDaRelacao f;
    f.cabecalho = {QStringLiteral("ENT"), QStringLiteral("000077"), QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                   QDateTime(QDate(2026, 12, 16), QTime(7, 0)), {}, {}, {}, QStringLiteral("KTR-0001"),
                   QStringLiteral("JOAO")};
    // Numbers run from 000000000200 to 000000000269, and only the last ten records have a delivery
    // date, so the sheet shows both cases.
    for (int i = 0; i < 70; ++i) {
        f.fichas.append({QStringLiteral("00%1").arg(200 + i, 10, 10, QLatin1Char('0')), QStringLiteral("12/2026"),
                         QStringLiteral("001"), QStringLiteral("7"), QStringLiteral("CESTA %1").arg(i),
                         QStringLiteral("EMPRESA %1").arg(i % 3), QStringLiteral("FUNC %1").arg(i),
                         i < 60 ? QDateTime() : QDateTime(QDate(2026, 12, 16), QTime(0, 0))});
        f.porPeriodo.append({QString::number(i), QStringLiteral("CESTA %1").arg(i), 1});
    }
    // The sums are prepared by hand and must match the rows above: i % 3 divides 70 records into
    // 24, 23 and 23, and 70 periods of 1 also make 70.
    for (int e = 0; e < 3; ++e)
        f.porEmpresa.append({QString::number(e), QStringLiteral("EMPRESA %1").arg(e), e == 0 ? 24 : 23});
    f.total = 70;
    // Composed without a session or printer; the report only lays out pages.
    print::TextReport relatorio(print::Printing{}, TForm_OcorrenciasParaDescarga::configuracao());
    // The day is passed in, so the golden text does not depend on the clock.
    TForm_OcorrenciasParaDescarga::compor(relatorio, f, true, QDate(2026, 12, 17));
    teste::compararComGolden(print::goldenText(relatorio.document()),
                             QStringLiteral(KTRM_GOLDEN_DIR "/descarga_totais_longos.txt"));
}

void TestOcorrenciasParaDescarga::resumoMostraAsDuasSeries()
{
    // EDU's basket came back under a type since removed from the register: still listed.
    teste::retorno(*banco_,
                   ler(QStringLiteral("SELECT M.Controle FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                      "WHERE U.Nome = 'EDU'"))
                       .toString(),
                   QStringLiteral("ENT"), QStringLiteral("000045"), QStringLiteral("998"));
    // Opened after the extra return is stored, so that the lookup below finds it.
    TForm_ResumoOcorrenciasDescarga janela(s_->sessao);
    auto *imprimir = filho<QPushButton>(janela, "SpeedButton_Imprimir");
    QVERIFY(!imprimir->isEnabled());
    auto *numero = filho<QLineEdit>(janela, "MaskEdit_Controle");
    // Typed short; leaving the field must pad it to six digits before the lookup.
    numero->setText(QStringLiteral("45"));
    sair(numero);
    QCOMPARE(numero->text(), QStringLiteral("000045"));
    QVERIFY(imprimir->isEnabled());
    auto *grade = filho<QTableView>(janela, "DBGrid_Estorno");
    QAbstractItemModel *m = grade->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Série"));
    QStringList series;
    for (int i = 0; i < m->rowCount(); ++i)
        series << m->index(i, 0).data().toString();
    // Three returns on "ENT", the one just added and one on "PRE". Both series appear because the
    // window is given only a number.
    QCOMPARE(series.size(), 5);
    QCOMPARE(series.count(QStringLiteral("ENT")), 4);
    QCOMPARE(series.count(QStringLiteral("PRE")), 1);
    // Looks only at the first row: column 5 is the basket and column 7 the occurrence type.
    QVERIFY(m->index(0, 5).data().toString() == QStringLiteral("CESTA NATAL"));
    QVERIFY(m->index(0, 7).data().toString() == QStringLiteral("AUSENTE"));

    // The chosen row's list is printed, in the mode of the check box.
    grade->setCurrentIndex(m->index(int(series.indexOf(QStringLiteral("PRE"))), 0));
    // Unticked so that the sheet lists the records with their names, which the checks below look
    // for.
    filho<QCheckBox>(janela, "CheckBox_Sintetico")->setChecked(false);
    s_->configuracaoDaImpressao.confirmNext();
    imprimir->click();
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    const QString folha = print::plainText(s_->impressos.deliveries[0].document);
    // Both lists have the number 000045, so the names decide: FABIO is only on "PRE" and BIA only
    // on "ENT". Finding one without the other shows that the series came from the chosen row.
    QVERIFY(folha.contains(QStringLiteral("FABIO DA PRE")));
    QVERIFY(!folha.contains(QStringLiteral("BIA")));
}

void TestOcorrenciasParaDescarga::resumoSemRetornos()
{
    TForm_ResumoOcorrenciasDescarga janela(s_->sessao);
    auto *numero = filho<QLineEdit>(janela, "MaskEdit_Controle");
    numero->setText(QStringLiteral("99"));
    sair(numero);
    // The message carries the padded number, so padding comes before the lookup even when nothing
    // is found.
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemSemEstornos(QStringLiteral("000099"))});
    QVERIFY(!filho<QPushButton>(janela, "SpeedButton_Imprimir")->isEnabled());
}

// A full QApplication is needed for the summary window and its widgets.
QTEST_MAIN(TestOcorrenciasParaDescarga)
#include "tst_ocorrencias_para_descarga.moc"
