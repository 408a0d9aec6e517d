/*
 * Checks the report that counts records by company and delivery list, from the query to the
 * printed page. CarregarFichasEmRelacoes gives one row for each pair of company and list, and
 * ComporFichasEmRelacoes lays those rows out by company and driver with their totals. compor sends
 * that layout through the print code with a scripted setup and a destination that keeps the pages,
 * so no printer is involved. The window test covers the same path starting from the typed month
 * and company.
 */
#include "deliveries/relatorios/fichas_em_relacoes.h"
#include "deliveries/relatorios/quantidade_das_re.h"
#include "deliveries/relatorios/relatorio_de_fichas_em_relacoes.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/print/report_frame.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/golden.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ktrm;

namespace {

// A fixed date stands in for the server's, so the text compared with the golden file is the same
// on any day.
const QDate Hoje(2026, 12, 17);

// Composed as the window prints, each list pulled as it is read; or from
// the loaded list.
print::ReportDocument compor(const QList<RelacaoDaEmpresa> &relacoes, bool puxadas = true)
{
    // The setup answers from a script, so the confirmation must be in place before printReport
    // runs.
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.confirmNext();
    print::printReport({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDeFichasEmRelacoes(),
                       [&](print::TextReport &r) {
                           // The two forms must give the same pages. DaLista turns the loaded list
                           // into a source that is read one item at a time, as the window does
                           // from the database.
                           if (!puxadas) {
                               ComporFichasEmRelacoes(r, relacoes, Hoje);
                               return;
                           }
                           ComporFichasEmRelacoes(r, DaLista(relacoes), Hoje);
                       });
    // value(0) gives an empty document when nothing was delivered, where indexing would go out of
    // range.
    return destino.deliveries.value(0).document;
}

}  // namespace

// Fixture: driver PEDRO (cpf 222...) drives "PRE" 000012; JOAO (999...)
// drives "ENT" 000012, "ENT" 000013 and "ENT" 000015. ALFA has 1 record on
// PRE 12, 2 on ENT 12, one of December and one of November on ENT 13 and
// one of November on ENT 15; BETA has 1 on ENT 13.
class TestFichasEmRelacoes : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichasEmRelacoes()
        : CasoDeBanco(QStringLiteral("fichas_em_relacoes"), ComSessao::Sim)
    {
    }

protected:
    void preparar() override
    {
        auto d = dados();
        // JOAO comes before PEDRO by name but after him by CPF. The expected rows of ALFA start
        // with PEDRO's list, so a change to sorting by driver name would be caught.
        const QString joao = d.veiculo({.placa = "JOA-0001", .motorista = "JOAO MOTORISTA",
                                        .cpfDoMotorista = "999.888.777-66"});
        const QString pedro = d.veiculo({.placa = "PED-0002", .motorista = "PEDRO DA SILVA",
                                         .cpfDoMotorista = "222.333.444-05"});
        relacao("ENT", "000012", joao, QDate(2026, 12, 10));
        relacao("PRE", "000012", pedro, QDate(2026, 12, 11));
        relacao("ENT", "000013", joao, QDate(2026, 12, 12));
        relacao("ENT", "000015", joao, QDate(2026, 12, 13));
        const auto alfa = d.empresa({.codigo = "00001", .fantasia = "ALFA", .razaoSocial = "ALFA ALIMENTOS LTDA"});
        const auto beta = d.empresa({.codigo = "00002", .fantasia = "BETA", .razaoSocial = "BETA BEBIDAS SA"});
        const QStringList a = d.fichas(alfa.periodo, d.usuarios(alfa, 6));
        naRelacao(a[0], "PRE", "000012");
        naRelacao(a[1], "ENT", "000012");
        naRelacao(a[2], "ENT", "000012");
        naRelacao(a[3], "ENT", "000013");
        // The two November records differ in company: a[4] shares ENT 000013 with the December
        // record a[3], while a[5] is alone on ENT 000015. A December report must therefore count
        // a[4] and leave out ENT 000015.
        naRelacao(a[4], "ENT", "000013", "11/2026");
        naRelacao(a[5], "ENT", "000015", "11/2026");
        naRelacao(d.ficha(beta.periodo, d.usuario(beta)), "ENT", "000013");
    }

private Q_SLOTS:
    // Dates and numbers in the printed text follow the default locale, so it is fixed before the
    // first test instead of being left to the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void relacoesDoMes_data();
    void relacoesDoMes();
    void golden();
    void motoristaAlemDaPagina();
    void janela();

private:
    void relacao(const QString &serie, const QString &numero, const QString &placa, const QDate &emissao)
    {
        db::inserir(*banco_, QStringLiteral("RelacaoDeEntrega"),
                    {{QStringLiteral("SerieRelacaoEntrega"), serie}, {QStringLiteral("RelacaoEntrega"), numero},
                     {QStringLiteral("Placa"), placa}, {QStringLiteral("Emissao"), QDateTime(emissao, QTime(8, 0))},
                     {QStringLiteral("Situacao"), QStringLiteral("Baixada")}});
    }
    void naRelacao(const QString &controle, const QString &serie, const QString &numero,
                   const QString &mes = QStringLiteral("12/2026"))
    {
        // Only the fields of the record itself are set and no link row is added, so the report's
        // counts rest on Movimento alone.
        db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = :S, RelacaoEntrega = :N, "
                                            "MesReferencia = :M WHERE Controle = :C"))
            .bind(QStringLiteral("S"), serie)
            .bind(QStringLiteral("N"), numero)
            .bind(QStringLiteral("M"), mes)
            .bind(QStringLiteral("C"), controle)
            .executar();
    }
    // Sends the event directly, so the lookup made on leaving a field runs at once without a
    // second widget to take the focus.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
};

void TestFichasEmRelacoes::relacoesDoMes_data()
{
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QVariant>("empresa");
    QTest::addColumn<QStringList>("linhas");   // company, list as printed, its count
    // ENT and PRE of one number are two lists; a list of two companies is
    // listed under each with that company's count; a list counts the
    // company's records of every month once one of them is of the month.
    QTest::newRow("todas") << "12/2026" << QVariant()
                           << QStringList{"00001 000012 PRE 1", "00001 000012 2", "00001 000013 2", "00002 000013 1"};
    // ENT 000013 holds three records in all, two of ALFA and one of BETA; with the filter only
    // BETA's own one is counted.
    QTest::newRow("beta") << "12/2026" << QVariant("00002") << QStringList{"00002 000013 1"};
    // ENT 000013 again counts both of ALFA's records, though one is of December. BETA has no
    // November record on it and so does not appear.
    QTest::newRow("novembro") << "11/2026" << QVariant()
                              << QStringList{"00001 000013 2", "00001 000015 1"};
    QTest::newRow("empresa nao achada") << "12/2026" << QVariant("") << QStringList{};
}

void TestFichasEmRelacoes::relacoesDoMes()
{
    QFETCH(QString, mes);
    QFETCH(QVariant, empresa);
    QFETCH(QStringList, linhas);
    // An invalid QVariant means no filter and thus every company. A valid one is always passed on
    // as a filter, so a company that was not found gives no rows instead of the whole month.
    const std::optional<QString> filtro = empresa.isValid() ? std::optional(empresa.toString()) : std::nullopt;
    QStringList obtidas;
    // NumeroDaRelacao adds the series to a PRE list only, which keeps "000012 PRE" and "000012"
    // apart.
    for (const RelacaoDaEmpresa &r : CarregarFichasEmRelacoes(*banco_, mes, filtro))
        obtidas << QStringLiteral("%1 %2 %3").arg(r.empresa, NumeroDaRelacao(r.serie, r.relacao)).arg(r.fichas);
    QCOMPARE(obtidas, linhas);
}

void TestFichasEmRelacoes::golden()
{
    // JOAO ends ALFA and starts BETA: two groups, his name under each.
    const auto doc = compor(CarregarFichasEmRelacoes(*banco_, QStringLiteral("12/2026"), std::nullopt));
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/fichas_em_relacoes.txt"));
}

void TestFichasEmRelacoes::motoristaAlemDaPagina()
{
    // Sixty lists of one company and one driver with 2 records each: too many for a page, with no
    // change of group to explain a repeated heading.
    QList<RelacaoDaEmpresa> relacoes;
    for (int i = 1; i <= 60; ++i)
        relacoes.append({QStringLiteral("00001"), QStringLiteral("ALFA"), QStringLiteral("ENT"),
                         QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("111.444.777-35"),
                         QStringLiteral("JOAO"), QStringLiteral("FONE"), QDateTime(Hoje, QTime(0, 0)), 2});
    const auto doc = compor(relacoes);
    QCOMPARE(doc.pages.size(), 2);
    const print::TextPage &p1 = doc.pages[0];
    const print::TextPage &p2 = doc.pages[1];
    QCOMPARE(p1.lineText(7), QStringLiteral("Empresa: 00001       ALFA"));
    QCOMPARE(p1.lineText(8).left(13), QStringLiteral("         JOAO"));
    // The driver's name is printed on the first row of the group only, so the second row starts
    // blank.
    QCOMPARE(p1.lineText(9).left(13), QString(13, QLatin1Char(' ')));
    QCOMPARE(p1.lineText(60).mid(79, 6), QStringLiteral("000053"));
    // The page's first row names the driver again; the box counts all.
    QCOMPARE(p2.lineText(7), QStringLiteral("Empresa: 00001       ALFA"));
    QCOMPARE(p2.lineText(8).left(13), QStringLiteral("         JOAO"));
    QCOMPARE(p2.lineText(14).mid(79, 6), QStringLiteral("000060"));
    // 60 lists of 2 records make 120. With a single driver, his total and the general total must
    // agree.
    QCOMPARE(p2.lineText(16).mid(79), QStringLiteral("    60   RE(s)                       TOTAL FICHAS     120"));
    QCOMPARE(p2.lineText(18).mid(79), QStringLiteral("    60   RE(s)              TOTAL GERAL DE FICHAS     120"));
    QCOMPARE(print::goldenText(compor(relacoes, false)), print::goldenText(doc));
}

void TestFichasEmRelacoes::janela()
{
    TForm_QuantidadeDasRE janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Quantidade de Fichas em RE's"));
    QVERIFY(teste::filho<QWidget>(janela, "CheckBox_Analitico")->isHidden());
    teste::filho<QLineEdit>(janela, "MaskEdit_Periodo")->setText(QStringLiteral("122026"));
    auto *empresa = teste::filho<QLineEdit>(janela, "Edit_Empresa");
    QTest::keyClicks(empresa, QStringLiteral("ZULU"));
    sair(empresa);
    // An unknown company is cleared from the field, yet the print below answers that there is no
    // movement. The failed search must not widen the report to all companies.
    QCOMPARE(empresa->text(), QString());
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados, (QStringList{"Empresa não Encontrada", "Sem Movimento..."}));

    // The company is not left with sair this time, and click() moves no focus, so printing has to
    // take the typed name by itself.
    QTest::keyClicks(empresa, QStringLiteral("BETA"));
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{"Relatório de fichas Embarcadas"});
    QCOMPARE(s_->impressos.deliveries.last().document.pages[0].lineText(7),
             QStringLiteral("Empresa: 00002       BETA BEBIDAS SA"));

    auto *combo = teste::filho<QComboBox>(janela, "ComboBox_Empresa");
    QCOMPARE(combo->itemText(1), QStringLiteral("Todas Empresas"));
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    Q_EMIT combo->activated(1);
    QVERIFY(empresa->isHidden());
    s_->configuracaoDaImpressao.cancelNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    // Still the one delivery of BETA: a cancelled setup prints nothing.
    QCOMPARE(s_->impressos.deliveries.size(), 1);
}

QTEST_MAIN(TestFichasEmRelacoes)
#include "tst_fichas_em_relacoes.moc"
