/*
 * Drives the report selection windows for delivery records through their own widgets: text is
 * typed, the field is left, the print button is clicked, and the dialogs and captured pages are
 * compared. A window is built on s_->sessao, and s_ also holds what the test reads back: dialogos
 * for messages, configuracaoDaImpressao for the print setup, impressos for the documents. Where a
 * print is expected, the setup's answer is queued before the click, because the click runs the
 * whole print before it returns. Message lists are compared whole, so the tests count on s_
 * starting empty. The last test opens the windows in an MDI area and measures their frames.
 */
#include "deliveries/relatorios/movimento_relatorio_selecao01.h"
#include "deliveries/relatorios/movimento_relatorio_selecao02.h"
#include "deliveries/relatorios/movimento_relatorio_selecao03.h"
#include "deliveries/relatorios/movimento_relatorio_selecao04.h"
#include "deliveries/relatorios/movimento_relatorio_selecao05.h"
#include "deliveries/relatorios/movimento_relatorio_selecao06.h"
#include "deliveries/relatorios/movimento_relatorio_selecao07.h"
#include "deliveries/relatorios/movimento_relatorio_selecao08.h"
#include "deliveries/relatorios/quantidade_das_re.h"
#include "platform/db/banco.h"
#include "platform/ui/escolha.h"
#include "platform/ui/gerenciador_de_janelas.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace ktrm;

// Records: ALFA 00001 one awaiting, BETA 00002 and BETAO 00003 one awaiting each.
class TestJanelasDeFichas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestJanelasDeFichas()
        : CasoDeBanco(QStringLiteral("janelas_de_fichas"), ComSessao::Sim)
    {
    }

protected:
    // Each company gets one employee and one record in its own period, so a report over all
    // companies has three group heads. BETA is the start of BETAO on purpose: "BET" finds two
    // companies, while "ALF" or "BETAO" finds one.
    void preparar() override
    {
        auto d = dados();
        // Only the first element names std::pair; the list's type is deduced from it and the other
        // braces convert to that type.
        for (const auto &[codigo, fantasia] : {std::pair{"00001", "ALFA"}, {"00002", "BETA"}, {"00003", "BETAO"}}) {
            const auto e = d.empresa({.codigo = codigo, .fantasia = fantasia});
            d.ficha(e.periodo, d.usuario(e));
        }
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void pesquisa_data();
    void pesquisa();
    void textoMudadoAntesDeImprimir();
    void todasEmpresasIgnoraAEmpresa();
    void ajusteCanceladoNaoImprimeNemAvisa();
    void semMovimento_data();
    void semMovimento();
    void periodoHabilitaAsDatas();
    void previsaoComDias();
    void paginaDigitada();
    void tamanhoDasJanelas_data();
    void tamanhoDasJanelas();

private:
    // The event goes straight to the field, so the window need not be shown or active. Its default
    // reason is neither a window change nor a popup, so QLineEdit takes it as the end of editing.
    // sendEvent returns after delivery: a lookup started by leaving the field is over when this
    // returns.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    // Answers the pick list: a row, or -1 for Cancel. Returns how often it showed.
    static std::shared_ptr<int> responderLista(QWidget &janela, int linha)
    {
        // Shared, because the timer's lambda outlives this call and goes on counting while the
        // caller reads the value later.
        auto mostrada = std::make_shared<int>(0);
        auto *lista = janela.findChild<ui::Escolha *>(QStringLiteral("Form_MovimentoRelatorioSelecao01Empresa"));
        // The window owns the timer, so the polling ends with the window.
        auto *vigia = new QTimer(&janela);
        // While the list is open the caller is held inside it, so the answer has to come from a
        // timer that keeps firing there. A tick with the list hidden does nothing, which leaves
        // the count at 0 when the list is not needed.
        QObject::connect(vigia, &QTimer::timeout, lista, [lista, linha, mostrada] {
            if (!lista->isVisible())
                return;
            ++*mostrada;
            if (linha < 0) {
                lista->botaoCancelar()->click();
            } else {
                lista->definirLinhaAtual(linha);
                lista->botaoOk()->click();
            }
        });
        vigia->start(10);
        return mostrada;
    }
    // The company codes of the captured report's group heads.
    QStringList empresasImpressas()
    {
        QStringList r;
        // Nothing printed gives an empty list, which the callers compare like any other result.
        if (s_->impressos.deliveries.isEmpty())
            return r;
        // Only the last document is read, so a second print in one test is judged by itself.
        // "Empresa: " has 9 characters, so mid(9, 5) takes the code: "Empresa: 00002" gives
        // "00002". A head repeated on a further page would be listed again.
        for (const print::TextPage &p : s_->impressos.deliveries.last().document.pages)
            for (int l = 7; l <= 61; ++l)
                if (p.lineText(l).startsWith(QStringLiteral("Empresa: ")))
                    r << p.lineText(l).mid(9, 5);
        return r;
    }
};

void TestJanelasDeFichas::pesquisa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("escolha");       // row of the pick list, -1 Cancel
    QTest::addColumn<int>("mostrada");      // times the pick list showed
    QTest::addColumn<QString>("edit");      // the edit afterwards
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QStringList>("impressas");

    // Lower case matches too. With a single company found the list stays closed, so the choice
    // column is not used, and the edit takes the full name.
    QTest::newRow("uma") << "alf" << 0 << 0 << "ALFA" << QStringList{} << QStringList{"00001"};
    // Rows count from 0: "BET" lists BETA and BETAO, and row 1 is BETAO, company 00003.
    QTest::newRow("varias, a segunda") << "BET" << 1 << 1 << "BETAO" << QStringList{} << QStringList{"00003"};
    // Cancel keeps the typed text but selects no company, so the print that follows ends with its
    // own message.
    QTest::newRow("varias, cancelada") << "BET" << -1 << 1 << "BET" << QStringList{"Sem Movimento"} << QStringList{};
    // Two messages in order: the first from the lookup, which also empties the edit, the second
    // from the print without a company.
    QTest::newRow("nenhuma") << "ZULU" << 0 << 0 << "" << QStringList{"Empresa não encontrada", "Sem Movimento"}
                             << QStringList{};
}

void TestJanelasDeFichas::pesquisa()
{
    QFETCH(QString, texto);
    QFETCH(int, escolha);
    QFETCH(int, mostrada);
    QFETCH(QString, edit);
    QFETCH(QStringList, mensagens);
    QFETCH(QStringList, impressas);

    TForm_MovimentoRelatorioSelecao01 janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Relatório de Fichas Aguardando Embarque"));
    // The answer must be armed before the field is left: with two matches, sair() does not return
    // until the list has been answered.
    const auto vezes = responderLista(janela, escolha);
    auto *campo = teste::filho<QLineEdit>(janela, "Edit_Empresa");
    QTest::keyClicks(campo, texto);
    sair(campo);
    QCOMPARE(*vezes, mostrada);
    QCOMPARE(campo->text(), edit);

    // Only the rows that print reach the setup; the others end at "Sem Movimento" and need no
    // answer.
    if (!impressas.isEmpty())
        s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    // A print after the lookup does not look the same text up again.
    QCOMPARE(*vezes, mostrada);
    QCOMPARE(s_->dialogos.mostrados, mensagens);
    QCOMPARE(empresasImpressas(), impressas);
    QCOMPARE(s_->impressos.deliveries.size(), impressas.isEmpty() ? 0 : 1);
}

// A lookup already made must not be used for a text changed since. click() does not move the focus
// and no FocusOut is sent for the second text, so the print itself has to notice the change and
// look BETAO up.
void TestJanelasDeFichas::textoMudadoAntesDeImprimir()
{
    TForm_MovimentoRelatorioSelecao02 janela(s_->sessao);
    // Without a WHERE this puts all three records on a list. This window reports shipped records,
    // and with the records as built it would only say "Sem Movimento...".
    db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = 'ENT', RelacaoEntrega = '000001'"))
        .executar();
    auto *campo = teste::filho<QLineEdit>(janela, "Edit_Empresa");
    QTest::keyClicks(campo, QStringLiteral("ALFA"));
    sair(campo);
    // The operator types another company and clicks the button at once.
    campo->clear();
    QTest::keyClicks(campo, QStringLiteral("BETAO"));
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(empresasImpressas(), QStringList{"00003"});

    // An edit emptied means no company.
    campo->clear();
    // ALFA and BETAO were both found before, yet neither may survive the emptied edit. No setup
    // answer is queued, since the print ends at the message.
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{"Sem Movimento..."});
}

void TestJanelasDeFichas::todasEmpresasIgnoraAEmpresa()
{
    TForm_MovimentoRelatorioSelecao01 janela(s_->sessao);
    auto *campo = teste::filho<QLineEdit>(janela, "Edit_Empresa");
    QTest::keyClicks(campo, QStringLiteral("ALFA"));
    sair(campo);
    auto *combo = teste::filho<QComboBox>(janela, "ComboBox_Empresa");
    QCOMPARE(combo->itemText(1), QStringLiteral("Todas empresas"));
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
    // test emits it itself so that the window hides or shows the company field.
    Q_EMIT combo->activated(1);
    // isHidden() and not isVisible(): the window is never shown here, so isVisible() would be
    // false for every field.
    QVERIFY(campo->isHidden());
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(empresasImpressas(), (QStringList{"00001", "00002", "00003"}));
    // The print setup has a title of its own, different from the window's caption "Relatório de
    // Fichas Aguardando Embarque".
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{"Relatório de fichas não Embarcadas"});

    // Back on the first choice the company typed earlier counts again: ALFA is still in the field,
    // so one head, 00001, is printed instead of three.
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);
    QVERIFY(!campo->isHidden());
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(empresasImpressas(), QStringList{"00001"});
}

// There are records to print, so the print does reach the setup. Cancelling it must deliver
// nothing, and must not be taken for a report without records, which would show "Sem Movimento".
void TestJanelasDeFichas::ajusteCanceladoNaoImprimeNemAvisa()
{
    TForm_MovimentoRelatorioSelecao01 janela(s_->sessao);
    // The index alone is enough for the print to take all companies; activated is not emitted
    // because the field's visibility does not matter here.
    teste::filho<QComboBox>(janela, "ComboBox_Empresa")->setCurrentIndex(1);
    s_->configuracaoDaImpressao.cancelNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QVERIFY(s_->impressos.deliveries.isEmpty());
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
}

void TestJanelasDeFichas::semMovimento_data()
{
    QTest::addColumn<int>("janela");
    QTest::addColumn<QString>("mensagem");
    // The records as built fit none of these reports. For the late ones, the delivery window ends
    // on 20/12 and the test's day is 17/12, so nothing is overdue. The shipped report's message
    // ends in three dots, the other two do not.
    QTest::newRow("embarcadas") << 2 << "Sem Movimento...";
    QTest::newRow("ocorrencias") << 3 << "Sem Movimento";
    QTest::newRow("atrasadas") << 6 << "Sem Movimento";
}

void TestJanelasDeFichas::semMovimento()
{
    QFETCH(int, janela);
    QFETCH(QString, mensagem);
    std::unique_ptr<QWidget> w;
    // The numbers are those of the data rows. Any number other than 2 or 3 opens window 06, so a
    // row for another window needs a branch of its own.
    if (janela == 2)
        w = std::make_unique<TForm_MovimentoRelatorioSelecao02>(s_->sessao);
    else if (janela == 3)
        w = std::make_unique<TForm_MovimentoRelatorioSelecao03>(s_->sessao);
    else
        w = std::make_unique<TForm_MovimentoRelatorioSelecao06>(s_->sessao);
    teste::filho<QComboBox>(*w, "ComboBox_Empresa")->setCurrentIndex(1);
    teste::filho<QPushButton>(*w, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{mensagem});
    QVERIFY(s_->impressos.deliveries.isEmpty());
}

void TestJanelasDeFichas::periodoHabilitaAsDatas()
{
    TForm_MovimentoRelatorioSelecao01 janela(s_->sessao);
    auto *periodo = teste::filho<QCheckBox>(janela, "CheckBox_Periodo");
    auto *inicio = teste::filho<QDateEdit>(janela, "DateTimePicker_Inicio");
    QVERIFY(!periodo->isChecked());
    QVERIFY(!inicio->isEnabled());
    // The test's day is fixed at 17/12/2026, and the date stands in the field even while it is
    // disabled.
    QCOMPARE(inicio->date(), QDate(2026, 12, 17));
    periodo->setChecked(true);
    QVERIFY(inicio->isEnabled());
    // The builder's records run from 01/12 to 20/12: none lies within today.
    teste::filho<QComboBox>(janela, "ComboBox_Empresa")->setCurrentIndex(1);
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{"Sem Movimento"});
    // The range from 01/12 to 20/12 covers the records' whole window, so the same print that found
    // nothing for one day now finds all three companies.
    inicio->setDate(QDate(2026, 12, 1));
    teste::filho<QDateEdit>(janela, "DateTimePicker_Fim")->setDate(QDate(2026, 12, 20));
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(empresasImpressas().size(), 3);
    // The heading takes 7 + 1 + 10 + 1 + 3 + 1 + 10 = 33 characters; left(33) drops whatever
    // follows it on the line.
    QCOMPARE(s_->impressos.deliveries.last().document.pages[0].lineText(2).left(33),
             QStringLiteral("PERIODO 01/12/2026 ATE 20/12/2026"));
}

void TestJanelasDeFichas::previsaoComDias()
{
    TForm_MovimentoRelatorioSelecao05 janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Previsão de Entrega"));
    auto *dias = teste::filho<QSpinBox>(janela, "RxCalcEdit_Dias");
    QCOMPARE(dias->value(), 1);
    // Counted from the test's day: 17/12 plus 3 days is 20/12, the date printed after "ATE:". The
    // initial 1 would reach only 18/12.
    dias->setValue(3);   // the builder's records end on 20/12
    teste::filho<QComboBox>(janela, "ComboBox_Empresa")->setCurrentIndex(1);
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{"Previsão de Entrega"});
    const print::TextPage &p = s_->impressos.deliveries.last().document.pages[0];
    QVERIFY(p.lineText(2).contains(QStringLiteral("ATE: 20/12/2026")));
    // The line number is part of the check: the total comes after the three companies' groups, so
    // a change in their layout moves it.
    QCOMPARE(p.lineText(19), QStringLiteral("Total    :      3"));
}

void TestJanelasDeFichas::paginaDigitada()
{
    // A deadline of 16/12, the day before the test's day, makes all three records late.
    db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET DataEntregaFinal = :F"))
        .bind(QStringLiteral("F"), QDateTime(QDate(2026, 12, 16), QTime(0, 0)))
        .executar();
    // BETA's employee is on page 012B and the other two on page 7, so a filter by page keeps one
    // record or two.
    db::Comando(*banco_, QStringLiteral("UPDATE Usuario SET Pagina = CASE WHEN Empresa = '00002' THEN '012B' ELSE '7' END"))
        .executar();
    TForm_MovimentoRelatorioSelecao08 janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Fichas com Atraso (por order página)"));
    auto *combo = teste::filho<QComboBox>(janela, "ComboBox_Empresa");
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), QStringLiteral("Todas Páginas"));
    QVERIFY(teste::filho<QLineEdit>(janela, "Edit_Empresa")->isHidden());

    combo->setEditText(QStringLiteral("12"));
    // setEditText does not leave the field, so the exit handler is called directly. It pads the
    // number to three digits: 12 becomes 012, which then selects page 012B by its number.
    janela.ComboBox_EmpresaExit();
    QCOMPARE(combo->currentText(), QStringLiteral("012"));
    s_->configuracaoDaImpressao.confirmNext();
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{"Fichas com Atraso (por order página)"});
    QCOMPARE(s_->impressos.deliveries.last().document.pages[0].lineText(7), QStringLiteral("Pagina: 012"));

    // Not a number: the conversion error, and the text stays as typed.
    combo->setEditText(QStringLiteral("7A"));
    janela.ComboBox_EmpresaExit();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("7A"));
    // The refused text is still used as the page. No employee is on "7A", though two are on page
    // 7, so nothing is found. The conversion error stays in the list, hence last() for this
    // message.
    teste::filho<QPushButton>(janela, "BitBtn_Imprimir")->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Sem Movimento"));
}

using Fabrica = std::function<QWidget *(Sessao &)>;
// Test data is stored by meta type, so the factory type has to be declared before it can be a
// column and be fetched.
Q_DECLARE_METATYPE(Fabrica)

template <typename Janela> Fabrica de()
{
    // The window is created without a parent; opening it through the window manager is what puts
    // it into a frame.
    return [](Sessao &sessao) -> QWidget * { return new Janela(sessao); };
}

void TestJanelasDeFichas::tamanhoDasJanelas_data()
{
    QTest::addColumn<Fabrica>("fabrica");
    QTest::addColumn<QSize>("tamanho");   // over the whole frame
    QTest::addColumn<QPoint>("lugar");
    // Whether the window's content fits that size whole (else only its height).
    QTest::addColumn<bool>("cabe");

    const QPoint canto(207, 120);
    // The company field shows its 60 characters: wider than these windows.
    QTest::newRow("aguardando embarque") << de<TForm_MovimentoRelatorioSelecao01>() << QSize(347, 230) << canto << false;
    QTest::newRow("embarcadas") << de<TForm_MovimentoRelatorioSelecao02>() << QSize(347, 230) << canto << false;
    QTest::newRow("com ocorrencia") << de<TForm_MovimentoRelatorioSelecao03>() << QSize(347, 230) << canto << false;
    QTest::newRow("previsao") << de<TForm_MovimentoRelatorioSelecao05>() << QSize(386, 281) << canto << false;
    QTest::newRow("atraso") << de<TForm_MovimentoRelatorioSelecao06>() << QSize(386, 208) << canto << false;
    QTest::newRow("quantidade em RE") << de<TForm_QuantidadeDasRE>() << QSize(347, 230) << canto << false;
    // This window hides its company field, so the long field does not widen it and the given size
    // holds in both directions.
    QTest::newRow("atraso por pagina") << de<TForm_MovimentoRelatorioSelecao08>() << QSize(386, 208) << canto << true;
    QTest::newRow("emitidas sintetico") << de<TForm_MovimentoRelatorioSelecao04>() << QSize(609, 333) << QPoint(80, 80)
                                        << true;
    QTest::newRow("emitidas analitico") << de<TForm_MovimentoRelatorioSelecao07>() << QSize(609, 333) << QPoint(80, 80)
                                        << true;
}

// Opened from the menu as in the program, in the main window's area of an
// 800 x 600 screen: the frame takes the size the system gives, or the least
// that shows the fields whole, at the system's place.
void TestJanelasDeFichas::tamanhoDasJanelas()
{
    QFETCH(Fabrica, fabrica);
    QFETCH(QSize, tamanho);
    QFETCH(QPoint, lugar);
    QFETCH(bool, cabe);

    QMdiArea area;
    area.resize(800, 490);
    area.show();
    ui::GerenciadorDeJanelas janelas(&area);
    janelas.registrar(QStringLiteral("Relatorio"), [&] { return fabrica(s_->sessao); });
    QWidget *janela = janelas.abrir(QStringLiteral("Relatorio"), ui::ModoDeAbertura::Nova);
    QVERIFY(janela);
    // Layout and resize events may still be queued after opening; the sizes below are only final
    // once they have run.
    QCoreApplication::processEvents();
    // The manager wraps the window, so the frame is its parent. The cast gives null if the parent
    // is something else.
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
    QVERIFY(moldura);

    const QMargins m = moldura->contentsMargins();
    const QSize bordas(m.left() + m.right(), m.top() + m.bottom());
    const QSize precisa = janela->minimumSizeHint() + bordas;
    // expandedTo takes the larger value for width and height separately. If 347 x 230 is given and
    // the content needs 420 x 200, the frame must be 420 x 230.
    QCOMPARE(moldura->size(), tamanho.expandedTo(precisa));
    QCOMPARE(moldura->pos(), lugar);
    // The frame may grow in width only: a content that needs more height than given fails here.
    QCOMPARE(moldura->height(), tamanho.height());
    if (cabe)
        QCOMPARE(moldura->size(), tamanho);
    // Every control shows inside the window, none cut by its edge.
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        // geometry() is relative to the parent, so only direct children can be compared with the
        // window's own rect().
        if (!w->isVisible() || w->isWindow() || w->parentWidget() != janela)
            continue;
        QVERIFY2(janela->rect().contains(w->geometry()), qPrintable(w->objectName()));
        // A widget without a minimum size hint reports a width of 0 or less and is let through.
        QVERIFY2(w->width() >= w->minimumSizeHint().width() || w->minimumSizeHint().width() <= 0,
                 qPrintable(w->objectName()));
    }
}

QTEST_MAIN(TestJanelasDeFichas)
#include "tst_janelas_de_fichas.moc"
