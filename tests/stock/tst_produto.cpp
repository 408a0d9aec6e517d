/*
 * Drives the TForm_Produto window through its widgets, found by object name, and checks the
 * outcome in the database, in the dialogs shown and in the print deliveries. init() makes a fresh
 * base and a fresh SessaoDeTeste for each test; the window is built on that session, which records
 * messages and printed documents and lets the test set the clock and answer the print setup.
 * Baskets are either typed into the form, which also numbers them and writes an opening ledger
 * row, or inserted directly when a test needs them without movement. cleanup() then fails a test
 * that left a scripted answer unused.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/print/text_page.h"
#include "stock/estoque.h"
#include "stock/produto.h"
#include "support/controles.h"
#include "support/sessao_de_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace ktrm;

class TestProduto : public QObject {
    Q_OBJECT

public:
    TestProduto()
        : base_(QStringLiteral("produto"))
    {
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void primeiraCestaNumeraComLinhaDeAbertura();
    void inclusaoQueFalhaNaoDeixaNada();
    void exclusaoRecusadaComMovimento();
    void empresasDaCesta_data();
    void empresasDaCesta();
    void extratoImpresso();

private:
    // Writes straight to Produto, past the form: no opening ledger row, no number taken from
    // Numero and no balance.
    void cesta(const char *codigo, const char *descricao)
    {
        db::inserir(*banco_, QStringLiteral("Produto"),
                    {{QStringLiteral("CodigoDaCesta"), QString::fromLatin1(codigo)},
                     {QStringLiteral("Descricao"), QString::fromLatin1(descricao)},
                     {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
    }
    // RazaoSocial is "RAZAO " plus the code, which contains neither "B" nor "ZZ", so it can't add
    // matches to the searches in empresasDaCesta().
    void empresa(const char *codigo, const char *fantasia)
    {
        db::inserir(*banco_, QStringLiteral("Empresa"),
                    {{QStringLiteral("Empresa"), QString::fromLatin1(codigo)},
                     {QStringLiteral("Fantasia"), QString::fromLatin1(fantasia)},
                     {QStringLiteral("RazaoSocial"), QStringLiteral("RAZAO ") + QString::fromLatin1(codigo)}});
    }
    // Flattens the result row after row into one list, so two rows of two columns give four
    // strings. colunas must not exceed the columns selected. NULL is shown as "-".
    QStringList consultar(const QString &sql, int colunas)
    {
        db::Comando c(*banco_, sql);
        c.executar();
        QStringList valores;
        while (c.proxima())
            for (int i = 0; i < colunas; ++i)
                valores << (c.valor(i).isNull() ? QStringLiteral("-") : c.texto(i));
        return valores;
    }
    // The windows here are never shown, so focus doesn't really leave a field; the event is
    // delivered directly, and sendEvent returns once it has been handled.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    template <typename T> static T *filho(QWidget &janela, const char *nome) { return teste::filho<T>(janela, nome); }

    // The order matters on destruction: the session was built on *banco_ and goes first, then the
    // connection, then the base.
    teste::BaseDeTeste base_;
    std::unique_ptr<db::Banco> banco_;
    std::unique_ptr<teste::SessaoDeTeste> s_;
};

void TestProduto::init()
{
    KTRM_EXIGE_BASE(base_);
    // The session refers to the connection that the next line replaces, so it has to go first.
    s_.reset();
    banco_ = base_.recomecar();
    s_ = std::make_unique<teste::SessaoDeTeste>(*banco_);
}

// An unused answer means that a question the test expected was never asked. s_ is empty if init()
// ended before making a session.
void TestProduto::cleanup()
{
    if (s_)
        QVERIFY2(s_->dialogos.roteiroVazio(), "respostas roteirizadas não usadas");
}

void TestProduto::primeiraCestaNumeraComLinhaDeAbertura()
{
    TForm_Produto janela(s_->sessao);
    auto *ativo = filho<QComboBox>(janela, "DBComboBox_Ativo");
    // The cast is unchecked, so the tab has to keep a QFormLayout for the visibility checks below
    // to work.
    auto *formulario = static_cast<QFormLayout *>(janela.findChild<QWidget *>(QStringLiteral("TabSheet_Manutencao"))->layout());
    QVERIFY(formulario->isRowVisible(ativo));

    filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    // Ativo is hidden while a basket is being added and comes back after saving; the record is
    // stored with SIM although nobody chose it.
    QVERIFY(!formulario->isRowVisible(ativo));
    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit_Descricao"), "cesta basica");
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_CodigoDaCesta")->text(), QStringLiteral("00001"));
    QVERIFY(formulario->isRowVisible(ativo));
    // The description was typed in lower case and is stored in capitals. The balance is NULL, not
    // zero, until something moves.
    QCOMPARE(consultar(QStringLiteral("SELECT CodigoDaCesta, Descricao, Ativo, Saldo FROM Produto"), 4),
             (QStringList{"00001", "CESTA BASICA", "SIM", "-"}));
    // The opening row carries no type, quantity or balance, only a description and the login.
    QCOMPARE(consultar(QStringLiteral("SELECT Controle, CodigoDaCesta, Tipo, Descricao, Entrada, Saida, Saldo, Login "
                                      "FROM ProdutoItem"),
                       8),
             (QStringList{"0000000001", "00001", "-", "Produto Cadastrado em 17/12/2026", "-", "-", "-", "TESTE"}));
    // Numero keeps the next number to hand out: the basket took 00001, so 00002 remains.
    QCOMPARE(consultar(QStringLiteral("SELECT Numero FROM Numero WHERE Serie = 'PRODUTO'"), 1), QStringList{"00002"});
}

// Basket, number and opening row must be saved together or not at all. The planted row makes the
// ledger insert collide, and everything else has to be undone with it.
void TestProduto::inclusaoQueFalhaNaoDeixaNada()
{
    // A ledger row already holds the number the opening row would take.
    db::inserir(*banco_, QStringLiteral("ProdutoItem"),
                {{QStringLiteral("Controle"), QStringLiteral("0000000001")},
                 {QStringLiteral("CodigoDaCesta"), QStringLiteral("99999")}});
    TForm_Produto janela(s_->sessao);
    filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit_Descricao"), "CESTA");
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    const QString falha = QStringLiteral("Produto não Incluido\r");
    QVERIFY(s_->dialogos.mostrados.first().startsWith(falha));
    // Longer than the fixed start, so the message also carries the cause of the failure.
    QVERIFY(s_->dialogos.mostrados.first().size() > falha.size());
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Produto"), 1), QStringList{"0"});
    // The one row left is the planted one. Numero is empty again, so the failed attempt used up no
    // number.
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM ProdutoItem"), 1), QStringList{"1"});
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Numero"), 1), QStringList{"0"});
    // The form stays in insertion with the typed text, so the operator can save again without
    // retyping.
    QCOMPARE(janela.cadastro().estado(), Cadastro::Estado::Inserindo);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Descricao")->text(), QStringLiteral("CESTA"));
}

void TestProduto::exclusaoRecusadaComMovimento()
{
    // The basket is made through the form because that writes its opening row; one made by cesta()
    // would have no movement to hold it back.
    TForm_Produto janela(s_->sessao);
    filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit_Descricao"), "CESTA");
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    // Deleted without a question; its opening row keeps it.
    filho<QPushButton>(janela, "SpeedButton_Excluir")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Produto não pode ser deletado porque já tem movimento")});
    QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM Produto"), 1), QStringList{"1"});
    QCOMPARE(janela.cadastro().linhas().rowCount(), 1);
}

void TestProduto::empresasDaCesta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("escolha");        // row picked in the pick list; -1 Cancel, -2 not shown
    QTest::addColumn<QStringList>("ligadas");
    QTest::addColumn<QString>("mensagem");   // start of the only message, if any

    // 00001 is linked beforehand in every case, so it appears in each expected list, and a second
    // code there is the link just made.
    QTest::newRow("nenhuma encontrada") << "ZZ" << -2 << QStringList{"00001"} << "Empresa não encontrada";
    // Lower case finds GAMA, and a single match is linked at once, without the pick list.
    QTest::newRow("uma, sem perguntar") << "gama" << -2 << QStringList{"00001", "00003"} << "";
    // The trailing \r marks a message that must go on with a cause, which the test checks further
    // down.
    QTest::newRow("já ligada") << "ALFA" << -2 << QStringList{"00001"} << "Empresa não incluida\r";
    QTest::newRow("várias, cancelada") << "B" << -1 << QStringList{"00001"} << "";
    // "B" matches BETA and BRAVO. Row 1 is the second of them, BRAVO, hence 00005.
    QTest::newRow("várias, a segunda") << "B" << 1 << QStringList{"00001", "00005"} << "";
}

void TestProduto::empresasDaCesta()
{
    QFETCH(QString, texto);
    QFETCH(int, escolha);
    QFETCH(QStringList, ligadas);
    QFETCH(QString, mensagem);

    cesta("00001", "CESTA");
    empresa("00001", "ALFA");
    empresa("00003", "GAMA");
    empresa("00004", "BETA");
    empresa("00005", "BRAVO");
    db::inserir(*banco_, QStringLiteral("ProdutoEmpresa"),
                {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}, {QStringLiteral("Empresa"), QStringLiteral("00001")}});

    TForm_Produto janela(s_->sessao);
    QCOMPARE(janela.empresas().rowCount(), 1);
    auto *lista = janela.findChild<ui::Escolha *>(QStringLiteral("Form_MovimentoRelatorioSelecao01Empresa"));
    QVERIFY(lista);
    int mostrada = 0;
    // The list opens while sair() or the event processing after it is still running, so the test
    // can't click in sequence. The timer looks every 10 ms and answers from within the event loop.
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, lista, [&] {
        if (!lista->isVisible())
            return;
        // The click should close the list, so one opening counts once; a list that stayed open or
        // came back would push the count past 1.
        ++mostrada;
        if (escolha < 0) {
            lista->definirLinhaAtual(1);   // moving is no choice
            // The current row is BRAVO by now. If Cancel took the current row, 00005 would turn up
            // among the links.
            lista->botaoCancelar()->click();
        } else {
            lista->definirLinhaAtual(escolha);
            lista->botaoOk()->click();
        }
    });
    vigia.start(10);
    auto *campo = filho<QLineEdit>(janela, "Edit_Empresa");
    QTest::keyClicks(campo, texto);
    sair(campo);
    // Lets anything queued by leaving the field run before the results are read.
    QCoreApplication::processEvents();

    QCOMPARE(mostrada, escolha == -2 ? 0 : 1);
    QCOMPARE(consultar(QStringLiteral("SELECT Empresa FROM ProdutoEmpresa ORDER BY Empresa"), 1), ligadas);
    QCOMPARE(janela.empresas().rowCount(), ligadas.size());
    // The field turns what is typed into capitals, so "gama" reads GAMA.
    QCOMPARE(campo->text(), texto.toUpper());
    if (mensagem.isEmpty()) {
        QCOMPARE(s_->dialogos.mostrados, QStringList{});
    } else {
        QCOMPARE(s_->dialogos.mostrados.size(), 1);
        QVERIFY(s_->dialogos.mostrados.first().startsWith(mensagem));
        if (mensagem.endsWith(QLatin1Char('\r')))
            QVERIFY(s_->dialogos.mostrados.first().size() > mensagem.size());
    }
    // The text stays; leaving it again unchanged searches nothing.
    sair(campo);
    QCoreApplication::processEvents();
    QCOMPARE(mostrada, escolha == -2 ? 0 : 1);
    QCOMPARE(s_->dialogos.mostrados.size(), mensagem.isEmpty() ? 0 : 1);

    // The first link goes with the button, without a question.
    filho<QPushButton>(janela, "SpeedButton_DeletaProdutoEmpresa")->click();
    QCOMPARE(janela.empresas().rowCount(), ligadas.size() - 1);
    // The links are sorted by code, so the one removed is 00001: from 00001 and 00005 only 00005
    // is left.
    QCOMPARE(consultar(QStringLiteral("SELECT Empresa FROM ProdutoEmpresa ORDER BY Empresa"), 1), ligadas.mid(1));
}

void TestProduto::extratoImpresso()
{
    // The statement covers the last 30 days of the workstation's clock; the
    // ledger dates its rows by the server's.
    s_->relogio.momento = QDateTime::currentDateTime();
    // Neither basket gets an opening row this way. ALFA's statement will hold just the movement
    // below, and BETA's nothing.
    cesta("00001", "ALFA");
    cesta("00002", "BETA");
    {
        db::Transacao t(*banco_);
        LancarMovimentoEstoque(*banco_, QStringLiteral("ANA"),
                               {QStringLiteral("00001"), tipo_estoque::EntradaDeColeta, QStringLiteral("EC 000045"),
                                QStringLiteral("Entrada de Coleta da EC 000045"), Sentido::Entrada, 12.5});
        t.confirmar();
    }
    TForm_Produto janela(s_->sessao);
    auto *imprimir = filho<QPushButton>(janela, "SpeedButton_Imprimir");
    QCOMPARE(janela.extrato().size(), 1);
    // Balances show three decimals; a basket never moved shows none.
    const QAbstractItemModel *lista = filho<QTableView>(janela, "DBGrid_Usuario")->model();
    // Column 3 holds the balance. The expected text comes from the same default locale, so the
    // decimal mark agrees on any machine.
    QCOMPARE(lista->index(0, 3).data().toString(), QLocale().toString(12.5, 'f', 3));
    QCOMPARE(lista->index(1, 3).data().toString(), QString());
    // The statement dates its rows, without the time.
    const QAbstractItemModel *extrato = filho<QTableView>(janela, "DBGrid_Extrato")->model();
    QCOMPARE(extrato->index(0, 0).data().toString(), janela.extrato().first().movimento.date().toString(u"dd/MM/yyyy"));
    QVERIFY(imprimir->isEnabled());

    // Cancelling the print setup must deliver nothing, even though the setup was shown.
    s_->configuracaoDaImpressao.cancelNext();
    imprimir->click();
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown.size(), 1);
    QVERIFY(s_->impressos.deliveries.isEmpty());

    s_->configuracaoDaImpressao.confirmNext();
    imprimir->click();
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    const QString impresso = print::plainText(s_->impressos.deliveries.first().document);
    QVERIFY(impresso.contains(QStringLiteral("Codigo/Cesta..:     00001-ALFA")));
    QVERIFY(impresso.contains(QStringLiteral("EC 000045")));

    // Another basket without movement in the period: the statement on
    // screen is the first one's until the print loads it again.
    auto *grade = filho<QTableView>(janela, "DBGrid_Usuario");
    // Moving the grid's current row also moves the record to 00002, while the statement on screen
    // and the enabled button still belong to 00001.
    grade->setCurrentIndex(grade->model()->index(1, 0));
    QCOMPARE(janela.cadastro().valor(QStringLiteral("CodigoDaCesta")).toString(), QStringLiteral("00002"));
    QVERIFY(imprimir->isEnabled());
    imprimir->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Não tem Movimento deste Produto para ser Impresso")});
    // Still 2, from the cancelled and the confirmed print: the empty statement is caught before
    // the setup opens. The reload also disables the button.
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown.size(), 2);
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    QVERIFY(!imprimir->isEnabled());
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestProduto)
#include "tst_produto.moc"
