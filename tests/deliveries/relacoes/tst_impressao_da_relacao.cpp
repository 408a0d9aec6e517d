/*
 * Checks the printing of a delivery list from the values on the sheet to the stock it takes. The
 * composition test builds a sheet in memory and compares its text with a golden file; the others
 * fill a database through the builders, load or print a list, then read back the printed mark,
 * balances, ledger rows, event rows and captured sheets. Tests that go through the window must
 * queue the answer to the printer setup before they print. The last three tests run two
 * connections at once to show that list head and stock stay consistent whichever station comes
 * first.
 */
#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/folhas_da_relacao.h"
#include "deliveries/relacoes/relacao_de_entrega_impressao.h"
#include "deliveries/listas_de_teste.h"
#include "platform/db/dialeto.h"
#include "platform/print/report_frame.h"
#include "shell/recusa.h"
#include "stock/estoque.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/golden.h"
#include "support/livro_de_estoque.h"

#include <QtTest>
#include <atomic>
#include <mutex>

using namespace ktrm;

namespace {

// The output of a printer that is switched off.
class SaidaQueFalha final : public print::ReportDestination {
public:
protected:
    // Reports failure through the returned result instead of throwing, so the caller has to look
    // at the flag. primeiraImpressao installs it for the row where the stock is written off and no
    // sheet comes out.
    print::PortResult send(const print::ReportDocument &, const print::PrintJob &, print::Failures) override
    {
        return {false, QStringLiteral("impressora desligada")};
    }
};

// A sheet's values without a database: `fichas` records spread over
// `periodos` periods and `empresas` companies.
FolhaDaRelacao folhaDeTeste(int fichas, int periodos, int empresas, const QString &observacoes = {})
{
    // Every value is fixed or derived from the loop index, with no clock and no database, so the
    // same arguments give the same text on each run. The golden comparison depends on that.
    FolhaDaRelacao f;
    f.cabecalho = {QStringLiteral("ENT"), QStringLiteral("000031"), QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                   QDateTime(QDate(2026, 12, 16), QTime(7, 0)), observacoes, QStringLiteral("Aberta"),
                   QStringLiteral("NAO"), QStringLiteral("KTR-0001"), QStringLiteral("JOSE MOTORISTA")};
    // Record i goes to period i % periodos and company i % empresas, so neighbouring records
    // differ in both. The modulus needs both counts above zero whenever there are records; the row
    // without records passes 0 for all three, and the loop body does not run.
    for (int i = 0; i < fichas; ++i)
        f.fichas.append({QStringLiteral("00%1").arg(100000 + i, 10, 10, QLatin1Char('0')), QStringLiteral("12/2026"),
                         QStringLiteral("001"), QStringLiteral("012-A-BXY"),
                         QStringLiteral("CESTA DE NATAL GRANDE COM PANETONE %1").arg(i % periodos),
                         QStringLiteral("RAZAO SOCIAL DA EMPRESA NUMERO %1 LTDA").arg(i % empresas),
                         QStringLiteral("FUNCIONARIO COM NOME BEM COMPRIDO %1").arg(i), {}});
    // The quantity repeats the spread made above: the first fichas % periodos periods take one
    // record more. For 200 records over 3 periods that is 66 with 2 left over, so 67, 67 and 66,
    // which add up to the total again.
    for (int p = 0; p < periodos; ++p)
        f.porPeriodo.append({QStringLiteral("%1").arg(p + 1, 5, 10, QLatin1Char('0')),
                             QStringLiteral("CESTA DE NATAL GRANDE COM PANETONE %1").arg(p),
                             fichas / periodos + (p < fichas % periodos ? 1 : 0)});
    // Same rule as for the periods, on its own divisor: 55 records over 3 companies give 19, 18
    // and 18. The names must match those built in the record loop, or the totals would name
    // companies that the lines do not show.
    for (int e = 0; e < empresas; ++e)
        f.porEmpresa.append({QStringLiteral("%1").arg(e + 1, 5, 10, QLatin1Char('0')),
                             QStringLiteral("RAZAO SOCIAL DA EMPRESA NUMERO %1 LTDA").arg(e),
                             fichas / empresas + (e < fichas % empresas ? 1 : 0)});
    f.total = fichas;
    return f;
}

}  // namespace

// Keeps the two companies and the vehicle of the current test in fields, because lists and extra
// records are added in several steps and must refer to the same rows. The base class is asked for
// a session, which the printing window takes in its constructor.
class TestImpressaoDaRelacao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestImpressaoDaRelacao()
        : CasoDeBanco(QStringLiteral("impressao_da_relacao"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void folhaComposta_data();
    void folhaComposta();
    void folhaDoBanco();
    void primeiraImpressao_data();
    void primeiraImpressao();
    void relacaoNaoEncontrada();
    void erroDoBancoNaoGravaNada();
    void preRelacaoEListaDeMesmoNumero();
    void duasEstacoesImprimemAMesma();
    void duasListasDisputamOEstoque();
    void fichaIncluidaDuranteAImpressao();

private:
    // Twelve records: 8 of basket 00001 (company 00010) and 4 of 00002
    // (company 00020), on list `serie` 000001 of a vehicle.
    void doze(double saldo1, double saldo2, const QString &serie = QStringLiteral("ENT"),
              const QString &numero = QStringLiteral("000001"))
    {
        // The two balances are the lever of most tests here: the list needs 8 of basket 00001 and
        // 4 of 00002, so 8 and 4 are just enough, and 3 of 00002 is one short.
        auto d = dados();
        d.cesta({.codigo = "00001", .descricao = "CESTA NATAL", .saldo = saldo1});
        d.cesta({.codigo = "00002", .descricao = "CESTA BASICA", .saldo = saldo2});
        // Kept in fields so that a test can add more records to the same company and period after
        // this set-up, as the tests with a pre-list do.
        a_ = d.empresa({.codigo = "00010", .razaoSocial = "ALFA LTDA", .cesta = "00001"});
        b_ = d.empresa({.codigo = "00020", .razaoSocial = "BETA LTDA", .cesta = "00002"});
        placa_ = d.veiculo();
        const QStringList deA = d.fichas(a_.periodo, d.usuarios(a_, 8));
        lista(serie, numero, deA + d.fichas(b_.periodo, d.usuarios(b_, 4)));
    }
    void lista(const QString &serie, const QString &numero, const QStringList &fichas,
               const QString &impresso = QStringLiteral("NAO"))
    {
        // The list row is written before the links to its records. It takes the vehicle from
        // placa_, so a test must have filled that field first, through doze or by hand.
        teste::listaDeEntrega(*banco_, {.serie = serie, .numero = numero, .placa = placa_, .impresso = impresso});
        teste::porNaLista(*banco_, serie, numero, fichas);
    }
    QString impresso(const QString &serie, const QString &numero = QStringLiteral("000001"))
    {
        return ler(QStringLiteral("SELECT Impresso FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = :s "
                                  "AND RelacaoEntrega = :n"),
                   {{QStringLiteral("s"), serie}, {QStringLiteral("n"), numero}})
            .toString();
    }
    double saldo(const QString &cesta) { return SaldoDaCesta(*banco_, cesta); }
    // Ledger rows are written per basket type and event rows per record, so one printing of the
    // twelve gives 2 here and 12 in eventos(). Tests compare both counts, since a second write-off
    // would double them.
    int saidas() { return contar(QStringLiteral("ProdutoItem"), QStringLiteral("Tipo = 'RE - SAIDA'")); }
    int eventos() { return contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento LIKE '%Impressa%'")); }
    // Builds a fresh window for each call and prints number 000001 of the given series, with the
    // texts that belong to that series. The setup answer has to be queued beforehand, because the
    // call runs through to the end without returning to the test.
    TForm_RelacaoDeEntregaImpressao::Resultado imprimir(const QString &serie, const QString &modo = QStringLiteral("N"))
    {
        TForm_RelacaoDeEntregaImpressao impressao(s_->sessao);
        return impressao.ImprimirComBaixaDeEstoque(serie, QStringLiteral("000001"), modo,
                                                   TextosDaImpressaoDaSerie(serie));
    }
    QStringList textosDasFolhas()
    {
        QStringList textos;
        for (const auto &entrega : s_->impressos.deliveries)
            textos << print::plainText(entrega.document);
        return textos;
    }
    // The simultaneous tests need a separate connection per station. With a shared one both would
    // be in the same transaction and could not compete for the head or the stock.
    std::unique_ptr<db::Banco> conectar() { return base_.conectar(); }

    teste::EmpresaDeTeste a_, b_;
    QString placa_;
};

void TestImpressaoDaRelacao::folhaComposta_data()
{
    QTest::addColumn<int>("fichas");
    QTest::addColumn<int>("periodos");
    QTest::addColumn<int>("empresas");
    QTest::addColumn<bool>("detalhado");
    QTest::addColumn<QString>("observacoes");
    QTest::addColumn<QString>("arquivo");
    // One page: totals from line 7, foot from 27 to 41.
    QTest::newRow("sintetico 200") << 200 << 3 << 5 << false << "" << "relacao_sintetica_200.txt";
    // Records fill lines 7 to 60, the rule on 61, every total on page 2.
    QTest::newRow("detalhado 54") << 54 << 2 << 2 << true << "" << "relacao_detalhada_54.txt";
    // Period totals end on 65; the company totals go to page 2.
    QTest::newRow("detalhado 52") << 52 << 1 << 1 << true << "" << "relacao_detalhada_52.txt";
    // One record more than the 54 that fill the first page, so a record line itself has to go over
    // to page 2. The uneven split, 28 and 27 by period and 19, 18 and 18 by company, also shows in
    // the totals.
    QTest::newRow("detalhado 55") << 55 << 2 << 3 << true << "" << "relacao_detalhada_55.txt";
    // With no records, periods or companies, the arrays are empty and the total is 0. Composition
    // must still produce a sheet instead of stopping on an empty section.
    QTest::newRow("sem fichas") << 0 << 0 << 0 << true << "" << "relacao_sem_fichas.txt";
    // 70 periods: the period section goes on to page 2 under its title.
    QTest::newRow("totais em duas paginas") << 140 << 70 << 4 << false
                                            << QString(100, QLatin1Char('O')) + QStringLiteral("FIM")
                                            << "relacao_totais_longos.txt";
    // 40 companies: the grand total on line 57, and the foot (17 lines under
    // it) whole on page 2 under the head.
    QTest::newRow("rodape em nova pagina") << 40 << 1 << 40 << false << "" << "relacao_rodape_em_nova_pagina.txt";
}

void TestImpressaoDaRelacao::folhaComposta()
{
    QFETCH(int, fichas);
    QFETCH(int, periodos);
    QFETCH(int, empresas);
    QFETCH(bool, detalhado);
    QFETCH(QString, observacoes);
    QFETCH(QString, arquivo);
    // Composition needs just a report and the sheet's values, so it is tested without window,
    // session or setup. The report takes the window's own configuration, because the line
    // positions named in the data rows depend on it.
    print::TextReport relatorio(print::Printing{}, TForm_RelacaoDeEntregaImpressao::configuracao());
    TForm_RelacaoDeEntregaImpressao::compor(relatorio, folhaDeTeste(fichas, periodos, empresas, observacoes), detalhado);
    teste::compararComGolden(print::goldenText(relatorio.document()), QStringLiteral(KTRM_GOLDEN_DIR "/") + arquivo);
}

void TestImpressaoDaRelacao::folhaDoBanco()
{
    // A list with two companies, a record that moved on to another list
    // (not on the open list's sheet; back on it once the list is written
    // off, as its history) and a pre-list of the same number, whose record
    // must not show.
    doze(20, 20);
    // The extra record belongs to the same company as the first eight, so series is what keeps it
    // off the sheet. A query that matched on the number alone would count 13 records.
    auto d = dados();
    const QString outra = d.ficha(a_.periodo, d.usuario(a_, {.nome = "ZULMIRA NA PRE"}));
    lista(QStringLiteral("PRE"), QStringLiteral("000001"), {outra});
    // The smallest record number on the list belongs to the first company, as the 7 expected for
    // it below shows. Changing the list on the record leaves its link row in place, which gives a
    // link without a held record.
    const QString seguiu =
        ler(QStringLiteral("SELECT MIN(Controle) FROM RelacaoDeEntregaMovimento WHERE SerieRelacaoEntrega = 'ENT'"))
            .toString();
    teste::alterarFicha(*banco_, seguiu, {{QStringLiteral("RelacaoEntrega"), QStringLiteral("000009")}});
    const auto aberta = CarregarFolhaDaRelacao(*banco_, QStringLiteral("ENT"), QStringLiteral("000001"));
    QVERIFY(aberta);
    // Twelve links less the one that moved on: 7 records of the first company and 4 of the second.
    // The total must drop together with the lines while the list is open.
    QCOMPARE(aberta->fichas.size(), 11);
    QCOMPARE(aberta->total, 11);
    QCOMPARE(aberta->porEmpresa[0].quantidade, 7);
    for (const FichaDaFolha &f : aberta->fichas)
        QVERIFY(f.controle != seguiu);
    // Changing nothing but the status is enough to bring the moved record back: an open list shows
    // what it holds, a written-off one what it was linked to. The same load therefore gives 11
    // before and 12 after.
    db::Comando(*banco_, QStringLiteral("UPDATE RelacaoDeEntrega SET Situacao = 'Baixada' "
                                        "WHERE SerieRelacaoEntrega = 'ENT' AND RelacaoEntrega = '000001'"))
        .executar();
    const auto folha = CarregarFolhaDaRelacao(*banco_, QStringLiteral("ENT"), QStringLiteral("000001"));
    QVERIFY(folha);
    QCOMPARE(folha->fichas.size(), 12);
    QCOMPARE(folha->total, 12);
    QCOMPARE(folha->porEmpresa.size(), 2);
    QCOMPARE(folha->porEmpresa[0].nome, QStringLiteral("ALFA LTDA"));
    QCOMPARE(folha->porEmpresa[0].quantidade, 8);
    QCOMPARE(folha->porPeriodo[1].quantidade, 4);
    QCOMPARE(folha->cabecalho.motorista, QStringLiteral("MOTORISTA DE TESTE"));
    // By basket name: BASICA before NATAL.
    QCOMPARE(folha->fichas.first().nomeDaCesta, QStringLiteral("CESTA BASICA"));
    for (const FichaDaFolha &f : folha->fichas)
        QVERIFY(f.nome != QStringLiteral("ZULMIRA NA PRE"));
    // Only the held records leave stock.
    const auto cestas = ContarCestasDaRelacao(*banco_, QStringLiteral("ENT"), QStringLiteral("000001"));
    // The stock count does not follow the sheet's change of rule. The list is written off by now
    // and its sheet shows 8 records of the first basket, yet 7 are counted, because the moved
    // record is no longer held here.
    QCOMPARE(cestas.size(), 2);
    QCOMPARE(cestas[0].total, 7);
    QCOMPARE(cestas[1].total, 4);

    // A record whose employee row is gone leaves the lines but still counts.
    db::Comando(*banco_, QStringLiteral("DELETE FROM Usuario WHERE Usuario = (SELECT Usuario FROM Movimento "
                                        "WHERE Controle = :c)"))
        .bind(QStringLiteral("c"), folha->fichas.last().controle)
        .executar();
    // The lines need the employee's name and the totals do not, so 12 links give 11 lines and a
    // total of 12. The company quantities must also add up to 12, or the sheet would contradict
    // its own grand total.
    const auto semFuncionario = CarregarFolhaDaRelacao(*banco_, QStringLiteral("ENT"), QStringLiteral("000001"));
    QCOMPARE(semFuncionario->fichas.size(), 11);
    QCOMPARE(semFuncionario->total, 12);
    QCOMPARE(semFuncionario->porEmpresa[0].quantidade + semFuncionario->porEmpresa[1].quantidade, 12);
}

void TestImpressaoDaRelacao::primeiraImpressao_data()
{
    QTest::addColumn<double>("saldo1");
    QTest::addColumn<double>("saldo2");
    QTest::addColumn<QString>("impressoAntes");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("confirmaSetup");
    QTest::addColumn<bool>("saidaFalha");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("impressoDepois");
    QTest::addColumn<double>("saldo1Depois");
    QTest::addColumn<double>("saldo2Depois");
    QTest::addColumn<int>("linhasDeEvento");
    QTest::addColumn<int>("folhas");
    const QString nao = QStringLiteral("NAO"), sim = QStringLiteral("SIM");
    // The first basket has enough, 10 for 8, and the second has not, 3 for 4. Nothing may be taken
    // for either: the first balance stays at 10, the list stays unprinted and no event is written.
    QTest::newRow("saldo curto") << 10.0 << 3.0 << nao << "N" << true << false
                                 << QStringList{MensagemSaldoInsuficiente(QStringLiteral("00002"))} << nao << 10.0
                                 << 3.0 << 0 << 0;
    // The boundary: 8 less 8 and 4 less 4 both end at 0, and a balance equal to the need must be
    // accepted.
    QTest::newRow("saldo exato") << 8.0 << 4.0 << nao << "N" << true << false << QStringList{} << sim << 0.0 << 0.0
                                 << 12 << 1;
    QTest::newRow("sintetico") << 9.0 << 4.0 << nao << "S" << true << false << QStringList{} << sim << 1.0 << 0.0
                               << 12 << 1;
    // A list already marked as printed gives a sheet again but no ledger row and no event, so the
    // balances stay at 8 and 4.
    QTest::newRow("reimpressao") << 8.0 << 4.0 << sim << "N" << true << false << QStringList{} << sim << 8.0 << 4.0
                                 << 0 << 1;
    // Cancelling the setup must leave stock and mark as they were. The setup is thus answered
    // before the write-off counts, and the operator can step back without anything to undo.
    QTest::newRow("setup cancelado") << 8.0 << 4.0 << nao << "N" << false << false << QStringList{} << nao << 8.0
                                     << 4.0 << 0 << 0;
    // The write-off stands although the output failed: stock at 0, the list marked and 12 events,
    // but no sheet. The operator gets a message and can print again, which then takes nothing
    // more.
    QTest::newRow("saida falha") << 8.0 << 4.0 << nao << "N" << true << true
                                 << QStringList{MensagemFalhaNaImpressao} << sim << 0.0 << 0.0 << 12 << 0;
}

void TestImpressaoDaRelacao::primeiraImpressao()
{
    QFETCH(double, saldo1);
    QFETCH(double, saldo2);
    QFETCH(QString, impressoAntes);
    QFETCH(QString, modo);
    QFETCH(bool, confirmaSetup);
    QFETCH(bool, saidaFalha);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, impressoDepois);
    QFETCH(double, saldo1Depois);
    QFETCH(double, saldo2Depois);
    QFETCH(int, linhasDeEvento);
    QFETCH(int, folhas);
    doze(saldo1, saldo2);
    db::atualizar(*banco_, QStringLiteral("RelacaoDeEntrega"), {{QStringLiteral("Impresso"), impressoAntes}},
                  QStringLiteral("1 = 1"));
    // The session gets a pointer to this object, so it has to live until the last print of the
    // test, including the second one further down. That is why it is declared here and not inside
    // the if.
    SaidaQueFalha falha;
    if (saidaFalha)
        s_->sessao.definirImpressao({print::PrinterSettings{}, &s_->configuracaoDaImpressao, &falha});
    confirmaSetup ? s_->configuracaoDaImpressao.confirmNext() : s_->configuracaoDaImpressao.cancelNext();

    imprimir(QStringLiteral("ENT"), modo);

    QCOMPARE(s_->dialogos.mostrados, mensagens);
    QCOMPARE(impresso(QStringLiteral("ENT")), impressoDepois);
    QCOMPARE(saldo(QStringLiteral("00001")), saldo1Depois);
    QCOMPARE(saldo(QStringLiteral("00002")), saldo2Depois);
    QCOMPARE(eventos(), linhasDeEvento);
    // Whatever the number of records, a write-off makes one exit per basket type, so 12 events go
    // with 2 ledger rows and 0 events with none.
    QCOMPARE(saidas(), linhasDeEvento > 0 ? 2 : 0);
    QCOMPARE(s_->impressos.deliveries.size(), qsizetype(folhas));
    if (folhas) {
        const QString folha = textosDasFolhas()[0];
        QVERIFY(folha.contains(QStringLiteral("RELATORIO DE ENTREGAS P/P   -    No.: 000001")));
        // Detailed lists each record; synthetic only the totals.
        QCOMPARE(folha.contains(QStringLiteral("FUNCIONARIO")), modo == QStringLiteral("N"));
    }
    if (linhasDeEvento) {
        // lerLinhas returns the columns of all rows in one flat list, here 2 rows of 4 columns.
        // The quantities 8 and 4 show that the records were summed per basket before the ledger
        // was written.
        QCOMPARE(lerLinhas(QStringLiteral("SELECT CodigoDaCesta, Saida, Documento, Descricao FROM ProdutoItem "
                                          "WHERE Tipo = 'RE - SAIDA' ORDER BY CodigoDaCesta")),
                 (QStringList{"00001", "8", "RE 000001", "Saida na Impressao da RE NR 000001", "00002", "4",
                              "RE 000001", "Saida na Impressao da RE NR 000001"}));
        QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"),
                        QStringLiteral("HistoricoMovimento = 'Relacao de Entrega Impressa - RE 000001'")),
                 12);
    }
    // Printing again writes nothing, whatever happened the first time.
    if (impressoDepois == QStringLiteral("SIM")) {
        // After the exact-balance row the stock is at 0, so a second write-off would show as extra
        // events or as a changed balance. Both are compared with the values from the first
        // printing.
        s_->dialogos.mostrados.clear();
        s_->configuracaoDaImpressao.confirmNext();
        imprimir(QStringLiteral("ENT"));
        QCOMPARE(eventos(), linhasDeEvento);
        QCOMPARE(saldo(QStringLiteral("00001")), saldo1Depois);
    }
    // Checks both baskets on every row, the refused and cancelled ones included. An empty list
    // means the check found no mismatch in the ledger.
    for (const char *cesta : {"00001", "00002"})
        QCOMPARE(teste::verificarLivroDeEstoque(*banco_, QString::fromLatin1(cesta)), QStringList{});
}

void TestImpressaoDaRelacao::relacaoNaoEncontrada()
{
    doze(8, 4);
    // The vehicle is gone: the head is not found, so nothing at all happens.
    db::Comando(*banco_, QStringLiteral("UPDATE RelacaoDeEntrega SET Placa = 'XXX-9999'")).executar();
    TForm_RelacaoDeEntregaImpressao impressao(s_->sessao);
    // This entry point only returns the result and leaves the message to its caller. The one that
    // also takes the stock, called next, shows the message itself, which is why the dialogs are
    // compared after each call.
    QCOMPARE(impressao.ImprimirRelacaoDeEntrega(QStringLiteral("ENT"), QStringLiteral("000001"), QStringLiteral("N")),
             TForm_RelacaoDeEntregaImpressao::Resultado::NaoEncontrada);
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    QCOMPARE(imprimir(QStringLiteral("ENT")), TForm_RelacaoDeEntregaImpressao::Resultado::NaoEncontrada);
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemRelacaoNaoEncontrada});
    // No answer was queued for the setup, and none is needed: the missing head must be noticed
    // before the setup opens.
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{});
    QCOMPARE(impresso(QStringLiteral("ENT")), QStringLiteral("NAO"));
    QCOMPARE(eventos(), 0);
}

void TestImpressaoDaRelacao::erroDoBancoNaoGravaNada()
{
    doze(8, 4);
    // The server refuses the ledger row of the second basket type.
    const bool sqlite = banco_->motor() == db::Motor::SQLite;
    // Both engines refuse the same insert with the same text, each in its own way: SQLite aborts
    // inside the trigger body, the other one needs a function that raises the exception and a
    // trigger that calls it.
    if (sqlite)
        banco_->executar(QStringLiteral("CREATE TRIGGER recusa_livro BEFORE INSERT ON ProdutoItem WHEN "
                                        "NEW.CodigoDaCesta = '00002' BEGIN SELECT RAISE(ABORT, 'livro recusado'); END"));
    else {
        banco_->executar(QStringLiteral("CREATE OR REPLACE FUNCTION recusa_livro() RETURNS trigger AS $$ BEGIN "
                                        "IF NEW.CodigoDaCesta = '00002' THEN RAISE EXCEPTION 'livro recusado'; END IF; "
                                        "RETURN NEW; END $$ LANGUAGE plpgsql"));
        banco_->executar(QStringLiteral("CREATE TRIGGER recusa_livro BEFORE INSERT ON ProdutoItem "
                                        "FOR EACH ROW EXECUTE FUNCTION recusa_livro()"));
    }
    s_->configuracaoDaImpressao.confirmNext();
    imprimir(QStringLiteral("ENT"));
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    // The window puts its own message first and the database's text on the next line, so the
    // operator sees what failed and the cause can still be read.
    QVERIFY2(s_->dialogos.mostrados[0].startsWith(MensagemFalhaNaBaixa + QLatin1Char('\n')),
             qPrintable(s_->dialogos.mostrados[0]));
    QVERIFY(s_->dialogos.mostrados[0].contains(QStringLiteral("livro recusado")));
    // The mark, the events and the balance of the first basket must all be back as they were,
    // though only the row of the second was refused. This holds only if the whole write-off is one
    // transaction.
    QCOMPARE(impresso(QStringLiteral("ENT")), QStringLiteral("NAO"));
    QCOMPARE(eventos(), 0);
    QCOMPARE(saldo(QStringLiteral("00001")), 8.0);
    QCOMPARE(s_->impressos.deliveries.size(), 0);
    // Dropping the function with CASCADE takes its trigger along, so one statement removes both.
    // In SQLite the trigger stands alone.
    banco_->executar(sqlite ? QStringLiteral("DROP TRIGGER recusa_livro")
                            : QStringLiteral("DROP FUNCTION recusa_livro() CASCADE"));
}

void TestImpressaoDaRelacao::preRelacaoEListaDeMesmoNumero()
{
    // "PRE" 000001 holds the twelve; "ENT" 000001 holds two others of 00001.
    doze(10, 4, QStringLiteral("PRE"));
    // Basket 00001 starts at 10: the pre-list takes 8 and leaves 2, and the list then takes
    // exactly those 2. If either printing counted the other's records, the second would fall short
    // or the balances below would differ.
    auto d = dados();
    lista(QStringLiteral("ENT"), QStringLiteral("000001"), d.fichas(a_.periodo, d.usuarios(a_, 2)));
    s_->configuracaoDaImpressao.confirmNext();
    imprimir(QStringLiteral("PRE"));
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    QCOMPARE(impresso(QStringLiteral("PRE")), QStringLiteral("SIM"));
    QCOMPARE(impresso(QStringLiteral("ENT")), QStringLiteral("NAO"));
    QCOMPARE(saldo(QStringLiteral("00001")), 2.0);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Saida, Descricao FROM ProdutoItem WHERE Tipo = 'RE - SAIDA' "
                                      "AND CodigoDaCesta = '00001'")),
             (QStringList{"8", "Saida na Impressao da Pre RE NR 000001"}));
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"),
                    QStringLiteral("HistoricoMovimento = 'Pre Relacao de Entrega Impressa - RE 000001'")),
             12);
    // The list of the same number is still to print, and counts its own two.
    s_->configuracaoDaImpressao.confirmNext();
    imprimir(QStringLiteral("ENT"));
    QCOMPARE(impresso(QStringLiteral("ENT")), QStringLiteral("SIM"));
    QCOMPARE(saldo(QStringLiteral("00001")), 0.0);
    // 12 events from the pre-list and 2 from the list. The helper matches on a part of the text
    // that both series use.
    QCOMPARE(eventos(), 14);
}

void TestImpressaoDaRelacao::duasEstacoesImprimemAMesma()
{
    doze(8, 4);
    // Both stations run the lambda at the same time, so the counters are atomic. The comparisons
    // wait until both have finished, and an exception in a station comes back in the list of
    // errors.
    std::atomic<int> baixadas{0}, jaImpressas{0};
    const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return conectar(); }, [&](int, db::Banco &banco) {
        const auto r = BaixarEstoqueNaImpressao(banco, QStringLiteral("TESTE"), QStringLiteral("ENT"),
                                                QStringLiteral("000001"), TextosDaImpressaoDaSerie(QStringLiteral("ENT")));
        ++(r == BaixaNaImpressao::Baixada ? baixadas : jaImpressas);
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    QCOMPARE(baixadas.load(), 1);
    QCOMPARE(jaImpressas.load(), 1);
    // One write-off in all. If both stations had read the list as unprinted, there would be 4
    // exits and 24 events, or a refusal for lack of stock, since the balances cover the list just
    // once.
    QCOMPARE(saidas(), 2);
    QCOMPARE(eventos(), 12);
    QCOMPARE(impresso(QStringLiteral("ENT")), QStringLiteral("SIM"));
    for (const char *cesta : {"00001", "00002"}) {
        QCOMPARE(saldo(QString::fromLatin1(cesta)), 0.0);
        QCOMPARE(teste::verificarLivroDeEstoque(*banco_, QString::fromLatin1(cesta)), QStringList{});
    }
}

void TestImpressaoDaRelacao::duasListasDisputamOEstoque()
{
    // Either list fits into the stock of 10 alone, but together they need 16. The station that
    // comes second must see the 2 left by the first and be refused; if both checked the balance
    // before either wrote, it would end at -6.
    auto d = dados();
    d.cesta({.codigo = "00001", .saldo = 10});
    const auto empresa = d.empresa({.cesta = "00001"});
    placa_ = d.veiculo();
    lista(QStringLiteral("ENT"), QStringLiteral("000001"), d.fichas(empresa.periodo, d.usuarios(empresa, 8)));
    lista(QStringLiteral("ENT"), QStringLiteral("000002"), d.fichas(empresa.periodo, d.usuarios(empresa, 8)));
    std::atomic<int> baixadas{0};
    QStringList recusas;
    std::mutex trava;
    const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return conectar(); }, [&](int e, db::Banco &banco) {
        const QString numero = e == 0 ? QStringLiteral("000001") : QStringLiteral("000002");
        try {
            BaixarEstoqueNaImpressao(banco, QStringLiteral("TESTE"), QStringLiteral("ENT"), numero,
                                     TextosDaImpressaoDaSerie(QStringLiteral("ENT")));
            ++baixadas;
        } catch (const Recusa &r) {
            // Refusals are expected here and collected under the lock, because QStringList may not
            // be changed by two threads at once. Other exceptions are let through and make the
            // test fail by way of the error list.
            std::lock_guard<std::mutex> l(trava);
            recusas << r.mensagem();
        }
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    QCOMPARE(baixadas.load(), 1);
    QCOMPARE(recusas, QStringList{MensagemSaldoInsuficiente(QStringLiteral("00001"))});
    QCOMPARE(saldo(QStringLiteral("00001")), 2.0);
    // The refused list must stay unprinted, so that it can be printed once there is stock again.
    // Which of the two that is depends on the run, so only the count is compared.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("Impresso = 'SIM'")), 1);
    QCOMPARE(eventos(), 8);
    QCOMPARE(teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001")), QStringList{});
}

void TestImpressaoDaRelacao::fichaIncluidaDuranteAImpressao()
{
    auto d = dados();
    d.cesta({.codigo = "00001", .saldo = 100});
    const auto empresa = d.empresa({.cesta = "00001"});
    placa_ = d.veiculo();
    // A few rounds, so either may come first.
    for (int rodada = 1; rodada <= 3; ++rodada) {
        const QString numero = QStringLiteral("00000%1").arg(rodada);
        lista(QStringLiteral("ENT"), numero, d.fichas(empresa.periodo, d.usuarios(empresa, 4)));
        // Made for the same company and period as the other four, so it needs the same basket. It
        // is on no list until the second station links it.
        const QString nova = d.ficha(empresa.periodo, d.usuario(empresa));
        const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return conectar(); }, [&](int e, db::Banco &banco) {
            if (e == 0) {
                BaixarEstoqueNaImpressao(banco, QStringLiteral("TESTE"), QStringLiteral("ENT"), numero,
                                         TextosDaImpressaoDaSerie(QStringLiteral("ENT")));
                return;
            }
            // The add as the list window does it: head locked first, then
            // the link, and its own exit when the list is already printed.
            db::Transacao t(banco);
            // The dialect's suffix makes this read take the lock where the engine has such a
            // clause. Whoever gets the head first decides the outcome: an add that comes first is
            // counted by the printing, one that comes later finds the list printed.
            db::Comando cabeca(banco, QStringLiteral("SELECT Impresso FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = "
                                                     "'ENT' AND RelacaoEntrega = :n")
                                          + banco.dialeto().paraAtualizar());
            cabeca.bind(QStringLiteral("n"), numero);
            if (!cabeca.primeira())
                throw std::runtime_error("lista sumiu");
            const bool jaImpressa = cabeca.texto(0) == QStringLiteral("SIM");
            teste::porNaLista(banco, QStringLiteral("ENT"), numero, {nova});
            if (jaImpressa) {
                // The basket goes out as a plain exit, with a type different from the one the
                // printing uses. The document text is the same, so the checks below can tell the
                // two apart within one list.
                MovimentoEstoque saida;
                saida.codigoDaCesta = QStringLiteral("00001");
                saida.tipo = tipo_estoque::Saida;
                saida.documento = QStringLiteral("RE ") + numero;
                saida.sentido = Sentido::Saida;
                saida.quantidade = 1;
                LancarMovimentoEstoque(banco, QStringLiteral("TESTE"), saida);
            }
            t.confirmar();
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        const double naImpressao = ler(QStringLiteral("SELECT Saida FROM ProdutoItem WHERE Tipo = 'RE - SAIDA' "
                                                      "AND Documento = :d"),
                                       {{QStringLiteral("d"), QStringLiteral("RE ") + numero}})
                                       .toDouble();
        const int propria = contar(QStringLiteral("ProdutoItem"), QStringLiteral("Tipo = 'SAIDA' AND Documento = :d"),
                                   {{QStringLiteral("d"), QStringLiteral("RE ") + numero}});
        // Five baskets leave in either order: 5 with the printing, or 4 with it and 1 by the add.
        // A result of 4 and 0 would be a record added unseen, and 5 and 1 a basket taken twice.
        QVERIFY2((naImpressao == 5 && propria == 0) || (naImpressao == 4 && propria == 1),
                 qPrintable(QStringLiteral("RE - SAIDA %1, SAIDA %2").arg(naImpressao).arg(propria)));
        // The rounds share one stock, so the balance goes 95, 90, 85 whoever came first in each.
        QCOMPARE(saldo(QStringLiteral("00001")), 100.0 - 5 * rodada);
    }
    QCOMPARE(teste::verificarLivroDeEstoque(*banco_, QStringLiteral("00001")), QStringList{});
}

// The test class is declared in this .cpp file with Q_OBJECT, so the moc output has to be included
// here, after the class is complete.
QTEST_MAIN(TestImpressaoDaRelacao)
#include "tst_impressao_da_relacao.moc"
