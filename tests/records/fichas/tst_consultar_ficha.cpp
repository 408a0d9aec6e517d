/*
 * Drives the record lookup window through its widgets: a value goes into the search field, and the
 * grids, tabs and messages that result are compared. preparar fills the database first and builds
 * the window last; consultar then picks the search kind, types and makes the field lose focus,
 * which is what starts a search. Results are read back by object name. Messages pile up in
 * s_->dialogos.mostrados during a test, so comparing the whole list also proves that nothing else
 * was said.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "records/fichas/conferir_numero_da_ficha.h"
#include "records/fichas/consultar_ficha.h"
#include "records/fichas/excluir_ficha.h"
#include "platform/ui/navegador_de_teclas.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace ktrm;
using teste::filho;

class TestConsultarFicha : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestConsultarFicha()
        : CasoDeBanco(QStringLiteral("consultar_ficha"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void porNumeroUmaFichaEDepoisTodasDoUsuario();
    void buscas_data();
    void buscas();
    void digitoErradoDitoUmaVezPorValor();
    void abasMostramOQueEDaFicha();

private:
    teste::EmpresaDeTeste empresa_;
    QString maria_, mario_;
    QStringList fichasDaMaria_;
    std::unique_ptr<TForm_ConsultarFicha> janela_;

    // Maria has records in two periods; Mario has none.
    void preparar() override
    {
        auto d = dados();
        empresa_ = d.empresa();
        maria_ = d.usuario(empresa_, {.nome = "MARIA DA SILVA", .registro = "00000077"});
        mario_ = d.usuario(empresa_, {.nome = "MARIO SEM FICHA"});
        const auto janeiro = d.periodo(empresa_, {.mesDeReferencia = "01/2027", .entregaInicial = {2027, 1, 1},
                                                  .entregaFinal = {2027, 1, 20}});
        // Positions matter to the tests: index 0 lies in the 01/2027 period, 1 and 2 in the
        // company's own period, 12/2026.
        fichasDaMaria_ = {d.ficha(janeiro, maria_), d.ficha(empresa_.periodo, maria_), d.ficha(empresa_.periodo, maria_)};
        // The barcode goes to record 0 alone, which is how buscas can tell which record a search
        // for 555 brought up.
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("CodigoBarra"), QStringLiteral("000000000555")}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichasDaMaria_[0]}});
        janela_ = std::make_unique<TForm_ConsultarFicha>(s_->sessao);
    }
    // The window was built over the session in s_, so it is destroyed in this hook instead of
    // living on until the test object goes.
    void encerrar() override { janela_.reset(); }

    // Sends the focus-out event straight to the field, so the search runs without the window being
    // shown or holding real focus. The kind is set before typing because the search reads both
    // when the field is left.
    void consultar(const QString &opcao, const QString &texto)
    {
        filho<QComboBox>(*janela_, "ComboBox_Opcao")->setCurrentText(opcao);
        auto *campo = filho<QLineEdit>(*janela_, "Edit_Consultar");
        campo->clear();
        QTest::keyClicks(campo, texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    QTabWidget *abas() { return filho<QTabWidget>(*janela_, "PageControl_Ficha"); }
    // Needs a grid that already has a model; buscas, where a failed search may leave none, checks
    // for that itself.
    int linhas(const char *grade) { return filho<QTableView>(*janela_, grade)->model()->rowCount(); }
    QString texto(const char *nome) { return filho<QLineEdit>(*janela_, nome)->text(); }
};

void TestConsultarFicha::porNumeroUmaFichaEDepoisTodasDoUsuario()
{
    QCOMPARE(abas()->currentIndex(), 0);
    QCOMPARE(filho<QComboBox>(*janela_, "ComboBox_Opcao")->currentText(), QStringLiteral("Controle"));
    const QString alvo = fichasDaMaria_[1];
    // Going through a number drops the leading zeros, so the next check proves that the field pads
    // the value back to its full stored form.
    consultar(QStringLiteral("Controle"), QString::number(alvo.toLongLong()));
    QCOMPARE(texto("Edit_Consultar"), alvo);
    QCOMPARE(abas()->currentWidget()->objectName(), QStringLiteral("TabSheet_Ficha"));
    QCOMPARE(linhas("DBGrid_Ficha"), 1);
    QCOMPARE(texto("DBEdit_Controle"), alvo);
    QCOMPARE(texto("DBEdit_MesReferencia"), QStringLiteral("12/2026"));
    QCOMPARE(texto("DBEdit_QuantidadeDeImpressao"), QStringLiteral("0"));   // never printed
    QCOMPARE(linhas("DBGrid_Usuario"), 1);

    // Passing through the employee tab is what widens the selection: the lookup by number gave one
    // record, and coming back gives all of hers.
    abas()->setCurrentWidget(janela_->findChild<QWidget *>(QStringLiteral("TabSheet_Usuario")));
    QCOMPARE(texto("DBEdit_Usuario_Nome"), QStringLiteral("MARIA DA SILVA"));
    abas()->setCurrentWidget(janela_->findChild<QWidget *>(QStringLiteral("TabSheet_Ficha")));
    // All her records now, the newest period first.
    QCOMPARE(linhas("DBGrid_Ficha"), 3);
    // The order follows the date and not the text: sorted as strings in descending order,
    // "12/2026" would come before "01/2027".
    QCOMPARE(texto("DBEdit_MesReferencia"), QStringLiteral("01/2027"));
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
}

void TestConsultarFicha::buscas_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("digitado");
    // What the field holds after the search: numbers padded with zeros, names in capitals.
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<int>("usuarios");
    QTest::addColumn<QString>("mensagem");
    // 12345 and 12343 differ in the last digit only. The first is refused by the digit check,
    // while the second passes it and fails later, in the lookup, hence the two messages.
    QTest::newRow("numero com digito errado") << "Controle" << "12345" << "000000012345" << 0
                                             << MensagemNumeroDaFichaErrado;
    QTest::newRow("numero que nao existe") << "Controle" << "12343" << "000000012343" << 0 << MensagemFichaNaoEncontrada;
    // Text that is no number stays as typed, without padding. The empty message is not compared
    // for this row; buscas only counts one dialog.
    QTest::newRow("numero com letras") << "Controle" << "12A" << "12A" << 0 << "";   // the conversion message
    QTest::newRow("codigo de barras") << "Codigo Barra" << "555" << "000000000555" << 1 << "";
    QTest::newRow("codigo de barras ausente") << "Codigo Barra" << "556" << "000000000556" << 0
                                              << MensagemFichaNaoEncontrada;
    // A partial name in lower case matches from the start of both MARIA and MARIO, hence two
    // employees.
    QTest::newRow("nome") << "Nome do Usuário" << "mari" << "MARI" << 2 << "";
    QTest::newRow("registro") << "Registro" << "77" << "00000077" << 1 << "";
    QTest::newRow("registro ausente") << "Registro" << "78" << "00000078" << 0 << "Usuário não encontrado";
}

void TestConsultarFicha::buscas()
{
    QFETCH(QString, opcao);
    QFETCH(QString, digitado);
    QFETCH(QString, escrito);
    QFETCH(int, usuarios);
    QFETCH(QString, mensagem);
    consultar(opcao, digitado);
    QCOMPARE(texto("Edit_Consultar"), escrito);
    auto *grade = filho<QTableView>(*janela_, "DBGrid_Usuario");
    // A search that finds nobody may leave the grid without a model, which counts as zero rows.
    QCOMPARE(grade->model() ? grade->model()->rowCount() : 0, usuarios);
    if (digitado == QLatin1String("12A"))
        QCOMPARE(s_->dialogos.mostrados.size(), 1);
    else
        QCOMPARE(s_->dialogos.mostrados, mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
    if (opcao == QLatin1String("Codigo Barra") && usuarios == 1)
        QCOMPARE(texto("DBEdit_Controle"), fichasDaMaria_[0]);
}

// A wrong check digit by keys: said once when Enter leaves the number, not
// again when Shift+Tab and Tab pass by "Consultar por", said again only for
// a number typed anew.
void TestConsultarFicha::digitoErradoDitoUmaVezPorValor()
{
    ui::NavegadorDeTeclas navegador;
    janela_->show();
    // Focus moves only in an active window, and this test, unlike the others, relies on real focus
    // changes.
    QVERIFY(QTest::qWaitForWindowActive(janela_.get()));
    auto *campo = filho<QLineEdit>(*janela_, "Edit_Consultar");
    auto *opcao = filho<QComboBox>(*janela_, "ComboBox_Opcao");
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, QStringLiteral("12345"));
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemNumeroDaFichaErrado});
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    // After the message the focus is back on the field with the padded number selected, so the
    // next typing would replace it.
    QCOMPARE(campo->selectedText(), QStringLiteral("000000012345"));

    QTest::keyClick(campo, Qt::Key_Backtab, Qt::ShiftModifier);
    // The focus may sit on the combo box itself or on a child widget inside it, so both are
    // accepted.
    QTRY_VERIFY(opcao->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == opcao);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QTest::keyClick(campo, Qt::Key_Return);
    // Leaving the field again with the value unchanged adds no message: the count is still 1.
    QCOMPARE(s_->dialogos.mostrados.size(), 1);

    campo->setFocus();
    // Selecting everything makes the typing replace the old number. The digits are the same 12345,
    // yet typing them anew brings the message back.
    campo->selectAll();
    QTest::keyClicks(campo, QStringLiteral("12345"));
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
}

void TestConsultarFicha::abasMostramOQueEDaFicha()
{
    const QString ficha = fichasDaMaria_[2];
    dados().ocorrenciaNaFicha(ficha, {.linhas = {"NINGUEM EM CASA"}});
    db::inserir(*banco_, QStringLiteral("OcorrenciaFicha"),
                {{QStringLiteral("Ficha"), ficha}, {QStringLiteral("HoraMovimento"), QStringLiteral("08:00:00")},
                 {QStringLiteral("Operador"), QStringLiteral("ANA")},
                 {QStringLiteral("HistoricoMovimento"), QStringLiteral("Inclusao da Ficha - Individual")}});
    consultar(QStringLiteral("Controle"), ficha);

    abas()->setCurrentWidget(janela_->findChild<QWidget *>(QStringLiteral("TabSheet_Ocorrencia")));
    QCOMPARE(linhas("DBGrid_Ocorrencia"), 1);
    QCOMPARE(linhas("DBGrid_OcorrenciaHst"), 1);
    // The answer to the print setup has to be waiting before the click, because the click runs the
    // whole printing before it returns.
    s_->configuracaoDaImpressao.confirmNext();
    filho<QPushButton>(*janela_, "BitBtn_ImprimirOcorrencia")->click();
    QCOMPARE(s_->impressos.deliveries.size(), 1);

    abas()->setCurrentWidget(janela_->findChild<QWidget *>(QStringLiteral("TabSheet_OcorrenciaFicha")));
    // One row: the event inserted above is the only one this record has.
    QCOMPARE(linhas("DBGrid_OcorrenciaFicha"), 1);
    QCOMPARE(texto("DBEdit_Evento_Controle"), ficha);

    // An employee without records: the message, and her records stay shown.
    abas()->setCurrentIndex(0);
    // "MARIO" in full is needed here, since "MARI" would also find Maria, who does have records.
    consultar(QStringLiteral("Nome do Usuário"), QStringLiteral("MARIO"));
    abas()->setCurrentWidget(janela_->findChild<QWidget *>(QStringLiteral("TabSheet_Ficha")));
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Usuário sem movimento")});
    QCOMPARE(linhas("DBGrid_Ficha"), 1);
}

QTEST_MAIN(TestConsultarFicha)
#include "tst_consultar_ficha.moc"
