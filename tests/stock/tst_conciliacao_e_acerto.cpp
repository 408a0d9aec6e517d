/*
 * Tests two reports and their windows: the month's reconciliation of basket pickups, and the
 * delivery lists with returned baskets to be settled with the drivers. Rows are written to the
 * test database, loaded by the Carregar functions and handed to a window class's static compor,
 * whose pages are compared with golden texts or line by line. The page-break tests skip the
 * database and build the loaded structures by hand, so that the line counts can be worked out. The
 * window tests take the same path through the widgets and read the dialogs and printed documents
 * back from the shared session.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/print/report_frame.h"
#include "stock/acerto_com_motorista.h"
#include "stock/conciliacao_de_coletas.h"
#include "stock/consiliacao.h"
#include "stock/ocorrencia_acerto_motorista.h"
#include "platform/ui/navegador_de_teclas.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/golden.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ktrm;

namespace {

// Fixed day for the composed reports. The window tests expect the session to be on the same day,
// both in the printed heading and in the start picker.
const QDate Hoje(2026, 12, 17);

// Runs compor through printReport with the dialog already confirmed and returns the captured
// document by value, as the destination ends with the call. When nothing was delivered, value(0)
// gives an empty document, so the caller's checks fail instead of an index running out of range.
print::ReportDocument imprimir(const print::ReportSettings &config, const std::function<void(print::TextReport &)> &compor)
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.confirmNext();
    print::printReport({print::PrinterSettings{}, &setup, &destino}, config, compor);
    return destino.deliveries.value(0).document;
}

QStringList linhas(const print::TextPage &p, int de, int ate)
{
    QStringList r;
    for (int l = de; l <= ate; ++l)
        r << p.lineText(l);
    return r;
}

}  // namespace

class TestConciliacaoEAcerto : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestConciliacaoEAcerto()
        : CasoDeBanco(QStringLiteral("conciliacao_e_acerto"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Set once, before the first test, so that numbers and dates formatted with the default locale
    // do not depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void conciliacaoGolden();
    void conciliacaoColetasAlemDaPagina();
    void conciliacaoEmpresaQueNaoCabe();
    void janelaDaConciliacao();
    void acertoListasUmaVezPorSerie();
    void acertoGoldens_data();
    void acertoGoldens();
    void acertoVeiculoAlemDaPagina();
    void janelaDoAcerto();
    void placaRecusadaVoltaInteira();

private:
    // Inserts one pickup as a stock movement of type ENTRADA DE COLETA. The reference month is
    // always 12/2026, whatever day is given, and the document is built from the last three digits
    // of the control number, so 0000000002 becomes NF 002.
    void coleta(const QString &controle, const teste::EmpresaDeTeste &e, double entrada, const QString &faturado,
                const QDate &dia)
    {
        db::inserir(*banco_, QStringLiteral("ProdutoItem"),
                    {{QStringLiteral("Controle"), controle}, {QStringLiteral("CodigoDaCesta"), e.cesta},
                     {QStringLiteral("Movimento"), QDateTime(dia, QTime(10, 0))},
                     {QStringLiteral("Tipo"), QStringLiteral("ENTRADA DE COLETA")},
                     {QStringLiteral("Documento"), QStringLiteral("NF ") + controle.right(3)},
                     {QStringLiteral("Entrada"), entrada}, {QStringLiteral("Empresa"), e.codigo},
                     {QStringLiteral("MesReferencia"), QStringLiteral("12/2026")},
                     {QStringLiteral("Faturado"), faturado}});
    }
    // Fixture of the driver report. JOAO drives AAA-0001 and AAA-0002, PEDRO BBB-0003.
    // ENT 000045 (AAA-0001): 2 returns, records written off on 10/12 and 12/12.
    // PRE 000045 (BBB-0003): 1 return, and one of an unregistered occurrence type.
    // ENT 000046 (AAA-0002): 1 return. ENT 000047 (AAA-0001): written off after the range.
    void listasComRetorno();
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
};

void TestConciliacaoEAcerto::conciliacaoGolden()
{
    auto d = dados();
    const QString natal = d.cesta({.descricao = "CESTA NATAL"});
    // A: forecast 6 from 3 active employees (4, 1 and none), 5 records, pickups 3 and 4.
    const auto a = d.empresa({.codigo = "00001", .fantasia = "ALFA", .razaoSocial = "ALFA LTDA", .cesta = natal});
    // The forecast adds 4 + 1 + 1: the employee given no quantity contributes one. The inactive
    // employee's 9 below must stay out, or the forecast would be 15.
    const QStringList ua{d.usuario(a, {.quantidadeDeFichas = 4}), d.usuario(a, {.quantidadeDeFichas = 1}),
                         d.usuario(a)};
    d.usuario(a, {.ativo = "NAO", .quantidadeDeFichas = 9});
    d.fichas(a.periodo, ua);
    // The second batch covers only the first two employees, which makes 3 + 2 = 5 records.
    d.fichas(a.periodo, ua.mid(0, 2));
    // The later pickup is inserted first, so the order of insertion differs from the order of
    // dates and control numbers.
    coleta(QStringLiteral("0000000002"), a, 4, QStringLiteral("SIM"), QDate(2026, 12, 3));
    coleta(QStringLiteral("0000000001"), a, 3, QStringLiteral("NAO"), QDate(2026, 12, 2));
    // B: same basket and name as A, two periods in the month, 5 records, no pickups.
    const auto b = d.empresa({.codigo = "00002", .fantasia = "BETA", .razaoSocial = "ALFA LTDA", .cesta = natal});
    d.periodo(b);
    d.fichas(b.periodo, d.usuarios(b, 5));
    // C: another basket, first by its description.
    const auto c = d.empresa({.codigo = "00003", .fantasia = "GAMA", .razaoSocial = "GAMA SA",
                              .cesta = d.cesta({.descricao = "CESTA BASICA"})});
    coleta(QStringLiteral("0000000003"), c, 10, QString(), QDate(2026, 12, 5));
    // A company without a period in the month is not listed.
    d.empresa({.codigo = "00004", .cesta = natal, .periodo = {.mesDeReferencia = "11/2026"}});

    const QList<BlocoDaConciliacao> blocos = CarregarConciliacao(*banco_, QStringLiteral("12/2026"));
    // One block for each of A, B and C: the second period of B adds no block of its own.
    QCOMPARE(blocos.size(), 3);
    // CESTA BASICA sorts before CESTA NATAL, so C is at index 0 and A at index 1.
    QCOMPARE(blocos[1].previsao, 6);
    const auto doc = imprimir(TForm_Consiliacao::configuracao(),
                              [&](print::TextReport &r) { TForm_Consiliacao::compor(r, blocos, Hoje); });
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/conciliacao.txt"));
}

void TestConciliacaoEAcerto::conciliacaoColetasAlemDaPagina()
{
    // After the names come the quantities 100 and 80 and an empty pickup list, which the loop
    // fills with 70 pickups of 1 each.
    BlocoDaConciliacao bloco{QStringLiteral("00001"), QStringLiteral("CESTA"), QStringLiteral("00007"),
                             QStringLiteral("ALFA"), QStringLiteral("ALFA LTDA"), 100, 80, {}};
    for (int i = 1; i <= 70; ++i)
        bloco.coletas.append({QString::number(i), QDateTime(Hoje, QTime(0, 0)), QStringLiteral("DOC %1").arg(i), 1, {}});
    const auto doc = imprimir(TForm_Consiliacao::configuracao(),
                              [&](print::TextReport &r) { TForm_Consiliacao::compor(r, {bloco}, Hoje); });
    QCOMPARE(doc.pages.size(), 2);
    // Rule 3, basket 4, company 5, pickups 6 to 60; the rest under the head and company again.
    QVERIFY(doc.pages[0].lineText(60).contains(QStringLiteral("DOC 55")));
    QCOMPARE(doc.pages[0].lineText(61), QString());
    // Column 68 plus the 12 characters of the page number make up the 80 columns of this report.
    QCOMPARE(doc.pages[1].lineText(1).mid(68), QStringLiteral("Pagina.: 002"));
    QCOMPARE(doc.pages[1].lineText(3), QStringLiteral("  Empresa 00007-ALFA"));
    QVERIFY(doc.pages[1].lineText(4).contains(QStringLiteral("DOC 56")));
    QVERIFY(doc.pages[1].lineText(18).contains(QStringLiteral("DOC 70")));
    QCOMPARE(doc.pages[1].lineText(19).trimmed(), QStringLiteral("------"));
    // The difference is the 70 picked up minus 100, which is -30. The 80 plays no part in it, as
    // 70 - 80 would give -10.
    QCOMPARE(doc.pages[1].lineText(20).right(5), QStringLiteral("# -30"));
}

void TestConciliacaoEAcerto::conciliacaoEmpresaQueNaoCabe()
{
    // Basket 1: a first company with `coletas` pickups and 17 more without
    // (3 lines each); then basket 2's one company.
    const auto compor = [&](int coletas) {
        // Line count of basket 1: the rule is on 3 and the basket on 4. The first company takes
        // its name, a line for each pickup, a dashed line and its totals; the other 17 take 3
        // lines each. Two pickups put the last totals on 9 + 51 = 60, one pickup on 8 + 51 = 59. A
        // change to the layout of a company block shifts both cases.
        QList<BlocoDaConciliacao> blocos;
        for (int i = 1; i <= 18; ++i)
            blocos.append({QStringLiteral("00001"), QStringLiteral("CESTA UM"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                           QStringLiteral("E%1").arg(i), QStringLiteral("E%1").arg(i), 0, 0, {}});
        for (int c = 0; c < coletas; ++c)
            blocos[0].coletas.append({QString::number(c), QDateTime(Hoje, QTime(0, 0)), QStringLiteral("DOC"), 1, {}});
        // With quantities of 2 and no pickups its totals end in "# -2", which no other company
        // here has, so they can be recognised on page 2.
        blocos.append({QStringLiteral("00002"), QStringLiteral("CESTA DOIS"), QStringLiteral("00099"),
                       QStringLiteral("ULTIMA"), QStringLiteral("ULTIMA"), 2, 2, {}});
        return imprimir(TForm_Consiliacao::configuracao(),
                        [&](print::TextReport &r) { TForm_Consiliacao::compor(r, blocos, Hoje); });
    };
    // Totals on line 60: the next basket starts page 2 with its heading.
    const auto cheia = compor(2);
    QCOMPARE(cheia.pages[0].lineText(60).left(28), QStringLiteral("        Totais   -   Fichas "));
    QCOMPARE(cheia.pages.size(), 2);
    // All three opening lines are on the new page: rule, basket and company. In the case below the
    // basket line stays behind on page 1.
    QCOMPARE(linhas(cheia.pages[1], 3, 5), (QStringList{QString(80, QLatin1Char('-')),
                                                        QStringLiteral("Cesta 00002   CESTA DOIS"),
                                                        QStringLiteral("  Empresa 00099-ULTIMA")}));
    // Totals on line 59: the heading takes 60 and 61 and the company moves
    // to page 2 without it, with its totals.
    const auto justa = compor(1);
    QCOMPARE(justa.pages[0].lineText(61), QStringLiteral("Cesta 00002   CESTA DOIS"));
    QCOMPARE(justa.pages.size(), 2);
    QCOMPARE(justa.pages[1].lineText(3), QStringLiteral("  Empresa 00099-ULTIMA"));
    // Company on 3, dashed line on 4, totals on 5; the difference is 0 - 2.
    QVERIFY(justa.pages[1].lineText(5).endsWith(QStringLiteral("# -2")));
}

void TestConciliacaoEAcerto::janelaDaConciliacao()
{
    auto d = dados();
    const auto a = d.empresa({.fantasia = "ALFA"});
    coleta(QStringLiteral("0000000001"), a, 3, QStringLiteral("SIM"), QDate(2026, 12, 2));
    TForm_Consiliacao janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Consiliação de Coletas"));
    auto *mes = teste::filho<QLineEdit>(janela, "MaskEdit_Periodo");
    // November has nothing to print, so the click has to end in the message. No confirmation is
    // queued for it.
    mes->setText(QStringLiteral("112026"));
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{"Não Consta dados para este período !"});
    // With this policy a click on the button does not take the focus away from the month field.
    QVERIFY(teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->focusPolicy() == Qt::NoFocus);

    mes->setText(QStringLiteral("122026"));
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown.last(), QStringLiteral("Consiliação de Coletas"));
    const print::TextPage &p = s_->impressos.deliveries.last().document.pages[0];
    QCOMPARE(p.lineText(1), QStringLiteral("Data: 17/12/2026   RELATORIO DE CONSILIACAO (COLETAS & MOVIMENTO)   Pagina.: 001"));
    // Column 74 holds the Faturado value that was given to coleta.
    QCOMPARE(p.lineText(6).mid(74), QStringLiteral("SIM"));
}

// Writes the data described at the declaration. Seven delivery records, f[0] to f[6], are spread
// over four lists: lista creates a list, and baixada attaches a record to it and sets its delivery
// time. Number 000045 exists under both ENT and PRE, so a query that joins by number alone would
// mix the two.
void TestConciliacaoEAcerto::listasComRetorno()
{
    auto d = dados();
    const auto e = d.empresa({.codigo = "00001", .periodo = {.nomeDaCesta = "CESTA NATAL"}});
    d.veiculo({.placa = "AAA-0001", .motorista = "JOAO", .cpfDoMotorista = "111.444.777-35"});
    d.veiculo({.placa = "AAA-0002", .motorista = "JOAO", .cpfDoMotorista = "111.444.777-35"});
    d.veiculo({.placa = "BBB-0003", .motorista = "PEDRO", .cpfDoMotorista = "222.333.444-05"});
    db::inserir(*banco_, QStringLiteral("Ocorrencia"),
                {{QStringLiteral("Ocorrencia"), QStringLiteral("001")}, {QStringLiteral("Descricao"), QStringLiteral("AUSENTE")}});
    const QStringList f = d.fichas(e.periodo, d.usuarios(e, 7));
    const auto lista = [&](const char *serie, const char *numero, const char *placa) {
        db::inserir(*banco_, QStringLiteral("RelacaoDeEntrega"),
                    {{QStringLiteral("SerieRelacaoEntrega"), QString::fromLatin1(serie)},
                     {QStringLiteral("RelacaoEntrega"), QString::fromLatin1(numero)},
                     {QStringLiteral("Placa"), QString::fromLatin1(placa)},
                     {QStringLiteral("Emissao"), QDateTime(QDate(2026, 12, 1), QTime(8, 0))},
                     {QStringLiteral("Situacao"), QStringLiteral("Baixada")}});
    };
    // A Retorno row is written only when a type is given; nullptr leaves a record that was written
    // off without a return. The row repeats the series and number of the list, so that Movimento
    // and Retorno point to the same one.
    const auto baixada = [&](int i, const char *serie, const char *numero, QDateTime entrega, const char *tipo) {
        db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = :S, RelacaoEntrega = :N, "
                                            "Entrega = :E WHERE Controle = :C"))
            .bind(QStringLiteral("S"), QString::fromLatin1(serie))
            .bind(QStringLiteral("N"), QString::fromLatin1(numero))
            .bind(QStringLiteral("E"), entrega)
            .bind(QStringLiteral("C"), f[i])
            .executar();
        if (tipo)
            db::inserir(*banco_, QStringLiteral("Retorno"),
                        {{QStringLiteral("Controle"), f[i]}, {QStringLiteral("SerieRelacaoDeEntrega"), QString::fromLatin1(serie)},
                         {QStringLiteral("RelacaoDeEntrega"), QString::fromLatin1(numero)},
                         {QStringLiteral("TipoDeOcorrencia"), QString::fromLatin1(tipo)},
                         {QStringLiteral("CodigoDaCesta"), e.cesta}, {QStringLiteral("CodigoDoPeriodo"), e.periodo.codigo},
                         {QStringLiteral("Empresa"), e.codigo}});
    };
    lista("ENT", "000045", "AAA-0001");
    lista("PRE", "000045", "BBB-0003");
    lista("ENT", "000046", "AAA-0002");
    lista("ENT", "000047", "AAA-0001");
    baixada(0, "ENT", "000045", QDateTime(QDate(2026, 12, 10), QTime(8, 0)), "001");
    baixada(1, "ENT", "000045", QDateTime(QDate(2026, 12, 12), QTime(18, 30)), "001");
    baixada(2, "PRE", "000045", QDateTime(QDate(2026, 12, 11), QTime(9, 0)), "001");
    // Type 999 has no row in Ocorrencia, so this return is not counted and PRE 000045 shows 1
    // basket, not 2.
    baixada(3, "PRE", "000045", QDateTime(QDate(2026, 12, 11), QTime(9, 0)), "999");
    baixada(4, "ENT", "000046", QDateTime(QDate(2026, 12, 13), QTime(9, 0)), "001");
    // Written off on 20/12, while the latest range searched by the tests ends on 15/12.
    baixada(5, "ENT", "000047", QDateTime(QDate(2026, 12, 20), QTime(9, 0)), "001");
    // This record has no return, yet its write-off at 10:00 is later than the 09:00 of record 4
    // and becomes the time shown for ENT 000046. The basket count of that list stays at 1.
    baixada(6, "ENT", "000046", QDateTime(QDate(2026, 12, 13), QTime(10, 0)), nullptr);
}

void TestConciliacaoEAcerto::acertoListasUmaVezPorSerie()
{
    listasComRetorno();
    // Flattens each list into one string so that a whole result can be compared at once. nullopt
    // searches all plates. The count goes in through a second arg call, because the first one
    // takes strings only.
    const auto resumo = [&](const std::optional<QString> &placa, QDate fim) {
        QStringList r;
        for (const RelacaoComRetorno &l : CarregarAcertoComMotorista(*banco_, QDate(2026, 12, 1), fim, placa))
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(l.serie, l.relacao, l.placa, l.entrega.toString(QStringLiteral("dd/MM HH:mm")))
                     .arg(l.cestas.size());
        return r;
    };
    // Once per list, its latest write-off within the range; "ENT" and "PRE"
    // of one number apart; by driver, then plate.
    QCOMPARE(resumo(std::nullopt, QDate(2026, 12, 15)),
             (QStringList{"ENT 000045 AAA-0001 12/12 18:30 2", "ENT 000046 AAA-0002 13/12 10:00 1",
                          "PRE 000045 BBB-0003 11/12 09:00 1"}));
    // The end day is whole.
    QCOMPARE(resumo(QStringLiteral("AAA-0002"), QDate(2026, 12, 13)), QStringList{"ENT 000046 AAA-0002 13/12 10:00 1"});
    // The write-off is on 13/12, so a range that ends one day earlier finds nothing.
    QCOMPARE(resumo(QStringLiteral("AAA-0002"), QDate(2026, 12, 12)), QStringList{});
    QVERIFY(VeiculoCadastrado(*banco_, QStringLiteral("BBB-0003")));
    QVERIFY(!VeiculoCadastrado(*banco_, QStringLiteral("ZZZ-9999")));
}

void TestConciliacaoEAcerto::acertoGoldens_data()
{
    // acertoGoldens runs once for each row with the same lists; only the analitico flag and the
    // expected text differ.
    QTest::addColumn<bool>("analitico");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("analitico") << true << "acerto_motorista_analitico.txt";
    QTest::newRow("sintetico") << false << "acerto_motorista_sintetico.txt";
}

void TestConciliacaoEAcerto::acertoGoldens()
{
    QFETCH(bool, analitico);
    QFETCH(QString, arquivo);
    listasComRetorno();
    const TForm_OcorrenciaAcertoMotorista::Cabecalho cab{Hoje, QDate(2026, 12, 1), QDate(2026, 12, 15), analitico};
    // The query and the heading take their dates from the same cab, so the period printed is the
    // period loaded.
    const auto relacoes = CarregarAcertoComMotorista(*banco_, cab.inicio, cab.fim, std::nullopt);
    const auto doc = imprimir(TForm_OcorrenciaAcertoMotorista::configuracao(), [&](print::TextReport &r) {
        TForm_OcorrenciaAcertoMotorista::compor(r, relacoes, cab);
    });
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/") + arquivo);
}

void TestConciliacaoEAcerto::acertoVeiculoAlemDaPagina()
{
    RelacaoComRetorno lista{QStringLiteral("ENT"), QStringLiteral("000001"), QStringLiteral("AAA-0001"),
                            QStringLiteral("JOAO"), QStringLiteral("111"), QDateTime(Hoje, QTime(0, 0)), {}};
    for (int i = 1; i <= 60; ++i)
        lista.cestas.append({QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), QStringLiteral("CESTA")});
    // analitico is true so that each basket takes a line of its own, which is what makes 60 of
    // them run over the page.
    const TForm_OcorrenciaAcertoMotorista::Cabecalho cab{Hoje, Hoje, Hoje, true};
    const auto doc = imprimir(TForm_OcorrenciaAcertoMotorista::configuracao(), [&](print::TextReport &r) {
        TForm_OcorrenciaAcertoMotorista::compor(r, {lista}, cab);
    });
    QCOMPARE(doc.pages.size(), 2);
    // Vehicle 5, entry and baskets 6 to 60; then vehicle and entry again.
    QCOMPARE(doc.pages[0].lineText(60).mid(37, 12), QStringLiteral("000000000055"));
    // Column 122 plus 10 characters make up the 132 columns of this report.
    QCOMPARE(doc.pages[1].lineText(1).mid(122), QStringLiteral("PAGINA:  2"));
    QCOMPARE(doc.pages[1].lineText(5), QStringLiteral("Veiculo.: AAA-0001    Motorista..:   JOAO"));
    QCOMPARE(doc.pages[1].lineText(6).left(37), QStringLiteral("   R.E.: 000001  Baixa: 17/12/2026   "));
    QCOMPARE(doc.pages[1].lineText(6).mid(37, 12), QStringLiteral("000000000056"));
    QCOMPARE(doc.pages[1].lineText(12).mid(17), QStringLiteral("Total RE(000001)--> 60 Ficha(s)"));
    QCOMPARE(doc.pages[1].lineText(14).mid(37), QStringLiteral("Total Placa(AAA-0001)--> 60 Ficha(s)"));
    QCOMPARE(doc.pages[1].lineText(15), QString(132, QLatin1Char('-')));
    QCOMPARE(doc.pages[1].lineText(17).mid(53), QStringLiteral("Total Geral.: 60 Ficha(s)"));
}

void TestConciliacaoEAcerto::janelaDoAcerto()
{
    // One window lives through the whole test, so each step starts from the state the one before
    // it left.
    TForm_OcorrenciaAcertoMotorista janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Ocorrencias para Acerto com Motorista"));
    auto *imprimir = teste::filho<QPushButton>(janela, "SpeedButton_Imprimir");
    auto *pesquisar = teste::filho<QPushButton>(janela, "BitBtn_Pesquisar");
    auto *todos = teste::filho<QCheckBox>(janela, "CheckBox_Todos");
    // Printing is enabled only once a search has found something, and a later search that fails
    // disables it again.
    QVERIFY(!imprimir->isEnabled());
    // With this box checked the search asks for no plate. The tables are still empty, so it finds
    // nothing.
    todos->click();
    pesquisar->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Não Existe Movimento para esta Consulta..."));

    // The lists are written after the window was opened, so the next search has to read them from
    // the database.
    listasComRetorno();
    auto *inicio = teste::filho<QDateEdit>(janela, "DateTimePicker_I");
    QCOMPARE(inicio->date(), Hoje);
    inicio->setDate(QDate(2026, 12, 1));
    teste::filho<QDateEdit>(janela, "DateTimePicker_F")->setDate(QDate(2026, 12, 15));
    pesquisar->click();
    QCOMPARE(janela.relacoes().size(), 3);
    auto *grade = teste::filho<QTableView>(janela, "DBGrid_Estorno");
    // Ordered by driver and then plate, PEDRO's list comes last, on row 2. The cell adds the
    // series because the number alone would look the same as ENT 000045 on row 0.
    QCOMPARE(grade->model()->index(2, 0).data().toString(), QStringLiteral("000045 PRE"));
    QVERIFY(imprimir->isEnabled());

    // The range printed is the one searched, whatever the pickers show now.
    inicio->setDate(QDate(2026, 12, 5));
    s_->configuracaoDaImpressao.confirmNext();
    imprimir->click();
    // The heading still starts on 01/12, the day searched, and not on the 05/12 that the picker
    // now holds.
    QCOMPARE(s_->impressos.deliveries.last().document.pages[0].lineText(3),
             QStringLiteral("PERIODO DE BAIXA.: 01/12/2026 a 15/12/2026"));

    todos->click();
    auto *placa = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
    // Typed without the hyphen; the message shows the plate with it.
    placa->setText(QStringLiteral("ZZZ9999"));
    pesquisar->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Placa do Veículo ZZZ-9999 não Encontrada..."));
    QVERIFY(!imprimir->isEnabled());
    placa->setText(QStringLiteral("AAA0002"));
    // AAA-0002 is registered, but its list was written off on 13/12. A range ending on the 12th
    // therefore gives the message about no movement, not the one about an unknown plate.
    teste::filho<QDateEdit>(janela, "DateTimePicker_F")->setDate(QDate(2026, 12, 12));
    pesquisar->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Placa do Veículo AAA-0002 não possui movimento..."));
}

// By keys: a plate of no vehicle, searched from the button, is given back
// whole; the plate typed at once replaces it.
void TestConciliacaoEAcerto::placaRecusadaVoltaInteira()
{
    listasComRetorno();
    ui::NavegadorDeTeclas navegador;
    TForm_OcorrenciaAcertoMotorista janela(s_->sessao);
    janela.show();
    // The focus checks need an active window, because focusWidget returns null while the
    // application has none.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto *placa = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
    auto *pesquisar = teste::filho<QPushButton>(janela, "BitBtn_Pesquisar");
    placa->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), placa);
    QTest::keyClicks(placa, QStringLiteral("ZZZ9999"));
    pesquisar->setFocus();
    QTest::keyClick(pesquisar, Qt::Key_Return);
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Placa do Veículo ZZZ-9999 não Encontrada...")});
    QCOMPARE(QApplication::focusWidget(), placa);
    // Nothing is cleared before typing, so the new plate comes out right only if the refusal left
    // the field ready to be overwritten.
    QTest::keyClicks(placa, QStringLiteral("AAA0001"));
    QCOMPARE(placa->text(), QStringLiteral("AAA-0001"));
}

QTEST_MAIN(TestConciliacaoEAcerto)
#include "tst_conciliacao_e_acerto.moc"
