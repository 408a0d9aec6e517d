/*
 * Drives real widgets with simulated keys and checks where the focus ends, what the fields hold
 * and which buttons were clicked. Before each test a window with the same column of controls is
 * built and shown, and only then the NavegadorDeTeclas; they go away in the reverse order. Tests
 * find the controls by object name; some add widgets to that window, others hide it and show one
 * of their own. Refused values go through SaidaDeCampo or Dialogos, and Alt letters need a
 * MnemonicosCompartilhados alive for the length of the test.
 */
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "platform/ui/mnemonicos.h"
#include "platform/ui/navegador_de_teclas.h"
#include "platform/ui/ordem_de_tabulacao.h"
#include "platform/ui/saida_de_campo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace ktrm::ui;

// QtTest calls init and cleanup round each test function, and round each data row of one, so a row
// may change masks, lists and captions freely without the next one seeing it.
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
    void recusaComAJanelaInativaSelecionaOCampo_data();
    void recusaComAJanelaInativaSelecionaOCampo();
    void recusaDevolveOCampoInteiro_data();
    void recusaDevolveOCampoInteiro();
    void setasFicamNaLista_data();
    void setasFicamNaLista();
    void enterNaListaSoAvanca();
    void enterNoBotaoDeFerramenta();
    void campoVazioSaiParaTras();
    void letrasUnicasNaJanela();
    void teclasDepoisDoAltVaoAoCampoNovo();
    void letrasSeguemAsMudancasDaJanela();
    void letrasDoModalFechadoNaoVaoAoMenu();
    void tabSaiDoCampoInteiro_data();
    void tabSaiDoCampoInteiro();
    void tabSegueATela();

private:
    // Gives null when no child has the name. Callers cast the result statically, so the name must
    // belong to a widget of the type they cast to.
    QWidget *w(const char *nome) { return janela_->findChild<QWidget *>(QString::fromLatin1(nome)); }
    // Waits for the focus to arrive before returning, because the keys sent next are meant for the
    // widget that holds it.
    void focar(const char *nome)
    {
        w(nome)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w(nome));
    }
    // The widget is made without a parent; adding it to the layout makes it a child of janela_,
    // which then owns it and lets w find it. Calls in sequence stack the widgets downwards, and
    // that is the order the key tests count on.
    template <typename T> T *novo(const char *nome)
    {
        auto *c = new T;
        c->setObjectName(QString::fromLatin1(nome));
        janela_->layout()->addWidget(c);
        return c;
    }

    std::unique_ptr<QWidget> janela_;
    // Declared after janela_, so it is also destroyed first when the members go by themselves.
    std::unique_ptr<NavegadorDeTeclas> navegador_;
};

void TestNavegadorDeTeclas::init()
{
    janela_ = std::make_unique<QWidget>();
    // A layout built with the window as parent installs itself there, which is what novo needs
    // when it asks for janela_->layout().
    new QVBoxLayout(janela_.get());
    novo<QLineEdit>("Edit1");
    auto *combo = novo<QComboBox>("ComboBox1");
    combo->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The middle of three items: an Up or Down that reached the combo by mistake would show as
    // index 0 or 2.
    combo->setCurrentIndex(1);
    novo<QDateEdit>("DateTimePicker1")->setCalendarPopup(true);
    novo<QPushButton>("Button1");   // as in every window: not a dialog's auto-default
    // Written in Qt's own mask syntax, where 9 is a required digit. Left empty the field has no
    // acceptable input, and Enter must still move on from it to Memo1.
    novo<QLineEdit>("Edit2")->setInputMask(QStringLiteral("99.999-999"));
    novo<QPlainTextEdit>("Memo1");
    janela_->show();
    janela_->activateWindow();
    // setFocus shows in QApplication::focusWidget() only once the window is active, so nothing
    // that follows may start before this.
    QVERIFY(QTest::qWaitForWindowActive(janela_.get()));
    navegador_ = std::make_unique<NavegadorDeTeclas>();
    navegador_->usarListasDaJanelaPrincipal();
}

void TestNavegadorDeTeclas::cleanup()
{
    // The navigator goes while the widgets it worked on still exist.
    navegador_.reset();
    janela_.reset();
}

// A table of key moves: where the focus starts, the key, Shift, where it ends.
static void colunasDeMovimento()
{
    // The key travels as an int, and QFETCH must name exactly the type of the column; the tests
    // turn it back into Qt::Key when they send it.
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("destino");
}

// Shared by the two tables of moves. The values must be streamed in the order colunasDeMovimento
// declares the columns.
static void linha(const char *caso, const char *inicio, Qt::Key tecla, bool shift, const char *destino)
{
    QTest::newRow(caso) << QString::fromLatin1(inicio) << int(tecla) << shift << QString::fromLatin1(destino);
}

void TestNavegadorDeTeclas::teclas_data()
{
    // Read the rows against the column built by init: Edit1, ComboBox1, DateTimePicker1, Button1,
    // Edit2, Memo1. Forward from Edit1 is therefore ComboBox1, and back from Button1 is
    // DateTimePicker1.
    colunasDeMovimento();
    linha("Enter no edit avanca", "Edit1", Qt::Key_Return, false, "ComboBox1");
    linha("Enter do teclado numerico", "Edit1", Qt::Key_Enter, false, "ComboBox1");
    linha("Baixo no edit avanca", "Edit1", Qt::Key_Down, false, "ComboBox1");
    linha("Enter no edit com mascara", "Edit2", Qt::Key_Return, false, "Memo1");
    linha("Cima no combo volta", "ComboBox1", Qt::Key_Up, false, "Edit1");
    linha("Baixo no combo avanca", "ComboBox1", Qt::Key_Down, false, "DateTimePicker1");
    linha("Cima no seletor de data volta", "DateTimePicker1", Qt::Key_Up, false, "ComboBox1");
    // The date picker treats the two arrows differently: Up goes back a field, while Down leaves
    // the focus where it is.
    linha("Baixo no seletor de data fica", "DateTimePicker1", Qt::Key_Down, false, "DateTimePicker1");
    linha("Enter no seletor de data avanca", "DateTimePicker1", Qt::Key_Return, false, "Button1");
    linha("Cima no botao volta", "Button1", Qt::Key_Up, false, "DateTimePicker1");
    linha("Esquerda nunca move", "Edit1", Qt::Key_Left, false, "Edit1");
    linha("Direita nunca move", "Edit1", Qt::Key_Right, false, "Edit1");
    // Shift turns the direction round. Up alone goes from ComboBox1 back to Edit1; with Shift it
    // goes on to DateTimePicker1, and Enter with Shift goes back in the same way.
    linha("Shift com Cima avanca", "ComboBox1", Qt::Key_Up, true, "DateTimePicker1");
    linha("Shift com Enter volta", "ComboBox1", Qt::Key_Return, true, "Edit1");
    // A box of several lines needs Enter for its own line breaks, so the focus must not move.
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
    // QLineEdit emits returnPressed when it handles Return itself, so a count of zero shows that
    // the key was consumed before it got there.
    QSignalSpy enter(edit, &QLineEdit::returnPressed);
    focar("Edit1");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(enter.count(), 0);

    auto *combo = static_cast<QComboBox *>(w("ComboBox1"));
    // The Return above has already moved the focus to the combo. Handled by the combo, Up would
    // take its index from 1 to 0.
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), 1);

    auto *memo = static_cast<QPlainTextEdit *>(w("Memo1"));
    focar("Memo1");
    QTest::keyClick(memo, Qt::Key_Return);
    // The opposite case: here the key has to reach the control, which puts one line break in the
    // empty memo.
    QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
}

void TestNavegadorDeTeclas::enterNoBotaoPressionaOBotao()
{
    auto *botao = static_cast<QPushButton *>(w("Button1"));
    QSignalSpy clique(botao, &QPushButton::clicked);
    focar("Button1");
    QTest::keyClick(botao, Qt::Key_Return);
    // One key gives one click, neither lost nor doubled, and the focus stays on the button instead
    // of moving to the next field.
    QCOMPARE(clique.count(), 1);
    QCOMPARE(QApplication::focusWidget(), botao);
}

void TestNavegadorDeTeclas::listasComparamSemBrancosNemCaixa()
{
    // Only the edit's class is listed, in small letters and with blanks round it. Enter leaves
    // Edit1, since a QLineEdit counts as TEdit, but stays on ComboBox1, whose class is not there,
    // until the property gives it that name.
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
    // Switched off, the navigator lets Enter through to the line edit, which keeps the focus by
    // itself.
    navegador_->setActive(false);
    focar("Edit1");
    QTest::keyClick(w("Edit1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));
}

void TestNavegadorDeTeclas::camposSomenteLeituraFicamForaDoCaminho_data()
{
    colunasDeMovimento();
    // The fields stand in the order Quantidade, Saldo, Documento, Total, Descricao, and only the
    // first and the third can be edited. Each move must therefore end on one of those two.
    linha("Enter passa o saldo", "Quantidade", Qt::Key_Return, false, "Documento");
    linha("Tab passa o saldo", "Quantidade", Qt::Key_Tab, false, "Documento");
    linha("Cima passa o saldo para tras", "Documento", Qt::Key_Up, false, "Quantidade");
    // Qt reports Shift+Tab as Key_Backtab with Shift still set, so the row sends both.
    linha("Shift+Tab passa o saldo para tras", "Documento", Qt::Key_Backtab, true, "Quantidade");
    // From Documento, Enter passes Total and Descricao, reaches the end of the window and comes
    // round to Quantidade.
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
    // Made editable and turned read-only afterwards, so the field can be passed over only by its
    // state, not by the way it was created.
    descricao->setReadOnly(true);
    for (QWidget *w : {static_cast<QWidget *>(quantidade), static_cast<QWidget *>(saldo),
                       static_cast<QWidget *>(documento), static_cast<QWidget *>(total),
                       static_cast<QWidget *>(descricao)})
        layout->addWidget(w);
    // The fixture's window steps aside so that the local one can become active and own the focus.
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
    // None of the digits may have gone to a field that was passed over.
    QVERIFY(saldo->text().isEmpty() && total->text().isEmpty() && descricao->text().isEmpty());
    // A click still reaches a display field, to copy from it.
    QTest::mouseClick(total, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), total);
}

void TestNavegadorDeTeclas::listaAbertaFicaComAsSetas()
{
    auto *combo = static_cast<QComboBox *>(w("ComboBox1"));
    focar("ComboBox1");
    // From index 1, Down in the open list marks item 2 and Return takes it. Both keys belong to
    // the list here, although on the closed combo they would move the focus.
    combo->showPopup();
    QWidget *lista = combo->view();
    QTRY_VERIFY(lista->isVisible());
    // The focus may sit in the view or in a child of it. Keys sent before it has moved there would
    // go to the closed combo's rules instead.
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
    // The six digits fill the places round the slash, which the mask supplies: 122026 reads
    // 12/2026.
    QTest::newRow("mascara vazia") << QStringLiteral("99/9999") << QString() << QStringLiteral("122026") << false
                                   << QStringLiteral("12/2026");
    // Given back by the program, a value half typed is typed again whole.
    QTest::newRow("mascara pela metade") << QStringLiteral("99/9999") << QStringLiteral("12") << QStringLiteral("112026")
                                         << false << QStringLiteral("11/2026");
    // One digit typed over a full value must clear the other thirteen: 4 stands in the first place
    // and only the literals remain after it.
    QTest::newRow("mascara cheia substituida") << QStringLiteral("99.999.999/9999-99")
                                               << QStringLiteral("11222333000181") << QStringLiteral("4")
                                               << false << QStringLiteral("4 .   .   /    -  ");
    // The text is ready to be replaced at that moment, so a letter that got through would leave i
    // in place of ABC.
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
    // Puts the cursor at the end with nothing selected, so whatever makes the typing replace the
    // value must come from the focus change below.
    campo->end(false);
    // The focus has to be elsewhere first: setFocus on the widget that already holds it sends no
    // focus event.
    focar("Button1");
    // Called without a reason, setFocus reports OtherFocusReason, which is how focus given by the
    // program differs from a Tab.
    campo->setFocus();
    QCOMPARE(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, teclas, comAlt ? Qt::AltModifier : Qt::NoModifier);
    QCOMPARE(textoComMascara(*campo), depois);
}

// On a desktop a refusal's message box takes the activation; the window
// puts the focus back while it is not active, and the window manager gives
// the activation back only later, with a reason of its own. The field
// must still take the next typing as a new value.
void TestNavegadorDeTeclas::recusaComAJanelaInativaSelecionaOCampo_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("recusado");
    // True when the check gives the focus back before the box is shown, false when it does so
    // while the box holds the activation.
    QTest::addColumn<bool>("focoAntesDaCaixa");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("depois");
    QTest::newRow("texto") << QString() << QStringLiteral("XYZ") << false << QStringLiteral("EMPRESA")
                           << QStringLiteral("EMPRESA");
    QTest::newRow("texto, foco antes da caixa") << QString() << QStringLiteral("XYZ") << true
                                                << QStringLiteral("EMPRESA") << QStringLiteral("EMPRESA");
    QTest::newRow("mascara cheia") << QStringLiteral("99/9999") << QStringLiteral("112026") << false
                                   << QStringLiteral("122026") << QStringLiteral("12/2026");
    // Refused as 11/20 with two places blank. The next value must start again from the first
    // place, not go on filling the blanks.
    QTest::newRow("mascara pela metade") << QStringLiteral("99/9999") << QStringLiteral("1120") << false
                                         << QStringLiteral("122026") << QStringLiteral("12/2026");
    QTest::newRow("cpf cheio") << QStringLiteral("999.999.999-99") << QStringLiteral("11144477700") << false
                               << QStringLiteral("11144477735") << QStringLiteral("111.444.777-35");
}

void TestNavegadorDeTeclas::recusaComAJanelaInativaSelecionaOCampo()
{
    QFETCH(QString, mascara);
    QFETCH(QString, recusado);
    QFETCH(bool, focoAntesDaCaixa);
    QFETCH(QString, teclas);
    QFETCH(QString, depois);
    auto *campo = static_cast<QLineEdit *>(w("Edit1"));
    if (!mascara.isEmpty())
        aplicarMascara(*campo, mascara);
    // Declared after the window was built and local to the test, so it is gone before cleanup
    // destroys janela_.
    SaidaDeCampo saida(*janela_);
    QWidget caixa;
    int recusas = 0;
    // Stands for a window's own check: it accepts only the final value of the row, so the first
    // Enter is refused and the last one passes.
    saida.aoSair(campo, [&] {
        if (textoComMascara(*campo) == depois)
            return;
        ++recusas;
        if (focoAntesDaCaixa)
            saida.focar(campo);
        caixa.show();
        caixa.activateWindow();
        // Without this wait the focus could be given back while janela_ was still active, and the
        // case would not be tried.
        QVERIFY(QTest::qWaitForWindowActive(&caixa));
        if (!focoAntesDaCaixa)
            saida.focar(campo);
        caixa.hide();
    });
    focar("Edit1");
    QTest::keyClicks(campo, recusado);
    QTest::keyClick(campo, Qt::Key_Return);
    // One departure makes one refusal: moving the focus back from inside the check, and the box
    // coming and going, must not run it again.
    QCOMPARE(recusas, 1);
    // The activation comes back afterwards.
    janela_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela_.get()));
    QCOMPARE(QApplication::focusWidget(), campo);
    // With the refused 11/2026 taken as a whole, 122026 overwrites it and gives 12/2026.
    QTest::keyClicks(campo, teclas);
    QCOMPARE(textoComMascara(*campo), depois);
    QTest::keyClick(campo, Qt::Key_Return);
    // The count stands still because this Enter ran the check on an accepted value.
    QCOMPARE(recusas, 1);
}

// A check that refuses an empty value must not hold the operator in the
// field: going back leaves it; going on still checks.
void TestNavegadorDeTeclas::campoVazioSaiParaTras()
{
    auto *placa = static_cast<QLineEdit *>(w("Edit2"));
    aplicarMascara(*placa, QStringLiteral("AAA-9999;1;_"));
    SaidaDeCampo saida(*janela_);
    int recusas = 0;
    // Refuses whatever the field holds, so the count tells exactly when the check ran.
    saida.aoSair(placa, [&] {
        ++recusas;
        saida.focar(placa);
    });
    focar("Edit2");
    // Forward, even an empty field is checked: the count goes to 1 and the focus is given back.
    QTest::keyClick(placa, Qt::Key_Tab);
    QCOMPARE(recusas, 1);
    QCOMPARE(QApplication::focusWidget(), placa);
    // Backwards with nothing typed, no check runs: the count stays at 1 and the focus reaches
    // Button1, which stands just before Edit2.
    QTest::keyClick(placa, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(recusas, 1);
    QCOMPARE(QApplication::focusWidget(), w("Button1"));
    focar("Edit2");
    QTest::keyClick(placa, Qt::Key_Up);
    QCOMPARE(recusas, 1);
    QCOMPARE(QApplication::focusWidget(), w("Button1"));
    // Something typed is checked whichever way it is left.
    focar("Edit2");
    QTest::keyClicks(placa, QStringLiteral("AB"));
    // The same key as before, but AB is in the field now, so the check runs, the count goes to 2
    // and the focus stays.
    QTest::keyClick(placa, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(recusas, 2);
    QCOMPARE(QApplication::focusWidget(), placa);
}

void TestNavegadorDeTeclas::enterNoBotaoDeFerramenta()
{
    auto *ferramenta = novo<QToolButton>("SpeedItem_Fichas");
    ferramenta->setText(QStringLiteral("Fichas"));
    // Gives the tool button focus by click as well as by Tab, so it can hold the focus when Enter
    // comes.
    ferramenta->setFocusPolicy(Qt::StrongFocus);
    QSignalSpy cliques(ferramenta, &QToolButton::clicked);
    focar("SpeedItem_Fichas");
    QTest::keyClick(ferramenta, Qt::Key_Return);
    QCOMPARE(cliques.size(), 1);
    // The Enter of the numeric keypad is a key of its own and carries KeypadModifier; it must
    // count as a press like the main one.
    QTest::keyClick(ferramenta, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(cliques.size(), 2);
}

// Every button of a window answers to an Alt letter of its own, captions
// kept; a caption's letter another button took first still reaches it while
// that one is off.
void TestNavegadorDeTeclas::letrasUnicasNaJanela()
{
    MnemonicosCompartilhados mnemonicos;
    // The captions are chosen to clash: two mark the S, a third starts with it unmarked, and the
    // last holds a doubled ampersand, which Qt shows as one plain character.
    const QStringList legendas{QStringLiteral("&Salvar"), QStringLiteral("&Sair"), QStringLiteral("Imprimir"),
                               QStringLiteral("Cancelar"), QStringLiteral("Salvar como texto"), QStringLiteral("Fechar"),
                               QStringLiteral("I&&O")};
    QList<QPushButton *> botoes;
    for (const QString &l : legendas) {
        auto *b = new QPushButton(l);
        // A button that takes no focus leaves it in the operator's field when pressed.
        b->setFocusPolicy(Qt::NoFocus);
        janela_->layout()->addWidget(b);
        botoes << b;
    }
    // Widgets added to a window already shown get their places only when the event loop runs. The
    // letters are given out after the buttons stand one below the other.
    QTRY_VERIFY(botoes.last()->isVisible() && botoes.last()->y() > botoes.first()->y());
    atribuirLetrasDosBotoes(janela_.get());
    QStringList mostrados, letras;
    for (QPushButton *b : botoes) {
        // Dropping the ampersands leaves the words alone, so this shows that lettering changed no
        // caption. The doubled one goes as well, hence IO.
        mostrados << QString(b->text()).remove(QLatin1Char('&'));
        letras << b->shortcut().toString();
    }
    QCOMPARE(mostrados, (QStringList{QStringLiteral("Salvar"), QStringLiteral("Sair"), QStringLiteral("Imprimir"),
                                     QStringLiteral("Cancelar"), QStringLiteral("Salvar como texto"),
                                     QStringLiteral("Fechar"), QStringLiteral("IO")}));
    // The first two ampersands are still the literal one; the third marks the O.
    QCOMPARE(botoes.last()->text(), QStringLiteral("I&&&O"));
    QCOMPARE(letras, (QStringList{QStringLiteral("Alt+S"), QStringLiteral("Alt+A"), QStringLiteral("Alt+I"),
                                  QStringLiteral("Alt+C"), QStringLiteral("Alt+L"), QStringLiteral("Alt+F"),
                                  QStringLiteral("Alt+O")}));
    // Captioned anew by the window: lettered anew.
    botoes[3]->setText(QStringLiteral("Cancelar Tudo"));
    atribuirLetrasDosBotoes(janela_.get());
    QCOMPARE(botoes[3]->text(), QStringLiteral("&Cancelar Tudo"));

    QSignalSpy salvar(botoes[0], &QPushButton::clicked);
    QSignalSpy sair(botoes[1], &QPushButton::clicked);
    focar("Edit1");
    QTest::keyClick(w("Edit1"), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(salvar.size(), 1);
    QCOMPARE(sair.size(), 0);
    // With Salvar off, its S falls to Sair, whose own caption marked that letter. Sair goes on
    // answering to A as well, so its count reaches 1 and then 2.
    botoes[0]->setEnabled(false);
    QTest::keyClick(w("Edit1"), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(sair.size(), 1);
    QTest::keyClick(w("Edit1"), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(sair.size(), 2);
    // None of the letters pressed with Alt may end up as text in the focused field.
    QCOMPARE(static_cast<QLineEdit *>(w("Edit1"))->text(), QString());
}

// A reader types the digits right after Alt+N: they reach the field the
// button moves the focus to, none the field it leaves.
void TestNavegadorDeTeclas::teclasDepoisDoAltVaoAoCampoNovo()
{
    MnemonicosCompartilhados mnemonicos;
    auto *novoBotao = novo<QPushButton>("SpeedButton_Novo");
    novoBotao->setText(QStringLiteral("&Novo"));
    novoBotao->setFocusPolicy(Qt::NoFocus);
    QTRY_VERIFY(novoBotao->isVisible());
    auto *numero = static_cast<QLineEdit *>(w("Edit2"));
    // The mask from init has room for eight digits only; without it the fourteen typed below fit.
    numero->setInputMask({});
    // The click hands the focus over through devolverFoco. The connection ends with the button,
    // which janela_ owns.
    connect(novoBotao, &QPushButton::clicked, this, [numero] { devolverFoco(numero); });
    focar("Edit1");
    // The click has to run, and move the focus, before this call returns, because the next
    // statement asks who holds the focus.
    QTest::keyClick(w("Edit1"), Qt::Key_N, Qt::AltModifier);
    // No event loop in between, as when the keys are already queued.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12345678901234"));
    QCOMPARE(static_cast<QLineEdit *>(w("Edit1"))->text(), QString());
    QCOMPARE(numero->text(), QStringLiteral("12345678901234"));
}

namespace {

// A message box as on a desktop: it takes the activation while it shows,
// or leaves it to the window (`tomaAAtivacao` false).
class CaixaDeMensagem final : public Dialogos {
public:
    explicit CaixaDeMensagem(bool tomaAAtivacao)
        : tomaAAtivacao_(tomaAAtivacao)
    {
    }
    // Texts in the order shown, so a test can tell that there was exactly one message and which.
    QStringList mostrados;

    // Message, notice and error are recorded alike; the questions below answer no or give no
    // value, without showing anything.
    void mensagem(const QString &texto) override { mostrar(texto); }
    void aviso(const QString &texto) override { mostrar(texto); }
    void erro(const QString &texto) override { mostrar(texto); }
    bool confirma(const QString &) override { return false; }
    std::optional<QString> pedeTexto(const QString &, const QString &, const QString &, bool) override { return {}; }
    std::optional<QString> pedeComMascara(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> abrirArquivo(const QString &, const QString &) override { return {}; }
    std::optional<QString> salvarArquivo(const QString &, const QString &, const QString &) override { return {}; }

private:
    // The box lives only inside this call. When it returns, the box is destroyed and the window
    // has still to get its activation back, as after a real message was closed.
    void mostrar(const QString &texto)
    {
        mostrados << texto;
        if (!tomaAAtivacao_)
            return;
        QWidget caixa;
        caixa.show();
        caixa.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&caixa));
    }
    bool tomaAAtivacao_;
};

}  // namespace

// Whatever kind of field holds the refused value, and whether or not the box
// took the activation, the field gets the focus back with its whole value
// ready to be typed over, and the field the focus was in runs no check of
// its own for the move.
void TestNavegadorDeTeclas::recusaDevolveOCampoInteiro_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<bool>("caixaTomaAAtivacao");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("depois");
    // Each kind of field runs twice, once with the box taking the activation and once without,
    // which makes twelve rows.
    for (const bool ativacao : {true, false}) {
        const char *onde = ativacao ? "caixa ativa" : "janela ativa";
        // QtTest stores a literal streamed into a row as a QString, so it fits the columns
        // declared above.
        QTest::addRow("texto, %s", onde) << "Texto" << ativacao << "NOVO" << "NOVO";
        QTest::addRow("mascara, %s", onde) << "Mascara" << ativacao << "122026" << "12/2026";
        QTest::addRow("data, %s", onde) << "Data" << ativacao << "10122024" << "10/12/2024";
        QTest::addRow("numero, %s", onde) << "Numero" << ativacao << "45" << "45";
        QTest::addRow("combo editavel, %s", onde) << "Combo" << ativacao << "B.O" << "B.O";
        QTest::addRow("memo, %s", onde) << "Memo" << ativacao << "NOVO" << "NOVO";
    }
}

void TestNavegadorDeTeclas::recusaDevolveOCampoInteiro()
{
    QFETCH(QString, campo);
    QFETCH(bool, caixaTomaAAtivacao);
    QFETCH(QString, teclas);
    QFETCH(QString, depois);
    auto *texto = novo<QLineEdit>("Texto");
    texto->setText(QStringLiteral("VELHO"));
    auto *mascara = novo<QLineEdit>("Mascara");
    aplicarMascara(*mascara, QStringLiteral("99/9999"));
    mascara->setText(QStringLiteral("112026"));
    auto *data = novo<QDateEdit>("Data");
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    data->setCalendarPopup(true);
    // Day, month and year all differ from the 10/12/2024 typed later, so a section left unreplaced
    // would show.
    data->setDate(QDate(2025, 1, 31));
    auto *numero = novo<QSpinBox>("Numero");
    // Typed over the whole number, 45 gives 45; added after the 123 it would make 12345, beyond
    // this maximum.
    numero->setMaximum(1000);
    numero->setValue(123);
    auto *combo = novo<QComboBox>("Combo");
    combo->setEditable(true);
    // The first item added to an empty combo becomes the current one, so its edit starts with a
    // long text to be replaced by B.O.
    combo->addItems({QStringLiteral("ACERTO DE ENTRADA"), QStringLiteral("B.O")});
    auto *memo = static_cast<QPlainTextEdit *>(w("Memo1"));
    // Renamed to the name its row uses, since w looks widgets up by object name.
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setPlainText(QStringLiteral("VELHO"));
    QWidget *recusado = w(campo.toLatin1().constData());
    QTRY_VERIFY(combo->isVisible());
    // Reads whichever field the row refuses. The masked one is asked first because it is a
    // QLineEdit too; past the other cases only the date and the number are left, and both are
    // QAbstractSpinBox.
    const auto valor = [&]() -> QString {
        if (recusado == mascara)
            return textoComMascara(*mascara);
        if (auto *l = qobject_cast<QLineEdit *>(recusado))
            return l->text();
        if (recusado == memo)
            return memo->toPlainText();
        if (recusado == combo)
            return combo->currentText();
        return static_cast<QAbstractSpinBox *>(recusado)->text();
    };
    // The operator typed the value, then went on to a field with a check of
    // its own.
    recusado->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), recusado);
    SaidaDeCampo saida(*janela_);
    int checagens = 0;
    auto *outro = static_cast<QLineEdit *>(w("Edit1"));
    saida.aoSair(outro, [&] { ++checagens; });
    focar("Edit1");
    // Makes the second field hold something: an empty one may be left backwards without a check,
    // and then the zero at the end would prove nothing.
    QTest::keyClicks(outro, QStringLiteral("X"));
    // The cursor where a typing would have left it: at the end.
    if (auto *l = qobject_cast<QLineEdit *>(recusado))
        l->end(false);

    CaixaDeMensagem caixa(caixaTomaAAtivacao);
    // The focus is in Edit1 at this point, not in the refused field, so recusar has to bring it
    // back from another control that has a check of its own.
    caixa.recusar(recusado, QStringLiteral("Recusado"));
    QCOMPARE(caixa.mostrados, QStringList{QStringLiteral("Recusado")});
    janela_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), recusado);
    QTest::keyClicks(recusado, teclas);
    QCOMPARE(valor(), depois);
    // The program moved the focus out of Edit1, not the operator, so the X there was not checked.
    QCOMPARE(checagens, 0);
}

// Up and Down move from row to row of a list (a check list as the rights
// of a user), a tree or a grid, never out of it.
void TestNavegadorDeTeclas::setasFicamNaLista_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("lista de marcar") << "lista";
    QTest::newRow("arvore") << "arvore";
    QTest::newRow("grade") << "grade";
}

void TestNavegadorDeTeclas::setasFicamNaLista()
{
    QFETCH(QString, tipo);
    // The three kinds share this base class, so the keys and the checks below are written once.
    QAbstractItemView *vista = nullptr;
    if (tipo == QLatin1String("lista")) {
        auto *lista = novo<QListWidget>("Lista");
        for (const char *item : {"Fichas", "Empresas", "Veículos"}) {
            auto *i = new QListWidgetItem(QString::fromUtf8(item), lista);
            i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
            i->setCheckState(Qt::Unchecked);
        }
        vista = lista;
    } else if (tipo == QLatin1String("arvore")) {
        auto *arvore = novo<QTreeWidget>("Lista");
        for (const char *item : {"Fichas", "Empresas", "Veículos"})
            new QTreeWidgetItem(arvore, {QString::fromUtf8(item)});
        vista = arvore;
    } else {
        auto *grade = novo<QTableView>("Lista");
        // Three rows, as in the other two kinds, so the same row numbers hold for all; the grid
        // owns the model.
        auto *modelo = new QStandardItemModel(3, 2, grade);
        grade->setModel(modelo);
        vista = grade;
    }
    // Gives the focus somewhere to go after the list. If Down moved between fields it would end
    // here.
    auto *depois = novo<QPushButton>("Depois");
    QTRY_VERIFY(depois->isVisible());
    focar("Lista");
    vista->setCurrentIndex(vista->model()->index(0, 0));
    // From row 0 two Downs reach row 2, the last, and one Up returns to row 1, with the focus
    // still in the view.
    QTest::keyClick(vista, Qt::Key_Down);
    QTest::keyClick(vista, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), vista);
    QCOMPARE(vista->currentIndex().row(), 2);
    QTest::keyClick(vista, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), vista);
    QCOMPARE(vista->currentIndex().row(), 1);
}

// In a dialog, Enter in a list moves on as in a field; it presses no
// button the dialog would take as its default.
void TestNavegadorDeTeclas::enterNaListaSoAvanca()
{
    QDialog dialogo;
    auto *layout = new QVBoxLayout(&dialogo);
    auto *lista = new QListWidget;
    for (const char *item : {"Fichas", "Empresas"}) {
        auto *i = new QListWidgetItem(QString::fromLatin1(item), lista);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    // A QPushButton inside a QDialog is auto-default, so an Enter the list let through to the
    // dialog would click it.
    auto *salvar = new QPushButton(QStringLiteral("&Salvar Direitos"));
    layout->addWidget(lista);
    layout->addWidget(salvar);
    QSignalSpy salvou(salvar, &QPushButton::clicked);
    janela_->hide();
    dialogo.show();
    dialogo.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    lista->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), lista);
    lista->setCurrentRow(0);
    // Space still belongs to the list and ticks the current item.
    QTest::keyClick(lista, Qt::Key_Space);
    QCOMPARE(lista->item(0)->checkState(), Qt::Checked);
    // Return moves the focus to the button without pressing it; a save would take a further key.
    QTest::keyClick(lista, Qt::Key_Return);
    QCOMPARE(salvou.size(), 0);
    QCOMPARE(QApplication::focusWidget(), salvar);
}

// The letters underlined are the keys that work, before any Alt is pressed:
// the buttons in sight come before those of a page behind, and a page
// turned, a button shown or captioned anew letters the window again.
void TestNavegadorDeTeclas::letrasSeguemAsMudancasDaJanela()
{
    MnemonicosCompartilhados mnemonicos;
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    // Adds each button to the layout it is given, so where a button stands is decided by the order
    // of the calls.
    const auto botao = [&](QWidget *pai, QLayout *onde, const QString &texto) {
        auto *b = new QPushButton(texto, pai);
        b->setFocusPolicy(Qt::NoFocus);
        onde->addWidget(b);
        return b;
    };
    // A hidden "Salvar" above a visible "Sair", neither with its own letter.
    QPushButton *salvar = botao(&janela, layout, QStringLiteral("Salvar"));
    salvar->hide();
    QPushButton *sair = botao(&janela, layout, QStringLiteral("Sair"));
    auto *paginas = new QTabWidget(&janela);
    layout->addWidget(paginas);
    auto *usuarios = new QWidget;
    auto *direitos = new QWidget;
    QPushButton *novoUsuario = botao(usuarios, new QHBoxLayout(usuarios), QStringLiteral("&Novo"));
    QPushButton *salvarDireitos = botao(direitos, new QVBoxLayout(direitos), QStringLiteral("&Novo Direito"));
    paginas->addTab(usuarios, QStringLiteral("Usuários"));
    paginas->addTab(direitos, QStringLiteral("Direitos"));
    auto *campo = new QLineEdit(&janela);
    layout->addWidget(campo);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    campo->setFocus();
    // Sair has the S because Salvar is hidden. Both pages ask for N: the button in sight keeps it,
    // and the one behind falls to its next letter, O.
    QCOMPARE(sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(novoUsuario->text(), QStringLiteral("&Novo"));
    QCOMPARE(salvarDireitos->text(), QStringLiteral("N&ovo Direito"));

    // The other page turned: its button takes the letter it shows.
    paginas->setCurrentIndex(1);
    // Waited for, since the new letters may come only after the event loop has run.
    QTRY_COMPARE(salvarDireitos->text(), QStringLiteral("&Novo Direito"));
    QSignalSpy direito(salvarDireitos, &QPushButton::clicked);
    QTest::keyClick(campo, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(direito.size(), 1);

    // "Salvar" shown above "Sair": the S is its now, and "Sair" shows its new one.
    salvar->show();
    QTRY_COMPARE(salvar->text(), QStringLiteral("&Salvar"));
    // With S now held by the button above, Sair falls to the A, its second letter.
    QCOMPARE(sair->text(), QStringLiteral("S&air"));
    QSignalSpy salvou(salvar, &QPushButton::clicked);
    QTest::keyClick(campo, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(salvou.size(), 1);

    // Captioned anew by the window.
    salvar->setText(QStringLiteral("Gravar"));
    // Gravar takes G and sets the S free, so Sair goes back to its first letter without having
    // been touched itself.
    QTRY_COMPARE(salvar->text(), QStringLiteral("&Gravar"));
    QTRY_COMPARE(sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(campo->text(), QString());
}

// An Alt chord that closed a modal window: the next letter typed with Alt
// still held was meant for it, not for the main window's menu. Let go, Alt
// and a letter reach the menu again.
void TestNavegadorDeTeclas::letrasDoModalFechadoNaoVaoAoMenu()
{
    MnemonicosCompartilhados mnemonicos;
    QMainWindow principal;
    // The L of this menu is the letter that must stay quiet while the chord of the dialog lasts.
    QAction *login = principal.menuBar()->addAction(QStringLiteral("&Login"));
    QSignalSpy entrou(login, &QAction::triggered);
    auto *campo = new QLineEdit;
    principal.setCentralWidget(campo);
    principal.show();
    principal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&principal));

    QDialog dialogo(&principal);
    auto *layout = new QVBoxLayout(&dialogo);
    auto *nome = new QLineEdit;
    layout->addWidget(nome);
    auto *sair = new QPushButton(QStringLiteral("&Sair"));
    layout->addWidget(sair);
    connect(sair, &QPushButton::clicked, &dialogo, &QDialog::reject);
    // Opens the dialog as modal and returns at once; exec would hold the test here until it was
    // closed.
    dialogo.open();
    // Offscreen, the window shown is not made the active one by itself.
    QApplication::setActiveWindow(&dialogo);
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    nome->setFocus();
    // Alt held down: S, then L, one press of Alt for both, as a keyboard
    // sends them (a fresh press of Alt is a new chord).
    QTest::keyPress(nome, Qt::Key_S, Qt::AltModifier);
    // The press alone has clicked Sair and rejected the dialog. No release has been sent, so Alt
    // still counts as held.
    QVERIFY(!dialogo.isVisible());
    principal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    campo->setFocus();
    // Sends only the L with Alt in its modifiers. QTest::keyClick would first send a press of Alt
    // itself and so begin a new chord.
    QTest::simulateEvent(campo, true, Qt::Key_L, Qt::AltModifier, QStringLiteral("l"), false);
    // With AltModifier, QTest releases Alt after the letter, and that ends the chord.
    QTest::keyRelease(campo, Qt::Key_L, Qt::AltModifier);
    // Lets anything the L may have queued run, so that a late menu action would be counted below.
    QCoreApplication::processEvents();
    QCOMPARE(entrou.size(), 0);
    QCOMPARE(campo->text(), QString());
    // A new press of Alt with L: now the menu answers, which shows that the letter was held back
    // only for the old chord.
    QTest::keyClick(campo, Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(entrou.size(), 1);
}

// Tab leaves a text box or a date field whole for the next field, either way.
void TestNavegadorDeTeclas::tabSaiDoCampoInteiro_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("paraTras");
    // Each kind is left by both keys, which makes ten rows.
    for (const char *tipo : {"memo", "texto", "data", "data com calendario", "data e hora"}) {
        QTest::addRow("%s, Tab", tipo) << QString::fromLatin1(tipo) << false;
        QTest::addRow("%s, Shift+Tab", tipo) << QString::fromLatin1(tipo) << true;
    }
}

void TestNavegadorDeTeclas::tabSaiDoCampoInteiro()
{
    QFETCH(QString, tipo);
    QFETCH(bool, paraTras);
    janela_->hide();
    QWidget janela;
    auto *layout = new QVBoxLayout(&janela);
    auto *antes = new QLineEdit(&janela);
    QWidget *campo = nullptr;
    if (tipo == QLatin1String("memo"))
        campo = new QPlainTextEdit(QStringLiteral("VOLTOU"), &janela);
    else if (tipo == QLatin1String("texto"))
        campo = new QTextEdit(QStringLiteral("VOLTOU"), &janela);
    else if (tipo == QLatin1String("data e hora"))
        campo = new QDateTimeEdit(QDateTime(QDate(2026, 12, 10), QTime(8, 30)), &janela);
    else {
        // Serves both plain date rows; they differ only in the calendar popup, which changes how
        // the widget is drawn and handled.
        auto *data = new QDateEdit(QDate(2026, 12, 10), &janela);
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        data->setCalendarPopup(tipo.contains(QLatin1String("calendario")));
        campo = data;
    }
    auto *depois = new QLineEdit(&janela);
    for (QWidget *w : {static_cast<QWidget *>(antes), campo, static_cast<QWidget *>(depois)})
        layout->addWidget(w);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    campo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(campo->hasFocus());
    // Starts in the section farthest from the way out: for dd/MM/yyyy index 0 going on and 2 going
    // back. By itself a date edit uses Tab to step between sections, so one key must be enough to
    // leave from there.
    if (auto *data = qobject_cast<QDateTimeEdit *>(campo))
        data->setCurrentSectionIndex(paraTras ? data->sectionCount() - 1 : 0);
    QTest::keyClick(QApplication::focusWidget(), paraTras ? Qt::Key_Backtab : Qt::Key_Tab,
                    paraTras ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), paraTras ? antes : depois);
    // The text unchanged shows that the Tab was not typed into it.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(campo))
        QCOMPARE(memo->toPlainText(), QStringLiteral("VOLTOU"));
    if (auto *texto = qobject_cast<QTextEdit *>(campo))
        QCOMPARE(texto->toPlainText(), QStringLiteral("VOLTOU"));
}

// Fields made in another order than they stand: Tab goes as the screen
// shows them, row by row in a grid, the rows a form inserted in their
// place, a group's fields together, each page in turn.
void TestNavegadorDeTeclas::tabSegueATela()
{
    janela_->hide();
    QDialog janela;
    // Qt's tab order starts out as the order of creation, so each widget is made here out of its
    // place on the screen.
    const auto campo = [&](const char *nome) {
        auto *e = new QLineEdit(&janela);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), &janela);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    auto *analitico = new QCheckBox(QStringLiteral("Analítico"), &janela);
    analitico->setObjectName(QStringLiteral("Analitico"));
    auto *empresa = new QComboBox(&janela);
    empresa->setObjectName(QStringLiteral("Empresa"));
    QLineEdit *dias = campo("Dias");
    auto *grupo = new QGroupBox(QStringLiteral("Empresas"), &janela);
    auto *dentro = new QVBoxLayout(grupo);
    QLineEdit *novaEmpresa = campo("NovaEmpresa");
    QLineEdit *descricao = campo("Descricao");
    auto *formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Descrição"), descricao);
    dentro->addLayout(formulario);
    dentro->addWidget(novaEmpresa);
    QLineEdit *ativo = campo("Ativo");
    // Made after Descricao but inserted as row 0, so on the screen it stands above it.
    formulario->insertRow(0, QStringLiteral("Ativo"), ativo);
    auto *paginas = new QTabWidget(&janela);
    // Keeps the tab bar from being a stop of its own between the group and the page.
    paginas->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto *segunda = new QWidget;
    auto *primeira = new QWidget;
    auto *l2 = new QHBoxLayout(segunda);
    auto *l1 = new QHBoxLayout(primeira);
    // The field of the second page is made before that of the first, so creation order would visit
    // them the wrong way round.
    l2->addWidget(campo("Pagina2"));
    l1->addWidget(campo("Pagina1"));
    paginas->addTab(primeira, QStringLiteral("1"));
    paginas->addTab(segunda, QStringLiteral("2"));
    auto *grade = new QGridLayout(&janela);
    // By rows the grid reads Empresa in 0, Dias in 3, Analitico and Imprimir side by side in 5,
    // the group in 6 and the pages in 7.
    grade->addWidget(analitico, 5, 0);
    grade->addWidget(imprimir, 5, 1);
    grade->addWidget(empresa, 0, 0, 1, 2);
    grade->addWidget(dias, 3, 0);
    grade->addWidget(grupo, 6, 0, 1, 2);
    grade->addWidget(paginas, 7, 0, 1, 2);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    empresa->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(empresa->hasFocus());
    QStringList caminho{empresa->objectName()};
    // Seven Tabs after the starting field give eight names, enough to reach the page shown.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        caminho << QApplication::focusWidget()->objectName();
    }
    // Row 5 goes from left to right, and the group is finished, its form first and NovaEmpresa
    // last, before the page begins.
    QCOMPARE(caminho, (QStringList{"Empresa", "Dias", "Analitico", "Imprimir", "Ativo", "Descricao", "NovaEmpresa",
                                   "Pagina1"}));
    // The page behind comes after the one shown once it is turned to.
    paginas->setCurrentIndex(1);
    // Starts from the last field of the group, so a single Tab must enter the page now in front.
    novaEmpresa->setFocus(Qt::TabFocusReason);
    QTest::keyClick(novaEmpresa, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Pagina2"));
    // A window with an order of its own keeps it.
    QDialog propria;
    auto *lp = new QVBoxLayout(&propria);
    auto *a = new QLineEdit(&propria);
    auto *b = new QLineEdit(&propria);
    lp->addWidget(b);
    lp->addWidget(a);
    // The layout puts b above a, while a was made first. Ordered by the screen, b would come
    // before a; with the property set the call leaves the creation order, so b still follows a.
    propria.setProperty("ordemDeTabulacaoPropria", true);
    ordenarTabulacaoPelaTela(&propria);
    QCOMPARE(a->nextInFocusChain(), b);
}

// The main made here supplies the QApplication the widgets need. A Q_OBJECT class declared in a
// .cpp needs its generated .moc included after it.
QTEST_MAIN(TestNavegadorDeTeclas)
#include "tst_navegador_de_teclas.moc"
