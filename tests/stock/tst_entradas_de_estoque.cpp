/*
 * Tests the two windows that enter stock movements by hand: TForm_Coletas for pickups and
 * TForm_AcertoEstoque for adjustments. The tests start from the baskets and company written by
 * preparar, choose a basket through the search field that both windows have, fill in the other
 * fields and click the save button. Results are checked in the dialogs recorded by the session, in
 * the database and in the fields left in the window. Some tests send focus-out events to a window
 * that is never shown, to check the rules; the others press real keys in a shown window, to check
 * where the focus goes and how often a message appears.
 */
#include "platform/db/banco.h"
#include "stock/acerto_estoque.h"
#include "stock/coletas.h"
#include "stock/estoque.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/programa_de_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QtTest>

using namespace ktrm;

class TestEntradasDeEstoque : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestEntradasDeEstoque()
        : CasoDeBanco(QStringLiteral("entradas_de_estoque"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Quantities are typed in the workstation's notation, which the program sets.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void buscaDeCesta_data();
    void buscaDeCesta();
    void coletaGravadaRecomeca();
    void coletaRecusadaFicaComoDigitada_data();
    void coletaRecusadaFicaComoDigitada();
    void periodoEQuantidadeAoSairDosCampos();
    void coletaSemPeriodoNaoPrendeOOperador();
    void textosInteirosERecusaUmaVezPorSaida();
    void acerto_data();
    void acerto();
    void acertoPorTeclas();

private:
    // Two active basket types whose names start with "CESTA", one inactive,
    // and a company that receives the first, with its December period.
    void preparar() override
    {
        auto d = dados();
        // The expected balances start from these figures: 10 for 00001 and none for 00002. A
        // pickup of 5 on the first ends at 15.
        d.cesta({.codigo = "00001", .descricao = "CESTA BASICA", .saldo = 10});
        d.cesta({.codigo = "00002", .descricao = "CESTA NATAL"});
        // It has a balance, so only the inactive flag can keep it out of the search.
        d.cesta({.codigo = "00003", .descricao = "CESTA VELHA", .ativo = "NAO", .saldo = 4});
        d.empresa({.codigo = "00007",
                   .razaoSocial = "RAZAO 7",
                   .cesta = "00001",
                   .periodo = {.mesDeReferencia = "12/2026", .entregaInicial = {2026, 12, 1}, .entregaFinal = {2026, 12, 20}}});
    }
    double saldo(const char *codigo) { return SaldoDaCesta(*banco_, QString::fromLatin1(codigo)); }
    int movimentos() { return contar(QStringLiteral("ProdutoItem")); }
    // Sends the event alone, without moving the focus, so the check made on leaving a field runs
    // even in a window that was never shown.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    // Types into the basket search and leaves it; answers the picker with
    // `linha` (-1 Cancel). Returns whether the picker showed.
    static bool buscar(QWidget &janela, const QString &texto, int linha = -1)
    {
        // The picker is found by its object name and has to exist before the search runs, because
        // the timer below is tied to it.
        auto *seletor = janela.findChild<ui::Escolha *>(QStringLiteral("Form_ConsultaProduto01"));
        bool mostrado = false;
        // The picker holds up sair until it is answered, so the answer has to be queued
        // beforehand. The zero timer fires as soon as an event loop runs: the picker's own loop if
        // it opens, or processEvents below if it does not. In that second case the picker is not
        // visible and the lambda leaves without touching it.
        QTimer::singleShot(0, seletor, [&] {
            if (!seletor->isVisible())
                return;
            mostrado = true;
            if (linha < 0) {
                // Moves to the second row before cancelling, so a Cancel that took the current row
                // would show up as a chosen basket.
                seletor->definirLinhaAtual(1);
                seletor->botaoCancelar()->click();
            } else {
                seletor->definirLinhaAtual(linha);
                seletor->botaoOk()->click();
            }
        });
        auto *produto = janela.findChild<QLineEdit *>(QStringLiteral("Edit_Produto"));
        produto->setText(texto);
        sair(produto);
        // Has to run before the return. When no picker opened, the timer is still pending, and its
        // lambda refers to local variables of this call.
        QCoreApplication::processEvents();
        return mostrado;
    }
    template <typename T> static T *filho(QWidget &janela, const char *nome) { return teste::filho<T>(janela, nome); }
    static QString campo(QWidget &janela, const char *nome) { return filho<QLineEdit>(janela, nome)->text(); }
};

void TestEntradasDeEstoque::buscaDeCesta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("linha");   // answer to the picker, -1 Cancel
    QTest::addColumn<bool>("mostrado");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("mensagens");

    // A single match is taken without asking. The small letters show that the search does not
    // depend on case.
    QTest::newRow("uma ativa, sem o seletor") << "cesta b" << -1 << false << "00001" << QStringList{};
    // CESTA VELHA is the only name that starts this way, so the search comes back empty.
    QTest::newRow("inativa não entra") << "CESTA V" << -1 << false << "" << QStringList{"Produto não encontrado!"};
    QTest::newRow("duas, cancelada") << "CESTA" << -1 << true << "" << QStringList{};
    // Rows count from 0, so row 1 is CESTA NATAL.
    QTest::newRow("duas, a segunda") << "CESTA" << 1 << true << "00002" << QStringList{};
    QTest::newRow("vazio lista todas") << "" << 0 << true << "00001" << QStringList{};
}

void TestEntradasDeEstoque::buscaDeCesta()
{
    QFETCH(QString, texto);
    QFETCH(int, linha);
    QFETCH(bool, mostrado);
    QFETCH(QString, codigo);
    QFETCH(QStringList, mensagens);

    TForm_Coletas janela(s_->sessao);
    QCOMPARE(buscar(janela, texto, linha), mostrado);
    QCOMPARE(s_->dialogos.mostrados, mensagens);
    QCOMPARE(campo(janela, "DBEdit_CodigoDaCesta"), codigo);
    auto *empresa = filho<QComboBox>(janela, "DBLookupComboBox_Empresa");
    // Three outcomes: 00001 has a balance of 10 and one company that receives it; without a basket
    // the description and the company list are empty; 00002 shows a balance of 0 and has no
    // company.
    if (codigo == QLatin1String("00001")) {
        QCOMPARE(campo(janela, "Edit_Descricao"), QStringLiteral("CESTA BASICA"));
        // The search field now holds the full name instead of the part that was typed.
        QCOMPARE(campo(janela, "Edit_Produto"), QStringLiteral("CESTA BASICA"));
        QCOMPARE(campo(janela, "Edit_Saldo"), QStringLiteral("10"));
        QCOMPARE(empresa->count(), 1);
        QCOMPARE(empresa->itemData(0).toString(), QStringLiteral("00007"));
    } else if (codigo.isEmpty()) {
        QCOMPARE(campo(janela, "Edit_Descricao"), QString());
        QCOMPARE(empresa->count(), 0);
    } else {
        QCOMPARE(campo(janela, "Edit_Saldo"), QStringLiteral("0"));
        QCOMPARE(empresa->count(), 0);
    }
}

void TestEntradasDeEstoque::coletaGravadaRecomeca()
{
    TForm_Coletas janela(s_->sessao);
    buscar(janela, QStringLiteral("CESTA B"));
    auto *empresa = filho<QComboBox>(janela, "DBLookupComboBox_Empresa");
    empresa->setCurrentIndex(0);
    filho<QLineEdit>(janela, "DBEdit_Entrada")->setText(QStringLiteral("5"));
    // The number is stored with six digits after EC, so 45 becomes EC 000045, in the document as
    // well as in the description.
    filho<QLineEdit>(janela, "DBEdit_Documento")->setText(QStringLiteral("45"));
    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit_MesReferencia"), "122026");
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    QCOMPARE(saldo("00001"), 15.0);
    // The highest Controle comes first, which is the movement just saved.
    db::Comando c(*banco_, QStringLiteral("SELECT Tipo, Documento, Descricao, Entrada, Saldo, Empresa, MesReferencia, Login "
                                          "FROM ProdutoItem ORDER BY Controle DESC"));
    QVERIFY(c.primeira());
    // Columns 3 and 4 are numbers and are compared separately below: 5 came in, and 10 + 5 = 15 is
    // the balance kept with the movement.
    QCOMPARE((QStringList{c.texto(0), c.texto(1), c.texto(2), c.texto(5), c.texto(6), c.texto(7)}),
             (QStringList{"ENTRADA DE COLETA", "EC 000045", "Entrada de Coleta da EC 000045", "00007", "12/2026", "TESTE"}));
    QCOMPARE(c.valor(3).toDouble(), 5.0);
    QCOMPARE(c.valor(4).toDouble(), 15.0);

    // The next pickup starts empty; the companies stay until the next search.
    for (const char *nome : {"DBEdit_CodigoDaCesta", "Edit_Descricao", "Edit_Saldo", "Edit_Produto", "DBEdit_Entrada",
                              "DBEdit_Documento"})
        QVERIFY2(campo(janela, nome).isEmpty(), nome);
    QCOMPARE(empresa->currentIndex(), -1);
    // The choice is cleared but the list is kept, which is why index 0 can be chosen again below
    // without a new search.
    QCOMPARE(empresa->count(), 1);
    QVERIFY(filho<QPushButton>(janela, "SpeedButton_Gravar")->isEnabled());
    QVERIFY(!filho<QPushButton>(janela, "SpeedButton_Novo")->isEnabled());

    // Without a basket chosen the pickup is refused before anything is written.
    const int antes = movimentos();
    empresa->setCurrentIndex(0);
    filho<QLineEdit>(janela, "DBEdit_Entrada")->setText(QStringLiteral("3"));
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    // Only the start of the message is compared; the text after the carriage return is left open.
    QVERIFY(s_->dialogos.mostrados.first().startsWith(QStringLiteral("Entrada de Coleta não incluida\r")));
    QCOMPARE(movimentos(), antes);
    QCOMPARE(campo(janela, "DBEdit_Entrada"), QStringLiteral("3"));
    QCOMPARE(empresa->currentIndex(), 0);
}

void TestEntradasDeEstoque::coletaRecusadaFicaComoDigitada_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("comEmpresa");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("mensagem");   // the whole message, or its start when it ends with "\r"

    // Zero itself is refused, not just quantities below it.
    QTest::newRow("quantidade zero") << "0" << true << "45" << "Entrada não permitida - Saldo menor ou igual a zero";
    QTest::newRow("quantidade negativa") << "-2" << true << "45" << "Entrada não permitida - Saldo menor ou igual a zero";
    // Quantity and number are valid here, so the missing company alone causes the refusal.
    QTest::newRow("sem empresa") << "5" << false << "45" << "Escolha a empresa...";
    // Quantity and company are valid in this row and the next, so the refusal comes from the
    // number: it may hold neither a letter nor a minus sign.
    QTest::newRow("número que não é número") << "5" << true << "4A" << "Entrada de Coleta não incluida\r";
    QTest::newRow("número negativo") << "5" << true << "-4" << "Entrada de Coleta não incluida\r";
}

void TestEntradasDeEstoque::coletaRecusadaFicaComoDigitada()
{
    QFETCH(QString, entrada);
    QFETCH(bool, comEmpresa);
    QFETCH(QString, documento);
    QFETCH(QString, mensagem);

    TForm_Coletas janela(s_->sessao);
    buscar(janela, QStringLiteral("CESTA B"));
    auto *empresa = filho<QComboBox>(janela, "DBLookupComboBox_Empresa");
    if (comEmpresa)
        empresa->setCurrentIndex(0);
    filho<QLineEdit>(janela, "DBEdit_Entrada")->setText(entrada);
    filho<QLineEdit>(janela, "DBEdit_Documento")->setText(documento);
    // Counted after the search and just before the click, so any difference comes from the save.
    const int antes = movimentos();
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    if (mensagem.endsWith(QLatin1Char('\r')))
        QVERIFY(s_->dialogos.mostrados.first().startsWith(mensagem));
    else
        QCOMPARE(s_->dialogos.mostrados.first(), mensagem);
    QCOMPARE(movimentos(), antes);
    // A refusal changes neither the tables nor the window. The balance stays at 10 and each field
    // keeps its text, so the operator can correct one value and save again.
    QCOMPARE(saldo("00001"), 10.0);
    QCOMPARE(campo(janela, "DBEdit_CodigoDaCesta"), QStringLiteral("00001"));
    QCOMPARE(campo(janela, "Edit_Saldo"), QStringLiteral("10"));
    QCOMPARE(campo(janela, "DBEdit_Entrada"), entrada);
    QCOMPARE(campo(janela, "DBEdit_Documento"), documento);
    QCOMPARE(empresa->currentIndex(), comEmpresa ? 0 : -1);
}

void TestEntradasDeEstoque::periodoEQuantidadeAoSairDosCampos()
{
    TForm_Coletas janela(s_->sessao);
    buscar(janela, QStringLiteral("CESTA B"));
    filho<QComboBox>(janela, "DBLookupComboBox_Empresa")->setCurrentIndex(0);

    auto *entrada = filho<QLineEdit>(janela, "DBEdit_Entrada");
    // The field is left twice, first with 0 and then with 0,5. The single message expected below
    // shows that zero is refused and that a fraction above it passes.
    entrada->setText(QStringLiteral("0"));
    sair(entrada);
    entrada->setText(QStringLiteral("0,5"));
    sair(entrada);
    // This is the wording used on leaving the field, with "na"; the one used on saving has "não".
    // The difference tells which of the two checks spoke, so the spellings must not be evened out
    // in the tests alone.
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Entrada na permitida - Saldo menor ou igual a zero")});

    auto *mes = filho<QLineEdit>(janela, "DBEdit_MesReferencia");
    auto *inicio = filho<QLabel>(janela, "Label_DataEntregaInicial");
    QTest::keyClicks(mes, "122026");
    sair(mes);
    // isHidden is asked instead of isVisible because the window is never shown, and a child of a
    // window that is not shown does not count as visible.
    QVERIFY(!inicio->isHidden());
    QCOMPARE(inicio->text(), QStringLiteral("01/12/2026"));
    QCOMPARE(filho<QLabel>(janela, "Label_DataEntregaFinal")->text(), QStringLiteral("20/12/2026"));

    // A month without a period is told but may still be saved.
    mes->clear();
    QTest::keyClicks(mes, "112026");
    sair(mes);
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Período não Cadastrado!"));
    QVERIFY(inicio->isHidden());
    // The document number is empty and the month has no period, yet no third message follows and
    // the balance becomes 10 + 0.5 = 10.5.
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
    QCOMPARE(saldo("00001"), 10.5);
}

// Driven as an operator would, in an MDI area with real focus moves: leaving
// a field runs its check once, and the window's own focus moves (after a
// refusal, a save) run none, so Salvar and Sair do what they say.
void TestEntradasDeEstoque::coletaSemPeriodoNaoPrendeOOperador()
{
    QMdiArea area;
    area.resize(900, 600);
    // Created on the heap because WA_DeleteOnClose deletes the window when it closes. The QPointer
    // below turns null at that moment, which is how the last step sees that Sair worked.
    auto *janela = new TForm_Coletas(s_->sessao);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<TForm_Coletas> aberta(janela);
    area.addSubWindow(janela)->show();
    area.show();
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // No pick list or other modal window may come up on the way.
    QStringList modais;
    // A modal window would hold the test in its own event loop. The timer still fires there every
    // 10 ms, closes the window so that the test can go on, and keeps its name for the check at the
    // end.
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modais << modal->objectName();
            modal->close();
        }
    });
    vigia.start(10);
    // A reference to the session's list, not a copy, so each comparison below sees all the
    // messages so far.
    const QStringList &mostrados = s_->dialogos.mostrados;

    auto *produto = filho<QLineEdit>(*janela, "Edit_Produto");
    auto *empresa = filho<QComboBox>(*janela, "DBLookupComboBox_Empresa");
    auto *entrada = filho<QLineEdit>(*janela, "DBEdit_Entrada");
    auto *mes = filho<QLineEdit>(*janela, "DBEdit_MesReferencia");
    auto *gravar = filho<QPushButton>(*janela, "SpeedButton_Gravar");
    QTRY_VERIFY(produto->hasFocus());
    QTest::keyClicks(produto, "CESTA B");
    QTest::keyClick(produto, Qt::Key_Tab);
    // One basket matches, so no picker opens and the focus goes straight on to the company.
    QVERIFY(empresa->hasFocus());
    empresa->setCurrentIndex(0);
    // Passing through the basket search unchanged keeps basket and company.
    produto->setFocus(Qt::MouseFocusReason);
    entrada->setFocus(Qt::MouseFocusReason);
    QCOMPARE(campo(*janela, "DBEdit_CodigoDaCesta"), QStringLiteral("00001"));
    QCOMPARE(empresa->currentIndex(), 0);
    QTest::keyClicks(entrada, "5");
    filho<QLineEdit>(*janela, "DBEdit_Documento")->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), "45");
    mes->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(mes, "112026");

    // A month without period: told once, and the focus is back on it.
    QTest::keyClick(mes, Qt::Key_Tab);
    QCOMPARE(mostrados, QStringList{QStringLiteral("Período não Cadastrado!")});
    QVERIFY(mes->hasFocus());
    QCOMPARE(empresa->currentIndex(), 0);

    // The pickup on that month saves; the next one starts at the search.
    QTest::mouseClick(gravar, Qt::LeftButton);
    // Leaving the month again for the button adds no message, so the list still has its one entry.
    QCOMPARE(mostrados, QStringList{QStringLiteral("Período não Cadastrado!")});
    QCOMPARE(saldo("00001"), 15.0);
    db::Comando c(*banco_, QStringLiteral("SELECT MesReferencia FROM ProdutoItem ORDER BY Controle DESC"));
    QVERIFY(c.primeira());
    // The month is stored as typed although no period exists for it.
    QCOMPARE(c.texto(0), QStringLiteral("11/2026"));
    QVERIFY(produto->hasFocus());

    // A refusal: its message once, the focus on the quantity, no search run.
    QTest::mouseClick(gravar, Qt::LeftButton);
    // The save emptied the fields, so this second click finds no quantity, no basket and no
    // company. The quantity is the one reported, in the wording used on saving, which shows that
    // the check for leaving the field did not run as well.
    QCOMPARE(mostrados, (QStringList{QStringLiteral("Período não Cadastrado!"),
                                     QStringLiteral("Entrada não permitida - Saldo menor ou igual a zero")}));
    QVERIFY(entrada->hasFocus());

    // Sair from the refused quantity closes the window without a word.
    QTest::mouseClick(filho<QPushButton>(*janela, "SpeedButton_Sair"), Qt::LeftButton);
    // A window with WA_DeleteOnClose is deleted later, from the event loop, so the check has to
    // wait for it.
    QTRY_VERIFY(aberta.isNull());
    QCOMPARE(mostrados.size(), 2);
    QCOMPARE(modais, QStringList{});
}

// By keys, in the program's frame on an 800 x 600 screen: the period's days
// and a company's whole registered name show whole, and a refused quantity
// is told once each time the operator leaves it.
void TestEntradasDeEstoque::textosInteirosERecusaUmaVezPorSaida()
{
    const QString razao = QStringLiteral("INDUSTRIA METALURGICA SAO JOAO DO PARAISO DAS FLORES LIMITAD");
    // Guards the test data: the width check further down depends on a name of the full 60
    // characters.
    QCOMPARE(razao.size(), 60);
    dados().empresa({.codigo = "00008",
                     .razaoSocial = razao,
                     .cesta = "00001",
                     .periodo = {.mesDeReferencia = "12/2026", .entregaInicial = {2026, 12, 1}, .entregaFinal = {2026, 12, 31}}});
    teste::ProgramaDeTeste programa;
    QWidget *janela = programa.abrir(QStringLiteral("Form_Coletas"), [this] { return new TForm_Coletas(s_->sessao); });
    QVERIFY(janela);
    const QStringList &mostrados = s_->dialogos.mostrados;

    auto *produto = filho<QLineEdit>(*janela, "Edit_Produto");
    auto *empresa = filho<QComboBox>(*janela, "DBLookupComboBox_Empresa");
    auto *mes = filho<QLineEdit>(*janela, "DBEdit_MesReferencia");
    auto *entrada = filho<QLineEdit>(*janela, "DBEdit_Entrada");
    QTRY_COMPARE(QApplication::focusWidget(), produto);
    QTest::keyClicks(produto, QStringLiteral("CESTA B"));
    QTest::keyClick(produto, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), empresa);
    // One letter is enough: of the two companies that receive this basket, RAZAO 7 and INDUSTRIA,
    // only the second starts with it.
    QTest::keyClicks(empresa, QStringLiteral("I"));
    QCOMPARE(empresa->currentData().toString(), QStringLiteral("00008"));
    QTest::keyClick(empresa, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), mes);
    QTest::keyClicks(mes, QStringLiteral("122026"));
    QTest::keyClick(mes, Qt::Key_Return);
    QCOMPARE(mostrados, QStringList{});

    QStringList dias;
    for (const char *nome : {"Label_De", "Label_DataEntregaInicial", "Label_A", "Label_DataEntregaFinal"}) {
        auto *rotulo = filho<QLabel>(*janela, nome);
        QVERIFY(rotulo->isVisible());
        // Compares the room inside the label with the width of its text in its own font. text()
        // returns the whole string even when the screen cuts it off, so comparing the text alone
        // would miss that.
        QVERIFY2(rotulo->contentsRect().width() >= rotulo->fontMetrics().horizontalAdvance(rotulo->text()), nome);
        dias << rotulo->text();
    }
    QCOMPARE(dias, (QStringList{"de", "01/12/2026", "a", "31/12/2026"}));
    QStyleOptionComboBox opcao;
    opcao.initFrom(empresa);
    // The edit field leaves out the arrow button, so this is the width the name really has. The
    // style works it out from the size and state that initFrom copied from the widget.
    const QRect texto = empresa->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, empresa);
    QVERIFY(empresa->currentText().startsWith(razao));
    QVERIFY(texto.width() >= empresa->fontMetrics().horizontalAdvance(empresa->currentText()));

    // Round from the search to the quantity; each leave of a refused one
    // says so once and keeps the focus there.
    QTRY_COMPARE(QApplication::focusWidget(), produto);
    // The first time, Return led from here to the company. Now the search text is unchanged and
    // the focus goes on to the quantity.
    QTest::keyClick(produto, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), entrada);
    QTest::keyClicks(entrada, QStringLiteral("0"));
    const QString recusa = QStringLiteral("Entrada na permitida - Saldo menor ou igual a zero");
    int saidas = 0;
    // Three ways of leaving the field: Return, Tab, and Shift+Tab backwards. After each one the
    // list must hold as many copies of the message as there were leaves, so a check that runs
    // twice fails at the first key.
    for (const auto tecla : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(entrada, tecla, tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ++saidas;
        QCOMPARE(mostrados, QStringList(saidas, recusa));
        QTRY_COMPARE(QApplication::focusWidget(), entrada);
    }
    // A quantity above zero lets the operator on.
    entrada->selectAll();
    QTest::keyClicks(entrada, QStringLiteral("5"));
    QTest::keyClick(entrada, Qt::Key_Return);
    // Still the three refusals and nothing more: leaving with 5 is silent.
    QCOMPARE(mostrados.size(), saidas);
    QTRY_COMPARE(QApplication::focusWidget(), filho<QLineEdit>(*janela, "DBEdit_Documento"));
}

void TestEntradasDeEstoque::acerto_data()
{
    QTest::addColumn<QString>("cesta");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("mensagem");   // empty: saved
    QTest::addColumn<double>("saldoFinal");

    const QString insuficiente = QStringLiteral("Operação não pode ser Realizada! Saldo Insuficiente...");
    const QString zero = QStringLiteral("Operação não pode ser Realizada! Quantidade não Pode ser Zero...");
    const QString invalido = QStringLiteral("Tipo de Movimento Inválido...");
    // The whole balance may go out, 10 - 10 = 0. The next row asks for 11 and is refused, so the
    // limit is the balance itself.
    QTest::newRow("saída de todo o saldo") << "CESTA B" << "ACERTO DE SAIDA" << "10" << "" << 0.0;
    QTest::newRow("saída de um a mais") << "CESTA B" << "ACERTO DE SAIDA" << "11" << insuficiente << 10.0;
    // Balance and quantity are both 0, and the message is the one about zero, not the one about
    // the balance.
    QTest::newRow("saída zero sem saldo") << "CESTA N" << "ACERTO DE SAIDA" << "0" << zero << 0.0;
    QTest::newRow("entrada zero") << "CESTA B" << "ACERTO DE ENTRADA" << "0" << zero << 10.0;
    QTest::newRow("entrada com vírgula") << "CESTA B" << "ACERTO DE ENTRADA" << "0,5" << "" << 10.5;
    // B.O counts as an entry: 10 + 3 = 13.
    QTest::newRow("B.O soma") << "CESTA B" << "B.O" << "3" << "" << 13.0;
    // The type can be typed freely, so text that only begins like a valid type has to be refused
    // when saving.
    QTest::newRow("tipo digitado") << "CESTA B" << "ACERTO" << "3" << invalido << 10.0;
    QTest::newRow("tipo vazio") << "CESTA B" << "" << "3" << invalido << 10.0;
    // The message quotes the quantity as typed, so an empty field gives two quotes with nothing
    // between them.
    QTest::newRow("quantidade vazia") << "CESTA B" << "B.O" << ""
                                      << "'' não é um valor de ponto flutuante válido" << 10.0;
    // The point is neither a decimal sign nor accepted as a thousands separator: 1.500 is refused,
    // not read as 1,5 or as 1500.
    QTest::newRow("ponto não é a vírgula decimal") << "CESTA B" << "ACERTO DE ENTRADA" << "1.500"
                                                   << "'1.500' não é um valor de ponto flutuante válido" << 10.0;
}

void TestEntradasDeEstoque::acerto()
{
    QFETCH(QString, cesta);
    QFETCH(QString, tipo);
    QFETCH(QString, quantidade);
    QFETCH(QString, mensagem);
    QFETCH(double, saldoFinal);

    TForm_AcertoEstoque janela(s_->sessao);
    auto *historico = filho<QLineEdit>(janela, "Edit_Historico");
    // The history field stays hidden until a type is entered, and is hidden again after a save.
    QVERIFY(historico->isHidden());
    buscar(janela, cesta);
    const QString codigo = campo(janela, "DBEdit_CodigoDaCesta");
    // Guards the test: with no basket found, the checks below would run against an empty code.
    QVERIFY(!codigo.isEmpty());

    auto *entrada = filho<QLineEdit>(janela, "DBEdit_Entrada");
    auto *saida = filho<QLineEdit>(janela, "DBEdit_Saida");
    filho<QComboBox>(janela, "DBComboBox_Tipo")->setEditText(tipo);
    const bool deSaida = tipo == QLatin1String("ACERTO DE SAIDA");
    // The visible fields follow the text of the type. Only ACERTO DE SAIDA shows the leaving
    // quantity; other text, even empty or unknown, shows the entry quantity. The quantity
    // therefore has to be typed into whichever of the two is visible.
    QCOMPARE(historico->isHidden(), tipo.isEmpty());
    QCOMPARE(saida->isHidden(), !deSaida);
    QCOMPARE(entrada->isHidden(), deSaida);
    QLineEdit *visivel = deSaida ? saida : entrada;
    visivel->setText(quantidade);
    // Typed in small letters and expected in capitals further down, both in the field and in the
    // stored description.
    QTest::keyClicks(historico, "contagem");
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    QCOMPARE(s_->dialogos.mostrados, mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
    // Uses the code read earlier, because a successful save empties the code field.
    QCOMPARE(SaldoDaCesta(*banco_, codigo), saldoFinal);
    if (mensagem.isEmpty()) {
        for (const char *nome : {"DBEdit_CodigoDaCesta", "Edit_Descricao", "Edit_Saldo", "Edit_Produto", "Edit_Historico"})
            QVERIFY2(campo(janela, nome).isEmpty(), nome);
        QVERIFY(historico->isHidden());
        db::Comando c(*banco_, QStringLiteral("SELECT Tipo, Descricao FROM ProdutoItem ORDER BY Controle DESC"));
        QVERIFY(c.primeira());
        QCOMPARE(c.texto(0), tipo);
        QVERIFY(c.texto(1).endsWith(QStringLiteral("CONTAGEM")));
    } else {
        QCOMPARE(campo(janela, "DBEdit_CodigoDaCesta"), codigo);
        QCOMPARE(visivel->text(), quantidade);
        QCOMPARE(historico->text(), QStringLiteral("CONTAGEM"));
    }
}

// By keys: the type typed letter by letter keeps the focus until it is left
// (the list completes "ACERTO DE S" as it is typed); a leaving quantity over
// the balance is refused and given back whole, so the quantity typed at once
// replaces it.
void TestEntradasDeEstoque::acertoPorTeclas()
{
    // The window is opened inside the program's frame, where Return moves on to the next field.
    teste::ProgramaDeTeste programa;
    QWidget *janela =
        programa.abrir(QStringLiteral("Form_AcertoEstoque"), [this] { return new TForm_AcertoEstoque(s_->sessao); });
    QVERIFY(janela);
    const QStringList &mostrados = s_->dialogos.mostrados;
    auto *produto = filho<QLineEdit>(*janela, "Edit_Produto");
    auto *tipo = filho<QComboBox>(*janela, "DBComboBox_Tipo");
    auto *saida = filho<QLineEdit>(*janela, "DBEdit_Saida");
    auto *historico = filho<QLineEdit>(*janela, "Edit_Historico");
    QTRY_COMPARE(QApplication::focusWidget(), produto);
    QTest::keyClicks(produto, QStringLiteral("CESTA B"));
    QTest::keyClick(produto, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), tipo);
    QTest::keyClicks(tipo, QStringLiteral("ACERTO DE SAIDA"));
    // The visible fields change with the type, and none of them may take the focus while letters
    // are still being typed.
    QCOMPARE(QApplication::focusWidget(), tipo);
    // The completed ending must be overwritten by the letters that follow, not doubled by them.
    QCOMPARE(tipo->currentText(), QStringLiteral("ACERTO DE SAIDA"));
    QVERIFY(saida->isVisible());
    QTest::keyClick(tipo, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), saida);
    // One more than the balance of 10. Leaving the field brings no message; the refusal comes with
    // the save.
    QTest::keyClicks(saida, QStringLiteral("11"));
    QTest::keyClick(saida, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), historico);
    QTest::keyClicks(historico, QStringLiteral("contagem"));
    auto *gravar = filho<QPushButton>(*janela, "SpeedButton_Gravar");
    gravar->click();
    QCOMPARE(mostrados, QStringList{QStringLiteral("Operação não pode ser Realizada! Saldo Insuficiente...")});
    QTRY_COMPARE(QApplication::focusWidget(), saida);
    // Nothing is cleared before typing. Had the refused 11 not been selected, the 2 would be added
    // to it and the field would hold three digits.
    QTest::keyClicks(saida, QStringLiteral("2"));
    QCOMPARE(saida->text(), QStringLiteral("2"));
    QCOMPARE(historico->text(), QStringLiteral("CONTAGEM"));
    gravar->click();
    // The one message is still the earlier refusal. The second save goes through, and 10 - 2 = 8.
    QCOMPARE(mostrados.size(), 1);
    QCOMPARE(saldo("00001"), 8.0);
}

QTEST_MAIN(TestEntradasDeEstoque)
#include "tst_entradas_de_estoque.moc"
