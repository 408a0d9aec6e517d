/*
 * Checks the write-off of a printed delivery list, from the database routines up to the window
 * that drives them. The lower tests build lists with the fixtures, call the write-off, search or
 * summary directly and compare each record's delivery, type and list as one joined string. Two of
 * them run stations on separate connections at the same time, to show that a record or a list is
 * written off once. The window tests queue dialog and print answers first, then click, and
 * afterwards check messages, deliveries and database rows. The order under test is the same in
 * each window run: confirm, commit the write-off, and then print the unloading sheet if baskets
 * came back.
 */
#include "deliveries/baixa/baixa_da_relacao.h"
#include "deliveries/baixa/baixar_relacao_de_entregas.h"
#include "deliveries/baixa/nova_relacao.h"
#include "deliveries/ocorrencias/ocorrencia_na_ficha.h"
#include "deliveries/baixa/resumo_da_relacao.h"
#include "deliveries/listas_de_teste.h"
#include "records/gatilho_de_teste.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/escolha.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/estacoes.h"
#include "support/golden.h"
#include "support/programa_de_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <atomic>

using namespace ktrm;
using teste::filho;

namespace {

// The two types differ in what they do to a record: Retida has its first two flags set to SIM,
// Livre has none set. In the totals the first counts under retained and the second under not
// retained.
const TipoDeOcorrencia Retida{QStringLiteral("001"), QStringLiteral("AUSENTE"), QStringLiteral("SIM"),
                              QStringLiteral("SIM"), QStringLiteral("NAO")};
const TipoDeOcorrencia Livre{QStringLiteral("002"), QStringLiteral("ENDERECO ERRADO"), QStringLiteral("NAO"),
                             QStringLiteral("NAO"), QStringLiteral("NAO")};

// A printer that is gone: the job throws, as a port that cannot be opened.
class DestinoQueFalha final : public print::ReportDestination {
protected:
    print::PortResult send(const print::ReportDocument &, const print::PrintJob &, print::Failures) override
    {
        throw std::runtime_error("A impressora não está pronta.");
    }
};

}  // namespace

// Works on a test database with a session, through banco_, base_ and s_ of the base class. The
// helpers below read the state back from the tables, so the tests judge what was stored and not
// just what a routine returned.
class TestBaixaDaRelacao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestBaixaDaRelacao()
        : CasoDeBanco(QStringLiteral("baixa_da_relacao"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void baixaDaListaDeDez();
    void preRelacaoBaixadaSozinha();
    void duasEstacoesBaixamAMesmaLista();
    void baixaContraBaixaIndividual();
    void pesquisa_data();
    void pesquisa();
    void resumoComTotaisEmNovaPagina();
    void janelaBaixaEImprimeADescarga();
    void falhaNaImpressaoDeixaBaixada();
    void resumoDeListaEntregue();
    void novaRelacaoPelaPaginaAutomatica();
    void falhaNumaFichaParaONovaRelacao();
    void ocorrenciasIndividuaisEGerar();
    void colunasQueDecidemInteiras();

private:
    // Puts the type into the Ocorrencia table, where the window finds the types to offer. The
    // tests that call ocorrencia hand the type over directly instead.
    void tipoRetido()
    {
        db::inserir(*banco_, QStringLiteral("Ocorrencia"),
                    {{QStringLiteral("Ocorrencia"), Retida.ocorrencia}, {QStringLiteral("Descricao"), Retida.descricao},
                     {QStringLiteral("PagaEntrega"), QStringLiteral("NAO")}, {QStringLiteral("ReterFicha"), Retida.reterFicha},
                     {QStringLiteral("Estornar"), Retida.estornar}, {QStringLiteral("EnviaEmail"), Retida.enviaEmail}});
    }
    // Takes the connection as a parameter so that a test can record the occurrence as another
    // workstation. It commits in its own transaction, since otherwise the other connection would
    // not see it.
    void ocorrencia(db::Banco &banco, const QString &ficha, const TipoDeOcorrencia &tipo)
    {
        db::Transacao t(banco);
        LancarOcorrencia(banco, {QStringLiteral("TESTE"), QStringLiteral("USUARIO DE TESTE"), QDate(2026, 12, 17),
                                 QDateTime(QDate(2026, 12, 17), QTime(9, 30))},
                         {ficha, tipo});
        t.confirmar();
    }
    // Gives an empty string while the record is undelivered, so a test can compare "not delivered"
    // like any other value.
    QString entrega(const QString &ficha)
    {
        const QDateTime d = db::comoDataHora(
            ler(QStringLiteral("SELECT Entrega FROM Movimento WHERE Controle = :c"), {{QStringLiteral("c"), ficha}}));
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    }
    QString situacao(const QString &serie, const QString &numero)
    {
        return ler(QStringLiteral("SELECT Situacao FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = :s "
                                  "AND RelacaoEntrega = :n"),
                   {{QStringLiteral("s"), serie}, {QStringLiteral("n"), numero}})
            .toString()
            .trimmed();
    }
    // Counts by the event text plus the list number, without the series. Lists "ENT" and "PRE"
    // with the same number would be added together, which is why preRelacaoBaixadaSozinha counts
    // by record instead.
    int eventosDeBaixa(const QString &numero)
    {
        return contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :t"),
                      {{QStringLiteral("t"), evento::RelacaoBaixada + numero}});
    }
    // Joins what a write-off may change into one string: delivery, type, then series, list, series
    // and number of the romaneio parted by bars. A record delivered on list 000001 reads
    // "17/12/2026 00:00;NA R.E;ENT|000001||"; one with nothing set reads ";;|||".
    QString linhaDaFicha(const QString &ficha)
    {
        const QString tipo = ler(QStringLiteral("SELECT TipoDeBaixa FROM Movimento WHERE Controle = :c"),
                                 {{QStringLiteral("c"), ficha}})
                                 .toString()
                                 .trimmed();
        const QStringList lista = teste::lerLinhasUnidas(
            *banco_, QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega, SerieRomaneio, Romaneio FROM Movimento "
                                     "WHERE Controle = :c"),
                      {{QStringLiteral("c"), ficha}});
        return entrega(ficha) + QLatin1Char(';') + tipo + QLatin1Char(';') + lista.value(0);
    }
};

// The ten records of a printed list: two retained, one with a free
// occurrence, one written off individually before; after the list was
// chosen another workstation records an occurrence on a fifth and a sixth
// moves to another list. Six of the Part's list would be delivered; here
// the late occurrence and the move leave four.
void TestBaixaDaRelacao::baixaDaListaDeDez()
{
    auto d = dados();
    const teste::RelacaoImpressaDeTeste r = d.relacaoImpressa(10);
    const QStringList &f = r.fichas;
    // Three records that will be taken off the list and one that will be delivered get a romaneio.
    // The first three must lose it together with the list, while record 5 must keep it.
    for (int i : {0, 1, 2, 5})
        teste::alterarFicha(*banco_, f[i], {{QStringLiteral("SerieRomaneio"), QStringLiteral("ROM")},
                                            {QStringLiteral("Romaneio"), QStringLiteral("000001")}});
    ocorrencia(*banco_, f[0], Retida);
    ocorrencia(*banco_, f[1], Retida);
    ocorrencia(*banco_, f[2], Livre);
    teste::alterarFicha(*banco_, f[3], {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 16), QTime(10, 0))},
                                        {QStringLiteral("TipoDeBaixa"), QStringLiteral("INDIVIDUAL")}});
    const Relacao relacao{QStringLiteral("ENT"), r.numero};

    // The list becomes current.
    const TotaisDaRelacao t = CalcularTotais(*banco_, relacao);
    QCOMPARE(t.fichas, 10);
    QCOMPARE(t.retidas, 2);
    QCOMPARE(t.naoRetidas, 1);
    QCOMPARE(t.naoBaixadas, 9);
    QCOMPARE(t.jaBaixadas, 1);

    {
        // The second connection closes at the end of this block, with its changes made after the
        // totals were read and before the write-off. The write-off has to look at the records
        // again instead of relying on the earlier totals.
        std::unique_ptr<db::Banco> outra = base_.conectar();
        ocorrencia(*outra, f[4], Livre);
        teste::alterarFicha(*outra, f[6], {{QStringLiteral("RelacaoEntrega"), QStringLiteral("000099")}});
    }

    const BaixaDaRelacao b = BaixarRelacaoDeEntrega(*banco_, relacao, QDate(2026, 12, 17), QStringLiteral("TESTE"));
    // Ten events for ten linked records, whatever became of each. Four are delivered (5, 7, 8, 9)
    // and four taken off (0, 1, 2, 4); the other two are the one delivered before and the one that
    // moved.
    QCOMPARE(b.eventos, 10);
    QCOMPARE(b.entregues, 4);
    QCOMPARE(b.retiradas, 4);
    // Baskets of the retained records come back, which is what later makes the window print an
    // unloading sheet.
    QVERIFY(b.temRetorno);

    const QString n = r.numero;
    const QString naRelacao = QStringLiteral("17/12/2026 00:00;NA R.E;ENT|") + n + QStringLiteral("||");
    // One entry per record, in the order of the fixture's list. Deliveries carry the date passed
    // in with time 00:00, while the individual one keeps its own 10:00.
    const QStringList esperado{
        QStringLiteral(";;|||"),                                                          // retained
        QStringLiteral(";;|||"),                                                          // retained
        QStringLiteral(";;|||"),                                                          // free occurrence
        QStringLiteral("16/12/2026 10:00;INDIVIDUAL;ENT|") + n + QStringLiteral("||"),    // kept as it was
        QStringLiteral(";;|||"),                                                          // occurrence after the choice
        QStringLiteral("17/12/2026 00:00;NA R.E;ENT|") + n + QStringLiteral("|ROM|000001"),
        QStringLiteral(";;ENT|000099||"),                                                 // moved: untouched
        naRelacao, naRelacao, naRelacao};
    QStringList obtido;
    for (const QString &ficha : f)
        obtido << linhaDaFicha(ficha);
    QCOMPARE(obtido, esperado);
    QCOMPARE(eventosDeBaixa(n), 10);
    QCOMPARE(situacao(QStringLiteral("ENT"), n), QStringLiteral("Baixada"));
    // The link rows stay: the written-off list still shows every record.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = :n"),
                    {{QStringLiteral("n"), n}}),
             10);

    // Written off already: refused, nothing more written.
    QVERIFY_THROWS_EXCEPTION(Recusa, BaixarRelacaoDeEntrega(*banco_, relacao, QDate(2026, 12, 18), QStringLiteral("TESTE")));
    QCOMPARE(eventosDeBaixa(n), 10);
    QCOMPARE(entrega(f[7]), QStringLiteral("17/12/2026 00:00"));
}

// An "ENT" and a "PRE" list share one number, so a write-off that went by the number alone would
// close both. The series has to be part of every condition.
void TestBaixaDaRelacao::preRelacaoBaixadaSozinha()
{
    auto d = dados();
    const teste::RelacaoImpressaDeTeste ent = d.relacaoImpressa(2);
    const teste::RelacaoImpressaDeTeste pre = d.relacaoImpressa(2, {.serie = QStringLiteral("PRE")});
    // The test proves something only while both numbers are equal, so this is checked first.
    QCOMPARE(pre.numero, ent.numero);
    teste::retorno(*banco_, ent.fichas[0], QStringLiteral("ENT"), ent.numero);

    const BaixaDaRelacao b =
        BaixarRelacaoDeEntrega(*banco_, {QStringLiteral("PRE"), pre.numero}, QDate(2026, 12, 17), QStringLiteral("TESTE"));
    QCOMPARE(b.entregues, 2);
    QVERIFY(!b.temRetorno);   // the basket came back on "ENT" of that number
    QCOMPARE(situacao(QStringLiteral("PRE"), pre.numero), QStringLiteral("Baixada"));
    QCOMPARE(situacao(QStringLiteral("ENT"), ent.numero), QStringLiteral("Aberta"));
    for (const QString &ficha : ent.fichas) {
        QCOMPARE(entrega(ficha), QString());
        // Searches by record and by the start of the event text, as the full text with the number
        // would also match events of the "PRE" list.
        QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("Ficha = :f AND HistoricoMovimento LIKE :t"),
                        {{QStringLiteral("f"), ficha}, {QStringLiteral("t"), QStringLiteral("Relacao de Entrega Baixada%")}}),
                 0);
    }
    for (const QString &ficha : pre.fichas)
        QCOMPARE(entrega(ficha), QStringLiteral("17/12/2026 00:00"));
}

void TestBaixaDaRelacao::duasEstacoesBaixamAMesmaLista()
{
    const teste::RelacaoImpressaDeTeste r = dados().relacaoImpressa(5);
    // Both stations write off the same list, station 0 dated the 17th and station 1 the 16th.
    // Which one wins is left open: exactly one must be refused, with the message for a list
    // already dealt with.
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [this] { return base_.conectar(); },
        [&](int estacao, db::Banco &banco) {
            BaixarRelacaoDeEntrega(banco, {QStringLiteral("ENT"), r.numero}, QDate(2026, 12, 17 - estacao),
                                   QStringLiteral("TESTE"));
        });
    QCOMPARE(erros, QStringList{MensagemRelacaoNaoBaixada});
    // Five events for five records: the refused station must leave no events behind.
    QCOMPARE(eventosDeBaixa(r.numero), 5);
    // One write-off's date on every record, never a mix.
    QSet<QString> datas;
    for (const QString &ficha : r.fichas)
        datas << entrega(ficha);
    QCOMPARE(datas.size(), 1);
}

// The individual write-off of one record races the list's: whichever comes
// first keeps its delivery; the list's never overwrites the other.
void TestBaixaDaRelacao::baixaContraBaixaIndividual()
{
    const teste::RelacaoImpressaDeTeste r = dados().relacaoImpressa(3);
    const QString ficha = r.fichas[1];
    // Set in a station's thread and read by the test afterwards, hence atomic. It holds the number
    // of rows the individual update changed, 0 or 1.
    std::atomic<int> individual{0};
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [this] { return base_.conectar(); },
        [&](int estacao, db::Banco &banco) {
            // Station 0 writes off the whole list, station 1 just the middle record.
            if (estacao == 0) {
                BaixarRelacaoDeEntrega(banco, {QStringLiteral("ENT"), r.numero}, QDate(2026, 12, 17),
                                       QStringLiteral("TESTE"));
                return;
            }
            db::Transacao t(banco);
            // The condition on an empty delivery makes the update change no row when the list's
            // write-off came first. That is a valid end of the race and not an error.
            db::Comando c(banco, QStringLiteral("UPDATE Movimento SET Entrega = :e, TipoDeBaixa = 'INDIVIDUAL' "
                                                "WHERE Controle = :c AND Entrega IS NULL"));
            c.bind(QStringLiteral("e"), QDateTime(QDate(2026, 12, 16), QTime(15, 45)))
                .bind(QStringLiteral("c"), ficha)
                .executar();
            individual = c.linhasAfetadas();
            t.confirmar();
        });
    QCOMPARE(erros, QStringList{});
    // The row count tells who came first, and the expected value follows from it: 1 means the
    // individual delivery must still stand, 0 that the list's date is there.
    const QString esperado = individual == 1 ? QStringLiteral("16/12/2026 15:45;INDIVIDUAL")
                                             : QStringLiteral("17/12/2026 00:00;NA R.E");
    // Only the delivery and its type are compared, the first two fields of the joined string.
    QCOMPARE(linhaDaFicha(ficha).section(QLatin1Char(';'), 0, 1), esperado);
}

void TestBaixaDaRelacao::pesquisa_data()
{
    QTest::addColumn<int>("criterio");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("naoNumerica");
    // Stands for no search at all; the test then passes an empty optional instead of a criterion.
    const int semPesquisa = -1;
    const int motorista = int(CriterioDaPesquisa::Motorista);
    const int placa = int(CriterioDaPesquisa::Placa);
    const int relacao = int(CriterioDaPesquisa::Relacao);
    // List 000013 is missing since it is written off. The order is by number first and then by
    // series, so PRE000012 comes before ENT000014.
    QTest::newRow("todas as abertas, das duas series") << semPesquisa << "" << false
                                                       << "ENT000012 PRE000012 ENT000014 ENT000100" << false;
    // The typed 12 has to find the stored 000012, in both series.
    QTest::newRow("numero 12") << relacao << "12" << false << "ENT000012 PRE000012" << false;
    // A text that is not a number finds nothing and raises the flag, so the caller can tell it
    // from a number without a match.
    QTest::newRow("numero nao numerico") << relacao << "1A" << false << "" << true;
    QTest::newRow("motorista comeca com JO") << motorista << "JO" << false << "ENT000012 ENT000100" << false;
    // With incremental on, the text may stand anywhere in the name, which adds MARIA JOSE. The
    // result then goes by driver: JOAO, JOSE, and MARIA's two lists last, although 000100 is the
    // highest number.
    QTest::newRow("motorista contem JO") << motorista << "JO" << true << "ENT000012 ENT000100 PRE000012 ENT000014"
                                         << false;
    // A typed percent sign counts as a plain character. Taken as a wildcard, "J%" would find JOAO
    // and JOSE.
    QTest::newRow("curinga digitado e letra") << motorista << "J%" << false << "" << false;
    QTest::newRow("placa") << placa << "MAR-0002" << false << "PRE000012 ENT000014" << false;
}

void TestBaixaDaRelacao::pesquisa()
{
    QFETCH(int, criterio);
    QFETCH(QString, texto);
    QFETCH(bool, incremental);
    QFETCH(QString, esperado);
    QFETCH(bool, naoNumerica);
    auto d = dados();
    // MARIA JOSE has "JO" inside her name but not at its start, which is what parts the two driver
    // searches. She also has three lists, one of them written off.
    const QString joao = d.veiculo({.placa = QStringLiteral("JOA-0001"), .motorista = QStringLiteral("JOAO DA SILVA")});
    const QString maria = d.veiculo({.placa = QStringLiteral("MAR-0002"), .motorista = QStringLiteral("MARIA JOSE")});
    const QString jose = d.veiculo({.placa = QStringLiteral("JOS-0003"), .motorista = QStringLiteral("JOSE PEREIRA")});
    d.relacao(joao, {.numero = QStringLiteral("000012")});
    d.relacao(maria, {.serie = QStringLiteral("PRE"), .numero = QStringLiteral("000012")});
    d.relacao(maria, {.numero = QStringLiteral("000013"), .situacao = QStringLiteral("Baixada")});
    d.relacao(maria, {.numero = QStringLiteral("000014")});
    d.relacao(jose, {.numero = QStringLiteral("000100")});

    std::optional<PesquisaDeRelacoes> p;
    if (criterio >= 0)
        p = PesquisaDeRelacoes{static_cast<CriterioDaPesquisa>(criterio), texto, incremental};
    const RelacoesEncontradas achadas = BuscarRelacoesAbertas(*banco_, p);
    QStringList obtido;
    for (const CabecaDaRelacao &c : achadas.relacoes)
        obtido << c.serie + c.numero;
    QCOMPARE(obtido.join(QLatin1Char(' ')), esperado);
    QCOMPARE(achadas.naoNumerica, naoNumerica);
}

// Two companies; the second goes on past line 64 onto page 2 without a new
// block, and its last record lands on line 58: the totals start a third page.
void TestBaixaDaRelacao::resumoComTotaisEmNovaPagina()
{
    ResumoDaRelacao r;
    r.cabeca = {QStringLiteral("ENT"), QStringLiteral("000031"), QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                QStringLiteral("KTR-0001"), QStringLiteral("111.444.777-35"),
                QStringLiteral("JOAO DAS CESTAS E DOS CAMINHOES")};
    // 30 records for the first company and 80 for the second, made to reach the page edges named
    // above. Changing either number moves the break and calls for another golden file.
    for (int i = 0; i < 110; ++i) {
        const bool primeira = i < 30;
        r.fichas.append({primeira ? QStringLiteral("00010") : QStringLiteral("00020"),
                         primeira ? QStringLiteral("ALFA ALIMENTOS E SERVICOS LIMITADA") : QStringLiteral("BETA LTDA"),
                         QStringLiteral("0000%1").arg(10000000 + i),
                         QStringLiteral("FUNCIONARIO COM UM NOME BEM COMPRIDO %1").arg(i, 3, 10, QLatin1Char('0'))});
    }
    // The totals are set by hand and not counted by the report: 110 is the number of records added
    // here, and with 10 more it makes the 120.
    r.totais = {120, 3, 2, 110, 10};
    // The report is composed directly, with no setup dialog and no destination, since just the
    // layout matters here.
    print::TextReport relatorio(print::Printing{}, configuracaoDoResumo());
    ComporResumoDaRelacao(relatorio, r);
    // The page count is checked before the golden text, so a wrong break shows as a number first.
    QCOMPARE(relatorio.document().pages.size(), 3);
    teste::compararComGolden(print::goldenText(relatorio.document()),
                             QStringLiteral(KTRM_GOLDEN_DIR "/resumo_totais_em_nova_pagina.txt"));
}

// Two lists: "A" got a returned basket, "B" none. B's write-off prints
// nothing; A's prints the synthetic unloading sheet after the commit. With
// no list left the counters and the other pages go blank.
void TestBaixaDaRelacao::janelaBaixaEImprimeADescarga()
{
    auto d = dados();
    const teste::RelacaoImpressaDeTeste a = d.relacaoImpressa(3);
    const teste::RelacaoImpressaDeTeste b = d.relacaoImpressa(2);
    teste::tipoDeOcorrencia(*banco_, Retida.ocorrencia, Retida.descricao);
    // One of A's three records is retained, which gives A the returned basket that B lacks.
    ocorrencia(*banco_, a.fichas[0], Retida);

    TForm_BaixarRelacaoDeEntregas janela(s_->sessao);
    auto *grade = filho<QTableView>(janela, "DBGrid_Usuario");
    auto *paginas = filho<QTabWidget>(janela, "PageControl_Re");
    auto *total = filho<QLineEdit>(janela, "RxCalcEdit_TotalFicha");
    auto *retidas = filho<QLineEdit>(janela, "RxCalcEdit_TotalOcorrenciaRetida");
    QCOMPARE(grade->model()->rowCount(), 2);
    // The window opens with the first list current and its counters filled.
    QCOMPARE(janela.relacaoAtual()->numero, a.numero);
    QCOMPARE(total->text(), QStringLiteral("3"));
    QCOMPARE(retidas->text(), QStringLiteral("1"));
    QCOMPARE(janela.fichas().rowCount(), 3);   // the retained record is undelivered too
    // Moving the grid's current row is enough to change the current list; the counters must follow
    // without a further step.
    grade->selectionModel()->setCurrentIndex(grade->model()->index(1, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(janela.relacaoAtual()->numero, b.numero);
    QCOMPARE(total->text(), QStringLiteral("2"));

    // No: nothing changes.
    s_->dialogos.nao();
    // The handler returns whether the list was written off, so a No gives false.
    QVERIFY(!janela.BitBtn_BaixarClick());
    QCOMPARE(situacao(QStringLiteral("ENT"), b.numero), QStringLiteral("Aberta"));
    QCOMPARE(grade->model()->rowCount(), 2);

    s_->dialogos.sim();
    QVERIFY(janela.BitBtn_BaixarClick());
    QCOMPARE(situacao(QStringLiteral("ENT"), b.numero), QStringLiteral("Baixada"));
    // B has no returned basket, so there is no sheet, and no setup answer was queued for it.
    QCOMPARE(s_->impressos.deliveries.size(), 0);
    QCOMPARE(grade->model()->rowCount(), 1);
    // The written-off list leaves the grid, and the remaining one becomes current by itself.
    QCOMPARE(janela.relacaoAtual()->numero, a.numero);

    s_->dialogos.sim();
    s_->configuracaoDaImpressao.confirmNext();
    QVERIFY(janela.BitBtn_BaixarClick());
    // Three questions so far, the one answered with No included. The printing adds no message when
    // it works.
    QCOMPARE(s_->dialogos.mostrados, (QStringList{MensagemConfirmaBaixa, MensagemConfirmaBaixa, MensagemConfirmaBaixa}));
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    const QString folha = print::goldenText(s_->impressos.deliveries[0].document);
    QVERIFY(folha.contains(QStringLiteral("OCORRENCIAS PARA DESCARGA")));
    QVERIFY(folha.contains(QStringLiteral("Relacao de Entrega:     ") + a.numero));
    // This heading belongs to the analytic form, so its absence shows that the synthetic one was
    // printed.
    QVERIFY(!folha.contains(QStringLiteral("Controle   Referencia")));   // synthetic

    QCOMPARE(grade->model()->rowCount(), 0);
    // With no list there is no current one, so code that uses relacaoAtual has to test it first.
    QVERIFY(!janela.relacaoAtual());
    QCOMPARE(total->text(), QString());
    QCOMPARE(janela.fichas().rowCount(), 0);
    QVERIFY(!filho<QPushButton>(janela, "BitBtn_ImpressaoResumo")->isEnabled());
    QVERIFY(!paginas->isTabEnabled(1));
    QVERIFY(!paginas->isTabEnabled(2));
    // Nothing current: the write-off asks nothing and writes nothing.
    QVERIFY(!janela.BitBtn_BaixarClick());
}

// The printer fails after the write-off is committed, so the list must stay written off and the
// handler must still return true. The operator learns of the failure from a message.
void TestBaixaDaRelacao::falhaNaImpressaoDeixaBaixada()
{
    const teste::RelacaoImpressaDeTeste a = dados().relacaoImpressa(2);
    ocorrencia(*banco_, a.fichas[0], Retida);
    // The session gets a pointer to this local object, so it must outlive the window, which prints
    // through the session. Declaring it before the window ensures that.
    DestinoQueFalha destino;
    s_->sessao.definirImpressao({print::PrinterSettings{}, &s_->configuracaoDaImpressao, &destino, nullptr});

    TForm_BaixarRelacaoDeEntregas janela(s_->sessao);
    s_->dialogos.sim();
    s_->configuracaoDaImpressao.confirmNext();
    QVERIFY(janela.BitBtn_BaixarClick());
    QCOMPARE(situacao(QStringLiteral("ENT"), a.numero), QStringLiteral("Baixada"));
    QCOMPARE(entrega(a.fichas[1]), QStringLiteral("17/12/2026 00:00"));
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{MensagemConfirmaBaixa, QStringLiteral("A impressão falhou: A impressora não está pronta.")}));
}

// Every record delivered: no record lines, 0 undelivered, and the head
// still names the list, its plate and its driver.
void TestBaixaDaRelacao::resumoDeListaEntregue()
{
    auto d = dados();
    const QString placa = d.veiculo({.placa = QStringLiteral("ABC-1234"), .motorista = QStringLiteral("JOAO DAS CESTAS")});
    const teste::RelacaoImpressaDeTeste r = d.relacaoImpressa(2, {.placa = placa});
    // The records are delivered one by one, without a list write-off, so the list stays open and
    // the window still shows it.
    for (const QString &f : r.fichas)
        teste::alterarFicha(*banco_, f, {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 16), QTime(0, 0))},
                                         {QStringLiteral("TipoDeBaixa"), QStringLiteral("INDIVIDUAL")}});
    TForm_BaixarRelacaoDeEntregas janela(s_->sessao);
    s_->configuracaoDaImpressao.confirmNext();
    // With no undelivered record left, the head cannot be taken from the record lines; the golden
    // file holds what must still be there.
    janela.BitBtn_ImpressaoResumoClick();
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    const auto &entregue = s_->impressos.deliveries[0];
    // The summary goes to the preview, while the destination keeps it like any other delivery.
    QCOMPARE(entregue.job.preview, true);
    teste::compararComGolden(print::goldenText(entregue.document),
                             QStringLiteral(KTRM_GOLDEN_DIR "/resumo_lista_entregue.txt"));
}

// Five records brought back; the operator takes three out of the working
// set with Delete. The automatic run retains the other two and moves them to
// a new list of ABC-1234; the write-off that follows delivers the three.
void TestBaixaDaRelacao::novaRelacaoPelaPaginaAutomatica()
{
    auto d = dados();
    const teste::RelacaoImpressaDeTeste r = d.relacaoImpressa(5);
    d.veiculo({.placa = QStringLiteral("ABC-1234"), .motorista = QStringLiteral("PEDRO DA SILVA")});
    tipoRetido();

    TForm_BaixarRelacaoDeEntregas janela(s_->sessao);
    auto *fichas = filho<QTableView>(janela, "DBGrid1");
    QCOMPARE(janela.fichas().rowCount(), 5);
    // Each Delete asks for a confirmation, so one Yes is queued per key. The record leaves the
    // window's working set but stays on the old list in the database, which is why it is delivered
    // in the end.
    for (int i = 0; i < 3; ++i) {
        s_->dialogos.sim();
        QTest::keyClick(fichas, Qt::Key_Delete);
    }
    QCOMPARE(janela.fichas().rowCount(), 2);
    // The counters go by the working set after a removal: 5 - 3 = 2.
    QCOMPARE(filho<QLineEdit>(janela, "RxCalcEdit_TotalFicha")->text(), QStringLiteral("2"));
    QCOMPARE(filho<QLineEdit>(janela, "RxCalcEdit_TotalFichaNaoBaixada")->text(), QStringLiteral("2"));
    // The numbers are read now, because after the run the window shows another list.
    QStringList movidas;
    for (int i = 0; i < 2; ++i)
        movidas << janela.fichas().valor(i, QStringLiteral("Controle")).toString();

    filho<QLineEdit>(janela, "MaskEdit_Placa")->setText(QStringLiteral("ABC-1234"));
    // The first Yes starts the run, the second confirms the write-off of the old list that follows
    // it. The success message in between takes no answer.
    s_->dialogos.sim().sim();
    s_->configuracaoDaImpressao.confirmNext();
    filho<QPushButton>(janela, "BitBtn_Processar")->click();
    // The two retained baskets came back on the printed old list: its unloading sheet.
    QCOMPARE(s_->impressos.deliveries.size(), 1);

    const QString nova = QStringLiteral("000002");
    // The first three messages are the questions of the three Deletes, so the comparison starts
    // after them.
    QCOMPARE(s_->dialogos.mostrados.mid(3),
             (QStringList{QStringLiteral("Confirma a Geração da Ocorrência AUSENTE\npara todas a fichas da Relação de "
                                         "Entrega nº ") + r.numero
                              + QStringLiteral("\ne em seguida a geração automática da Relação de Entrega para \no "
                                               "motorista PEDRO DA SILVA com as mesmas ficha que sofrerão ocorrência?"),
                          TextoDeSucessoDaNovaRelacao(nova), MensagemConfirmaBaixa}));
    // The new list is current now, its two records the working set.
    QCOMPARE(filho<QProgressBar>(janela, "ProgressBar_Progresso")->maximum(), 2);
    QCOMPARE(situacao(QStringLiteral("ENT"), r.numero), QStringLiteral("Baixada"));
    QCOMPARE(situacao(QStringLiteral("ENT"), nova), QStringLiteral("Aberta"));
    for (const QString &f : r.fichas) {
        // Moved records are undelivered, on the new list and marked with a pending occurrence. The
        // three taken out are delivered on the old list.
        if (movidas.contains(f)) {
            QCOMPARE(linhaDaFicha(f), QStringLiteral(";;ENT|") + nova + QStringLiteral("||"));
            QCOMPARE(ler(QStringLiteral("SELECT OcorrenciaPendente FROM Movimento WHERE Controle = :c"),
                         {{QStringLiteral("c"), f}}).toString(), QStringLiteral("SIM"));
        } else {
            QCOMPARE(linhaDaFicha(f), QStringLiteral("17/12/2026 00:00;NA R.E;ENT|") + r.numero + QStringLiteral("||"));
        }
    }
    QCOMPARE(janela.relacaoAtual()->numero, nova);
}

// The third record cannot be linked to the new list: the run stops there
// with the failure, says no success, and the old list is not written off.
void TestBaixaDaRelacao::falhaNumaFichaParaONovaRelacao()
{
    auto d = dados();
    const teste::RelacaoImpressaDeTeste r = d.relacaoImpressa(4);
    d.veiculo({.placa = QStringLiteral("ABC-1234")});
    tipoRetido();
    TForm_BaixarRelacaoDeEntregas janela(s_->sessao);
    QStringList ordem;
    // The run goes through the records in the order of the grid, so the third one must be picked
    // from there and not from the fixture's list.
    for (int i = 0; i < janela.fichas().rowCount(); ++i)
        ordem << janela.fichas().valor(i, QStringLiteral("Controle")).toString();
    // Refuses just the insert that would link this record to another list. It is set up after the
    // old list exists, so the old links are not affected, and it has to stay alive during the
    // click.
    teste::RecusaDeInsercao recusa(*banco_, QStringLiteral("NEW.Controle = '%1'").arg(ordem[2]),
                                   QStringLiteral("RelacaoDeEntregaMovimento"));

    filho<QLineEdit>(janela, "MaskEdit_Placa")->setText(QStringLiteral("ABC-1234"));
    s_->dialogos.sim();
    filho<QPushButton>(janela, "BitBtn_Processar")->click();
    // The question and the failure, nothing more: neither the success text nor the question about
    // the write-off may come up.
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
    QVERIFY2(s_->dialogos.mostrados[1].startsWith(MensagemNovaRelacaoFalhou), qPrintable(s_->dialogos.mostrados[1]));
    QCOMPARE(situacao(QStringLiteral("ENT"), r.numero), QStringLiteral("Aberta"));
    // Each record is moved on its own: the two before the failure stay on 000002, and the third
    // and fourth are still on the old list. A run undone as a whole would leave all four on the
    // old one.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(linhaDaFicha(ordem[i]).section(QLatin1Char('|'), 0, 1),
                 QStringLiteral(";;ENT|") + (i < 2 ? QStringLiteral("000002") : r.numero));
    // The old list is still current, with what did not move.
    QCOMPARE(janela.relacaoAtual()->numero, r.numero);
    QCOMPARE(janela.fichas().rowCount(), 2);
}

// Three occurrences one after the other walk the selection down three rows;
// "Gerar" then moves every record of the working set, the fourth without an
// occurrence included. Answering No to the write-off leaves the old list open.
void TestBaixaDaRelacao::ocorrenciasIndividuaisEGerar()
{
    auto d = dados();
    const teste::RelacaoImpressaDeTeste r = d.relacaoImpressa(4);
    d.veiculo({.placa = QStringLiteral("ABC-1234")});
    tipoRetido();
    TForm_BaixarRelacaoDeEntregas janela(s_->sessao);
    auto *fichas = filho<QTableView>(janela, "DBGrid1");
    auto *gerarOcorrencia = filho<QPushButton>(janela, "BitBtn_GerarOcondividual");
    QVERIFY(gerarOcorrencia->isEnabled());
    // Number and name are read before the first click, since the selection moves on afterwards and
    // the first question must name this record.
    const QString primeira = janela.fichas().valor(0, QStringLiteral("Controle")).toString();
    const QString nome = janela.fichas().valor(0, QStringLiteral("Nome")).toString();
    // Each click asks once and then steps to the next row, so three clicks starting at row 0 end
    // at row 3 without the test selecting anything.
    for (int i = 0; i < 3; ++i) {
        s_->dialogos.sim();
        gerarOcorrencia->click();
    }
    QCOMPARE(ui::linhaAtual(fichas), 3);
    QCOMPARE(s_->dialogos.mostrados.value(0), QStringLiteral("Confirma a Geração da Ocorrência AUSENTE\npara esta fichas nº ")
                                                  + primeira + QLatin1Char('-') + nome);
    // One row per click; the fourth record has none, which matters for the check after "Gerar".
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia")), 3);
    QCOMPARE(filho<QProgressBar>(janela, "ProgressBar_Progresso")->value(), 3);

    // This page has a plate field of its own, apart from the one the automatic run uses.
    filho<QLineEdit>(janela, "MaskEdit_PlacaIndividual")->setText(QStringLiteral("ABC-1234"));
    // Yes to the new list, No to writing off the old one.
    s_->dialogos.sim().nao();
    filho<QPushButton>(janela, "BitBtn_GeraReIndividual")->click();
    QCOMPARE(s_->dialogos.mostrados.mid(3),
             (QStringList{QStringLiteral("Confirma a Geração da nova Relação de Entrega para todas as fichas que\n"
                                         "já foram gerado ocorrência individual da Relação de Entrega nº ")
                              + r.numero + QLatin1Char('?'),
                          TextoDeSucessoDaNovaRelacao(QStringLiteral("000002")), MensagemConfirmaBaixa}));
    // All four records are on the new list, still undelivered, the one without an occurrence among
    // them.
    for (const QString &f : r.fichas)
        QCOMPARE(linhaDaFicha(f), QStringLiteral(";;ENT|000002||"));
    // The old list stays open although its records have moved on.
    QCOMPARE(situacao(QStringLiteral("ENT"), r.numero), QStringLiteral("Aberta"));
}

// As the program opens it on an 800 x 600 screen, turned by keys to the
// page of occurrences record by record: the record's number and name and
// the type's description, what the operator decides by, show whole.
void TestBaixaDaRelacao::colunasQueDecidemInteiras()
{
    const QString descricao = QStringLiteral("AUSENTE - RETORNAR NO DIA SEGUINTE PELA MANHA CEDO");
    // Guards the test itself: a shorter text would make the column check below easier to pass.
    QCOMPARE(descricao.size(), 50);
    teste::tipoDeOcorrencia(*banco_, QStringLiteral("001"), descricao);
    teste::tipoDeOcorrencia(*banco_, QStringLiteral("002"), QStringLiteral("ENDERECO NAO LOCALIZADO"));
    dados().relacaoImpressa(3);
    teste::ProgramaDeTeste programa;
    QWidget *janela = programa.abrir(QStringLiteral("Form_BaixarRelacaoDeEntregas"),
                                     [this] { return new TForm_BaixarRelacaoDeEntregas(s_->sessao); });
    QVERIFY(janela);
    // The key goes to whatever has the focus, so the test waits until that is a widget inside the
    // window. The null check comes first because there may be no focus yet while the window is
    // opening.
    QTRY_VERIFY(QApplication::focusWidget() && janela->isAncestorOf(QApplication::focusWidget()));
    // Ctrl+Tab turns the page as an operator without a mouse would do it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(filho<QTabWidget>(*janela, "PageControl_Re")->currentWidget(), filho<QWidget>(*janela, "TabSheet_Fichas"));

    auto *fichas = filho<QTableView>(*janela, "DBGrid1");
    // The widths mean something only once the page is shown and laid out.
    QTRY_VERIFY(fichas->isVisible());
    QCOMPARE(fichas->model()->rowCount(), 3);
    // The title is passed on as the failure message, so it is clear which column is cut.
    for (const char *titulo : {"Ficha", "Nome"})
        QVERIFY2(teste::colunaInteira(*fichas, QString::fromLatin1(titulo)), titulo);
    QVERIFY(teste::colunaInteira(*filho<QTableView>(*janela, "DBGrid3"), QStringLiteral("Descricao")));
}

QTEST_MAIN(TestBaixaDaRelacao)
#include "tst_baixa_da_relacao.moc"
