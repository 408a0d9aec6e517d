/*
 * Drives the window manager over a shown MDI area of 800 by 600 and checks what opening,
 * activating, scrolling and closing windows leave behind. QtTest runs init() before each test, so
 * each starts with a new area, a new manager and three registered factories that add to criadas_.
 * Tests that need particular contents register a factory of their own, and abrir() puts what it
 * returns in a frame of the area. Windows are freed through the event queue, so esvaziarFila() has
 * to run before a test asks whether one is gone. The last test adjusts a grid alone, without the
 * manager.
 */
#include "platform/ui/escolha.h"
#include "platform/ui/gerenciador_de_janelas.h"
#include "platform/ui/posicao_na_area.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

using namespace ktrm::ui;

class TestJanelas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void frenteRestauraAJanelaMinimizada();
    void novaAbreOutraInstancia();
    void janelaQueSeFechaLevaSuaMoldura();
    void fecharTodasParaNaQueRecusa();
    void saidaFechadaGuardaOLancamento();
    void semFabricaNadaAbre();
    void janelaAltaRolaPorInteiro();
    void janelaQueRolaGuardaOFoco();
    void posicaoMantidaNaArea();
    void tabSaiDaGrade();
    void campoSoDeLeituraMostraOInicio();
    void colunaMaisLargaFicaComOResto();

private:
    // Counts by object name. The factories of init() set no name, so the one found here is the
    // registered name, given to the window by the manager.
    int quantas(const QString &nome) const
    {
        int n = 0;
        for (QWidget *w : janelas_->abertas())
            n += w->objectName() == nome;
        return n;
    }
    // deleteLater() waits for a DeferredDelete event, which processEvents() alone does not deliver
    // here, so it is sent by hand. Freeing one object can post the deletion of another, such as a
    // window and its frame, hence several rounds.
    void esvaziarFila()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // The test deletes the area alone; janelas_ is a plain pointer that works on it, not to be
    // used between cleanup() and the next init().
    std::unique_ptr<QMdiArea> area_;
    GerenciadorDeJanelas *janelas_ = nullptr;
    // Calls made to the factories of init() in the current test. It tells a window brought back
    // from one made anew; factories registered inside a test do not add to it.
    int criadas_ = 0;
};

// A window that may refuse to close, as one with unsaved changes does.
class JanelaTeimosa : public QLabel {
public:
    bool recusa = false;

protected:
    // A close event arrives accepted, so doing nothing lets the window close; ignoring it makes
    // close() return false and keeps the window open.
    void closeEvent(QCloseEvent *e) override
    {
        if (recusa)
            e->ignore();
    }
};

void TestJanelas::init()
{
    area_ = std::make_unique<QMdiArea>();
    area_->resize(800, 600);
    area_->show();
    janelas_ = new GerenciadorDeJanelas(area_.get(), area_.get());
    criadas_ = 0;
    // The three names share one factory, so every window opened under them is a JanelaTeimosa. The
    // static_cast in fecharTodasParaNaQueRecusa() relies on this.
    for (const char *nome : {"Form_Veiculo", "Form_RelacaoDeEntrega", "Form_Empresa"})
        janelas_->registrar(QString::fromLatin1(nome), [this] {
            ++criadas_;
            return new JanelaTeimosa;
        });
}

void TestJanelas::cleanup()
{
    // Deleting the area deletes the frames still in it and their windows, including one a test
    // left open.
    area_.reset();
}

void TestJanelas::frenteRestauraAJanelaMinimizada()
{
    QWidget *primeira = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QVERIFY(primeira);
    QCOMPARE(primeira->objectName(), QStringLiteral("Form_Veiculo"));
    // Another window takes the front, so the second request for Form_Veiculo has to restore its
    // frame and also activate it.
    janelas_->abrir(QStringLiteral("Form_Empresa"), ModoDeAbertura::Frente);
    auto *moldura = qobject_cast<QMdiSubWindow *>(primeira->parentWidget());
    QVERIFY(moldura);
    moldura->showMinimized();
    QVERIFY(moldura->isMinimized());

    QWidget *segunda = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QCOMPARE(segunda, primeira);
    // One call for Form_Veiculo and one for Form_Empresa: the third abrir() made nothing.
    QCOMPARE(criadas_, 2);
    QVERIFY(!moldura->isMinimized());
    QCOMPARE(area_->activeSubWindow(), moldura);
    QCOMPARE(janelas_->abertas().first(), primeira);
}

// With Nova the same name opened twice calls the factory twice, and the second window neither
// replaces nor hides the first.
void TestJanelas::novaAbreOutraInstancia()
{
    QWidget *a = janelas_->abrir(QStringLiteral("Form_RelacaoDeEntrega"), ModoDeAbertura::Nova);
    QWidget *b = janelas_->abrir(QStringLiteral("Form_RelacaoDeEntrega"), ModoDeAbertura::Nova);
    QVERIFY(a && b && a != b);
    QCOMPARE(quantas(QStringLiteral("Form_RelacaoDeEntrega")), 2);
    QVERIFY(a->isVisible() && b->isVisible());
}

void TestJanelas::janelaQueSeFechaLevaSuaMoldura()
{
    // A QPointer turns null when its object is destroyed, so the checks below tell a freed window
    // from one that is merely hidden.
    QPointer<QWidget> janela = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QPointer<QWidget> moldura = janela->parentWidget();
    janela->close();   // its own "Sair"
    esvaziarFila();
    QVERIFY(janela.isNull());
    QVERIFY(moldura.isNull());
    QVERIFY(area_->subWindowList().isEmpty());

    // Closing the frame frees the window too, and a new command makes a new one.
    QWidget *outra = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QPointer<QWidget> guarda = outra;
    outra->parentWidget()->close();
    esvaziarFila();
    QVERIFY(guarda.isNull());
    // One for the window closed by itself and one for the window closed by its frame: the closed
    // one was not handed out again.
    QCOMPARE(criadas_, 2);
}

void TestJanelas::fecharTodasParaNaQueRecusa()
{
    janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    // JanelaTeimosa has no Q_OBJECT, so qobject_cast cannot be used on it.
    auto *teimosa = static_cast<JanelaTeimosa *>(janelas_->abrir(QStringLiteral("Form_Empresa"), ModoDeAbertura::Frente));
    teimosa->recusa = true;
    QVERIFY(!janelas_->fecharTodas());
    esvaziarFila();
    QCOMPARE(quantas(QStringLiteral("Form_Empresa")), 1);

    // The pointer is still good because the refusal kept the window from being freed. With the
    // refusal lifted, the same call goes through to the end.
    teimosa->recusa = false;
    QVERIFY(janelas_->fecharTodas());
    esvaziarFila();
    QVERIFY(janelas_->abertas().isEmpty());
}

// "Usuários" closes its "Sair" while a row is typed: neither Ctrl+F4 nor the
// frame's close box drops the typing; once saved or cancelled, Ctrl+F4
// leaves through "Sair".
void TestJanelas::saidaFechadaGuardaOLancamento()
{
    // The window is a plain QWidget with no closeEvent() of its own, so the refusals below come
    // from outside it, going by its disabled "Sair".
    janelas_->registrar(QStringLiteral("Form_Usuario"), [] {
        auto *janela = new QWidget;
        auto *layout = new QVBoxLayout(janela);
        auto *registro = new QLineEdit;
        registro->setObjectName(QStringLiteral("DBEdit_Registro"));
        auto *sair = new QPushButton(QStringLiteral("&Sair"));
        sair->setObjectName(QStringLiteral("SpeedButton_Sair"));
        QObject::connect(sair, &QPushButton::clicked, janela, &QWidget::close);
        layout->addWidget(sair);
        layout->addWidget(registro);
        return janela;
    });
    QPointer<QWidget> janela = janelas_->abrir(QStringLiteral("Form_Usuario"), ModoDeAbertura::Nova);
    QVERIFY(QTest::qWaitForWindowExposed(area_.get()));
    auto *sair = janela->findChild<QPushButton *>(QStringLiteral("SpeedButton_Sair"));
    janela->findChild<QLineEdit *>()->setText(QStringLiteral("12345"));
    sair->setEnabled(false);   // an entry is open

    // Three ways out are tried while "Sair" is disabled: the active window's close command, the
    // frame's own close() and the closing of all windows. Each must report false, and the queue is
    // emptied in between so that a deletion already posted would show.
    QVERIFY(!janelas_->fecharAtiva());
    esvaziarFila();
    QVERIFY(!janela.isNull());
    QVERIFY(!janela->parentWidget()->close());
    QVERIFY(!janelas_->fecharTodas());
    esvaziarFila();
    QVERIFY(!janela.isNull());
    QCOMPARE(janela->findChild<QLineEdit *>()->text(), QStringLiteral("12345"));

    // The typed text is still in the field; the button is the one thing changed, so its state
    // decides whether the window may leave.
    sair->setEnabled(true);   // saved or cancelled
    QVERIFY(janelas_->fecharAtiva());
    esvaziarFila();
    QVERIFY(janela.isNull());
}

void TestJanelas::semFabricaNadaAbre()
{
    // An unregistered name gives null, and no empty frame may stay behind in the area.
    QVERIFY(!janelas_->abrir(QStringLiteral("Form_Ficha"), ModoDeAbertura::Frente));
    QVERIFY(!janelas_->registrada(QStringLiteral("Form_Ficha")));
    QVERIFY(area_->subWindowList().isEmpty());
}

// A window taller than the area opens inside it and scrolls as a whole:
// its last button is reached by moving the focus to it.
void TestJanelas::janelaAltaRolaPorInteiro()
{
    // Forty fields stacked in one column need far more than the 600 pixels of the area's height.
    janelas_->registrar(QStringLiteral("Form_Alta"), [] {
        auto *j = new QWidget;
        auto *l = new QVBoxLayout(j);
        for (int i = 0; i < 40; ++i)
            l->addWidget(new QLineEdit(j));
        auto *b = new QPushButton(QStringLiteral("&Gravar"), j);
        b->setObjectName(QStringLiteral("SpeedButton_Gravar"));
        l->addWidget(b);
        return j;
    });
    QWidget *janela = janelas_->abrir(QStringLiteral("Form_Alta"), ModoDeAbertura::Frente);
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
    QVERIFY(area_->viewport()->rect().contains(moldura->geometry()));
    // The factory makes no scroll area: it is put inside the window afterwards, with the contents
    // moved into it. The pointer from abrir() is still the outer window, so findChild() reaches
    // both.
    auto *rolagem = janela->findChild<QScrollArea *>(QStringLiteral("ScrollArea_Janela"));
    QVERIFY(rolagem);
    auto *gravar = janela->findChild<QPushButton *>(QStringLiteral("SpeedButton_Gravar"));
    QCoreApplication::processEvents();   // opened: its first field has the focus
    QCOMPARE(QApplication::focusWidget(), janela->findChild<QLineEdit *>());
    gravar->setFocus();
    QCoreApplication::processEvents();
    // The position is taken relative to the viewport. A button still scrolled out of sight would
    // have a y past the viewport's height, and the rectangle would not be contained.
    const QPoint onde = gravar->mapTo(rolagem->viewport(), QPoint(0, 0));
    QVERIFY(rolagem->viewport()->rect().contains(QRect(onde, gravar->size())));
}

// The field a window gives the focus when it is made (its search, at the
// bottom of a tall window) keeps it when the window is moved into its
// scroll area, and is scrolled into sight: typing at opening lands there.
void TestJanelas::janelaQueRolaGuardaOFoco()
{
    janelas_->registrar(QStringLiteral("Form_Alta"), [] {
        auto *j = new QWidget;
        auto *l = new QVBoxLayout(j);
        for (int i = 0; i < 40; ++i)
            l->addWidget(new QLineEdit(j));
        auto *busca = new QLineEdit(j);
        busca->setObjectName(QStringLiteral("Edit_Consultar"));
        l->addWidget(busca);
        // The window is not shown yet, so this records which child is to have the focus later.
        // That record is what the move into the scroll area could lose.
        busca->setFocus(Qt::OtherFocusReason);
        return j;
    });
    QWidget *janela = janelas_->abrir(QStringLiteral("Form_Alta"), ModoDeAbertura::Frente);
    auto *rolagem = janela->findChild<QScrollArea *>(QStringLiteral("ScrollArea_Janela"));
    QVERIFY(rolagem);
    auto *busca = janela->findChild<QLineEdit *>(QStringLiteral("Edit_Consultar"));
    // Asks for the window's own focus child, not the application's, so the check holds even if the
    // area is not the active window.
    QTRY_COMPARE(janela->focusWidget(), busca);
    QTRY_VERIFY(rolagem->viewport()->rect().contains(QRect(busca->mapTo(rolagem->viewport(), QPoint(0, 0)), busca->size())));
}

void TestJanelas::posicaoMantidaNaArea()
{
    QWidget *janela = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
    moldura->resize(700, 300);
    colocarNaAreaAoAtivar(*janela, 207, 120);
    // 207 + 700 would pass the 800 of the area: moved back inside.
    QCOMPARE(moldura->pos(), QPoint(100, 120));
    // At this size the asked position fits, as 207 + 300 = 507. The next activation must therefore
    // use the original 207 and not the corrected 100; the move to the corner makes sure that
    // something has to put it back.
    moldura->resize(300, 200);
    moldura->move(0, 0);
    // Takes the activation away from Form_Veiculo, so that opening it again really activates it.
    janelas_->abrir(QStringLiteral("Form_Empresa"), ModoDeAbertura::Frente);
    janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);   // activated again
    QCOMPARE(moldura->pos(), QPoint(207, 120));
}

void TestJanelas::tabSaiDaGrade()
{
    // Filled by the factory, which captures them by reference and runs inside abrir(); they are
    // null until then.
    QTableView *grade = nullptr;
    QPushButton *botao = nullptr;
    janelas_->registrar(QStringLiteral("Form_Grade"), [&] {
        auto *j = new QWidget;
        auto *l = new QVBoxLayout(j);
        auto *modelo = new QStandardItemModel(2, 3, j);
        grade = new QTableView(j);
        grade->setModel(modelo);
        botao = new QPushButton(QStringLiteral("Imprimir"), j);
        l->addWidget(grade);
        l->addWidget(botao);
        return j;
    });
    janelas_->abrir(QStringLiteral("Form_Grade"), ModoDeAbertura::Frente);
    area_->show();
    area_->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks need this wait.
    QVERIFY(QTest::qWaitForWindowActive(area_.get()));
    grade->setFocus(Qt::TabFocusReason);
    // A QTableView by default takes Tab to go to the next cell, and from the first of three
    // columns there is one to go to. The factory leaves that default on, so the focus reaching the
    // button shows that it was changed on opening.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    QTRY_COMPARE(QApplication::focusWidget(), grade);
    QTest::keyClick(grade, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), botao);
}

void TestJanelas::campoSoDeLeituraMostraOInicio()
{
    QLineEdit *leitura = nullptr;
    QLineEdit *digitado = nullptr;
    janelas_->registrar(QStringLiteral("Form_Campos"), [&] {
        auto *j = new QWidget;
        auto *l = new QVBoxLayout(j);
        leitura = new QLineEdit(j);
        leitura->setReadOnly(true);
        digitado = new QLineEdit(j);
        l->addWidget(leitura);
        l->addWidget(digitado);
        return j;
    });
    janelas_->abrir(QStringLiteral("Form_Campos"), ModoDeAbertura::Frente);
    const QString longo = QStringLiteral("RUA DAS FLORES, 100 - JARDIM DAS ACACIAS - SAO PAULO");
    leitura->setText(longo);
    digitado->setText(longo);
    // setText() leaves the cursor at the end, which would show the tail of a text longer than the
    // field.
    QCOMPARE(leitura->cursorPosition(), 0);
    QCOMPARE(digitado->cursorPosition(), int(longo.size()));   // typing goes on at the end
    // Filled while editable, then made read-only (a record saved): its start.
    digitado->setReadOnly(true);
    QCOMPARE(digitado->cursorPosition(), 0);
    // The same text set again (a record shown anew) keeps the start.
    leitura->setText(longo);
    // Setting an equal text moves the cursor to the end again but emits no textChanged(), so
    // following that signal alone would not bring the start back.
    QCOMPARE(leitura->cursorPosition(), 0);
}

void TestJanelas::colunaMaisLargaFicaComOResto()
{
    QStandardItemModel modelo(0, 3);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Ativo")});
    modelo.appendRow({new QStandardItem(QStringLiteral("001")), new QStandardItem(QStringLiteral("AUSENTE - NINGUEM EM CASA")),
                      new QStandardItem(QStringLiteral("SIM"))});
    QTableView grade;
    grade.setModel(&modelo);
    grade.resize(600, 200);
    grade.show();
    // Called once the grid is shown, when its viewport has a real width to share out.
    ajustarColunasAoConteudo(&grade);
    QCoreApplication::processEvents();
    const int largura = grade.viewport()->width();
    // The columns fill the viewport exactly: no empty strip at the right and nothing to scroll
    // sideways.
    QCOMPARE(grade.columnWidth(0) + grade.columnWidth(1) + grade.columnWidth(2), largura);
    QVERIFY(grade.columnWidth(1) > grade.columnWidth(0) && grade.columnWidth(1) > grade.columnWidth(2));
    // Narrower than the description: no column wider than the grid shows.
    grade.resize(120, 200);
    // The adjustment is not called again: the columns must follow the grid's new size by
    // themselves.
    QCoreApplication::processEvents();
    QVERIFY(grade.columnWidth(1) <= grade.viewport()->width());
    // With the check above, this holds the column to within two pixels of the visible width: for a
    // viewport of 100, from 98 to 100.
    QVERIFY(grade.columnWidth(1) >= grade.viewport()->width() - 2);
}

QTEST_MAIN(TestJanelas)
#include "tst_janelas.moc"
