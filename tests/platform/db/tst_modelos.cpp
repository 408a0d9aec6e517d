/*
 * Checks two table models against rows written to a test database: one loads a whole statement at
 * once, the other counts its rows and then reads them a page at a time. Each test starts on a
 * database renewed by init(), inserts its own rows, drives a model through the calls a Qt view
 * would make, and compares the result with fixed values or with one plain statement over the same
 * rows. The paged tests share one basket query and one row generator, so their expected codes,
 * balances and page counts follow from the number of rows asked for. The last test puts the paged
 * model under a real QTableView and lets scrolling trigger the next read.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/db/modelo_paginado.h"
#include "platform/ui/escolha.h"
#include "support/banco_de_teste.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace ktrm;

// Qt Test runs the private slots. A slot whose name ends in _data supplies the rows for the slot
// named without that ending, and init() runs again before each of those rows.
class TestModelos : public QObject {
    Q_OBJECT

public:
    TestModelos()
        : base_(QStringLiteral("modelos"))
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();

    void carregarLePorPosicaoEFormata();
    void carregarRecusaConsultaCurta();
    void paginadoContaELeSoAPrimeiraPagina();
    void paginasSeguemAOrdemComDesempate_data();
    void paginasSeguemAOrdemComDesempate();
    void paginasComLinhasIguais_data();
    void paginasComLinhasIguais();
    void condicaoComPercentEAspas();
    void gradeBuscaAoRolarEMostraTudo();

private:
    void cestas(int quantas);
    QStringList codigosNaOrdem(const QString &ordem);
    // Walks rowCount(), not total(), so the list holds just the rows fetched so far; a test that
    // wants the whole list must fetch the remaining pages first.
    static QStringList codigos(const db::ModeloPaginado &m)
    {
        QStringList lista;
        for (int i = 0; i < m.rowCount(); ++i)
            lista << m.valor(i, QStringLiteral("CodigoDaCesta")).toString();
        return lista;
    }
    // The column list and the select list name the same four columns in the same order and have to
    // be changed together. The order is left to the caller, since it is what the paging tests
    // vary.
    db::ConsultaPaginada consultaDeCestas(QList<db::OrdemDaLista> ordem) const
    {
        return {{{QStringLiteral("CodigoDaCesta")},
                 {QStringLiteral("Descricao"), QStringLiteral("Descrição da Cesta")},
                 {QStringLiteral("Ativo")},
                 db::colunaDeQuantidade(QStringLiteral("Saldo"))},
                QStringLiteral("CodigoDaCesta, Descricao, Ativo, Saldo"),
                QStringLiteral("Produto"),
                {},
                {},
                std::move(ordem)};
    }

    // Declared before banco_, so it is destroyed after it: the connection is gone before the
    // object that handed it out.
    teste::BaseDeTeste base_;
    std::unique_ptr<db::Banco> banco_;
};

void TestModelos::initTestCase()
{
    // The expected texts use Brazilian forms such as "1234,500". Fixing the default locale keeps
    // them from depending on the settings of the machine that runs the tests.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestModelos::init()
{
    KTRM_EXIGE_BASE(base_);
    // Drops the old connection before asking for a new one. The assignment alone would call
    // recomecar() while the previous Banco was still alive.
    banco_.reset();
    banco_ = base_.recomecar();
}

// Codes 00001.. with few distinct descriptions, so most sort values repeat.
void TestModelos::cestas(int quantas)
{
    // All rows go in under one transaction, confirmed after the loop. Row i gets description A, B
    // or C by i % 3 and balance i * 1.5: row 1 is CESTA B with 1.5, row 2 CESTA C with 3.0, row 3
    // CESTA A with 4.5. Several tests rely on these numbers.
    db::Transacao t(*banco_);
    for (int i = 1; i <= quantas; ++i)
        db::inserir(*banco_, QStringLiteral("Produto"),
                    {{QStringLiteral("CodigoDaCesta"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))},
                     {QStringLiteral("Descricao"), QStringLiteral("CESTA %1").arg(QChar(u'A' + i % 3))},
                     {QStringLiteral("Ativo"), QStringLiteral("SIM")},
                     {QStringLiteral("Saldo"), i * 1.5}});
    t.confirmar();
}

QStringList TestModelos::codigosNaOrdem(const QString &ordem)
{
    // The order is joined to the statement as SQL text, so expressions and DESC work. It gives the
    // reference that the pages are compared with, and is only repeatable if the order leaves no
    // ties.
    db::Comando c(*banco_, QStringLiteral("SELECT CodigoDaCesta FROM Produto ORDER BY ") + ordem);
    c.executar();
    QStringList lista;
    while (c.proxima())
        lista << c.texto(0);
    return lista;
}

void TestModelos::carregarLePorPosicaoEFormata()
{
    {
        db::Transacao t(*banco_);
        const QDateTime quando(QDate(2026, 12, 17), QTime(9, 30, 5));
        db::inserir(*banco_, QStringLiteral("ProdutoItem"),
                    {{QStringLiteral("Controle"), QStringLiteral("0000000001")},
                     {QStringLiteral("Movimento"), quando},
                     {QStringLiteral("Documento"), QStringLiteral("EC 000045")},
                     {QStringLiteral("Entrada"), 11.0},
                     {QStringLiteral("Saldo"), 1234.5}});
        // Entrada is left out here so that the row holds a NULL quantity, and the balance is half
        // of the last decimal shown, to exercise rounding.
        db::inserir(*banco_, QStringLiteral("ProdutoItem"),
                    {{QStringLiteral("Controle"), QStringLiteral("0000000002")},
                     {QStringLiteral("Movimento"), quando.addDays(1)},
                     {QStringLiteral("Documento"), QStringLiteral("AC 000001")},
                     {QStringLiteral("Saldo"), 0.0005}});
        t.confirmar();
    }
    // The names the statement gives its columns differ from the model's:
    // the model reads by position.
    db::ModeloDeLinhas m(QList<db::ColunaDoModelo>{
        {QStringLiteral("Documento"), QStringLiteral("Razão Social")},
        {QStringLiteral("Dia"), {}, db::ColunaDoModelo::Data},
        {QStringLiteral("Movimento"), {}, db::ColunaDoModelo::DataHora},
        db::colunaDeQuantidade(QStringLiteral("Entrada")),
        db::colunaDeQuantidade(QStringLiteral("Saldo"))});
    // Movimento is selected twice because two model columns, one date and one date with time, are
    // filled from it. Positions must follow the model's column list: Documento, Dia, Movimento,
    // Entrada, Saldo.
    db::Comando c(*banco_, QStringLiteral("SELECT Documento AS A, Movimento AS B, Movimento AS C, Entrada AS D, "
                                          "Saldo AS E FROM ProdutoItem ORDER BY Controle"));
    // The statement is handed over without executar(), unlike the manual one below.
    m.carregar(c);

    db::Comando manual(*banco_, QStringLiteral("SELECT Documento, Movimento, Entrada, Saldo FROM ProdutoItem "
                                               "ORDER BY Controle"));
    manual.executar();
    int linha = 0;
    while (manual.proxima()) {
        // These checks compare stored values, read through valor(); the displayed texts are
        // checked separately further down. Dia and Movimento both come from manual column 1, once
        // as a date and once with its time.
        QCOMPARE(m.valor(linha, QStringLiteral("Documento")).toString(), manual.texto(0));
        QCOMPARE(m.valor(linha, QStringLiteral("Movimento")).toDateTime(), db::comoDataHora(manual.valor(1)));
        QCOMPARE(m.valor(linha, QStringLiteral("Dia")).toDate(), db::comoData(manual.valor(1)));
        QCOMPARE(m.valor(linha, QStringLiteral("Entrada")).isNull(), manual.valor(2).isNull());
        QCOMPARE(m.valor(linha, QStringLiteral("Saldo")).toDouble(), manual.valor(3).toDouble());
        ++linha;
    }
    QCOMPARE(m.rowCount(), 2);

    // Reads the display role, so it returns the formatted text a view would paint rather than the
    // value behind it.
    auto mostrado = [&m](int l, int c) { return m.index(l, c).data().toString(); };
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Razão Social"));
    QCOMPARE(m.headerData(0, Qt::Horizontal, db::PapelDoNome).toString(), QStringLiteral("Documento"));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Dia"));
    QCOMPARE(mostrado(0, 1), QStringLiteral("17/12/2026"));
    QCOMPARE(mostrado(0, 2), QStringLiteral("17/12/2026 09:30:05"));
    QCOMPARE(mostrado(0, 3), QStringLiteral("11,000"));
    // The quantity has three decimals and no thousands separator, even under the Brazilian locale.
    QCOMPARE(mostrado(0, 4), QStringLiteral("1234,500"));
    QCOMPARE(mostrado(1, 3), QString());   // NULL shows nothing, not 0
    // 0.0005 lies halfway between 0,000 and 0,001 and is expected to round up.
    QCOMPARE(mostrado(1, 4), QStringLiteral("0,001"));
    QCOMPARE(m.index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
}

void TestModelos::carregarRecusaConsultaCurta()
{
    // Two model columns against one selected column. No row is inserted here, so the refusal
    // cannot depend on reading a row's values.
    db::ModeloDeLinhas m(QStringList{QStringLiteral("CodigoDaCesta"), QStringLiteral("Descricao")});
    db::Comando c(*banco_, QStringLiteral("SELECT CodigoDaCesta FROM Produto"));
    QVERIFY_THROWS_EXCEPTION(db::ErroBanco, m.carregar(c));
}

void TestModelos::paginadoContaELeSoAPrimeiraPagina()
{
    cestas(25);
    // 25 rows in pages of 10 make reads of 10, 10 and 5.
    db::ModeloPaginado m(*banco_, consultaDeCestas({{QStringLiteral("CodigoDaCesta")}}), 10);
    m.abrir();
    QCOMPARE(m.total(), 25);
    QCOMPARE(m.rowCount(), 10);
    QCOMPARE(m.paginasLidas(), 1);
    QVERIFY(m.canFetchMore({}));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição da Cesta"));
    // Second row, fourth column: 2 * 1.5 shown with three decimals.
    QCOMPARE(m.index(1, 3).data().toString(), QStringLiteral("3,000"));

    // The last page is short; the count says there is nothing after it.
    m.fetchMore({});
    m.fetchMore({});
    QCOMPARE(m.rowCount(), 25);
    QCOMPARE(m.paginasLidas(), 3);
    QVERIFY(!m.canFetchMore({}));

    // Opened again on an empty condition: nothing read but the count.
    m.definirCondicao(QStringLiteral("1 = 0"));
    m.abrir();
    QCOMPARE(m.total(), 0);
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.paginasLidas(), 0);
    QVERIFY(!m.canFetchMore({}));
}

// Pages of 4 over sort values that repeat across page ends: every row once,
// in the order one whole query gives, whichever way each part of the order goes.
void TestModelos::paginasSeguemAOrdemComDesempate_data()
{
    // The same order is written twice, once as the model takes it and once as SQL for the
    // reference statement. Both must say the same thing, or the test compares two different lists.
    QTest::addColumn<QList<db::OrdemDaLista>>("ordem");
    QTest::addColumn<QString>("ordemInteira");
    // With 23 rows there are seven of CESTA A, so the first page is 00003, 00006, 00009, 00012 and
    // the second runs from 00015 to 00021 and then into CESTA B with 00001.
    QTest::newRow("ascendente") << QList<db::OrdemDaLista>{{QStringLiteral("Descricao")}, {QStringLiteral("CodigoDaCesta")}}
                                << QStringLiteral("Descricao, CodigoDaCesta");
    QTest::newRow("descendente")
        << QList<db::OrdemDaLista>{{QStringLiteral("Descricao"), true}, {QStringLiteral("CodigoDaCesta"), true}}
        << QStringLiteral("Descricao DESC, CodigoDaCesta DESC");
    // Ativo is SIM in every row, so it never decides. Descriptions go down while codes go up: the
    // first page is 00002, 00005, 00008, 00011, all CESTA C.
    QTest::newRow("misto") << QList<db::OrdemDaLista>{{QStringLiteral("Ativo")},
                                                      {QStringLiteral("Descricao"), true},
                                                      {QStringLiteral("CodigoDaCesta")}}
                           << QStringLiteral("Ativo, Descricao DESC, CodigoDaCesta");
    // One order value selected for the page, the tiebreak read from the shown columns.
    QTest::newRow("fora da seleção")
        << QList<db::OrdemDaLista>{{QStringLiteral("COALESCE(Ativo, '') || Descricao")}, {QStringLiteral("CodigoDaCesta")}}
        << QStringLiteral("COALESCE(Ativo, '') || Descricao, CodigoDaCesta");
    // One computed from a shown column in the page's statement: its value
    // differs from the column's, so comparing with the column's would
    // repeat rows.
    QTest::newRow("calculada da coluna mostrada")
        << QList<db::OrdemDaLista>{{QStringLiteral("LOWER(Descricao)"), false, QStringLiteral("Descricao")},
                                   {QStringLiteral("CodigoDaCesta")}}
        << QStringLiteral("LOWER(Descricao), CodigoDaCesta");
}

void TestModelos::paginasSeguemAOrdemComDesempate()
{
    QFETCH(QList<db::OrdemDaLista>, ordem);
    QFETCH(QString, ordemInteira);
    cestas(23);
    db::ModeloPaginado m(*banco_, consultaDeCestas(ordem), 4);
    m.abrir();
    while (m.canFetchMore({}))
        m.fetchMore({});
    // Five full pages and one of three rows. A seventh read would mean an empty page was fetched
    // after the end.
    QCOMPARE(m.paginasLidas(), 6);
    QCOMPARE(codigos(m), codigosNaOrdem(ordemInteira));
}

// A list that shows no key, ordered by all it shows: rows alike in every
// column share their order values, and pages of 4 end amid them (a run of 9
// spans three pages). Each row shows once, in the order of one whole query;
// also where some differ only by blanks the list trims, which makes them
// look alike while their order values differ.
void TestModelos::paginasComLinhasIguais_data()
{
    QTest::addColumn<QStringList>("descricoes");
    QStringList iguais;
    for (const auto &[descricao, vezes] : {std::pair{"CESTA A", 5}, {"CESTA B", 3}, {"CESTA C", 9}})
        for (int i = 0; i < vezes; ++i)
            iguais << QString::fromLatin1(descricao);
    // The runs fill rows 1 to 5, 6 to 8 and 9 to 17, so the first page ends inside CESTA A and the
    // third and fourth inside CESTA C.
    QTest::newRow("iguais") << iguais;
    QTest::newRow("diferentes nos brancos")
        << QStringList{"CESTA A", "CESTA A", "CESTA A ", "CESTA A ", "CESTA A ", "CESTA B", "CESTA B", "CESTA B"};
}

void TestModelos::paginasComLinhasIguais()
{
    QFETCH(QStringList, descricoes);
    {
        db::Transacao t(*banco_);
        for (int i = 0; i < descricoes.size(); ++i)
            db::inserir(*banco_, QStringLiteral("Produto"),
                        {{QStringLiteral("CodigoDaCesta"), QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                         {QStringLiteral("Descricao"), descricoes.at(i)},
                         {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
        t.confirmar();
    }
    // The codes inserted above are not selected, so the model has no unique value to tell equal
    // rows apart at a page end.
    db::ModeloPaginado m(*banco_,
                         {{{QStringLiteral("Descricao")}, {QStringLiteral("Ativo")}},
                          QStringLiteral("Descricao, Ativo"),
                          QStringLiteral("Produto"),
                          {},
                          {},
                          {{QStringLiteral("Descricao")}, {QStringLiteral("Ativo")}}},
                         4);
    m.abrir();
    while (m.canFetchMore({}))
        m.fetchMore({});
    QStringList lidas;
    for (int i = 0; i < m.rowCount(); ++i)
        lidas << m.valor(i, QStringLiteral("Descricao")).toString();
    db::Comando c(*banco_, QStringLiteral("SELECT Descricao FROM Produto ORDER BY Descricao, Ativo"));
    c.executar();
    QStringList todas;
    while (c.proxima())
        todas << c.texto(0);
    // A row lost or repeated at a page end changes the length of the list or shifts its
    // descriptions, even though the rows themselves look alike.
    QCOMPARE(lidas, todas);
}

// The condition's value goes bound, to the count and to every page alike.
void TestModelos::condicaoComPercentEAspas()
{
    cestas(5);
    const QString estranho = QStringLiteral("50% O'BRIEN");
    {
        db::Transacao t(*banco_);
        for (const char *codigo : {"00011", "00012", "00013"})
            db::inserir(*banco_, QStringLiteral("Produto"),
                        {{QStringLiteral("CodigoDaCesta"), QString::fromLatin1(codigo)},
                         {QStringLiteral("Descricao"), estranho},
                         {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
        // This description would match the other one if its % were taken as a LIKE wildcard, and
        // the total would then be 4 instead of 3. The apostrophe in both would end a quoted SQL
        // literal if the value were pasted into the statement.
        db::inserir(*banco_, QStringLiteral("Produto"),
                    {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00014")},
                     {QStringLiteral("Descricao"), QStringLiteral("50X O'BRIEN")},
                     {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
        t.confirmar();
    }
    db::ModeloPaginado m(*banco_, consultaDeCestas({{QStringLiteral("CodigoDaCesta")}}), 2);
    m.definirCondicao(QStringLiteral("Descricao = :Descricao"), {{QStringLiteral("Descricao"), estranho}});
    m.abrir();
    QCOMPARE(m.total(), 3);
    // The first page holds two of the three matches, so the third proves the condition still
    // applies on a later page.
    m.fetchMore({});
    QCOMPARE(codigos(m), (QStringList{"00011", "00012", "00013"}));
    QCOMPARE(m.valor(2, QStringLiteral("Descricao")).toString(), estranho);
}

// A window's grid over the paged list: it opens on the first page, reads the
// next as the operator scrolls to the bottom, and its columns fit their text.
void TestModelos::gradeBuscaAoRolarEMostraTudo()
{
    cestas(40);
    // Given to code 00003, which is on the first page, so its text is already loaded when the
    // widths are set.
    const QString longa = QStringLiteral("CESTA BASICA COMPLETA COM LEITE, CAFE E ACUCAR");
    db::atualizar(*banco_, QStringLiteral("Produto"), {{QStringLiteral("Descricao"), longa}},
                  QStringLiteral("CodigoDaCesta = :C"), {{QStringLiteral("C"), QStringLiteral("00003")}});
    db::ModeloPaginado m(*banco_, consultaDeCestas({{QStringLiteral("CodigoDaCesta")}}), 15);
    m.abrir();

    // Declared after the model, so the view is destroyed first and never outlives the data it
    // shows.
    QTableView grade;
    grade.setModel(ui::visaoDeColunas(&m,
                                      {{QStringLiteral("CodigoDaCesta"), QStringLiteral("Código")},
                                       {QStringLiteral("Descricao")},
                                       {QStringLiteral("Saldo"), {}, 30}},
                                      &grade));
    ui::aplicarLarguras(&grade);
    grade.resize(400, 200);
    grade.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grade));
    // The 15 rows must overflow the small grid. A view whose last row is already visible asks for
    // more by itself, and the count would no longer be 1.
    QCOMPARE(m.paginasLidas(), 1);
    QCOMPARE(grade.model()->rowCount(), 15);
    QCOMPARE(grade.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição da Cesta"));
    QCOMPARE(grade.model()->index(0, 2).data().toString(), QStringLiteral("1,500"));

    // No text is cut: each column is at least as wide as its widest text.
    const QFontMetrics medida = grade.fontMetrics();
    QVERIFY2(grade.columnWidth(1) > medida.horizontalAdvance(m.valor(2, QStringLiteral("Descricao")).toString()),
             qPrintable(QString::number(grade.columnWidth(1))));
    // 22,500 is the balance of row 15, the last on the first page: 15 * 1.5.
    QVERIFY(grade.columnWidth(2) >= medida.horizontalAdvance(QStringLiteral("22,500")));
    const int larguraDaDescricao = grade.columnWidth(1);

    // Reaching the scroll bar's maximum makes the view call fetchMore(). The new rows then raise
    // the maximum above the current value, so one jump brings one page.
    grade.verticalScrollBar()->setValue(grade.verticalScrollBar()->maximum());
    QTRY_COMPARE(m.paginasLidas(), 2);
    QCOMPARE(grade.model()->rowCount(), 30);
    QCOMPARE(grade.model()->index(29, 0).data().toString(), QStringLiteral("00030"));
    // The long text scrolled out of sight; its column keeps its width.
    QCOMPARE(grade.columnWidth(1), larguraDaDescricao);
}

// QTableView and its font metrics need a QApplication, which this main creates; a guiless one
// would not do.
QTEST_MAIN(TestModelos)
#include "tst_modelos.moc"
