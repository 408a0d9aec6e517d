/*
 * Exercises the invoiced mark of pickups: the rules for setting and taking it away, the monthly
 * list by kind, and the window that offers both. preparar enters four pickups, which controle
 * finds again by document number, and guardar forces a mark that the rules might not allow. The
 * window tests answer dialogs in advance through s_, load a month with carregar and then compare
 * the grid with the stored value, since the two can differ when another station or a failure steps
 * in.
 */
#include "platform/db/banco.h"
#include "shell/recusa.h"
#include "stock/faturado.h"
#include "stock/lancamento_acerto.h"
#include "stock/lancamento_coleta.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/estacoes.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <atomic>

using namespace ktrm;
using teste::filho;

class TestFaturamento : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFaturamento()
        : CasoDeBanco(QStringLiteral("faturamento"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void marca_data();
    void marca();
    void ajusteNuncaMuda();
    void listaDoMes_data();
    void listaDoMes();
    void duasEstacoesMarcamAMesma();
    void marcaContraEstorno();
    void janelaFaturaEEstorna();
    void janelaVeMudancaDeOutraEstacao();
    void janelaSemDadosENao();
    void falhaMantemAMarca();

private:
    // Two basket types, two companies, pickups in December and one in
    // November; returns nothing, the Controles are read by document.
    void preparar() override
    {
        auto d = dados();
        d.cesta({.codigo = "00001", .descricao = "CESTA NATAL"});
        d.cesta({.codigo = "00002", .descricao = "CESTA BASICA"});
        d.empresa({.codigo = "00010", .razaoSocial = "RAZAO 10", .cesta = "00001"});
        d.empresa({.codigo = "00020", .razaoSocial = "RAZAO 20", .cesta = "00002"});
        coleta("00001", "1", "00010", "12/2026");
        coleta("00002", "2", "00020", "12/2026");
        coleta("00001", "3", "00020", "12/2026");
        coleta("00002", "4", "00010", "11/2026");
    }
    // The number becomes the document, so "1" is later found as "EC 000001". Each pickup starts
    // with the mark "NAO", which the tests rely on when they count or list the ones they did not
    // touch.
    void coleta(const char *cesta, const char *numero, const char *empresa, const char *mes)
    {
        LancarColeta(*banco_, QStringLiteral("TESTE"),
                     {QString::fromLatin1(cesta), 5, QString::fromLatin1(numero), QString::fromLatin1(empresa),
                      QString::fromLatin1(mes)});
    }
    QString controle(int numero)
    {
        return ler(QStringLiteral("SELECT Controle FROM ProdutoItem WHERE Documento = :d"),
                   {{QStringLiteral("d"), QStringLiteral("EC %1").arg(numero, 6, 10, QLatin1Char('0'))}})
            .toString();
    }
    // Writes the column directly, past MarcarFaturado and its refusals, so that empty, null and
    // already marked rows can be set up at will.
    void guardar(const QString &controle, const QVariant &faturado)
    {
        db::Comando c(*banco_, QStringLiteral("UPDATE ProdutoItem SET Faturado = :f WHERE Controle = :c"));
        c.bind(QStringLiteral("f"), faturado).bind(QStringLiteral("c"), controle).executar();
    }
    QString guardado(const QString &controle) { return FaturadoDoItem(*banco_, controle); }
    // Sends the event straight to the field and returns once it is handled, so no shown window or
    // real focus is needed.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    // Loads the month with the kind (-1: none chosen).
    static void carregar(QWidget &janela, const QString &mes, int tipo)
    {
        // The kind goes in before the period, because leaving the period field is what loads the
        // list and the kind must already be chosen by then.
        filho<QComboBox>(janela, "ComboBox_Tipo")->setCurrentIndex(tipo);
        auto *periodo = filho<QLineEdit>(janela, "MaskEdit_Periodo");
        periodo->setText(mes);
        sair(periodo);
    }
    // Reads the text as displayed, not the database. The tests use column 2 for the mark and
    // column 4 for the document.
    static QStringList grade(QWidget &janela, int coluna)
    {
        QAbstractItemModel *m = filho<QTableView>(janela, "DBGrid_Faturado")->model();
        QStringList textos;
        for (int i = 0; i < m->rowCount(); ++i)
            textos << m->index(i, coluna).data().toString();
        return textos;
    }
};

void TestFaturamento::marca_data()
{
    QTest::addColumn<QVariant>("antes");
    QTest::addColumn<bool>("marcar");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QString>("depois");
    // A typed null, which is bound as SQL NULL. It is kept apart from the empty string because the
    // column can hold either.
    const QVariant nulo = QVariant(QMetaType::fromType<QString>());
    QTest::newRow("NAO marca") << QVariant("NAO") << true << "" << "SIM";
    QTest::newRow("SIM marca") << QVariant("SIM") << true << MensagemItemJaFaturado << "SIM";
    // An empty or null mark counts as neither state, so both operations go through: marking gives
    // "SIM" and taking away gives "NAO". Only an exact "SIM" or "NAO" causes a refusal, when it
    // already is the state asked for.
    QTest::newRow("vazio marca") << QVariant("") << true << "" << "SIM";
    QTest::newRow("nulo marca") << nulo << true << "" << "SIM";
    QTest::newRow("NAO estorna") << QVariant("NAO") << false << MensagemItemNaoFaturado << "NAO";
    QTest::newRow("SIM estorna") << QVariant("SIM") << false << "" << "NAO";
    QTest::newRow("vazio estorna") << QVariant("") << false << "" << "NAO";
    QTest::newRow("nulo estorna") << nulo << false << "" << "NAO";
}

void TestFaturamento::marca()
{
    QFETCH(QVariant, antes);
    QFETCH(bool, marcar);
    QFETCH(QString, recusa);
    QFETCH(QString, depois);
    const QString c = controle(1);
    guardar(c, antes);
    QString recusado;
    try {
        marcar ? MarcarFaturado(*banco_, c) : DesmarcarFaturado(*banco_, c);
    } catch (const Recusa &r) {
        recusado = r.mensagem();
    }
    // recusado stays empty when nothing was thrown, so this also catches a refusal where none was
    // expected.
    QCOMPARE(recusado, recusa);
    QCOMPARE(guardado(c), depois);
    // The other pickups are untouched.
    QCOMPARE(contar(QStringLiteral("ProdutoItem"), QStringLiteral("Faturado = 'NAO' AND Controle <> :c"),
                    {{QStringLiteral("c"), c}}),
             3);
}

void TestFaturamento::ajusteNuncaMuda()
{
    LancarAcertoDeEstoque(*banco_, QStringLiteral("TESTE"), QStringLiteral("00001"), QStringLiteral("ACERTO DE ENTRADA"),
                          2, QStringLiteral("CONTAGEM"));
    const QString ajuste =
        ler(QStringLiteral("SELECT Controle FROM ProdutoItem WHERE Tipo = 'ACERTO DE ENTRADA'")).toString();
    // Both starting marks are needed: on a pickup, "NAO" would let the marking through and "SIM"
    // the taking away. Refusing all four combinations shows that the kind of row decides, not its
    // current mark.
    for (const QVariant &antes : {QVariant("NAO"), QVariant("SIM")}) {
        guardar(ajuste, antes);
        QVERIFY_THROWS_EXCEPTION(Recusa, MarcarFaturado(*banco_, ajuste));
        QVERIFY_THROWS_EXCEPTION(Recusa, DesmarcarFaturado(*banco_, ajuste));
        QCOMPARE(guardado(ajuste), antes.toString());
    }
    // A Controle that matches no row is refused too, instead of passing as an update of zero rows.
    QVERIFY_THROWS_EXCEPTION(Recusa, MarcarFaturado(*banco_, QStringLiteral("9999999999")));
}

void TestFaturamento::listaDoMes_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("documentos");
    // By description (BASICA before NATAL), then Controle.
    QTest::newRow("Faturado") << int(ConsultaDeFaturamento::Faturado) << QStringList{"EC 000003"};
    // Pickup 2 is the only December one still at "NAO": the test empties the mark of 1 and sets 3
    // to "SIM", and 4 belongs to November.
    QTest::newRow("Não Faturado") << int(ConsultaDeFaturamento::NaoFaturado) << QStringList{"EC 000002"};
    QTest::newRow("Todos") << int(ConsultaDeFaturamento::Todos)
                           << QStringList{"EC 000002", "EC 000001", "EC 000003"};
}

void TestFaturamento::listaDoMes()
{
    QFETCH(int, tipo);
    QFETCH(QStringList, documentos);
    guardar(controle(1), QString());   // an empty mark shows only under "Todos"
    guardar(controle(3), QStringLiteral("SIM"));
    LancarAcertoDeEstoque(*banco_, QStringLiteral("TESTE"), QStringLiteral("00001"), QStringLiteral("ACERTO DE ENTRADA"),
                          2, QStringLiteral("CONTAGEM"));
    db::ModeloDeLinhas modelo(colunasDasColetas());
    CarregarColetasDoPeriodo(*banco_, QStringLiteral("12/2026"), static_cast<ConsultaDeFaturamento>(tipo), modelo);
    QStringList lidos;
    for (int i = 0; i < modelo.rowCount(); ++i)
        lidos << modelo.valor(i, QStringLiteral("Documento")).toString();
    QCOMPARE(lidos, documentos);
    // The first row is EC 000002, entered with basket 00002 and company 00020, so the description
    // and company name must come from those two records.
    if (tipo == int(ConsultaDeFaturamento::Todos)) {
        QCOMPARE(modelo.valor(0, QStringLiteral("Descricao")).toString(), QStringLiteral("CESTA BASICA"));
        QCOMPARE(modelo.valor(0, QStringLiteral("RazaoSocial")).toString(), QStringLiteral("RAZAO 20"));
    }
}

void TestFaturamento::duasEstacoesMarcamAMesma()
{
    const QString c = controle(1);
    std::atomic<int> feitas{0}, recusadas{0};
    // Each station works on its own connection. The refused one must get the message for an item
    // already marked, which means it saw the other's committed change and did not simply overwrite
    // it.
    const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); }, [&](int, db::Banco &banco) {
        try {
            MarcarFaturado(banco, c);
            ++feitas;
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), MensagemItemJaFaturado);
            ++recusadas;
        }
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    QCOMPARE(feitas.load(), 1);
    QCOMPARE(recusadas.load(), 1);
    QCOMPARE(guardado(c), QStringLiteral("SIM"));
}

void TestFaturamento::marcaContraEstorno()
{
    // From "NAO": mark then take away (both done, "NAO"), or take away first
    // (refused) then mark ("SIM"). Never a lost change.
    const QString c = controle(1);
    for (int rodada = 0; rodada < 5; ++rodada) {
        // Each round starts again from "NAO", and five rounds give both orders a chance to occur.
        guardar(c, QStringLiteral("NAO"));
        std::atomic<bool> estornou{false};
        const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); }, [&](int e, db::Banco &banco) {
            if (e == 0) {
                // Marking is never expected to fail: it either runs first on "NAO" or after a
                // refused removal that left "NAO". A Recusa here is therefore left uncaught and
                // shows up in erros.
                MarcarFaturado(banco, c);
                return;
            }
            try {
                DesmarcarFaturado(banco, c);
                estornou = true;
            } catch (const Recusa &) {
            }
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        // The final mark follows from whether the removal succeeded. It can succeed only after the
        // marking, so success must end in "NAO" and a refusal in "SIM".
        QCOMPARE(guardado(c), estornou ? QStringLiteral("NAO") : QStringLiteral("SIM"));
    }
}

void TestFaturamento::janelaFaturaEEstorna()
{
    TForm_Faturado janela(s_->sessao);
    auto *faturar = filho<QPushButton>(janela, "SpeedButton_Faturar");
    auto *estorno = filho<QPushButton>(janela, "SpeedButton_Estorno");
    // Until a month has been loaded there is no row to act on, so both buttons start disabled.
    QVERIFY(!faturar->isEnabled());
    QVERIFY(!estorno->isEnabled());
    auto *modelo = filho<QTableView>(janela, "DBGrid_Faturado")->model();
    QCOMPARE(modelo->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Faturado?"));
    QVERIFY(modelo->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    carregar(janela, QStringLiteral("12/2026"), int(ConsultaDeFaturamento::NaoFaturado));
    QCOMPARE(grade(janela, 4), (QStringList{"EC 000002", "EC 000001", "EC 000003"}));
    QVERIFY(faturar->isEnabled());

    // Marked under "Não Faturado": the row stays and shows "SIM".
    s_->dialogos.sim();
    // The click acts on the first row, EC 000002, and has finished when the next line runs. The
    // answer must be queued beforehand, as the question is asked within the click.
    faturar->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Deseja marcar este item como Faturado? ")});
    QCOMPARE(guardado(controle(2)), QStringLiteral("SIM"));
    QCOMPARE(grade(janela, 2), (QStringList{"SIM", "NAO", "NAO"}));
    // The row's own mark answers without asking.
    faturar->click();
    QCOMPARE(s_->dialogos.mostrados.last(), MensagemItemJaFaturado);

    // Taking it away reloads the month and kind as loaded.
    s_->dialogos.sim();
    estorno->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Deseja marcar este item como não Faturado? "));
    QCOMPARE(guardado(controle(2)), QStringLiteral("NAO"));
    QCOMPARE(grade(janela, 2), (QStringList{"NAO", "NAO", "NAO"}));
    // No answer is queued this time: the row already shows "NAO", so the refusal comes without a
    // question.
    estorno->click();
    QCOMPARE(s_->dialogos.mostrados.last(), MensagemItemNaoFaturado);
}

void TestFaturamento::janelaVeMudancaDeOutraEstacao()
{
    TForm_Faturado janela(s_->sessao);
    carregar(janela, QStringLiteral("12/2026"), -1);
    // Another workstation marks the first row after the list was read.
    auto outra = base_.conectar();
    // The grid still shows "NAO" for this row, so the window has no reason to refuse and asks as
    // usual. Only the database knows of the change, and its refusal must reach the user.
    MarcarFaturado(*outra, controle(2));
    s_->dialogos.sim();
    filho<QPushButton>(janela, "SpeedButton_Faturar")->click();
    QCOMPARE(s_->dialogos.mostrados.last(), MensagemItemJaFaturado);
    // After the refusal the grid shows the stored mark and not the stale one it had loaded.
    QCOMPARE(grade(janela, 2).first(), QStringLiteral("SIM"));
    QCOMPARE(guardado(controle(2)), QStringLiteral("SIM"));
}

void TestFaturamento::janelaSemDadosENao()
{
    TForm_Faturado janela(s_->sessao);
    carregar(janela, QStringLiteral("10/2026"), int(ConsultaDeFaturamento::Todos));
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemSemDadosNoPeriodo});
    QVERIFY(!filho<QPushButton>(janela, "SpeedButton_Faturar")->isEnabled());
    // December has pickups but none is marked, so a kind that filters out every row gives the same
    // message as a month without any.
    carregar(janela, QStringLiteral("12/2026"), int(ConsultaDeFaturamento::Faturado));
    QCOMPARE(s_->dialogos.mostrados.last(), MensagemSemDadosNoPeriodo);

    // A load that found nothing must not block the next one; the window is reused with a month
    // that has one pickup.
    carregar(janela, QStringLiteral("11/2026"), int(ConsultaDeFaturamento::Todos));
    QCOMPARE(grade(janela, 4), QStringList{"EC 000004"});
    // Answering no must leave both the stored mark and the grid as they were.
    s_->dialogos.nao();
    filho<QPushButton>(janela, "SpeedButton_Faturar")->click();
    QCOMPARE(guardado(controle(4)), QStringLiteral("NAO"));
    QCOMPARE(grade(janela, 2), QStringList{"NAO"});
}

void TestFaturamento::falhaMantemAMarca()
{
    TForm_Faturado janela(s_->sessao);
    carregar(janela, QStringLiteral("11/2026"), -1);
    // Renaming the table after the list is loaded makes the marking fail at the server, while the
    // window still has a row to work on.
    banco_->executar(QStringLiteral("ALTER TABLE ProdutoItem RENAME TO ProdutoItemFora"));
    s_->dialogos.sim();
    filho<QPushButton>(janela, "SpeedButton_Faturar")->click();
    // The name is restored before the checks, since a failing QVERIFY leaves the function at once
    // and the table would stay renamed. guardado also needs it back to read the mark.
    banco_->executar(QStringLiteral("ALTER TABLE ProdutoItemFora RENAME TO ProdutoItem"));
    // Only the start is compared, because what follows the line break is not fixed by this test.
    QVERIFY(s_->dialogos.mostrados.last().startsWith(QStringLiteral("Erro - Não foi possível faturar este item\r")));
    QCOMPARE(grade(janela, 2), QStringList{"NAO"});
    QCOMPARE(guardado(controle(4)), QStringLiteral("NAO"));
}

QTEST_MAIN(TestFaturamento)
#include "tst_faturamento.moc"
