// Printing delivery records: the selections, the window's dot-matrix run and
// its interruptions, the laser sheets read back from PDF, and two
// workstations printing at once.

#include "records/gatilho_de_teste.h"

#include "platform/db/banco.h"
#include "platform/print/graphic_page.h"
#include "platform/print/preview_window.h"
#include "records/fichas/ficha_imprimir.h"
#include "records/fichas/ficha_imprimir_nova.h"
#include "records/fichas/ficha_seleciona_impressao.h"
#include "records/fichas/imprimir_fichas.h"
#include "shell/ocorrencia_ficha.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/estacoes.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <atomic>

using namespace ktrm;

namespace {

// Returns the text of a PDF through the external pdftotext, keeping the layout and reading
// standard output. A failure gives an empty string, which the caller notices as missing sheets.
QString pdfParaTexto(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished is also false when the program could not be started, so a missing tool ends
    // here as well.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The bar code area of one band of one sheet, rendered at 600 dpi, as the
// widths of its bars and spaces in narrow elements (0.01 in = 6 pixels).
QList<int> barrasDaFaixa(const QString &pdf, int folha, int faixa)
{
    constexpr int dpi = 600;
    // Bands repeat every 3.66 in. For band 1 the top is 0.3 + 3.66 - 0.08 = 3.88 in, and the row
    // read lies 0.23 in lower, at 4.11 in, about pixel 2466.
    const double topo = 0.3 + faixa * 3.66 - 0.08;
    const int y = int((topo + 0.23) * dpi);   // the middle of the bars
    const int x = int(6.0 * dpi);             // a little left of 0.3 + 5.77 in
    // A twelve-digit symbol takes 4 + 6 * 18 + 5 = 117 narrow elements, or 1.17 in. From about
    // 6.07 in it ends near 7.24 in, inside the strip from 6.0 to 7.4 in.
    const int largura = int(1.4 * dpi);
    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("faixa"));
    QProcess p;
    // The bars are vertical, so one row of pixels holds the whole symbol. The crop is given in
    // pixels at the chosen resolution, folha counts from 1, and -singlefile keeps the page number
    // out of the file name.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(folha),
             QStringLiteral("-l"), QString::number(folha), QStringLiteral("-x"), QString::number(x),
             QStringLiteral("-y"), QString::number(y), QStringLiteral("-W"), QString::number(largura),
             QStringLiteral("-H"), QStringLiteral("1"), QStringLiteral("-gray"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QImage imagem(base + QStringLiteral(".png"));
    // Runs of dark and light pixels; the light ones around the symbol are no part of it.
    QList<int> corridas;
    // inicio is the first pixel of the current run.
    int inicio = 0;
    // The loop goes one step past the last pixel, so that the run touching the right edge is
    // closed like the others.
    for (int i = 1; i <= imagem.width(); ++i) {
        // The colour of the run that may be ending, taken from the pixel before i; at i = width
        // there is no next pixel to compare, so the run ends.
        const bool escuro = qGray(imagem.pixel(i - 1, 0)) < 128;
        if (i < imagem.width() && (qGray(imagem.pixel(i, 0)) < 128) == escuro)
            continue;
        // Light runs before the first bar are dropped. The rounding absorbs a pixel of blur at the
        // edges: 17 pixels give 2.83 and so 3, a wide element.
        if (escuro || !corridas.isEmpty())
            corridas << qRound((i - inicio) / 6.0);
        inicio = i;
    }
    // The list starts with a bar and alternates, so an even length means it ends with the light
    // margin. A blank band leaves the list empty.
    if (corridas.size() % 2 == 0 && !corridas.isEmpty())
        corridas.removeLast();
    return corridas;
}

// Reads an Interleaved 2 of 5 symbol back from its element widths: the
// start (four narrow), pairs of digits (bars, then spaces), the stop (wide,
// narrow, narrow). Empty when the widths are no such symbol.
QString decodificar2de5(const QList<int> &larguras)
{
    // The position in the list is the digit, and the five letters are its narrow and wide
    // elements, two of them wide.
    static const QStringList padroes{QStringLiteral("nnwwn"), QStringLiteral("wnnnw"), QStringLiteral("nwnnw"),
                                     QStringLiteral("wwnnn"), QStringLiteral("nnwnw"), QStringLiteral("wnwnn"),
                                     QStringLiteral("nwwnn"), QStringLiteral("nnnww"), QStringLiteral("wnnwn"),
                                     QStringLiteral("nwnwn")};
    const qsizetype n = larguras.size();
    // A symbol has 4 + 10 * pairs + 3 elements, 67 for twelve digits. The length is tested first,
    // so the slices that follow are taken from a list long enough for them.
    if (n < 7 || (n - 7) % 10 != 0 || larguras.mid(0, 4) != QList<int>{1, 1, 1, 1}
        || larguras.mid(n - 3) != QList<int>{3, 1, 1})
        return {};
    QString digitos;
    // One pair takes ten elements, the first digit in the bars and the second in the spaces
    // between them. The widths 3,1,1,3,1,1,1,1,3,3 give bars wnnnw and spaces nwnnw, which is 12.
    for (qsizetype par = 4; par < n - 3; par += 10) {
        QString barras, espacos;
        for (int k = 0; k < 5; ++k) {
            // A width other than 3 counts as narrow, so an odd width such as 2 is not refused by
            // itself; the laser test therefore compares the raw widths as well.
            barras += larguras[par + 2 * k] == 3 ? u'w' : u'n';
            espacos += larguras[par + 2 * k + 1] == 3 ? u'w' : u'n';
        }
        // A pattern with the wrong number of wide elements is not in the list and gives -1, which
        // rejects the whole symbol.
        const qsizetype a = padroes.indexOf(barras), b = padroes.indexOf(espacos);
        if (a < 0 || b < 0)
            return {};
        digitos += QString::number(a) + QString::number(b);
    }
    return digitos;
}

using Fim = ResultadoDaImpressao::Fim;

}  // namespace

// The tests reach the printing code by three roads: the selection window, the local imprimir
// without a window, and direct calls from simulated workstations. The outcome is read from the
// database through impresso, eventos and confirmacao, and from the captured deliveries or PDF
// files.
class TestImpressaoDeFichas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestImpressaoDeFichas()
        : CasoDeBanco(QStringLiteral("impressao_de_fichas"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void codigoDeBarrasLidoDeVolta();
    void porEmpresaNaMatricial();
    void interrupcoes_data();
    void interrupcoes();
    void selecoes_data();
    void selecoes();
    void saidaParaDispositivo_data();
    void saidaParaDispositivo();
    void reimpressaoSomaAContagem();
    void fichaSemPeriodoNaoEImpressa();
    void intervaloDePaginaVazio();
    void fichaInicialCompletadaECopiada();
    void laserEmDuasFolhas();
    void laserSemMarcas_data();
    void laserSemMarcas();
    void duasEstacoesNoLaser();
    void duasEstacoesNaMesmaFicha_data();
    void duasEstacoesNaMesmaFicha();

private:
    // A licence must exist for every test; the laser tests call licenca again with laser printing
    // switched on.
    void preparar() override { dados().licenca(); }

    // A company with `n` employees and a record for each, in issue order.
    QStringList empresaComFichas(int n, const teste::OpcoesDaEmpresa &opcoes = {})
    {
        auto d = dados();
        empresa_ = d.empresa(opcoes);
        // Tests address records by their position in this list, so its order matters. The company
        // stays in empresa_ for those that need its code.
        return d.fichas(empresa_.periodo, d.usuarios(empresa_, n));
    }
    // Folds the two print columns into one text such as SIM/1. Joining NULL would make the whole
    // text NULL in SQL, so a record not yet printed is mapped to -/0.
    QString impresso(const QString &controle)
    {
        return ler(QStringLiteral("SELECT COALESCE(Impresso, '-') || '/' || COALESCE(QuantidadeDeImpressao, 0) "
                                  "FROM Movimento WHERE Controle = :c"),
                   {{"c", controle}})
            .toString();
    }
    // Counts only the print events of the record; other history lines do not disturb the number.
    int eventos(const QString &controle)
    {
        return contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("Ficha = :c AND HistoricoMovimento = :h"),
                      {{"c", controle}, {"h", evento::FichaImpressa}});
    }
    QString confirmacao()
    {
        // There is no condition in the query, so it suits tests that make a single confirmation.
        return ler(QStringLiteral("SELECT CadastroConfirmado || '/' || FichaImpressa FROM ConfirmacaoCesta")).toString();
    }
    void executar(const QString &sql, const db::Valores &parametros = {})
    {
        db::Comando c(*banco_, sql);
        for (const auto &[nome, valor] : parametros)
            c.bind(nome, valor);
        c.executar();
    }
    // Runs a print without the selection window. Both layouts are passed in, and the request
    // decides which is used: the new form, or the receipt when fichaNova is false.
    ResultadoDaImpressao imprimir(const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &a = {})
    {
        TForm_FichaImprimirNova nova(*banco_, s_->sessao.impressao());
        TForm_FichaImprimir comprovante(*banco_, s_->sessao.impressao());
        return ImprimirFichas(*banco_, s_->sessao.impressao(), QStringLiteral("TESTE"), nova, comprovante, pedido, a);
    }

    teste::EmpresaDeTeste empresa_;
};

void TestImpressaoDeFichas::codigoDeBarrasLidoDeVolta()
{
    // The decoder is first proved against the encoder alone, since the laser test relies on both
    // to judge a printed page.
    for (const QString &digitos : {QStringLiteral("000000012345"), QStringLiteral("987654321098"), QStringLiteral("12")})
        QCOMPARE(decodificar2de5(print::interleaved2of5(digitos)), digitos);
    // Digits are coded in pairs, so an odd count gets a leading zero: 123 comes back as 0123.
    QCOMPARE(decodificar2de5(print::interleaved2of5(u"123")), QStringLiteral("0123"));
}

void TestImpressaoDeFichas::porEmpresaNaMatricial()
{
    const QStringList fichas = empresaComFichas(5, {.fantasia = "PADARIA REAL"});
    dados().confirmacaoCesta(empresa_);
    TForm_FichaSelecionaImpressao janela(s_->sessao);
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid_PorEmpresa")->model()->rowCount(), 1);
    // Column 1 of the company's row holds the number of its records waiting to be printed.
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid_PorEmpresa")->model()->index(0, 1).data().toString(),
             QStringLiteral("5"));
    QCOMPARE(teste::filho<QLineEdit>(janela, "Edit_QtdeTotal")->text(), QStringLiteral("5"));
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid_Ficha")->model()->rowCount(), 5);
    QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Reg")->text(), QStringLiteral("5"));
    QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Saldo")->text(), QStringLiteral("5"));
    QStringList saldos;
    // The signal arrives during the click on Imprimir, so it catches the balance at each step and
    // not just at the end. It must be connected before that click.
    connect(teste::filho<QProgressBar>(janela, "ProgressBar"), &QProgressBar::valueChanged, this,
            [&] { saldos << teste::filho<QLineEdit>(janela, "RxCalcEdit_Saldo")->text(); });

    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();

    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{QStringLiteral("Impressão de Fichas")});
    QCOMPARE(s_->dialogos.mostrados, QStringList());
    // One job, a page per record.
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    // The new form has 22 lines to the page and the receipt 33, so the number also tells which
    // layout was used.
    QCOMPARE(s_->impressos.deliveries.at(0).document.settings.linesPerPage, 22);
    QCOMPARE(s_->impressos.deliveries.at(0).document.pages.size(), 5);
    // mid(68) takes the rest of the line, so the record number has to stand at that column with
    // nothing after it.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(s_->impressos.deliveries.at(0).document.pages.at(i).lineText(2).mid(68), fichas.at(i));
    // Five records to start with, and the balance has already gone down when each progress step is
    // announced.
    QCOMPARE(saldos, (QStringList{"4", "3", "2", "1", "0"}));
    for (const QString &f : fichas) {
        QCOMPARE(impresso(f), QStringLiteral("SIM/1"));
        QCOMPARE(eventos(f), 1);
    }
    // A finished run by company takes back both flags of the confirmation, which started as
    // SIM/SIM.
    QCOMPARE(confirmacao(), QStringLiteral("NAO/NAO"));
    QCOMPARE(ler(QStringLiteral("SELECT PeriodoImpresso FROM EmpresaPeriodo")).toString(), QStringLiteral("SIM"));
    // The company printed leaves the list.
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid_PorEmpresa")->model()->rowCount(), 0);
    QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Saldo")->text(), QStringLiteral("0"));
    QVERIFY(!janela.imprimindo());
}

// The point at which a run of five is disturbed. CancelaNao is the odd one out: the operator is
// asked but goes on, and the run finishes.
enum class Interrupcao { SemConfiguracao, CancelaSim, CancelaNao, Impressora, Marcacao };
// QTest keeps column values in QVariant, so the enum has to be declared as a metatype before the
// data function uses it.
Q_DECLARE_METATYPE(Interrupcao)

void TestImpressaoDeFichas::interrupcoes_data()
{
    QTest::addColumn<Interrupcao>("interrupcao");
    // How many records, counted from the first, end up marked as printed.
    QTest::addColumn<int>("marcadas");
    QTest::addColumn<int>("enviadas");   // pages of the run's one job
    QTest::addColumn<QStringList>("mostrados");
    QTest::addColumn<bool>("concluida");
    const QString confirma = QStringLiteral("Confirma Cancelamento de Impressáo");
    QTest::newRow("configuração cancelada") << Interrupcao::SemConfiguracao << 0 << 0 << QStringList() << false;
    // Cancelling after the second record keeps those two: they are sent and marked, and the other
    // three stay unprinted.
    QTest::newRow("Cancelar e Sim") << Interrupcao::CancelaSim << 2 << 2
                                    << QStringList{confirma,
                                                   QStringLiteral("Aguarde o término da impressão que já foi "
                                                                  "enviada para a impressora")}
                                    << false;
    QTest::newRow("Cancelar e Não") << Interrupcao::CancelaNao << 5 << 5 << QStringList{confirma} << true;
    // Pages count as printed only once the printer has taken them, so a failed delivery leaves no
    // mark.
    QTest::newRow("impressora falha") << Interrupcao::Impressora << 0 << 0
                                      << QStringList{QStringLiteral("A impressora não está pronta.")} << false;
    // The marks are one transaction: a refusal on the third leaves none.
    QTest::newRow("marcação recusada na terceira") << Interrupcao::Marcacao << 0 << 5
                                                   << QStringList{QStringLiteral("insercao recusada pelo teste")} << false;
}

void TestImpressaoDeFichas::interrupcoes()
{
    QFETCH(Interrupcao, interrupcao);
    QFETCH(int, marcadas);
    QFETCH(int, enviadas);
    QFETCH(QStringList, mostrados);
    QFETCH(bool, concluida);
    const QStringList fichas = empresaComFichas(5);
    dados().confirmacaoCesta(empresa_);
    // Filled in one case only; the optional keeps the trigger in place until the test function
    // ends.
    std::optional<teste::RecusaDeInsercao> recusa;
    // The refusal hits the history line of the third record, when the first two have already been
    // marked within the same transaction.
    if (interrupcao == Interrupcao::Marcacao)
        recusa.emplace(*banco_, QStringLiteral("NEW.Ficha = '%1'").arg(fichas.at(2)), QStringLiteral("OcorrenciaFicha"));
    // The first delivery fails, and since the run is a single job nothing else follows.
    if (interrupcao == Interrupcao::Impressora)
        s_->impressos.failAttempt(1);
    if (interrupcao == Interrupcao::SemConfiguracao)
        s_->configuracaoDaImpressao.cancelNext();
    else
        s_->configuracaoDaImpressao.confirmNext();
    if (interrupcao == Interrupcao::CancelaSim)
        s_->dialogos.sim();
    if (interrupcao == Interrupcao::CancelaNao)
        s_->dialogos.nao();

    TForm_FichaSelecionaImpressao janela(s_->sessao);
    auto *cancelar = teste::filho<QPushButton>(janela, "BitBtn_Cancelar");
    auto *sair = teste::filho<QPushButton>(janela, "BitBtn_Sair");
    // Stays true as long as each progress step finds the window locked, and is also true when the
    // run ends before any step. Once false it remains so.
    bool bloqueada = true;
    connect(teste::filho<QProgressBar>(janela, "ProgressBar"), &QProgressBar::valueChanged, this, [&](int feitas) {
        // During a run the window can be neither left nor closed, and only Cancelar is open to the
        // operator.
        bloqueada = bloqueada && !sair->isEnabled() && !janela.close() && cancelar->isEnabled();
        // The click comes from inside the run, just after the second record, so the question is
        // asked before the third is composed.
        if (feitas == 2 && (interrupcao == Interrupcao::CancelaSim || interrupcao == Interrupcao::CancelaNao))
            cancelar->click();
    });
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();

    QVERIFY(bloqueada);
    // The sizes are compared first because the loop reads both lists by the same index.
    QCOMPARE(s_->dialogos.mostrados.size(), mostrados.size());
    // Contained and not equal, since a message may carry more text around the part given in the
    // row.
    for (qsizetype i = 0; i < mostrados.size(); ++i)
        QVERIFY2(s_->dialogos.mostrados.at(i).contains(mostrados.at(i)), qPrintable(s_->dialogos.mostrados.at(i)));
    // When the marking is refused the five pages are already out: paper cannot be rolled back,
    // only the marks can.
    QCOMPARE(s_->impressos.deliveries.isEmpty() ? 0 : int(s_->impressos.deliveries.at(0).document.pages.size()),
             enviadas);
    QVERIFY(s_->impressos.deliveries.size() <= 1);
    for (int i = 0; i < fichas.size(); ++i) {
        // Marks have to cover the start of the list without gaps, so a record marked out of turn
        // fails here.
        QCOMPARE(impresso(fichas.at(i)), i < marcadas ? QStringLiteral("SIM/1") : QStringLiteral("-/0"));
        QCOMPARE(eventos(fichas.at(i)), i < marcadas ? 1 : 0);
    }
    // Only a run that reaches its end touches the confirmation; two records of five printed are
    // not enough.
    QCOMPARE(confirmacao(), concluida ? QStringLiteral("NAO/NAO") : QStringLiteral("SIM/SIM"));
    QVERIFY(sair->isEnabled());
    // After a cancel the same list is not printed again until the selection changes.
    QCOMPARE(teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->isEnabled(),
             interrupcao != Interrupcao::CancelaSim && interrupcao != Interrupcao::CancelaNao);
}

void TestImpressaoDeFichas::selecoes_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QList<int>>("esperadas");   // indexes of the records made by the test
    // Records 0-3 of company A (names D, C, B, A; pages 002, 001, 001, 003),
    // 4-5 of company B (names F, E); 1 printed before, 5 printed before.
    QTest::newRow("por empresa, paginação") << int(TipoDeSelecao::PorEmpresa) << int(OrdemDeImpressao::PorPaginacao)
                                            << QList<int>{2, 0, 3};
    // Issue order, with record 1 left out because it was printed before.
    QTest::newRow("por empresa, lançamento") << int(TipoDeSelecao::PorEmpresa) << int(OrdemDeImpressao::Lancamento)
                                             << QList<int>{0, 2, 3};
    // By name: A, B and D are records 3, 2 and 0.
    QTest::newRow("por empresa, funcionários") << int(TipoDeSelecao::PorEmpresa) << int(OrdemDeImpressao::Funcionarios)
                                               << QList<int>{3, 2, 0};
    // Without the limit to one company record 4 joins in: pages 001-A-A, 002-A-A, 002-B-B and
    // 003-A-A are records 2, 0, 4 and 3.
    QTest::newRow("por ficha, paginação") << int(TipoDeSelecao::PorFicha) << int(OrdemDeImpressao::PorPaginacao)
                                          << QList<int>{2, 0, 4, 3};
    // Names A, B, D and F; C and E belong to records already printed.
    QTest::newRow("por ficha, funcionários") << int(TipoDeSelecao::PorFicha) << int(OrdemDeImpressao::Funcionarios)
                                             << QList<int>{3, 2, 0, 4};
    // Both ends of the range count: record 1 drops out as printed, not as the lower limit, and
    // record 4 is still in.
    QTest::newRow("por intervalo: 1 a 4, não impressas") << int(TipoDeSelecao::PorIntervalo) << 0 << QList<int>{2, 3, 4};
    // Record 5 is printed too but lies beyond the upper limit.
    QTest::newRow("reimpressão: 1 a 4, impressas") << int(TipoDeSelecao::ReImpressao) << 0 << QList<int>{1};
    // 001-A-A, 002-A-A and 002-B-B fall within 001-A-A to 002-B-Z. Record 3 on page 003 is past
    // it, and 1 and 5 are already printed.
    QTest::newRow("intervalo de página 001 a 002") << int(TipoDeSelecao::PorIntervaloDePagina) << 0
                                                   << QList<int>{2, 0, 4};
}

void TestImpressaoDeFichas::selecoes()
{
    QFETCH(int, tipo);
    QFETCH(int, ordem);
    QFETCH(QList<int>, esperadas);
    auto d = dados();
    const auto a = d.empresa();
    const auto b = d.empresa();
    QStringList fichas;
    const QList<std::tuple<const teste::EmpresaDeTeste *, const char *, const char *>> quem{
        {&a, "D", "002-A-A"}, {&a, "C", "001-A-A"}, {&a, "B", "001-A-A"},
        {&a, "A", "003-A-A"}, {&b, "F", "002-B-B"}, {&b, "E", "002-B-B"}};
    // Neither names nor pages follow the issue order, so each sorting gives a sequence of its own
    // and cannot pass for another.
    for (const auto &[empresa, nome, pagina] : quem) {
        const QString usuario = d.usuario(*empresa, {.nome = QString::fromLatin1(nome)});
        executar(QStringLiteral("UPDATE Usuario SET Pagina = :p WHERE Usuario = :u"),
                 {{"p", QString::fromLatin1(pagina)}, {"u", usuario}});
        fichas << d.ficha(empresa->periodo, usuario);
    }
    for (int impressa : {1, 5})
        executar(QStringLiteral("UPDATE Movimento SET Impresso = 'SIM' WHERE Controle = :c"), {{"c", fichas.at(impressa)}});

    SelecaoDeImpressao s;
    s.tipo = TipoDeSelecao(tipo);
    s.ordem = OrdemDeImpressao(ordem);
    // All filters are filled whatever the type, so a selection that obeyed a filter not its own
    // would show. By record, for instance, must still return record 4 of company B.
    s.empresa = a.codigo;
    s.fichaInicial = fichas.at(1);
    s.fichaFinal = fichas.at(4);
    s.paginaInicial = QStringLiteral("001-A-A");
    s.paginaFinal = QStringLiteral("002-B-Z");
    db::ModeloDeLinhas lista(ColunasDasFichasParaImpressao());
    CarregarFichasParaImpressao(*banco_, s, lista);
    QStringList obtidas;
    // Numbers are turned back into indexes for a readable difference; a record that is not from
    // this test would appear as -1.
    for (const QString &c : ControlesDaLista(lista))
        obtidas << QString::number(fichas.indexOf(c));
    QStringList esperadasTexto;
    for (int i : esperadas)
        esperadasTexto << QString::number(i);
    QCOMPARE(obtidas, esperadasTexto);
}

// What the operator does with the preview; Sem means that none is asked for.
enum class Previa { Sem, Imprime, ImprimeDuasVezes, Fecha };
Q_DECLARE_METATYPE(Previa)

void TestImpressaoDeFichas::saidaParaDispositivo_data()
{
    QTest::addColumn<Previa>("previa");
    QTest::addColumn<int>("marcadas");
    QTest::newRow("sem prévia") << Previa::Sem << 10;
    QTest::newRow("prévia, Imprimir") << Previa::Imprime << 10;
    // The preview prints once and closes: a second press sends nothing.
    QTest::newRow("prévia, Imprimir duas vezes") << Previa::ImprimeDuasVezes << 10;
    // Closing without printing counts as not printed, so no record is marked.
    QTest::newRow("prévia fechada") << Previa::Fecha << 0;
}

// The operator's own road: the desktop destination writing ESC/P to a
// device that is a plain file, with or without the preview the setup asks for.
void TestImpressaoDeFichas::saidaParaDispositivo()
{
    QFETCH(Previa, previa);
    QFETCH(int, marcadas);
    const QStringList fichas = empresaComFichas(10);
    QTemporaryDir pasta;
    print::PrinterSettings impressora;
    // A device path that is a plain file lets the test read back the bytes that would have gone to
    // the printer.
    impressora.kind = print::PrinterKind::Device;
    impressora.device = pasta.filePath(QStringLiteral("lp0"));
    // The scripted dialog confirms and sets the preview option of the job on the way, as the
    // operator would.
    s_->configuracaoDaImpressao.confirmNext([previa](print::PrintJob &job) { job.preview = previa != Previa::Sem; });
    print::DesktopDestination mesa({});
    // The operator in the preview: reads the page count, prints or not, closes.
    QString paginasNaPrevia;
    // The preview holds the test inside ImprimirFichas, so a timer running in its event loop has
    // to play the operator. It must be started before the call; without a preview it simply finds
    // no such window.
    QTimer operador;
    operador.setInterval(20);
    connect(&operador, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *janela = qobject_cast<print::PreviewWindow *>(w);
            // Other top-level windows, and a preview not yet or no longer on screen, are passed
            // over.
            if (!janela || !janela->isVisible())
                continue;
            paginasNaPrevia = janela->findChild<QLabel *>(QStringLiteral("Label_Pagina"))->text();
            auto *imprimir = janela->findChild<QAbstractButton *>(QStringLiteral("Button_Imprimir"));
            if (previa == Previa::Imprime || previa == Previa::ImprimeDuasVezes)
                imprimir->click();
            // The second press follows at once, before the run gets control back; the bytes
            // counted below show whether it sent a copy.
            if (previa == Previa::ImprimeDuasVezes)
                imprimir->click();
            janela->findChild<QAbstractButton *>(QStringLiteral("Button_Fechar"))->click();
        }
    });
    operador.start();
    TForm_FichaImprimirNova nova(*banco_, s_->sessao.impressao());
    TForm_FichaImprimir comprovante(*banco_, s_->sessao.impressao());
    const ResultadoDaImpressao r =
        ImprimirFichas(*banco_, {impressora, &s_->configuracaoDaImpressao, &mesa, nullptr}, QStringLiteral("TESTE"),
                       nova, comprovante, {.tipo = TipoDeSelecao::PorFicha, .controles = fichas});

    // A closed preview is a result of its own, apart from a cancelled setup and from a failure.
    QCOMPARE(r.fim, marcadas ? Fim::Concluida : Fim::NaoImpressa);
    if (previa != Previa::Sem)
        QCOMPARE(paginasNaPrevia, QStringLiteral("Página 1 de 10"));   // the whole run in one preview
    QFile arquivo(impressora.device);
    // A file that was never created reads as no bytes, which is what the closed preview expects.
    const QByteArray bytes = arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    for (const QString &f : fichas) {
        // Each number must occur exactly once in the stream: a second copy of the job would make
        // it two.
        QCOMPARE(bytes.count(f.toLatin1()), marcadas ? 1 : 0);
        QCOMPARE(impresso(f), marcadas ? QStringLiteral("SIM/1") : QStringLiteral("-/0"));
        QCOMPARE(eventos(f), marcadas ? 1 : 0);
    }
}

void TestImpressaoDeFichas::reimpressaoSomaAContagem()
{
    const QStringList fichas = empresaComFichas(3);
    // No condition, so all three start as printed twice; the third is then left out of the request
    // and has to stay at 2.
    executar(QStringLiteral("UPDATE Movimento SET Impresso = 'SIM', QuantidadeDeImpressao = 2"));
    s_->configuracaoDaImpressao.confirmNext();
    // fichaNova = false asks for the receipt in place of the new form.
    const ResultadoDaImpressao r = imprimir({.tipo = TipoDeSelecao::ReImpressao, .controles = fichas.mid(0, 2), .fichaNova = false});
    QCOMPARE(r.fim, Fim::Concluida);
    // The result names the records printed, in the order requested.
    QCOMPARE(r.impressas, fichas.mid(0, 2));
    QCOMPARE(impresso(fichas.at(0)), QStringLiteral("SIM/3"));
    QCOMPARE(impresso(fichas.at(1)), QStringLiteral("SIM/3"));
    QCOMPARE(impresso(fichas.at(2)), QStringLiteral("SIM/2"));
    QCOMPARE(eventos(fichas.at(0)), 1);
    // The receipt shows the count from before this print.
    QCOMPARE(s_->impressos.deliveries.at(0).document.pages.at(0).lineText(2).left(1), QStringLiteral("2"));
    QCOMPARE(s_->impressos.deliveries.at(0).document.settings.linesPerPage, 33);
}

void TestImpressaoDeFichas::fichaSemPeriodoNaoEImpressa()
{
    const QStringList fichas = empresaComFichas(3);
    // The period code matches no stored period, so the second record can no longer be completed
    // for printing.
    executar(QStringLiteral("UPDATE Movimento SET CodigoDoPeriodo = '99999' WHERE Controle = :c"), {{"c", fichas.at(1)}});
    s_->configuracaoDaImpressao.confirmNext();
    const ResultadoDaImpressao r = imprimir({.tipo = TipoDeSelecao::PorFicha, .controles = fichas});
    QCOMPARE(r.fim, Fim::Concluida);
    // The record is counted as skipped and the run still ends as finished; the two others share
    // the one job, a page each.
    QCOMPARE(r.puladas, 1);
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    QCOMPARE(s_->impressos.deliveries.at(0).document.pages.size(), 2);
    QCOMPARE(impresso(fichas.at(1)), QStringLiteral("-/0"));
    // A skipped record gets neither mark nor event, so it can still be printed later.
    QCOMPARE(eventos(fichas.at(1)), 0);
    QCOMPARE(impresso(fichas.at(2)), QStringLiteral("SIM/1"));
}

void TestImpressaoDeFichas::intervaloDePaginaVazio()
{
    empresaComFichas(2);   // every page "123-A-B"
    TForm_FichaSelecionaImpressao janela(s_->sessao);
    // The entries of the box stand in the order of the enum, so the value serves as the index.
    teste::filho<QComboBox>(janela, "ComboBox_Tipo")->setCurrentIndex(int(TipoDeSelecao::PorIntervaloDePagina));
    // The window is not shown, so isVisible would be false in any case; isVisibleTo asks whether
    // the group would appear along with it.
    QVERIFY(!teste::filho<QWidget>(janela, "RadioGroup_Ordem")->isVisibleTo(&janela));
    // The dashes are supplied by the field: 200AA stands for 200-A-A.
    QTest::keyClicks(teste::filho<QLineEdit>(janela, "MaskEdit_PaginaInicial"), QStringLiteral("200AA"));
    QTest::keyClicks(teste::filho<QLineEdit>(janela, "MaskEdit_PaginaFinal"), QStringLiteral("300ZZ"));
    teste::filho<QPushButton>(janela, "BitBtn_Pesquisar")->click();
    // 123-A-B lies below 200-A-A, so the search finds nothing and says so.
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Não fichas para Impressão")});
    QVERIFY(!teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->isEnabled());

    teste::filho<QLineEdit>(janela, "MaskEdit_PaginaInicial")->clear();
    QTest::keyClicks(teste::filho<QLineEdit>(janela, "MaskEdit_PaginaInicial"), QStringLiteral("100AA"));
    teste::filho<QPushButton>(janela, "BitBtn_Pesquisar")->click();
    // Still the one message from the first search; a search with results stays silent.
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    // 100-A-A to 300-Z-Z takes in 123-A-B, the page of both records.
    QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Reg")->text(), QStringLiteral("2"));
    QVERIFY(teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->isEnabled());

    // Only the page number typed, in both: every square of that page.
    for (const char *campo : {"MaskEdit_PaginaInicial", "MaskEdit_PaginaFinal"}) {
        teste::filho<QLineEdit>(janela, campo)->clear();
        QTest::keyClicks(teste::filho<QLineEdit>(janela, campo), QStringLiteral("123"));
    }
    teste::filho<QPushButton>(janela, "BitBtn_Pesquisar")->click();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Reg")->text(), QStringLiteral("2"));
    // A letter typed narrows it: "123-A" takes in "123-A-B", "122-Z" does not.
    QTest::keyClicks(teste::filho<QLineEdit>(janela, "MaskEdit_PaginaFinal"), QStringLiteral("A"));
    teste::filho<QPushButton>(janela, "BitBtn_Pesquisar")->click();
    QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Reg")->text(), QStringLiteral("2"));
    teste::filho<QLineEdit>(janela, "MaskEdit_PaginaFinal")->clear();
    QTest::keyClicks(teste::filho<QLineEdit>(janela, "MaskEdit_PaginaFinal"), QStringLiteral("122Z"));
    teste::filho<QPushButton>(janela, "BitBtn_Pesquisar")->click();
    // From 123 to 122-Z is a range that ends before it starts; it finds nothing and brings the
    // second message.
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
}

void TestImpressaoDeFichas::fichaInicialCompletadaECopiada()
{
    const QStringList fichas = empresaComFichas(2);
    TForm_FichaSelecionaImpressao janela(s_->sessao);
    teste::filho<QComboBox>(janela, "ComboBox_Tipo")->setCurrentIndex(int(TipoDeSelecao::PorIntervalo));
    auto *inicial = teste::filho<QLineEdit>(janela, "MaskEdit_FichaInicial");
    auto *final_ = teste::filho<QLineEdit>(janela, "MaskEdit_FichaFinal");
    // Imitates leaving a field; completing, copying and checking hang on this event, not on the
    // typing.
    const auto sair = [](QLineEdit *de) {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(de, &saida);
    };
    QTest::keyClicks(inicial, QStringLiteral("123"));
    sair(inicial);
    // Leaving the first field pads its number to twelve digits and copies it to the last field,
    // which was still empty.
    QCOMPARE(inicial->text(), QStringLiteral("000000000123"));
    QCOMPARE(final_->text(), QStringLiteral("000000000123"));

    // setText sends no focus event, so the last field is not filled again from here.
    inicial->setText(fichas.at(0));
    final_->setText(QStringLiteral("1A"));
    sair(final_);
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("'1A' não é um número inteiro válido")});
    final_->setText(QString::number(fichas.at(0).toLongLong()));   // typed without its zeros
    sair(final_);
    // Leaving the last field also runs the search: one record is listed and Imprimir is open
    // although Pesquisar was not pressed.
    QCOMPARE(final_->text(), fichas.at(0));
    QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Reg")->text(), QStringLiteral("1"));
    QVERIFY(teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->isEnabled());
}

void TestImpressaoDeFichas::laserEmDuasFolhas()
{
    const QStringList fichas = empresaComFichas(4);
    // The last note used is 120, so four records take 121 to 124.
    dados().licenca({.impressaoLaser = "SIM", .ultimaNota = "120"});
    dados().confirmacaoCesta(empresa_);
    const ResultadoDaImpressao r =
        imprimir({.tipo = TipoDeSelecao::PorEmpresa, .empresa = empresa_.codigo, .controles = fichas});
    QCOMPARE(r.fim, Fim::Concluida);
    QVERIFY(r.laser);
    QCOMPARE(s_->impressosGraficos.titlesShown, QStringList{QStringLiteral("Impressão de Fichas")});
    // The whole run is one document, not one per sheet.
    QCOMPARE(s_->impressosGraficos.files.size(), 1);
    const QString pdf = s_->impressosGraficos.files.at(0);

    // pdftotext ends each page with a form feed; the empty part after the last one is dropped so
    // that the count is that of the sheets.
    const QStringList folhas = pdfParaTexto(pdf).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(folhas.size(), 2);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(folhas.at(i / 3).contains(fichas.at(i)), qPrintable(fichas.at(i)));
    // A sheet has three bands and each used band prints the word once, so four records give three
    // and one.
    QCOMPARE(folhas.at(0).count(QStringLiteral("FICHA")), 3);
    QCOMPARE(folhas.at(1).count(QStringLiteral("FICHA")), 1);
    QVERIFY(folhas.at(0).contains(QStringLiteral("RAZAO SOCIAL ") + empresa_.codigo));
    // Arial or a metric-compatible face: the widest values fit their boxes whole.
    QVERIFY(folhas.at(0).contains(QStringLiteral("11.222.333/0001-81")));
    QVERIFY(folhas.at(0).contains(QStringLiteral("01/12/2026")));
    QVERIFY(folhas.at(0).contains(QStringLiteral("Até")));

    for (int i = 0; i < 4; ++i) {
        // The fourth record, i = 3, is on sheet 3 / 3 + 1 = 2 in band 3 % 3 = 0; sheets count from
        // 1 and bands from 0.
        const QList<int> barras = barrasDaFaixa(pdf, i / 3 + 1, i % 3);
        // The exact widths are compared before decoding, because the decoder takes any width but 3
        // as narrow.
        QCOMPARE(barras, print::interleaved2of5(fichas.at(i)));
        QCOMPARE(decodificar2de5(barras), fichas.at(i));
        QCOMPARE(impresso(fichas.at(i)), QStringLiteral("SIM/1"));
        QCOMPARE(eventos(fichas.at(i)), 1);
    }
    // The second sheet carries only the fourth record, in its top band.
    QVERIFY(barrasDaFaixa(pdf, 2, 1).isEmpty());   // the empty bands print nothing
    QVERIFY(barrasDaFaixa(pdf, 2, 2).isEmpty());
    QCOMPARE(ler(QStringLiteral("SELECT UltimaNota FROM LicencaNaMolvaric")).toString(), QStringLiteral("124"));
    QCOMPARE(confirmacao(), QStringLiteral("SIM/SIM"));   // the laser path leaves the confirmation alone
}

// Nenhuma means that the printer itself is sound and the run stops at the stored last note.
enum class FalhaNoLaser { Impressao, Configuracao, Nenhuma };
Q_DECLARE_METATYPE(FalhaNoLaser)

void TestImpressaoDeFichas::laserSemMarcas_data()
{
    QTest::addColumn<QString>("ultimaNota");
    QTest::addColumn<FalhaNoLaser>("falha");
    QTest::addColumn<QString>("erro");
    // Zero shows that the last note is checked before the operator is asked anything.
    QTest::addColumn<int>("dialogos");   // setup dialogs shown
    QTest::newRow("impressão falha") << "120" << FalhaNoLaser::Impressao << "Não foi possível imprimir o documento." << 1;
    // A cancelled setup is no error, so the text is empty and the end differs from the other rows.
    QTest::newRow("configuração cancelada") << "120" << FalhaNoLaser::Configuracao << QString() << 1;
    QTest::newRow("Última Nota vazia") << "" << FalhaNoLaser::Nenhuma << "'' não é um número inteiro válido" << 0;
    QTest::newRow("Última Nota 12A") << "12A" << FalhaNoLaser::Nenhuma << "'12A' não é um número inteiro válido" << 0;
    // Four records after 999998 would reach 1000002, which has seven digits.
    QTest::newRow("passaria de 6 dígitos") << "999998" << FalhaNoLaser::Nenhuma << "Última Nota excede 6 dígitos" << 0;
}

void TestImpressaoDeFichas::laserSemMarcas()
{
    QFETCH(QString, ultimaNota);
    QFETCH(FalhaNoLaser, falha);
    QFETCH(QString, erro);
    QFETCH(int, dialogos);
    const QStringList fichas = empresaComFichas(4);
    dados().licenca({.impressaoLaser = "SIM", .ultimaNota = ultimaNota});
    if (falha == FalhaNoLaser::Impressao)
        s_->impressosGraficos.failNextDocument();
    if (falha == FalhaNoLaser::Configuracao)
        s_->impressosGraficos.cancelNextSetup();
    const ResultadoDaImpressao r = imprimir({.tipo = TipoDeSelecao::PorFicha, .controles = fichas});
    // Only the cancelled setup has its own ending; a failed print and an unusable last note both
    // count as interrupted.
    QCOMPARE(r.fim, falha == FalhaNoLaser::Configuracao ? Fim::ConfiguracaoCancelada : Fim::Interrompida);
    QCOMPARE(r.erro, erro);
    QCOMPARE(s_->impressosGraficos.titlesShown.size(), dialogos);
    QVERIFY(s_->impressosGraficos.files.isEmpty());
    // All or nothing: no record marked, no event written, and the last note exactly as it was, so
    // the run can be repeated with the same numbers.
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Impresso IS NULL")), 4);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h"),
                    {{"h", evento::FichaImpressa}}),
             0);
    QCOMPARE(ler(QStringLiteral("SELECT COALESCE(UltimaNota, '') FROM LicencaNaMolvaric")).toString(), ultimaNota);
}

void TestImpressaoDeFichas::duasEstacoesNoLaser()
{
    const QStringList fichas = empresaComFichas(7);
    dados().licenca({.impressaoLaser = "SIM", .ultimaNota = "120"});
    // Three records for one station and four for the other, with no record in common, so that the
    // only thing they compete for is the last note.
    const QList<QStringList> partes{fichas.mid(0, 3), fichas.mid(3)};
    // Each station works on a connection of its own, as separate machines would.
    const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); },
                                                           [&](int estacao, db::Banco &banco) {
                                                               MarcarFichasImpressasNoLaser(banco, partes.at(estacao),
                                                                                            QStringLiteral("TESTE"), false);
                                                           });
    QCOMPARE(erros, QStringList());
    // 120 + 7 = 127. If both stations had read 120 before either wrote, one advance would be lost
    // and the result would be 123 or 124.
    QCOMPARE(ler(QStringLiteral("SELECT UltimaNota FROM LicencaNaMolvaric")).toString(), QStringLiteral("127"));
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Impresso = 'SIM' AND QuantidadeDeImpressao = 1")), 7);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h"),
                    {{"h", evento::FichaImpressa}}),
             7);
}

void TestImpressaoDeFichas::duasEstacoesNaMesmaFicha_data()
{
    QTest::addColumn<bool>("reimpressao");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<int>("impressoes");
    // Nothing is held while a job is out: both may print it, one marks it.
    QTest::newRow("não impressa: uma marca, a outra pula") << false << "SIM/1" << 1;
    // The record starts at one printing and each station adds one, so the count ends at 3 with two
    // events.
    QTest::newRow("reimpressão: as duas imprimem") << true << "SIM/3" << 2;
}

void TestImpressaoDeFichas::duasEstacoesNaMesmaFicha()
{
    QFETCH(bool, reimpressao);
    QFETCH(QString, depois);
    QFETCH(int, impressoes);
    // One record for both stations, so they meet on the same row.
    const QString ficha = empresaComFichas(1).at(0);
    if (reimpressao)
        executar(QStringLiteral("UPDATE Movimento SET Impresso = 'SIM', QuantidadeDeImpressao = 1"));
    // One destination and one script per station, so that neither takes the other's answer or
    // delivery.
    print::CapturingDestination destinos[2];
    print::ScriptedPrintSetup configuracoes[2];
    // Both stations add to it while running at the same time, hence atomic.
    std::atomic<int> puladas = 0;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            configuracoes[e].confirmNext();
            const print::Printing impressao{{}, &configuracoes[e], &destinos[e], nullptr};
            TForm_FichaImprimirNova nova(banco, impressao);
            TForm_FichaImprimir comprovante(banco, impressao);
            const ResultadoDaImpressao r = ImprimirFichas(
                banco, impressao, QStringLiteral("ESTACAO%1").arg(e), nova, comprovante,
                {.tipo = reimpressao ? TipoDeSelecao::ReImpressao : TipoDeSelecao::PorFicha, .controles = {ficha}});
            // An unfinished run is thrown as an error so that it turns up in erros; a skipped
            // record is still a finished run and is only counted.
            if (r.fim != Fim::Concluida)
                throw std::runtime_error(r.erro.toStdString());
            puladas += r.puladas;
        });
    QCOMPARE(erros, QStringList());
    QCOMPARE(impresso(ficha), depois);
    QCOMPARE(eventos(ficha), impressoes);
    // Only a lower limit holds for the jobs: the station that loses the race may have sent its
    // page before it found the record marked, or not.
    QVERIFY(int(destinos[0].deliveries.size() + destinos[1].deliveries.size()) >= impressoes);
    // Of two stations one skips when the record was new, and none when it is a reprint.
    QCOMPARE(int(puladas), 2 - impressoes);
}

QTEST_MAIN(TestImpressaoDeFichas)
#include "tst_impressao_de_fichas.moc"
