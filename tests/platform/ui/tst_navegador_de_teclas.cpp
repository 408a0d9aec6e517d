#include "platform/ui/campos.h"
#include "platform/ui/mascara.h"
#include "platform/ui/navegador_de_teclas.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace ktrm::ui;

class TestNavegadorDeTeclas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void teclas_data();
    void teclas();
    void teclaTratadaNaoChegaAoControle();
    void enterNoBotaoPressionaOBotao();
    void listasComparamSemBrancosNemCaixa();
    void inativoNaoMexe();
    void camposSomenteLeituraFicamForaDoCaminho_data();
    void camposSomenteLeituraFicamForaDoCaminho();
    void listaAbertaFicaComAsSetas();
    void focoDadoPeloProgramaRecebeADigitacao_data();
    void focoDadoPeloProgramaRecebeADigitacao();

private:
    QWidget *w(const char *nome) { return janela_->findChild<QWidget *>(QString::fromLatin1(nome)); }
    void focar(const char *nome)
    {
        w(nome)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w(nome));
    }
    template <typename T> T *novo(const char *nome)
    {
        auto *c = new T;
        c->setObjectName(QString::fromLatin1(nome));
        janela_->layout()->addWidget(c);
        return c;
    }

    std::unique_ptr<QWidget> janela_;
    std::unique_ptr<NavegadorDeTeclas> navegador_;
};

void TestNavegadorDeTeclas::init()
{
    janela_ = std::make_unique<QWidget>();
    new QVBoxLayout(janela_.get());
    novo<QLineEdit>("Edit1");
    auto *combo = novo<QComboBox>("ComboBox1");
    combo->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    combo->setCurrentIndex(1);
    novo<QDateEdit>("DateTimePicker1")->setCalendarPopup(true);
    novo<QPushButton>("Button1");   // as in every window: not a dialog's auto-default
    novo<QLineEdit>("Edit2")->setInputMask(QStringLiteral("99.999-999"));
    novo<QPlainTextEdit>("Memo1");
    janela_->show();
    janela_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela_.get()));
    navegador_ = std::make_unique<NavegadorDeTeclas>();
    navegador_->usarListasDaJanelaPrincipal();
}

void TestNavegadorDeTeclas::cleanup()
{
    navegador_.reset();
    janela_.reset();
}

// A table of key moves: where the focus starts, the key, Shift, where it ends.
static void colunasDeMovimento()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("destino");
}

static void linha(const char *caso, const char *inicio, Qt::Key tecla, bool shift, const char *destino)
{
    QTest::newRow(caso) << QString::fromLatin1(inicio) << int(tecla) << shift << QString::fromLatin1(destino);
}

void TestNavegadorDeTeclas::teclas_data()
{
    colunasDeMovimento();
    linha("Enter no edit avanca", "Edit1", Qt::Key_Return, false, "ComboBox1");
    linha("Enter do teclado numerico", "Edit1", Qt::Key_Enter, false, "ComboBox1");
    linha("Baixo no edit avanca", "Edit1", Qt::Key_Down, false, "ComboBox1");
    linha("Enter no edit com mascara", "Edit2", Qt::Key_Return, false, "Memo1");
    linha("Cima no combo volta", "ComboBox1", Qt::Key_Up, false, "Edit1");
    linha("Baixo no combo avanca", "ComboBox1", Qt::Key_Down, false, "DateTimePicker1");
    linha("Cima no seletor de data volta", "DateTimePicker1", Qt::Key_Up, false, "ComboBox1");
    linha("Baixo no seletor de data fica", "DateTimePicker1", Qt::Key_Down, false, "DateTimePicker1");
    linha("Enter no seletor de data avanca", "DateTimePicker1", Qt::Key_Return, false, "Button1");
    linha("Cima no botao volta", "Button1", Qt::Key_Up, false, "DateTimePicker1");
    linha("Esquerda nunca move", "Edit1", Qt::Key_Left, false, "Edit1");
    linha("Direita nunca move", "Edit1", Qt::Key_Right, false, "Edit1");
    linha("Shift com Cima avanca", "ComboBox1", Qt::Key_Up, true, "DateTimePicker1");
    linha("Shift com Enter volta", "ComboBox1", Qt::Key_Return, true, "Edit1");
    linha("Enter no memo fica", "Memo1", Qt::Key_Return, false, "Memo1");
    linha("Letra passa", "Edit1", Qt::Key_A, false, "Edit1");
}

void TestNavegadorDeTeclas::teclas()
{
    QFETCH(QString, inicio);
    QFETCH(int, tecla);
    QFETCH(bool, shift);
    QFETCH(QString, destino);
    focar(inicio.toLatin1().constData());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), destino);
}

void TestNavegadorDeTeclas::teclaTratadaNaoChegaAoControle()
{
    auto *edit = static_cast<QLineEdit *>(w("Edit1"));
    QSignalSpy enter(edit, &QLineEdit::returnPressed);
    focar("Edit1");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(enter.count(), 0);

    auto *combo = static_cast<QComboBox *>(w("ComboBox1"));
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), 1);

    auto *memo = static_cast<QPlainTextEdit *>(w("Memo1"));
    focar("Memo1");
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
}

void TestNavegadorDeTeclas::enterNoBotaoPressionaOBotao()
{
    auto *botao = static_cast<QPushButton *>(w("Button1"));
    QSignalSpy clique(botao, &QPushButton::clicked);
    focar("Button1");
    QTest::keyClick(botao, Qt::Key_Return);
    QCOMPARE(clique.count(), 1);
    QCOMPARE(QApplication::focusWidget(), botao);
}

void TestNavegadorDeTeclas::listasComparamSemBrancosNemCaixa()
{
    navegador_->MudaEnter = {QStringLiteral("  tedit "), QStringLiteral("TabSheet")};
    focar("Edit1");
    QTest::keyClick(w("Edit1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ComboBox1"));
    QTest::keyClick(w("ComboBox1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ComboBox1"));

    // A window may say which control one of its widgets stands for.
    w("ComboBox1")->setProperty("classeDeNavegacao", QStringLiteral("TEdit"));
    QTest::keyClick(w("ComboBox1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DateTimePicker1"));
}

void TestNavegadorDeTeclas::inativoNaoMexe()
{
    navegador_->setActive(false);
    focar("Edit1");
    QTest::keyClick(w("Edit1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));
}

void TestNavegadorDeTeclas::camposSomenteLeituraFicamForaDoCaminho_data()
{
    colunasDeMovimento();
    linha("Enter passa o saldo", "Quantidade", Qt::Key_Return, false, "Documento");
    linha("Tab passa o saldo", "Quantidade", Qt::Key_Tab, false, "Documento");
    linha("Cima passa o saldo para tras", "Documento", Qt::Key_Up, false, "Quantidade");
    linha("Shift+Tab passa o saldo para tras", "Documento", Qt::Key_Backtab, true, "Quantidade");
    linha("Enter passa dois seguidos", "Documento", Qt::Key_Return, false, "Quantidade");
}

// Quantidade, Saldo (read-only, made as any window makes it), Documento,
// Total (read-only through the shared field helper), Descricao (read-only).
void TestNavegadorDeTeclas::camposSomenteLeituraFicamForaDoCaminho()
{
    QFETCH(QString, inicio);
    QFETCH(int, tecla);
    QFETCH(bool, shift);
    QFETCH(QString, destino);
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *quantidade = campoDeTexto(&janela, "Quantidade");
    auto *saldo = new QLineEdit(&janela);
    saldo->setObjectName(QStringLiteral("Saldo"));
    saldo->setReadOnly(true);
    auto *documento = campoDeTexto(&janela, "Documento");
    auto *total = campoDeTexto(&janela, "Total", true);
    auto *descricao = campoDeTexto(&janela, "Descricao");
    descricao->setReadOnly(true);
    for (QWidget *w : {static_cast<QWidget *>(quantidade), static_cast<QWidget *>(saldo),
                       static_cast<QWidget *>(documento), static_cast<QWidget *>(total),
                       static_cast<QWidget *>(descricao)})
        layout->addWidget(w);
    janela_->hide();
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QWidget *inicial = janela.findChild<QWidget *>(inicio);
    inicial->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), inicial);
    QTest::keyClick(inicial, Qt::Key(tecla), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), destino);
    // What is typed next lands in the field reached.
    QTest::keyClicks(QApplication::focusWidget(), "12");
    QVERIFY(static_cast<QLineEdit *>(QApplication::focusWidget())->text().endsWith(QStringLiteral("12")));
    QVERIFY(saldo->text().isEmpty() && total->text().isEmpty() && descricao->text().isEmpty());
    // A click still reaches a display field, to copy from it.
    QTest::mouseClick(total, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), total);
}

void TestNavegadorDeTeclas::listaAbertaFicaComAsSetas()
{
    auto *combo = static_cast<QComboBox *>(w("ComboBox1"));
    focar("ComboBox1");
    combo->showPopup();
    QWidget *lista = combo->view();
    QTRY_VERIFY(lista->isVisible());
    QTRY_VERIFY(QApplication::focusWidget() == lista || lista->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!lista->isVisible());
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), combo);
    // Closed again, the arrows move between fields.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DateTimePicker1"));
}

// Focus put by the program (after "Novo", a refusal) takes the typing as if
// the operator had tabbed in: a plain field is replaced, a masked one fills
// from its first empty place; Alt with a letter no button answers types
// nothing.
void TestNavegadorDeTeclas::focoDadoPeloProgramaRecebeADigitacao_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<bool>("comAlt");
    QTest::addColumn<QString>("depois");
    QTest::newRow("texto substituido") << QString() << QStringLiteral("EMPRESA VELHA") << QStringLiteral("NOVA") << false
                                       << QStringLiteral("NOVA");
    QTest::newRow("mascara vazia") << QStringLiteral("99/9999") << QString() << QStringLiteral("122026") << false
                                   << QStringLiteral("12/2026");
    QTest::newRow("mascara pela metade") << QStringLiteral("99/9999") << QStringLiteral("12") << QStringLiteral("2026")
                                         << false << QStringLiteral("12/2026");
    QTest::newRow("mascara cheia substituida") << QStringLiteral("99.999.999/9999-99")
                                               << QStringLiteral("11222333000181") << QStringLiteral("4")
                                               << false << QStringLiteral("4 .   .   /    -  ");
    QTest::newRow("alt com letra nao digita") << QString() << QStringLiteral("ABC") << QStringLiteral("i") << true
                                              << QStringLiteral("ABC");
}

void TestNavegadorDeTeclas::focoDadoPeloProgramaRecebeADigitacao()
{
    QFETCH(QString, mascara);
    QFETCH(QString, antes);
    QFETCH(QString, teclas);
    QFETCH(bool, comAlt);
    QFETCH(QString, depois);
    auto *campo = static_cast<QLineEdit *>(w("Edit1"));
    if (!mascara.isEmpty())
        aplicarMascara(*campo, mascara);
    campo->setText(antes);
    campo->end(false);
    focar("Button1");
    campo->setFocus();
    QCOMPARE(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, teclas, comAlt ? Qt::AltModifier : Qt::NoModifier);
    QCOMPARE(textoComMascara(*campo), depois);
}

QTEST_MAIN(TestNavegadorDeTeclas)
#include "tst_navegador_de_teclas.moc"
