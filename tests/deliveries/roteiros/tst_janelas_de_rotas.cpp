/*
 * Runs the route window, the delivery list window and its pre-list variant as an operator would,
 * by buttons and by keys, and compares fields, messages, printed pages and database rows.
 * preparar() supplies one company with three employees and their records, which the tests add to
 * routes and lists. Codes, yes/no answers and print setups are queued before the click that asks
 * for them. Messages gather in s_->dialogos.mostrados, where takeLast() checks one and removes it.
 * A second connection or a direct update plays the other workstation.
 */
#include "deliveries/roteiros/folha_do_roteiro.h"
#include "deliveries/relacoes/relacao_de_entrega.h"
#include "deliveries/relacoes/relacao_de_entrega_pre.h"
#include "deliveries/roteiros/roteiro.h"
#include "deliveries/relacoes/senha.h"
#include "deliveries/relacoes/senha_de_liberacao.h"
#include "deliveries/relacoes/verificacao_de_veiculo.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "platform/print/report_frame.h"
#include "platform/print/text_page.h"
#include "platform/ui/navegador_de_teclas.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/golden.h"
#include "support/moldura_mdi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include "deliveries/senha_roteirizada.h"

#include <QtTest>

using namespace ktrm;
using teste::filho;

namespace {

const QString &Segredo = teste::SegredoDeTeste;
using teste::SenhaRoteirizada;

// The operator leaves the field: it had the focus, and loses it.
void sair(QWidget *campo)
{
    // Focus goes only to widgets of the active window, so the window is activated first. The
    // FocusOut is then sent by hand: the field runs its leaving code, while the application's
    // focus stays where it is and no next field is chosen.
    QApplication::setActiveWindow(campo->window());
    campo->setFocus();
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(campo, &saida);
}

print::ReportDocument folha(const DadosDaFolhaDoRoteiro &dados, bool sintetico)
{
    // The sheet goes through the normal print path, with a scripted setup and a destination that
    // keeps the document. The setup must be confirmed before printReport asks it. Route number and
    // date are fixed, so the text compared with the golden file does not change from day to day.
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.confirmNext();
    print::printReport({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDaFolhaDoRoteiro(),
                       [&](print::TextReport &r) { ComporFolhaDoRoteiro(r, dados, QStringLiteral("000001"), QDate(2026, 12, 17), sintetico); });
    // value(0) gives an empty document if nothing was delivered, so the page count fails in the
    // test instead of an index going out of range.
    return destino.deliveries.value(0).document;
}

}  // namespace

class TestJanelasDeRotas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestJanelasDeRotas()
        : CasoDeBanco(QStringLiteral("janelas_de_rotas"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void folhaDoRoteiro_data();
    void folhaDoRoteiro();
    void roteiroPelaJanela();
    void roteiroPeloTeclado();
    void relacaoPelaJanela();
    void relacaoPeloTeclado();
    void placaRecusadaVoltaInteira();
    void letrasDaBarraDaRelacao_data();
    void letrasDaBarraDaRelacao();
    void segundaRelacaoDoVeiculoPedeSenha();
    void navegadorDasFichas();
    void preRelacaoPelaJanela();
    void preRelacaoPedeSenhaMesmoIsenta();
    void relacaoAlteradaEmOutraEstacao();

private:
    // Filled by preparar(): the company, and the control numbers of its three records, one for
    // each employee, all in the same period.
    teste::EmpresaDeTeste empresa_;
    QStringList fichas_;

    void preparar() override
    {
        auto d = dados();
        empresa_ = d.empresa();
        fichas_ = d.fichas(empresa_.periodo, d.usuarios(empresa_, 3));
    }
};

void TestJanelasDeRotas::folhaDoRoteiro_data()
{
    QTest::addColumn<int>("fichas");
    QTest::addColumn<bool>("sintetico");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<QString>("golden");
    QTest::newRow("56 fichas detalhado") << 56 << false << 2 << "folha_do_roteiro_56.txt";
    QTest::newRow("56 fichas sintetico") << 56 << true << 1 << "folha_do_roteiro_56_sintetico.txt";
    QTest::newRow("totais em duas paginas") << 50 << false << 2 << "folha_do_roteiro_totais.txt";
}

// Records on lines 5 to 60; a last record on line 60 puts the totals on the
// next page; totals that do not fit go on with what is left.
void TestJanelasDeRotas::folhaDoRoteiro()
{
    QFETCH(int, fichas);
    QFETCH(bool, sintetico);
    QFETCH(int, paginas);
    QFETCH(QString, golden);
    DadosDaFolhaDoRoteiro d;
    // The control number is "0000" plus i in eight digits: 7 gives 000000000007, twelve
    // characters. The long names are there to show how the columns cut them.
    for (int i = 1; i <= fichas; ++i)
        d.fichas.append({QStringLiteral("0000%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("12/2026"),
                         QString::number(i), {}, QString::number(i), QStringLiteral("FUNCIONARIO %1 COM NOME LONGO DEMAIS").arg(i),
                         QStringLiteral("012A345X"), QString::number(i), QStringLiteral("00001"),
                         QStringLiteral("RAZAO SOCIAL DA EMPRESA UM LTDA"), QStringLiteral("00001"), QStringLiteral("CESTA BASICA")});
    d.porCesta = {{fichas, QStringLiteral("CESTA BASICA")}};
    // Two companies share the records, for 56 records 55 and 1, so the totals by company have more
    // than one row.
    d.porEmpresa = {{fichas - 1, QStringLiteral("RAZAO SOCIAL DA EMPRESA UM LTDA")}, {1, QStringLiteral("OUTRA EMPRESA")}};
    if (fichas == 50)   // seven basket types: those past line 60 go on the next page
        for (int i = 2; i <= 7; ++i)
            d.porCesta.append({1, QStringLiteral("CESTA %1").arg(i)});
    const auto doc = folha(d, sintetico);
    QCOMPARE(int(doc.pages.size()), paginas);
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/") + golden);
}

// An operator creates a route, reads records into it, takes one off and
// prints the sheet.
void TestJanelasDeRotas::roteiroPelaJanela()
{
    // The route gets its number as soon as Novo is clicked. While it has no records, Novo and
    // Imprimir are both off; both are on again once the records are in.
    TForm_Roteiro janela(s_->sessao);
    janela.show();
    auto *novo = filho<QPushButton>(janela, "SpeedButton_Novo");
    QVERIFY(novo->isEnabled());
    novo->click();
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Roteiro")->text(), QStringLiteral("000001"));
    QVERIFY(!novo->isEnabled());
    QVERIFY(!filho<QPushButton>(janela, "SpeedButton_Imprimir")->isEnabled());
    auto *ficha = filho<QLineEdit>(janela, "MaskEdit_Ficha");
    for (const QString &f : fichas_) {
        ficha->setText(f);
        filho<QPushButton>(janela, "BitBtn_Incluir")->click();
    }
    // A short number is padded when the field is left; a wrong digit refused.
    ficha->setText(fichas_[0].left(11) + QString::number((fichas_[0].right(1).toInt() + 1) % 10));
    // The last digit d was replaced by (d + 1) % 10, so 4 becomes 5 and 9 becomes 0. The number
    // keeps its length and is wrong only in that digit.
    filho<QPushButton>(janela, "BitBtn_Incluir")->click();
    // The message is taken out of the list, so the next takeLast() cannot meet it again.
    QCOMPARE(s_->dialogos.mostrados.takeLast(), MensagemFichaDoRoteiroErrada);
    QCOMPARE(filho<QLineEdit>(janela, "RxCalcEdit_Fichas")->text(), QStringLiteral("3"));
    QVERIFY(novo->isEnabled());
    QVERIFY(filho<QPushButton>(janela, "SpeedButton_Imprimir")->isEnabled());

    // One record leaves the route, and the count falls from 3 to 2; the printed total further down
    // must agree.
    filho<QPushButton>(janela, "SpeedButton_CancelarUsuario")->click();
    QCOMPARE(filho<QLineEdit>(janela, "RxCalcEdit_Fichas")->text(), QStringLiteral("2"));

    s_->configuracaoDaImpressao.confirmNext();
    filho<QCheckBox>(janela, "CheckBox_Sintetico")->setChecked(true);
    filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    // In the summary form no record lines come before the totals, so they start near the top. The
    // text compared, with its two spaces and the 2, is 28 characters long.
    const auto doc = s_->impressos.deliveries.value(0).document;
    QCOMPARE(int(doc.pages.size()), 1);
    QCOMPARE(doc.pages[0].lineText(6).left(28), QStringLiteral("Totais por Tipo De Cesta:  2"));

    // Opened by number from the search page.
    auto *numero = filho<QLineEdit>(janela, "Edit_Numero");
    numero->setText(QStringLiteral("1"));
    // The typed 1 is padded to the six digits of a route number and written back to the field.
    filho<QPushButton>(janela, "BitBtn_Abrir")->click();
    QCOMPARE(numero->text(), QStringLiteral("000001"));
    numero->setText(QStringLiteral("9"));
    filho<QPushButton>(janela, "BitBtn_Abrir")->click();
    QCOMPARE(s_->dialogos.mostrados.takeLast(), MensagemRoteiroNaoEncontrado);

    numero->setText(QStringLiteral("1"));
    // The failed search for 9 came in between, so the route is opened again before it is deleted.
    filho<QPushButton>(janela, "BitBtn_Abrir")->click();
    filho<QPushButton>(janela, "SpeedButton_ExcluirRoteiro")->click();
    QCOMPARE(filho<QLineEdit>(janela, "RxCalcEdit_Fichas")->text(), QStringLiteral("0"));
    // Deleting the route must also free its records in the database, not just empty the grid.
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Romaneio IS NOT NULL")), 0);
}

// The route by keys alone: Alt+N starts it in the record field, a number
// typed and Enter adds it, Shift+Tab reaches the Ficha/Código de Barras
// choice and Tab comes back.
void TestJanelasDeRotas::roteiroPeloTeclado()
{
    // It is not called anywhere below; it has to be alive while the keys are sent, and so is made
    // before the window.
    ui::NavegadorDeTeclas navegador;
    teste::MolduraMdi moldura;
    auto *janela = new TForm_Roteiro(s_->sessao);
    QVERIFY(moldura.mostrar(janela));
    // Focus arrives through events after the window is shown, so the check is retried for a while
    // instead of made once.
    QTRY_COMPARE(QApplication::focusWidget(), filho<QWidget>(*janela, "Edit_Numero"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    auto *ficha = filho<QLineEdit>(*janela, "MaskEdit_Ficha");
    QTRY_COMPARE(QApplication::focusWidget(), ficha);
    // Converting to a number drops the leading zeros, so 000000000017 would be typed as 17. A
    // twelve-digit number does not fit 32 bits, hence toLongLong.
    QTest::keyClicks(ficha, QString::number(fichas_[0].toLongLong()));
    QTest::keyClick(ficha, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(*janela, "RxCalcEdit_Fichas")->text(), QStringLiteral("1"));
    QTRY_COMPARE(QApplication::focusWidget(), ficha);

    // A number refused is said once: leaving it to pick the bar-code search
    // does not refuse it again.
    QTest::keyClicks(ficha, QStringLiteral("999"));
    QTest::keyClick(ficha, Qt::Key_Return);
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), ficha);
    auto *escolha = filho<QComboBox>(*janela, "ComboBox_Selecao");
    // The refused 999 is still unsettled when Shift+Tab leaves the field. The window must remember
    // that it was already refused: the message count stays 1 here and on the way back.
    QTest::keyClick(ficha, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), escolha);
    QTest::keyClick(escolha, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ficha);
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QCOMPARE(filho<QLineEdit>(*janela, "RxCalcEdit_Fichas")->text(), QStringLiteral("1"));
}

// Create a list for a vehicle, read records and a route into it, take one
// off, find it again and cancel it.
void TestJanelasDeRotas::relacaoPelaJanela()
{
    auto d = dados();
    // The licence runs out on 27/12/2026 and the test's day is 17/12/2026, which gives the 10 days
    // of the warning below.
    const QString placa = d.veiculo({.validadeCnh = QDate(2026, 12, 27)});
    // The route holds the second and third records; the first stays out of it to be added alone.
    const QString roteiro = d.roteiro({fichas_[1], fichas_[2]});
    TForm_RelacaoDeEntrega janela(s_->sessao);
    QStringList senhas;
    janela.definirPedidoDeSenha(std::make_unique<SenhaRoteirizada>(&senhas));
    QStringList impressas;
    // The print is replaced by a recorder: series and number joined, with " S" when the summary
    // box is ticked.
    janela.imprimirRelacao = [&](const QString &serie, const QString &numero, bool sintetico) {
        impressas << serie + numero + (sintetico ? QStringLiteral(" S") : QString());
    };
    janela.show();

    filho<QPushButton>(janela, "SpeedButton_Novo_Re")->click();
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Inserindo);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit6")->text(), QStringLiteral("000001"));
    filho<QLineEdit>(janela, "DBEdit_Placa")->setText(placa);
    // Saving checks the driver's licence. The warning does not stop the save, and its text is also
    // written to the list's Observacoes.
    filho<QPushButton>(janela, "SpeedButton_Gravar_Re")->click();
    QCOMPARE(s_->dialogos.mostrados.takeLast(), QStringLiteral("Faltam 10 dias para o vencimento da carteira de motorista"));
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Navegando);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT RelacaoEntrega, Placa, Situacao, Observacoes FROM RelacaoDeEntrega")),
             (QStringList{QStringLiteral("000001"), placa, QStringLiteral("Aberta"),
                          QStringLiteral("Faltam 10 dias para o vencimento da carteira de motorista")}));
    QVERIFY(senhas.isEmpty());

    auto *entrada = filho<QLineEdit>(janela, "RzEdit_Numero");
    QVERIFY(entrada->isEnabled());
    // A list without records cannot be printed; the button comes on after some are added.
    QVERIFY(!filho<QPushButton>(janela, "SpeedButton_Imprimir")->isEnabled());
    entrada->setText(fichas_[0]);   // 12 characters: added at once
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("1"));
    // Setting a text equal to the present one emits no change signal in QLineEdit, so the field is
    // emptied before the same number is tried again.
    entrada->clear();
    entrada->setText(fichas_[0]);
    QCOMPARE(s_->dialogos.mostrados.takeLast(), QStringLiteral("Esta ficha está na Relação de Entrega Nr : 000001"));
    QCOMPARE(entrada->text(), QString());
    filho<QComboBox>(janela, "ComboBox_AcessoRe")->setCurrentIndex(1);
    // Six zeros and the six-digit route number make the twelve characters that trigger the
    // reading. The field then shows the route alone, and its two records bring the count from 1 to
    // 3.
    entrada->setText(QStringLiteral("000000") + roteiro);
    QCOMPARE(entrada->text(), roteiro);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("3"));
    QVERIFY(filho<QPushButton>(janela, "SpeedButton_Imprimir")->isEnabled());
    filho<QCheckBox>(janela, "CheckBox_Sintetico")->setChecked(true);
    filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(impressas, QStringList{QStringLiteral("ENT000001 S")});

    // Take the first off; the search panel finds by number and by name.
    auto *grade = filho<QTableView>(janela, "DBGrid2");
    // The question about removing the record is answered inside the click, so the yes is queued
    // first.
    s_->dialogos.sim();
    filho<QPushButton>(janela, "SpeedButton_Excluir_Ficha")->click();
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("2"));
    auto *pesquisa = filho<QLineEdit>(janela, "RzEdit_Controle");
    pesquisa->setText(fichas_[2]);
    // With the first record gone, the second is row 0 and the third row 1.
    QCOMPARE(grade->currentIndex().row(), 1);
    pesquisa->setText(QStringLiteral("12A"));
    // The text with a letter is refused only when the field is left, not while it is being
    // entered.
    sair(pesquisa);
    QCOMPARE(s_->dialogos.mostrados.takeLast(), QStringLiteral("Utilize apnas Números quando quizer Consultar por Ficha!"));

    // Found again by number; a head edit of an open list is saved.
    auto *numero = filho<QLineEdit>(janela, "MaskEdit_RelacaoEntrega");
    numero->setText(QStringLiteral("1"));
    filho<QPushButton>(janela, "SpeedButton_Ok")->click();
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit9")->text(), QStringLiteral("MOTORISTA DE TESTE"));
    // Typing in a head field is enough to start an edit: no button is pressed between the search
    // and the state check.
    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit11"), QStringLiteral(" X"));
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Editando);
    filho<QPushButton>(janela, "SpeedButton_Gravar_Re")->click();
    QVERIFY(ler(QStringLiteral("SELECT Observacoes FROM RelacaoDeEntrega")).toString().endsWith(QStringLiteral(" X")));

    // Cancelled: its records are free, the button stays off.
    janela.findChild<QTabWidget *>(QStringLiteral("PageControl_Entrega"))
        ->setCurrentWidget(filho<QWidget>(janela, "TabSheet_Manutencao"));
    auto *cancelar = filho<QPushButton>(janela, "SpeedButton_Cancelar");
    // The window has opened an open list, so cancelling is allowed. After it succeeds the button
    // must go off, or the same list could be cancelled twice.
    QVERIFY(cancelar->isEnabled());
    s_->dialogos.sim();
    cancelar->click();
    QCOMPARE(s_->dialogos.mostrados.takeLast(), QStringLiteral("Relação de Entrega Cancelada com Sucesso..."));
    QVERIFY(!cancelar->isEnabled());
    // The cancelled list has to let go of every record, so that they can go on another one.
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("RelacaoEntrega IS NOT NULL")), 0);

    numero->setText(QStringLiteral("2"));
    filho<QPushButton>(janela, "SpeedButton_Ok")->click();
    QCOMPARE(s_->dialogos.mostrados.takeLast(), MensagemRelacaoNaoEncontrada);
}

// The list window by keys: a record number selected whole after it is
// added, Alt+I in a head field never starts an edit, and a list written off
// elsewhere refuses the next record with its new state read again.
// Two workstations on list 000002: B moves "Saída" and saves; A, still
// showing the old day, types in "Observações" and saves: told the list
// changed, nothing of A's written, and shown B's day.
void TestJanelasDeRotas::relacaoAlteradaEmOutraEstacao()
{
    auto d = dados();
    const QString placa = d.veiculo();
    d.relacao(placa);
    // The first list takes 000001, so this one is 000002. With two lists stored, a search or save
    // that hit the wrong one would show.
    const QString numero = d.relacao(d.veiculo());
    QCOMPARE(numero, QStringLiteral("000002"));
    ui::NavegadorDeTeclas navegador;
    TForm_RelacaoDeEntrega janela(s_->sessao);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto *busca = filho<QLineEdit>(janela, "MaskEdit_RelacaoEntrega");
    QTRY_COMPARE(QApplication::focusWidget(), busca);
    QTest::keyClicks(busca, QStringLiteral("2"));
    // The list is read into the window here, before B writes. This order makes the window's copy
    // old.
    QTest::keyClick(busca, Qt::Key_Return);
    auto *saida = filho<QLineEdit>(janela, "DBEdit_Saida");
    QCOMPARE(saida->text(), QStringLiteral("17/12/2026"));

    // A second connection to the same base plays workstation B, with its changes saved
    // independently of the window.
    auto outra = base_.conectar();
    const auto lidaPorB = *LerCabecaDaRelacao(*outra, {QStringLiteral("ENT"), numero});
    // B changes a copy and keeps the head as it was read; the save is given both, the new values
    // and the ones they started from.
    auto deB = lidaPorB;
    deB.saida = QDateTime(QDate(2026, 12, 19), QTime(0, 0));
    GravarAlteracaoDaRelacao(*outra, deB, lidaPorB, false);

    // The notes field is on the maintenance page, and a widget on a hidden page cannot take the
    // focus.
    janela.findChild<QTabWidget *>(QStringLiteral("PageControl_Entrega"))
        ->setCurrentWidget(filho<QWidget>(janela, "TabSheet_Manutencao"));
    auto *observacoes = filho<QLineEdit>(janela, "DBEdit11");
    observacoes->setFocus();
    QTest::keyClicks(observacoes, QStringLiteral("PORTARIA 2"));
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Editando);
    filho<QPushButton>(janela, "SpeedButton_Gravar_Re")->click();
    // Exactly one message, and the window goes back to browsing instead of staying in an edit
    // based on old values.
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("A Relação de Entrega 000002 foi alterada em outra estação.")});
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Navegando);
    // The window has read the list again: B's day is shown, and the text typed here is gone from
    // the notes.
    QCOMPARE(saida->text(), QStringLiteral("19/12/2026"));
    QCOMPARE(observacoes->text(), QString());
    // The first ten characters are the date; cutting there leaves out the time and the notes
    // column. The date saved must be B's.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Saida, Observacoes FROM RelacaoDeEntrega WHERE RelacaoEntrega = '000002'"))
                 .join(u'|')
                 .left(10),
             QStringLiteral("2026-12-19"));
    QVERIFY(ler(QStringLiteral("SELECT Observacoes FROM RelacaoDeEntrega WHERE RelacaoEntrega = '000002'")).isNull());
}

void TestJanelasDeRotas::relacaoPeloTeclado()
{
    const QString placa = dados().veiculo();
    ui::NavegadorDeTeclas navegador;
    TForm_RelacaoDeEntrega janela(s_->sessao);
    QStringList impressas;
    janela.imprimirRelacao = [&](const QString &serie, const QString &numero, bool) { impressas << serie + numero; };
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    janela.findChild<QTabWidget *>(QStringLiteral("PageControl_Entrega"))
        ->setCurrentWidget(filho<QWidget>(janela, "TabSheet_Manutencao"));

    auto *placaEdit = filho<QLineEdit>(janela, "DBEdit_Placa");
    filho<QPushButton>(janela, "SpeedButton_Novo_Re")->click();
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Inserindo);
    // A new list puts the focus on the plate, so typing can start without Tab or mouse. After the
    // save the focus goes on to the record entry in the same way.
    QTRY_COMPARE(QApplication::focusWidget(), placaEdit);
    QTest::keyClicks(placaEdit, placa);
    filho<QPushButton>(janela, "SpeedButton_Gravar_Re")->click();
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Navegando);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("Situacao = 'Aberta'")), 1);

    auto *entrada = filho<QLineEdit>(janela, "RzEdit_Numero");
    QTRY_COMPARE(QApplication::focusWidget(), entrada);
    // The twelfth digit adds the record without Enter. The number stays in the field but selected,
    // so the next one typed replaces it.
    QTest::keyClicks(entrada, fichas_[0]);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("1"));
    QCOMPARE(entrada->selectedText(), fichas_[0]);

    auto *saida = filho<QLineEdit>(janela, "DBEdit_Saida");
    saida->setFocus();
    const QString saidaAntes = saida->text();
    QTest::keyClick(saida, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(saida->text(), saidaAntes);
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Navegando);

    // Another workstation writes the list off.
    db::atualizar(*banco_, QStringLiteral("RelacaoDeEntrega"), {{QStringLiteral("Situacao"), QStringLiteral("Baixada")}},
                  QStringLiteral("RelacaoEntrega = :n"), {{QStringLiteral("n"), QStringLiteral("000001")}});
    entrada->setFocus();
    // The focus was set from code, so the old number is selected again; otherwise the next digits
    // would be typed into it.
    entrada->selectAll();
    // Emptied so that the two messages counted below come from this one record.
    s_->dialogos.mostrados.clear();
    QTest::keyClicks(entrada, fichas_[1]);
    // The refusal, then why: the list's state as it is now.
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
    QCOMPARE(s_->dialogos.mostrados.last(),
             QStringLiteral("A Relação de Entrega 000001 está Baixada (alterada em outra estação)."));
    // The state read again closes the entry: a list written off takes no more records, and only
    // the first remains stored on it.
    QVERIFY(!entrada->isEnabled());
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 1);
}

// A plate of no vehicle, left by Enter: the refusal gives the plate back
// whole, and the plate typed at once replaces it.
void TestJanelasDeRotas::placaRecusadaVoltaInteira()
{
    const QString placa = dados().veiculo();
    ui::NavegadorDeTeclas navegador;
    TForm_RelacaoDeEntrega janela(s_->sessao);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto *placaEdit = filho<QLineEdit>(janela, "DBEdit_Placa");
    filho<QPushButton>(janela, "SpeedButton_Novo_Re")->click();
    QTRY_COMPARE(QApplication::focusWidget(), placaEdit);
    QTest::keyClicks(placaEdit, QStringLiteral("XYZ9999"));
    // Enter leaves the field and starts the vehicle check; focus must return to the plate after
    // the refusal, not move on to the next field.
    QTest::keyClick(placaEdit, Qt::Key_Return);
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemVeiculoNaoCadastrado});
    QCOMPARE(QApplication::focusWidget(), placaEdit);
    // The field is not cleared first. The new plate comes out alone only if the refused one was
    // left selected; otherwise both would be joined.
    QTest::keyClicks(placaEdit, placa);
    QCOMPARE(placaEdit->text(), placa);
    QTest::keyClick(placaEdit, Qt::Key_Return);
    // The correct plate adds no message, and this time Enter moves on to the departure date.
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QCOMPARE(QApplication::focusWidget(), filho<QWidget>(janela, "DBEdit_Saida"));
}

// Every button of the list windows' bars answers its Alt letter from any
// field of the window, and no letter reaches the field: the head is never
// edited by them.
void TestJanelasDeRotas::letrasDaBarraDaRelacao_data()
{
    // The letters are pressed one by one, and `clicados` names one button for each: "NCNC" expects
    // four clicks in that order. `naos` is the number of questions that come up on the way and
    // must be answered no.
    QTest::addColumn<bool>("pre");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("letras");
    QTest::addColumn<QStringList>("clicados");
    QTest::addColumn<int>("naos");   // "Confirma..." questions answered no
    QTest::newRow("novo e cancelar na placa")
        << false << "DBEdit_Placa" << "NC" << QStringList{"SpeedButton_Novo_Re", "SpeedButton_Cancel_Re"} << 0;
    // A letter the menu bar also has ("&Cadastros") goes to the window each time.
    QTest::newRow("novo e cancelar duas vezes") << false << "DBEdit11" << "NCNC"
                                                << QStringList{"SpeedButton_Novo_Re", "SpeedButton_Cancel_Re",
                                                               "SpeedButton_Novo_Re", "SpeedButton_Cancel_Re"}
                                                << 0;
    QTest::newRow("novo e gravar na saida")
        << false << "DBEdit_Saida" << "NG" << QStringList{"SpeedButton_Novo_Re", "SpeedButton_Gravar_Re"} << 0;
    QTest::newRow("impressao na saida") << false << "DBEdit_Saida" << "I" << QStringList{"SpeedButton_Imprimir"} << 0;
    QTest::newRow("canelar nas observacoes") << false << "DBEdit11" << "L" << QStringList{"SpeedButton_Cancelar"} << 1;
    // Both questions are answered no, so the record stays on the list and the second E has
    // something to ask about.
    QTest::newRow("excluir ficha duas vezes na entrada") << false << "RzEdit_Numero" << "EE"
                                                         << QStringList{"SpeedButton_Excluir_Ficha", "SpeedButton_Excluir_Ficha"}
                                                         << 2;
    // S closes the window, so these rows end without looking at the head again.
    QTest::newRow("sair na pesquisa de controle") << false << "RzEdit_Controle" << "S" << QStringList{"SpeedButton2"} << 0;
    QTest::newRow("sair no numero da busca")
        << false << "MaskEdit_RelacaoEntrega" << "S" << QStringList{"SpeedButton2"} << 0;
    QTest::newRow("incluir ficha na pre") << true << "Edit_Numero" << "F" << QStringList{"BitBtn_Gravar_Ficha"} << 0;
    QTest::newRow("impressao na placa da pre") << true << "DBEdit_Placa" << "I" << QStringList{"SpeedButton_Imprimir"} << 0;
}

void TestJanelasDeRotas::letrasDaBarraDaRelacao()
{
    QFETCH(bool, pre);
    QFETCH(QString, campo);
    QFETCH(QString, letras);
    QFETCH(QStringList, clicados);
    QFETCH(int, naos);
    auto d = dados();
    const QString serie = pre ? QStringLiteral("PRE") : QStringLiteral("ENT");
    // One list with one record in the row's own series, so printing and removing a record both
    // have something to act on.
    d.relacao(d.veiculo(), {.serie = serie, .numero = QStringLiteral("000001"), .fichas = {fichas_[0]}});
    ui::NavegadorDeTeclas navegador;
    teste::MolduraMdi moldura;
    // A QPointer, because the letter S may destroy the window. The pointer then becomes null and
    // can still be tested.
    QPointer<TForm_RelacaoDeEntrega> janela =
        pre ? new TForm_RelacaoDeEntregaPre(s_->sessao) : new TForm_RelacaoDeEntrega(s_->sessao);
    QStringList impressas;
    janela->imprimirRelacao = [&](const QString &s, const QString &n, bool) { impressas << s + n; };
    QVERIFY(moldura.mostrar(janela));

    // Found by its number, typed.
    auto *busca = filho<QLineEdit>(*janela, "MaskEdit_RelacaoEntrega");
    busca->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), busca);
    QTest::keyClicks(busca, QStringLiteral("1"));
    QTest::keyClick(busca, Qt::Key_Return);
    QCOMPARE(filho<QLineEdit>(*janela, "DBEdit6")->text(), QStringLiteral("000001"));
    auto *alvo = filho<QWidget>(*janela, qPrintable(campo));
    // The search number is on the first page and the other fields are on the maintenance page,
    // which must be in front before they can take the focus.
    if (alvo != busca)
        filho<QTabWidget>(*janela, "PageControl_Entrega")->setCurrentWidget(filho<QWidget>(*janela, "TabSheet_Manutencao"));
    alvo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), alvo);

    QStringList feitos;
    // All buttons are watched, not just those expected, so a letter that presses another button,
    // or presses one twice, also shows up in the list.
    for (QPushButton *b : janela->findChildren<QPushButton *>())
        connect(b, &QPushButton::clicked, this, [&feitos, b] { feitos << b->objectName(); });
    // The head as loaded, to be compared after the letters; a letter that slipped into a field
    // would change it.
    QStringList cabeca;
    for (const char *c : {"DBEdit_Placa", "DBEdit_Saida", "DBEdit11"})
        cabeca << filho<QLineEdit>(*janela, c)->text();
    // One no is queued for each expected question before a key is pressed, since the click waits
    // inside the question.
    for (int i = 0; i < naos; ++i)
        s_->dialogos.nao();

    for (qsizetype i = 0; i < letras.size(); ++i) {
        // The key goes to whatever has the focus now: after N it may no longer be the field the
        // row started in. The click can arrive through events, so each letter is waited for before
        // the next one is sent.
        QTest::keyClick(QApplication::focusWidget(), letras.at(i).toLatin1(), Qt::AltModifier);
        QTRY_COMPARE(feitos.size(), i + 1);
    }
    QCOMPARE(feitos, clicados);
    // No answer is left over, so every expected question was really asked.
    QVERIFY(s_->dialogos.roteiroVazio());
    if (letras == QLatin1String("S")) {
        QTRY_VERIFY(!janela || !janela->isVisible());
        return;
    }
    QVERIFY(janela->estado() != TForm_RelacaoDeEntrega::Estado::Editando);
    // Rows with N put a new head in the fields, so their text may differ from the loaded one; the
    // comparison is for the other rows.
    if (!letras.contains(QLatin1Char('N'))) {
        QStringList agora;
        for (const char *c : {"DBEdit_Placa", "DBEdit_Saida", "DBEdit11"})
            agora << filho<QLineEdit>(*janela, c)->text();
        QCOMPARE(agora, cabeca);
    }
    // The print must be for the list shown, series included: ENT000001 in the list window,
    // PRE000001 in the pre-list window.
    if (letras == QLatin1String("I"))
        QCOMPARE(impressas, QStringList{serie + QStringLiteral("000001")});
}

// A vehicle with an open list: a new one asks for the code of the day; a
// wrong code abandons the head, its number stays taken.
void TestJanelasDeRotas::segundaRelacaoDoVeiculoPedeSenha()
{
    auto d = dados();
    const QString placa = d.veiculo();
    // The vehicle's open list is what makes the save ask for a code. Its number 000031 also shows
    // that a new list does not continue from the highest number stored, as Novo still gives
    // 000001.
    d.relacao(placa, {.numero = QStringLiteral("000031")});
    s_->configuracao.definir(ChaveSegredoDaSenha, Segredo);
    TForm_RelacaoDeEntrega janela(s_->sessao);
    // Two answers in order, first a wrong code and then the right one. The right one is worked out
    // from the server's date, the day on which the code depends, and not from this machine's
    // clock.
    QStringList senhas{QStringLiteral("errada"), *CodigoDoDia(Segredo, banco_->dataServidor())};
    janela.definirPedidoDeSenha(std::make_unique<SenhaRoteirizada>(&senhas));
    janela.show();

    // The first pass takes 000001, meets the wrong code and drops the head. The second gets
    // 000002, since the number is not given out again, and is saved. Both end in the browsing
    // state, so the difference shows only in the messages and the stored rows.
    for (const QString &esperado : {QStringLiteral("000001"), QStringLiteral("000002")}) {
        filho<QPushButton>(janela, "SpeedButton_Novo_Re")->click();
        QCOMPARE(filho<QLineEdit>(janela, "DBEdit6")->text(), esperado);
        filho<QLineEdit>(janela, "DBEdit_Placa")->setText(placa);
        filho<QPushButton>(janela, "SpeedButton_Gravar_Re")->click();
        QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Navegando);
    }
    // One message for two saves: the right code passes without any. The empty code list shows that
    // each save asked once.
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemSenhaIncorreta});
    QVERIFY(senhas.isEmpty());
    QCOMPARE(lerLinhas(QStringLiteral("SELECT RelacaoEntrega FROM RelacaoDeEntrega ORDER BY RelacaoEntrega")),
             (QStringList{QStringLiteral("000002"), QStringLiteral("000031")}));
}

// The records navigator follows the grid and moves it, with its hints.
void TestJanelasDeRotas::navegadorDasFichas()
{
    auto d = dados();
    d.relacao(d.veiculo(), {.fichas = fichas_});
    TForm_RelacaoDeEntrega janela(s_->sessao);
    janela.show();
    filho<QLineEdit>(janela, "MaskEdit_RelacaoEntrega")->setText(QStringLiteral("1"));
    filho<QPushButton>(janela, "SpeedButton_Ok")->click();
    auto *navegador = filho<QWidget>(janela, "DBNavigator_Manifesto");
    auto *grade = filho<QTableView>(janela, "DBGrid2");
    // The search starts at the navigator, so a button of the same name elsewhere in the window
    // would not be found.
    const auto botao = [&](const char *nome) { return navegador->findChild<QToolButton *>(QString::fromLatin1(nome)); };
    QCOMPARE(botao("Primeiro")->toolTip(), QStringLiteral("Primeira ficha"));
    QCOMPARE(botao("Anterior")->toolTip(), QStringLiteral("Ficha anterior"));
    QCOMPARE(botao("Proximo")->toolTip(), QStringLiteral("Próxima ficha"));
    QCOMPARE(botao("Ultimo")->toolTip(), QStringLiteral("Última ficha"));
    QCOMPARE(grade->currentIndex().row(), 0);
    // At the first row there is nothing before it, so Anterior is off; at the last, row 2 of three
    // records, Proximo is off.
    QVERIFY(!botao("Anterior")->isEnabled());
    QVERIFY(botao("Ultimo")->isEnabled());
    botao("Ultimo")->click();
    QCOMPARE(grade->currentIndex().row(), 2);
    QVERIFY(!botao("Proximo")->isEnabled());
    botao("Anterior")->click();
    QCOMPARE(grade->currentIndex().row(), 1);
    botao("Primeiro")->click();
    QCOMPARE(grade->currentIndex().row(), 0);
    // Moving the grid itself moves the buttons' state along.
    grade->setCurrentIndex(grade->model()->index(2, 0));
    // The row was changed through the grid and not by a button, so the navigator has to follow the
    // grid's current row.
    QVERIFY(!botao("Ultimo")->isEnabled());
    QVERIFY(botao("Primeiro")->isEnabled());
}

// A pre-list from its head to its print: records by number through "Incluir
// Ficha" and by leaving the field, by bar code, one taken off, then printed
// with its baskets out of stock.
void TestJanelasDeRotas::preRelacaoPelaJanela()
{
    auto d = dados();
    const QString placa = d.veiculo();
    // Ten baskets in stock, enough for those that leave when the pre-list is printed.
    d.movimentar(empresa_.cesta, Sentido::Entrada, 10);
    // The third record gets a known bar code, to be found later by typing only its last digits,
    // 4567.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("CodigoBarra"), QStringLiteral("000000004567")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[2]}});
    // A list of the other series with the same number and vehicle. It must not take the pre-list's
    // number 000001, and being written off it must not make the save ask for a code.
    d.relacao(placa, {.numero = QStringLiteral("000001"), .situacao = QStringLiteral("Baixada")});
    TForm_RelacaoDeEntregaPre janela(s_->sessao);
    QStringList senhas;
    janela.definirPedidoDeSenha(std::make_unique<SenhaRoteirizada>(&senhas));
    janela.show();
    QCOMPARE(janela.objectName(), QStringLiteral("Form_RelacaoDeEntregaPre"));
    QCOMPARE(janela.windowTitle(), QStringLiteral("Pre - Relação de Entregas"));
    auto *paginas = filho<QTabWidget>(janela, "PageControl_Entrega");
    QCOMPARE(paginas->tabText(0), QStringLiteral("Consultar relação de entrega"));
    QCOMPARE(paginas->tabText(1), QStringLiteral("Manutenção relação de entrega"));
    // These widgets exist in the list window and must be absent here, not merely hidden: findChild
    // would find a hidden one too.
    for (const char *ausente : {"SpeedButton_Cancelar", "Panel_Pesquisa", "RzEdit_Controle", "DBEdit4", "RzEdit_Numero"})
        QVERIFY2(!janela.findChild<QWidget *>(QString::fromLatin1(ausente)), ausente);

    filho<QPushButton>(janela, "SpeedButton_Novo_Re")->click();
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit6")->text(), QStringLiteral("000001"));
    filho<QLineEdit>(janela, "DBEdit_Placa")->setText(placa);
    filho<QPushButton>(janela, "SpeedButton_Gravar_Re")->click();
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Navegando);
    // Series and number together identify a list, so two rows with 000001 stand side by side.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega, Situacao FROM RelacaoDeEntrega "
                                      "ORDER BY SerieRelacaoEntrega")),
             (QStringList{QStringLiteral("ENT"), QStringLiteral("000001"), QStringLiteral("Baixada"),
                          QStringLiteral("PRE"), QStringLiteral("000001"), QStringLiteral("Aberta")}));

    auto *entrada = filho<QLineEdit>(janela, "Edit_Numero");
    auto *incluir = filho<QPushButton>(janela, "BitBtn_Gravar_Ficha");
    QCOMPARE(incluir->text(), QStringLiteral("Incluir &Ficha"));
    QVERIFY(entrada->isEnabled() && incluir->isEnabled());
    // Typed, then the button: one add; leaving the field afterwards adds nothing.
    QTest::keyClicks(entrada, fichas_[0]);
    incluir->click();
    sair(entrada);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("1"));
    QCOMPARE(entrada->text(), fichas_[0]);
    // The record's history gets one entry, naming the pre-list and the way the record was read. A
    // count of 1 also proves that leaving the field did not add it again.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("Ficha = :f AND HistoricoMovimento = :h"),
                    {{"f", fichas_[0]}, {"h", QStringLiteral("Ficha Incluida na Pre Relacao de Entrega Numero 000001 "
                                                             "(Lancamento por Ficha)")}}),
             1);
    // Without leading zeros, added on leaving, padded in the field.
    entrada->clear();
    QTest::keyClicks(entrada, QString::number(fichas_[1].toLongLong()));
    sair(entrada);
    QCOMPARE(entrada->text(), fichas_[1]);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("2"));
    // The same again through the button: refused with the list it is on.
    incluir->click();
    // The earlier leaving of the field passed in silence, but the button is an explicit second try
    // and gets the refusal.
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Esta ficha está na Relação de Entrega Nr : 000001")});
    s_->dialogos.mostrados.clear();
    // By bar code.
    filho<QComboBox>(janela, "ComboBox_AcessoRe")->setCurrentIndex(2);
    QCOMPARE(filho<QLabel>(janela, "Label_Re")->text(), QStringLiteral("Codigo Barra"));
    // Only the last digits are typed; the field pads them to the twelve of the stored bar code,
    // 000000004567, before the search.
    QTest::keyClicks(entrada, QStringLiteral("4567"));
    incluir->click();
    QCOMPARE(entrada->text(), QStringLiteral("000000004567"));
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("3"));
    QVERIFY(s_->dialogos.mostrados.isEmpty());

    // One taken off, with the pre-list's question.
    s_->dialogos.sim();
    filho<QPushButton>(janela, "SpeedButton_Excluir_Ficha")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Confirma a exclusão ? ")});
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit5")->text(), QStringLiteral("2"));

    // Printed: the pre-list's own row is marked, its two baskets leave.
    s_->configuracaoDaImpressao.confirmNext();
    // Printing does more than the pages: it also marks the list as printed and books its baskets
    // out of stock.
    filho<QPushButton>(janela, "SpeedButton_Imprimir")->click();
    QCOMPARE(int(s_->impressos.deliveries.size()), 1);
    // Both lists have number 000001, so the mark must be set by series as well: the ENT row stays
    // NAO.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega, Impresso FROM RelacaoDeEntrega ORDER BY SerieRelacaoEntrega")),
             (QStringList{QStringLiteral("ENT"), QStringLiteral("NAO"), QStringLiteral("PRE"), QStringLiteral("SIM")}));
    // Three records less the one taken off leaves two, with one basket each, so a single stock row
    // of 2 goes out.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Saida, Descricao FROM ProdutoItem WHERE Tipo = 'RE - SAIDA'")),
             (QStringList{QStringLiteral("2"), QStringLiteral("Saida na Impressao da Pre RE NR 000001")}));
    // A route is never added to a printed pre-list.
    s_->dialogos.mostrados.clear();
    filho<QComboBox>(janela, "ComboBox_AcessoRe")->setCurrentIndex(1);
    entrada->clear();
    QTest::keyClicks(entrada, QStringLiteral("1"));
    // The short route number is handled on leaving, and the refusal comes from the pre-list's
    // printed state.
    sair(entrada);
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Relação de Entrega já Atualizada")});
    QVERIFY(senhas.isEmpty());
}

// The firm's exemption spares the list window the release code, never the
// pre-list window.
void TestJanelasDeRotas::preRelacaoPedeSenhaMesmoIsenta()
{
    auto d = dados();
    const QString placa = d.veiculo();
    // An open list of the same vehicle, the condition that calls for a code. Without it the test
    // would prove nothing about the exemption.
    d.relacao(placa);
    db::inserir(*banco_, QStringLiteral("LicencaNaMolvaric"),
                {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                 {QStringLiteral("NomeDaEmpresa"), QStringLiteral("FIRMA DE TESTE")}});
    // The firm's number is in the licence table and in the configuration alike, which sets up the
    // exemption.
    s_->configuracao.definir(ChaveCnpjConfigurado, QStringLiteral("11.222.333/0001-81"));
    s_->configuracao.definir(ChaveSegredoDaSenha, Segredo);
    TForm_RelacaoDeEntregaPre janela(s_->sessao);
    // A single correct code: if the window asks, as it must, the list is used up and the save goes
    // through.
    QStringList senhas{*CodigoDoDia(Segredo, banco_->dataServidor())};
    janela.definirPedidoDeSenha(std::make_unique<SenhaRoteirizada>(&senhas));
    janela.show();
    filho<QPushButton>(janela, "SpeedButton_Novo_Re")->click();
    filho<QLineEdit>(janela, "DBEdit_Placa")->setText(placa);
    filho<QPushButton>(janela, "SpeedButton_Gravar_Re")->click();
    // An empty list proves that the code was asked for; if the exemption had been applied, it
    // would still be there and the list would have been saved all the same.
    QVERIFY(senhas.isEmpty());
    QCOMPARE(janela.estado(), TForm_RelacaoDeEntrega::Estado::Navegando);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("SerieRelacaoEntrega = 'PRE' AND Placa = :p"),
                    {{"p", placa}}),
             1);
}

QTEST_MAIN(TestJanelasDeRotas)
#include "tst_janelas_de_rotas.moc"
