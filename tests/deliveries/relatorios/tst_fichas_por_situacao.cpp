/*
 * Checks the reports of records by situation at two levels: which records are picked from the
 * database, and which text lands on the pages. The database tests insert companies, employees and
 * records, set columns directly, load a selection and compare either the record numbers or the
 * pages composed from them. The layout tests build their records in memory and need no stored
 * data. Pages are captured instead of printed, then read by line and column or compared with a
 * golden text. Dates are fixed around 17/12/2026, so the results do not depend on the day of the
 * run.
 */
#include "deliveries/relatorios/fichas_por_situacao.h"
#include "deliveries/relatorios/relatorio_de_fichas.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/print/report_frame.h"
#include "support/caso_de_banco.h"
#include "support/golden.h"

#include <QtTest>

using namespace ktrm;

namespace {

// Runs the composer through the real printReport path, with a scripted setup in place of the
// dialog and a capturing destination in place of the printer. The same situation goes to the
// report configuration and to the composer, so that page layout and body belong to one report.
print::ReportDocument compor(SituacaoDaFicha situacao, const QList<FichaDoRelatorio> &fichas,
                             const CabecalhoDeFichas &cab)
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    // The answer must be queued before printReport runs, since printReport is what consults the
    // setup.
    setup.confirmNext();
    print::printReport({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDeFichasPorSituacao(situacao),
                       [&](print::TextReport &r) { ComporFichasPorSituacao(r, situacao, fichas, cab); });
    return destino.deliveries.value(0).document;
}

// Header shared by the tests. Its date of today matches the one the tests put in their selections,
// so lateness on the page and lateness in the query are counted from the same day. Tests change
// only their own copy, for example dias or analitico.
CabecalhoDeFichas cabecalho()
{
    CabecalhoDeFichas c;
    c.dataDoServidor = QDate(2026, 12, 17);
    c.hoje = QDate(2026, 12, 17);
    c.firma = QStringLiteral("FIRMA DE ENTREGA DE CESTAS COM NOME MUITO LONGO LTDA");
    return c;
}

// Builds a record in memory, with every field the same except those derived from the company code
// and n. The final date, 20/12/2026, lies after the header's today, so a record is not late unless
// a test changes it.
FichaDoRelatorio ficha(const QString &empresa, int n)
{
    FichaDoRelatorio f;
    // Pads n to 8 digits after four fixed zeros, which gives 12 characters: n = 7 becomes
    // 000000000007.
    f.controle = QStringLiteral("0000%1").arg(n, 8, 10, QLatin1Char('0'));
    f.empresa = empresa;
    f.razaoSocial = QStringLiteral("RAZAO ") + empresa;
    f.nome = QStringLiteral("FUNCIONARIO %1").arg(n);
    f.mesReferencia = QStringLiteral("12/2026");
    f.ordem = QStringLiteral("01");
    f.codigoDoPeriodo = QStringLiteral("00001");
    f.dataEntregaInicial = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    f.dataEntregaFinal = QDateTime(QDate(2026, 12, 20), QTime(0, 0));
    return f;
}

}  // namespace

// QTest runs the private slots as tests, each once per row of its _data slot, while the helpers in
// the plain private section are not run. The expected counts hold only if each row starts without
// the records of earlier rows, so records must not be shared between tests.
class TestFichasPorSituacao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichasPorSituacao()
        : CasoDeBanco(QStringLiteral("fichas_por_situacao"))
    {
    }

private Q_SLOTS:
    // QTest calls this once, by its name, before the first test. The default locale is global to
    // the process, so text formatted through it does not vary with the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void membros_data();
    void membros();
    void periodo_data();
    void periodo();
    void diasDeAtraso_data();
    void diasDeAtraso();
    void grupoEmDuasPaginasSomaTudo();
    void sinteticoSoCabecalhosESubTotais();
    void goldens_data();
    void goldens();
    void prazos_data();
    void prazos();
    void porPagina_data();
    void porPagina();
    void previsaoLeSoAJanela_data();
    void previsaoLeSoAJanela();

private:
    // Updates one record with a map of column names to values. Each key serves both as column and
    // as parameter name, so {Entrega, Romaneio} gives "Entrega = :Entrega, Romaneio = :Romaneio".
    // The map must not be empty, as that leaves SET without a column, and no key may be C, the
    // parameter that holds the record number.
    void alterar(const QString &controle, const QVariantMap &valores)
    {
        QString sets;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + it.key() + QStringLiteral(" = :") + it.key();
        db::Comando c(*banco_, QStringLiteral("UPDATE Movimento SET ") + sets + QStringLiteral(" WHERE Controle = :C"),
                      QStringLiteral("Movimento"));
        // The same map is walked again so that each placeholder written into the statement gets
        // its value.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            c.bind(it.key(), it.value());
        c.bind(QStringLiteral("C"), controle).executar();
    }
    // Adds an occurrence row without touching OcorrenciaPendente in the record; a test that wants
    // the record pending must set that column itself. All rows get the same Data, so only Codigo
    // can tell which of several is the last.
    void retida(const QString &codigo, const QString &controle, const QString &ocorrencia,
                const QString &situacao = QStringLiteral("Ficha Retida"))
    {
        db::inserir(*banco_, QStringLiteral("MovimentoOcorrencia"),
                    {{QStringLiteral("Codigo"), codigo}, {QStringLiteral("Controle"), controle},
                     {QStringLiteral("Ocorrencia"), ocorrencia}, {QStringLiteral("Situacao"), situacao},
                     {QStringLiteral("Data"), QDateTime(QDate(2026, 12, 10), QTime(8, 0))}});
    }
    void definirPagina(const QString &usuario, const QVariant &pagina)
    {
        db::Comando(*banco_, QStringLiteral("UPDATE Usuario SET Pagina = :P WHERE Usuario = :U"))
            .bind(QStringLiteral("P"), pagina)
            .bind(QStringLiteral("U"), usuario)
            .executar();
    }
    // Keeps the order in which the loader gives the records; callers that test only membership
    // must sort the result.
    QStringList controles(const SelecaoDeFichas &selecao)
    {
        QStringList r;
        for (const FichaDoRelatorio &f : CarregarFichasPorSituacao(*banco_, selecao))
            r << f.controle;
        return r;
    }
};

// Lets the enum be a column type in the goldens table. The macro has to stand at global scope,
// outside any namespace, and before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(SituacaoDaFicha)

void TestFichasPorSituacao::membros_data()
{
    QTest::addColumn<QVariantMap>("alteracoes");
    QTest::addColumn<QStringList>("ocorrencias");   // "codigo ocorrencia situacao"
    QTest::addColumn<QString>("relatorio");         // A awaiting, E shipped, O occurrence, "" none
    QTest::addColumn<QString>("codigo");

    const QVariant entrega = QDateTime(QDate(2026, 12, 12), QTime(14, 0));
    const QString retida = QStringLiteral("Ficha Retida");
    QTest::newRow("aguardando") << QVariantMap{} << QStringList{} << "A" << "";
    // Being on a romaneio alone does not ship a record: it stays among those awaiting. Only the
    // delivery list in the rows below, of series ENT or PRE, moves it to the shipped ones.
    QTest::newRow("so romaneio") << QVariantMap{{"SerieRomaneio", "ROM"}, {"Romaneio", "000007"}} << QStringList{} << "A" << "";
    QTest::newRow("na ENT") << QVariantMap{{"SerieRelacaoEntrega", "ENT"}, {"RelacaoEntrega", "000012"}}
                           << QStringList{} << "E" << "";
    QTest::newRow("na PRE") << QVariantMap{{"SerieRelacaoEntrega", "PRE"}, {"RelacaoEntrega", "000012"}}
                           << QStringList{} << "E" << "";
    QTest::newRow("entregue") << QVariantMap{{"SerieRelacaoEntrega", "ENT"}, {"RelacaoEntrega", "000012"}, {"Entrega", entrega}}
                             << QStringList{} << "" << "";
    // A pending occurrence outranks the other states. This record is on a delivery list and the
    // next one is already delivered, yet both appear only in the occurrence report.
    QTest::newRow("pendente numa lista")
        << QVariantMap{{"SerieRelacaoEntrega", "ENT"}, {"RelacaoEntrega", "000012"}, {"OcorrenciaPendente", "SIM"}}
        << QStringList{"000000000001 005 " + retida} << "O" << "005";
    QTest::newRow("pendente e entregue") << QVariantMap{{"Entrega", entrega}, {"OcorrenciaPendente", "SIM"}}
                                         << QStringList{"000000000001 005 " + retida} << "O" << "005";
    // The pending mark in the record decides membership, not the occurrence rows. With no
    // retaining row the record is still listed, but its occurrence code is empty.
    QTest::newRow("pendente sem linha retida")
        << QVariantMap{{"OcorrenciaPendente", "SIM"}} << QStringList{"000000000001 005 Ocorrencia Liberada"} << "O" << "";
    // The rows are inserted with Codigo 1, 3, 2 and all carry the same date. The expected 009
    // belongs to Codigo 3, so the highest Codigo wins and not the row inserted last, which has
    // 007.
    QTest::newRow("varias retidas: a ultima")
        << QVariantMap{{"OcorrenciaPendente", "SIM"}}
        << QStringList{"000000000001 005 " + retida, "000000000003 009 " + retida, "000000000002 007 " + retida} << "O"
        << "009";
    QTest::newRow("liberada") << QVariantMap{{"OcorrenciaPendente", ""}}
                              << QStringList{"000000000001 005 Ocorrencia Liberada"} << "A" << "";
    // Columns holding only blanks or NULL count as not filled in, so neither a blank list number
    // nor a blank pending mark takes the record out of the awaiting report.
    QTest::newRow("vazios em branco e nulos")
        << QVariantMap{{"RelacaoEntrega", "   "}, {"OcorrenciaPendente", QVariant()}} << QStringList{} << "A" << "";
    QTest::newRow("pendente em branco") << QVariantMap{{"OcorrenciaPendente", "   "}} << QStringList{} << "A" << "";
}

// Loads all three reports for each row, which proves that the record is in the expected one and
// also that it is absent from the other two.
void TestFichasPorSituacao::membros()
{
    QFETCH(QVariantMap, alteracoes);
    QFETCH(QStringList, ocorrencias);
    QFETCH(QString, relatorio);
    QFETCH(QString, codigo);

    auto d = dados();
    const auto empresa = d.empresa();
    const QString controle = d.ficha(empresa.periodo, d.usuario(empresa));
    // A retaining occurrence of another record does not leak into this one.
    const QString outra = d.ficha(empresa.periodo, d.usuario(empresa));
    // Delivered and without a pending mark, the other record belongs to none of the three reports,
    // so the expected sizes of 1 or 0 count only the record under test.
    alterar(outra, {{"Entrega", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
    retida(QStringLiteral("000000000099"), outra, QStringLiteral("001"));
    // A row without changes must skip the update, because alterar cannot build a statement from an
    // empty map.
    if (!alteracoes.isEmpty())
        alterar(controle, alteracoes);
    for (const QString &o : ocorrencias)
        retida(o.section(u' ', 0, 0), controle, o.section(u' ', 1, 1), o.section(u' ', 2));

    const QList<std::pair<QString, SituacaoDaFicha>> relatorios{{"A", SituacaoDaFicha::AguardandoEmbarque},
                                                                {"E", SituacaoDaFicha::Embarcada},
                                                                {"O", SituacaoDaFicha::ComOcorrencia}};
    for (const auto &[letra, situacao] : relatorios) {
        const QList<FichaDoRelatorio> fichas = CarregarFichasPorSituacao(*banco_, {situacao});
        // The size is compared first because a failed QCOMPARE leaves the function, which keeps
        // the reads of fichas[0] below within the list.
        QCOMPARE(fichas.size(), letra == relatorio ? 1 : 0);
        if (!fichas.isEmpty()) {
            QCOMPARE(fichas[0].controle, controle);
            QCOMPARE(fichas[0].ocorrencia, codigo);
        }
    }
}

// A record is listed when its whole delivery window lies within the period asked for; overlapping
// is not enough. The end is compared by day, so 20/12 at 18:30 still fits a period that ends on
// 20/12.
void TestFichasPorSituacao::periodo_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QStringList>("listadas");
    // Records: 1 = 01/12 .. 20/12 at 18:30; 2 = 05/12 .. 05/12; 3 = 30/11 .. 10/12.
    QTest::newRow("janela inteira, fim com hora") << QDate(2026, 12, 1) << QDate(2026, 12, 20) << QStringList{"1", "2"};
    QTest::newRow("fim um dia antes") << QDate(2026, 12, 1) << QDate(2026, 12, 19) << QStringList{"2"};
    QTest::newRow("inicio igual ao fim") << QDate(2026, 12, 5) << QDate(2026, 12, 5) << QStringList{"2"};
    // Record 3 ends on 10/12, inside the period, but starts on 30/11 and is left out.
    QTest::newRow("comeca antes do inicio") << QDate(2026, 12, 1) << QDate(2026, 12, 10) << QStringList{"2"};
    // Records 1 and 3 both span 06/12, yet neither is contained in that single day.
    QTest::newRow("nenhuma") << QDate(2026, 12, 6) << QDate(2026, 12, 6) << QStringList{};
}

void TestFichasPorSituacao::periodo()
{
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QStringList, listadas);

    auto d = dados();
    const auto empresa = d.empresa();
    const QStringList fichas = d.fichas(empresa.periodo, d.usuarios(empresa, 3));
    const auto janela = [&](int i, QDateTime de, QDateTime ate) {
        alterar(fichas[i], {{"DataEntregaInicial", de}, {"DataEntregaFinal", ate}});
    };
    janela(0, QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 20), QTime(18, 30)));
    janela(1, QDateTime(QDate(2026, 12, 5), QTime(0, 0)), QDateTime(QDate(2026, 12, 5), QTime(0, 0)));
    janela(2, QDateTime(QDate(2026, 11, 30), QTime(0, 0)), QDateTime(QDate(2026, 12, 10), QTime(0, 0)));

    // The members are filled by position, so this line depends on their order of declaration; the
    // std::nullopt leaves the second one unset.
    SelecaoDeFichas selecao{SituacaoDaFicha::AguardandoEmbarque, std::nullopt, inicio, fim};
    QStringList esperadas;
    for (const QString &n : listadas)
        esperadas << fichas[n.toInt() - 1];
    QStringList obtidas = controles(selecao);
    // Only membership is tested here. Sorting fits the expected list as long as the row names its
    // records in ascending order and the fixture numbers them in that order too.
    obtidas.sort();
    QCOMPARE(obtidas, esperadas);
}

void TestFichasPorSituacao::diasDeAtraso_data()
{
    QTest::addColumn<QDateTime>("final");
    QTest::addColumn<int>("dias");
    const QDate hoje(2026, 12, 17);
    QTest::newRow("amanha") << QDateTime(hoje.addDays(1), QTime(0, 0)) << 0;
    QTest::newRow("hoje") << QDateTime(hoje, QTime(0, 0)) << 0;
    QTest::newRow("ontem") << QDateTime(hoje.addDays(-1), QTime(0, 0)) << 1;
    // Calendar days are counted, not spans of 24 hours: from 16/12 at 18:00 to 17/12 is 1 day, the
    // same as from midnight.
    QTest::newRow("ontem a tarde: dias inteiros") << QDateTime(hoje.addDays(-1), QTime(18, 0)) << 1;
    QTest::newRow("anteontem") << QDateTime(hoje.addDays(-2), QTime(0, 0)) << 2;
    QTest::newRow("sem data") << QDateTime() << 0;
}

void TestFichasPorSituacao::diasDeAtraso()
{
    QFETCH(QDateTime, final);
    QFETCH(int, dias);
    QCOMPARE(DiasDeAtraso(final, QDate(2026, 12, 17)), dias);
    // The column stays blank when not late.
    FichaDoRelatorio f = ficha(QStringLiteral("00001"), 1);
    f.dataEntregaFinal = final;
    const auto doc = compor(SituacaoDaFicha::AguardandoEmbarque, {f}, cabecalho());
    QCOMPARE(doc.pages[0].lineText(8).mid(79, 10).trimmed(), dias ? QString::number(dias) : QString());
}

void TestFichasPorSituacao::grupoEmDuasPaginasSomaTudo()
{
    QList<FichaDoRelatorio> fichas;
    for (int i = 1; i <= 70; ++i)
        fichas << ficha(QStringLiteral("00001"), i);
    fichas << ficha(QStringLiteral("00002"), 71);
    const auto doc = compor(SituacaoDaFicha::Embarcada, fichas, cabecalho());
    QCOMPARE(doc.pages.size(), 2);
    const print::TextPage &p1 = doc.pages[0];
    const print::TextPage &p2 = doc.pages[1];
    QCOMPARE(p1.lineText(2).mid(126), QStringLiteral("Pagina:001"));
    QCOMPARE(p1.lineText(7), QStringLiteral("Empresa: 00001       RAZAO 00001"));
    QVERIFY(p1.lineText(60).contains(QStringLiteral("FUNCIONARIO 53")));
    // No sub-total is printed at the foot of page 1, since the group goes on.
    QCOMPARE(p1.lineText(61), QString());
    QCOMPARE(p2.lineText(2).mid(126), QStringLiteral("Pagina:002"));
    QCOMPARE(p2.lineText(7), QStringLiteral("Empresa: 00001       RAZAO 00001"));
    QVERIFY(p2.lineText(24).contains(QStringLiteral("FUNCIONARIO 70")));
    QCOMPARE(p2.lineText(25), QStringLiteral("Sub-Total:     70"));
    QCOMPARE(p2.lineText(27), QStringLiteral("Empresa: 00002       RAZAO 00002"));
    QCOMPARE(p2.lineText(29), QStringLiteral("Sub-Total:      1"));
    // The total spans the groups: 70 records of the first company and 1 of the second.
    QCOMPARE(p2.lineText(31), QStringLiteral("Total    :     71"));
}

void TestFichasPorSituacao::sinteticoSoCabecalhosESubTotais()
{
    QList<FichaDoRelatorio> fichas{ficha("00001", 1), ficha("00001", 2), ficha("00002", 3)};
    CabecalhoDeFichas cab = cabecalho();
    cab.analitico = false;
    const auto doc = compor(SituacaoDaFicha::ComOcorrencia, fichas, cab);
    QStringList corpo;
    for (int l = 7; l <= 13; ++l)
        corpo << doc.pages[0].lineText(l);
    QCOMPARE(corpo, (QStringList{"Empresa: 00001       RAZAO 00001", "Sub-Total:      2", "",
                                 "Empresa: 00002       RAZAO 00002", "Sub-Total:      1", "", "Total    :      3"}));
}

void TestFichasPorSituacao::goldens_data()
{
    QTest::addColumn<SituacaoDaFicha>("situacao");
    QTest::addColumn<bool>("porEmpresa");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("aguardando") << SituacaoDaFicha::AguardandoEmbarque << false << "fichas_aguardando.txt";
    QTest::newRow("embarcadas") << SituacaoDaFicha::Embarcada << false << "fichas_embarcadas.txt";
    QTest::newRow("ocorrencias") << SituacaoDaFicha::ComOcorrencia << false << "fichas_ocorrencias.txt";
    QTest::newRow("previsao") << SituacaoDaFicha::Previsao << false << "fichas_previsao.txt";
    QTest::newRow("atrasadas") << SituacaoDaFicha::Atrasada << false << "fichas_atrasadas.txt";
    QTest::newRow("atrasadas por pagina") << SituacaoDaFicha::AtrasadaPorPagina << false << "fichas_atrasadas_por_pagina.txt";
    // The only row limited to one company; it needs its own golden because company 00001, of the
    // same name, has to vanish from it.
    QTest::newRow("aguardando da 00002") << SituacaoDaFicha::AguardandoEmbarque << true << "fichas_aguardando_00002.txt";
}

void TestFichasPorSituacao::goldens()
{
    QFETCH(SituacaoDaFicha, situacao);
    QFETCH(bool, porEmpresa);
    QFETCH(QString, arquivo);

    // Two companies share a name: each stays one group, the lower code first,
    // their employees' records not interleaved.
    auto d = dados();
    const auto mesma = [&](const char *codigo, const char *razao) {
        return d.empresa({.codigo = codigo, .razaoSocial = razao});
    };
    // Company 00002 is created before 00001, so the order expected in the goldens cannot come from
    // the order of insertion.
    const auto b = mesma("00002", "MESMA RAZAO");
    const auto a = mesma("00001", "MESMA RAZAO");
    const auto c = mesma("00003", "ALFA LTDA");
    const auto usuario = [&](const auto &empresa, const char *nome, const char *pagina) {
        const QString u = d.usuario(empresa, {.nome = nome});
        definirPagina(u, QString::fromLatin1(pagina));
        return u;
    };
    const QString b1 = d.ficha(b.periodo, usuario(b, "ANA", "012A"));
    const QString a1 = d.ficha(a.periodo, usuario(a, "BRUNO", "12"));
    const QString a2 = d.ficha(a.periodo, usuario(a, "ZECA DA SILVA COM NOME COMPRIDO DEMAIS", ""));
    const QString c1 = d.ficha(c.periodo, usuario(c, "CARLA", "7"));
    const QString b2 = d.ficha(b.periodo, usuario(b, "DIANA", "9"));
    // A romaneio keeps this record among those awaiting shipment, and a final date of 14/12 makes
    // it 3 days late on 17/12. The updates below put b2 and c1 on delivery lists and leave a2
    // pending, so the one fixture feeds every report.
    alterar(a1, {{"SerieRomaneio", "ROM"}, {"Romaneio", "000031"},
                 {"DataEntregaFinal", QDateTime(QDate(2026, 12, 14), QTime(0, 0))}});
    alterar(b2, {{"SerieRelacaoEntrega", "ENT"}, {"RelacaoEntrega", "000012"}});
    alterar(c1, {{"SerieRelacaoEntrega", "PRE"}, {"RelacaoEntrega", "000012"}});
    alterar(a2, {{"OcorrenciaPendente", "SIM"}});
    retida(QStringLiteral("000000000001"), a2, QStringLiteral("004"));
    // b1 keeps the state in which the fixture created it, with no list and no occurrence; its
    // number is not needed again.
    Q_UNUSED(b1);

    SelecaoDeFichas selecao{situacao};
    selecao.hoje = QDate(2026, 12, 17);
    if (porEmpresa)
        selecao.empresa = QStringLiteral("00002");
    const auto doc = compor(situacao, CarregarFichasPorSituacao(*banco_, selecao), cabecalho());
    // KTRM_GOLDEN_DIR must expand to a string literal, since it is joined to "/" at compile time.
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/") + arquivo);
}

void TestFichasPorSituacao::prazos_data()
{
    QTest::addColumn<QDateTime>("final");
    QTest::addColumn<int>("previsao1");   // records counted by the forecast of 1 day
    QTest::addColumn<int>("previsao0");
    QTest::addColumn<bool>("atrasada");
    QTest::addColumn<QString>("atraso");
    const QDate hoje(2026, 12, 17);
    QTest::newRow("amanha") << QDateTime(hoje.addDays(1), QTime(0, 0)) << 1 << 0 << false << "";
    QTest::newRow("hoje") << QDateTime(hoje, QTime(0, 0)) << 1 << 1 << false << "";
    // Late from the second day after the last one: yesterday is in neither report.
    QTest::newRow("ontem") << QDateTime(hoje.addDays(-1), QTime(0, 0)) << 0 << 0 << false << "";
    QTest::newRow("ontem com hora") << QDateTime(hoje.addDays(-1), QTime(18, 30)) << 0 << 0 << false << "";
    // The late report starts here: 15/12 against 17/12 is 2 days. The time of day does not move
    // that limit, as the two rows with 18:30 show.
    QTest::newRow("anteontem") << QDateTime(hoje.addDays(-2), QTime(0, 0)) << 0 << 0 << true << "2";
    QTest::newRow("anteontem com hora") << QDateTime(hoje.addDays(-2), QTime(18, 30)) << 0 << 0 << true << "2";
}

// Checks the same final date against the forecast for 1 day and for 0 days and against the late
// report. The forecast is loaded once and composed twice, so it is the page that picks the records
// due.
void TestFichasPorSituacao::prazos()
{
    QFETCH(QDateTime, final);
    QFETCH(int, previsao1);
    QFETCH(int, previsao0);
    QFETCH(bool, atrasada);
    QFETCH(QString, atraso);

    auto d = dados();
    const auto empresa = d.empresa();
    const QString controle = d.ficha(empresa.periodo, d.usuario(empresa));
    alterar(controle, {{"DataEntregaFinal", final}});
    const QDate hoje(2026, 12, 17);

    // Without a number of days in the selection the loader gives the record whatever its final
    // date, even one already past; that is why the size is 1 in every row.
    const QList<FichaDoRelatorio> todas = CarregarFichasPorSituacao(*banco_, {SituacaoDaFicha::Previsao});
    QCOMPARE(todas.size(), 1);
    for (const auto &[dias, contadas] : {std::pair{1, previsao1}, {0, previsao0}}) {
        CabecalhoDeFichas cab = cabecalho();
        cab.dias = dias;
        const print::TextPage pagina = compor(SituacaoDaFicha::Previsao, todas, cab).pages.at(0);
        // The title is 38 characters plus a date of 10, so 48 from column 44, which centres it on
        // a line of 136. For 1 day it ends in 18/12/2026, for 0 days in 17/12/2026.
        QCOMPARE(pagina.lineText(2).mid(44, 48),
                 QStringLiteral("RELATORIO DE PREVISAO DE ENTREGA ATE: ") + hoje.addDays(dias).toString("dd/MM/yyyy"));
        // A company with nothing due keeps its head and a sub-total of 0.
        QCOMPARE(pagina.lineText(7).left(14), QStringLiteral("Empresa: ") + empresa.codigo);
        QCOMPARE(pagina.lineText(8 + contadas), QStringLiteral("Sub-Total:      %1").arg(contadas));
        QCOMPARE(pagina.lineText(10 + contadas), QStringLiteral("Total    :      %1").arg(contadas));
    }

    SelecaoDeFichas selecao{SituacaoDaFicha::Atrasada};
    selecao.hoje = hoje;
    const QList<FichaDoRelatorio> atrasadas = CarregarFichasPorSituacao(*banco_, selecao);
    QCOMPARE(atrasadas.size(), atrasada ? 1 : 0);
    if (atrasada) {
        const print::TextPage pagina = compor(SituacaoDaFicha::Atrasada, atrasadas, cabecalho()).pages.at(0);
        QCOMPARE(pagina.lineText(2).mid(53, 29), QStringLiteral("RELATORIO DE FICHAS ATRASADAS"));
        QCOMPARE(pagina.lineText(8).mid(79, 10).trimmed(), atraso);
    }
}

void TestFichasPorSituacao::porPagina_data()
{
    QTest::addColumn<QVariant>("pagina");   // typed; invalid: "Todas Páginas"
    QTest::addColumn<QStringList>("corpo");
    // Seven records fall into four groups. 012A is counted under 012, which makes 2, while 12
    // stays apart from 012. The groups are ordered as text, so 12 comes before 7.
    QTest::newRow("todas") << QVariant()
                           << QStringList{"Pagina:", "Sub-Total:      3", "", "Pagina: 012", "Sub-Total:      2", "",
                                          "Pagina: 12", "Sub-Total:      1", "", "Pagina: 7", "Sub-Total:      1", "",
                                          "Total    :      7"};
    // Every expected body has 13 lines, as long as the one for all pages; the empty ones at the
    // end prove that no other group follows the total.
    QTest::newRow("012") << QVariant("012")
                         << QStringList{"Pagina: 012", "Sub-Total:      2", "", "Total    :      2", "", "", "", "", "",
                                        "", "", "", ""};
    // A typed percent sign is not a wildcard: it finds 0 of the 7 records, and the page still
    // shows its total.
    QTest::newRow("% e letra") << QVariant("%")
                               << QStringList{"Total    :      0", "", "", "", "", "", "", "", "", "", "", "", ""};
}

void TestFichasPorSituacao::porPagina()
{
    QFETCH(QVariant, pagina);
    QFETCH(QStringList, corpo);

    auto d = dados();
    const auto empresa = d.empresa();
    // NULL, "" and blanks are one group, first on both engines.
    const QList<QVariant> paginas{"7", "012A", QVariant(), "12", "", "012", "   "};
    int i = 0;
    for (const QVariant &p : paginas) {
        const QString u = d.usuario(empresa, {.nome = QStringLiteral("NOME %1").arg(++i)});
        definirPagina(u, p);
        // Due on 16/12, one day before today, all seven records are listed. This report therefore
        // begins at 1 day late, whereas the one in prazos begins at 2.
        alterar(d.ficha(empresa.periodo, u), {{"DataEntregaFinal", QDateTime(QDate(2026, 12, 16), QTime(0, 0))}});
    }
    SelecaoDeFichas selecao{SituacaoDaFicha::AtrasadaPorPagina};
    selecao.hoje = QDate(2026, 12, 17);
    // An invalid value leaves the page filter unset, which means all pages.
    if (pagina.isValid())
        selecao.pagina = pagina.toString();
    CabecalhoDeFichas cab = cabecalho();
    cab.analitico = false;
    const auto doc = compor(SituacaoDaFicha::AtrasadaPorPagina, CarregarFichasPorSituacao(*banco_, selecao), cab);
    QStringList obtido;
    for (int l = 7; l < 7 + corpo.size(); ++l)
        obtido << doc.pages[0].lineText(l);
    QCOMPARE(obtido, corpo);
}

void TestFichasPorSituacao::previsaoLeSoAJanela_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<QVariant>("empresa");   // invalid: every company
    QTest::addColumn<bool>("analitico");
    QTest::addColumn<int>("lidas");          // rows the window's statement gives
    // Per company: the records due from today to today + days, or one row
    // when none is (see the fixture below).
    QTest::newRow("1 dia") << 1 << QVariant() << true << 2 + 1 + 1 + 1;
    QTest::newRow("0 dias") << 0 << QVariant() << true << 1 + 1 + 1 + 1;
    // EM SETE DIAS joins the first company's records, as the last day is included; EM OITO DIAS,
    // one day further, stays out.
    QTest::newRow("7 dias") << 7 << QVariant() << true << 3 + 1 + 1 + 1;
    QTest::newRow("sintetico") << 1 << QVariant() << false << 2 + 1 + 1 + 1;
    QTest::newRow("empresa sem prazo") << 1 << QVariant("00002") << true << 1;
    QTest::newRow("empresa com prazo") << 1 << QVariant("00001") << true << 2;
    QTest::newRow("empresa so entregue") << 1 << QVariant("00004") << true << 0;
    QTest::newRow("nenhuma empresa") << 1 << QVariant("") << true << 0;
}

// Proves that a forecast loaded with a window of days reads fewer rows yet prints the same pages
// as one loaded with every awaiting record. The row given for a company with nothing due is what
// keeps its head and its sub-total of 0 on the page.
void TestFichasPorSituacao::previsaoLeSoAJanela()
{
    QFETCH(int, dias);
    QFETCH(QVariant, empresa);
    QFETCH(bool, analitico);
    QFETCH(int, lidas);

    auto d = dados();
    const QDate hoje(2026, 12, 17);
    // Gives a moment counted in days from today, so em(-1, 18:30) is yesterday evening.
    const auto em = [&](int dia, QTime hora = QTime(0, 0)) { return QVariant(QDateTime(hoje.addDays(dia), hora)); };
    const auto ficha = [&](const teste::EmpresaDeTeste &e, const char *nome, const QVariant &prazo,
                           const QVariantMap &mais = {}) {
        const QString controle = d.ficha(e.periodo, d.usuario(e, {.nome = QString::fromLatin1(nome)}));
        QVariantMap valores = mais;
        // Inserted after the copy, so the deadline argument wins over one passed among the extra
        // columns.
        valores.insert(QStringLiteral("DataEntregaFinal"), prazo);
        alterar(controle, valores);
        return controle;
    };
    // Two companies of one name stay two groups, each with its own head.
    const auto a = d.empresa({.codigo = "00001", .razaoSocial = "ALFA"});
    const auto b = d.empresa({.codigo = "00002", .razaoSocial = "BETA"});
    const auto c = d.empresa({.codigo = "00003", .razaoSocial = "BETA"});
    const auto so = d.empresa({.codigo = "00004", .razaoSocial = "CAPA"});
    const auto sem = d.empresa({.codigo = "00005", .razaoSocial = "DELTA"});
    // The records of this company stand on both sides of the window's limits: one just before
    // today, one just past the 7 days, one without a deadline and one due today but already on a
    // list.
    ficha(a, "ONTEM", em(-1, QTime(18, 30)));
    ficha(a, "HOJE", em(0));
    ficha(a, "AMANHA A TARDE", em(1, QTime(18, 30)));
    ficha(a, "EM SETE DIAS", em(7));
    ficha(a, "EM OITO DIAS", em(8));
    ficha(a, "SEM PRAZO", QVariant());
    ficha(a, "NA LISTA", em(0), {{"SerieRelacaoEntrega", "PRE"}, {"RelacaoEntrega", "000012"}});
    ficha(b, "ANTEONTEM", em(-2));
    ficha(c, "EM DEZ DIAS", em(10));
    ficha(c, "RETIDA HOJE", em(0), {{"OcorrenciaPendente", "SIM"}});
    ficha(so, "ENTREGUE HOJE", em(0), {{"Entrega", em(-3)}});
    ficha(so, "EMBARCADA HOJE", em(0), {{"SerieRelacaoEntrega", "ENT"}, {"RelacaoEntrega", "000013"}});
    // A record whose employee is gone is not listed, so it alone gives its
    // company neither a record nor a head.
    const QString orfa = ficha(sem, "SEM FUNCIONARIO", em(0));
    // The employee is found through the record, as the fixture lambda returns only the record
    // number. The deletion must come after the record is created, since the record is created for
    // that employee.
    db::Comando(*banco_, QStringLiteral("DELETE FROM Usuario WHERE Usuario = (SELECT Usuario FROM Movimento WHERE "
                                        "Controle = :C)"))
        .bind(QStringLiteral("C"), orfa)
        .executar();
    // This record still has its employee, so it alone gives company 00005 its row, although it is
    // not due in any of the windows tested.
    ficha(sem, "DAQUI A UM MES", em(30));

    SelecaoDeFichas todas{SituacaoDaFicha::Previsao};
    todas.hoje = hoje;
    if (empresa.isValid())
        todas.empresa = empresa.toString();
    SelecaoDeFichas janela = todas;
    janela.dias = dias;
    const QList<FichaDoRelatorio> daJanela = CarregarFichasPorSituacao(*banco_, janela);
    QCOMPARE(daJanela.size(), lidas);

    CabecalhoDeFichas cab = cabecalho();
    // The page picks the due records by the header's days, so they must equal the days of the
    // window; otherwise the two texts compared below would cover different periods.
    cab.dias = dias;
    cab.analitico = analitico;
    // The pages of every record awaiting shipment, the pages' test picking
    // those due, are the pages of the window's rows.
    const QList<FichaDoRelatorio> aguardando = CarregarFichasPorSituacao(*banco_, todas);
    QCOMPARE(daJanela.isEmpty(), aguardando.isEmpty());
    // With no awaiting record in either list there are no pages worth comparing, and the check
    // above has already shown that both lists agree.
    if (aguardando.isEmpty())
        return;
    QCOMPARE(print::goldenText(compor(SituacaoDaFicha::Previsao, daJanela, cab)),
             print::goldenText(compor(SituacaoDaFicha::Previsao, aguardando, cab)));
}

// Supplies main with a Qt application. The moc output is included below because the class with
// Q_OBJECT is declared in a .cpp and not in a header.
QTEST_MAIN(TestFichasPorSituacao)
#include "tst_fichas_por_situacao.moc"
