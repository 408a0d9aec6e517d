/*
 * Drives the window for delivery lists with invoice numbers as an operator would, through widgets
 * found by object name, and checks the database, the dialogs shown and the captured prints. The
 * fixture gives an ENT and a PRE list the same number and the same three records, so a change that
 * leaks into the other series is noticed. abrir brings up ENT 000003 alone on the maintenance
 * page, while the test of the navigator builds its own window because it needs both lists loaded.
 * The loading function behind the grid is also tested without a window.
 */
#include "deliveries/relacoes/nota_fiscal.h"
#include "deliveries/relacoes/relacao_de_entrega_nf.h"
#include "deliveries/relacoes/senha.h"
#include "deliveries/relacoes/senha_de_liberacao.h"
#include "deliveries/relacoes/verificacao_de_veiculo.h"
#include "deliveries/listas_de_teste.h"
#include "platform/db/gravador.h"
#include "platform/ui/navegador_de_teclas.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

}  // namespace

class TestRelacaoDeEntregaNf : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestRelacaoDeEntregaNf()
        : CasoDeBanco(QStringLiteral("relacao_de_entrega_nf"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void fichasDaRelacaoComNota();
    void notasDigitadasNaGrade();
    void pesquisaReordenaComAsMesmasColunas();
    void cabecaGravadaAoMudarDeRelacao();
    void senhaGravaACabecaNaHora();
    void primeiraImpressaoBaixaOEstoque();

private:
    // "ENT" 000003 holds three records of CARLOS, ANA and BEATRIZ (record
    // order); the pre-list "PRE" 000003 of the same vehicle once held them too.
    void preparar() override
    {
        auto d = dados();
        // The balance of 10 covers the three baskets that the print test takes out.
        const auto cesta = d.cesta({.saldo = 10});
        const auto empresa = d.empresa({.cesta = cesta});
        QStringList usuarios;
        // The names are out of alphabetical order on purpose of the tests: fichas_[0] is CARLOS,
        // [1] is ANA and [2] is BEATRIZ, while the grid sorted by name shows them as rows 2, 0 and
        // 1. An index into fichas_ is therefore not a grid row.
        for (const char *nome : {"CARLOS", "ANA", "BEATRIZ"})
            usuarios << d.usuario(empresa, {.nome = QString::fromLatin1(nome)});
        fichas_ = d.fichas(empresa.periodo, usuarios);
        placa_ = d.veiculo();
        // The pre-list comes first, so that the records end on ENT and PRE keeps only its link
        // rows as history. Swapping the two calls would reverse those roles.
        d.relacao(placa_, {.serie = QStringLiteral("PRE"), .numero = QStringLiteral("000003"), .fichas = fichas_});
        d.relacao(placa_, {.numero = QStringLiteral("000003"), .fichas = fichas_});
        // Only BEATRIZ gets a delivery time and a write-off type, which lets the tests recognise
        // her row in either order.
        teste::alterarFicha(*banco_, fichas_[2],
                            {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 16), QTime(14, 0))},
                             {QStringLiteral("TipoDeBaixa"), QStringLiteral("INDIVIDUAL")}});
    }

    // The window, opened and showing "ENT" 000003 on its maintenance page.
    std::unique_ptr<TForm_RelacaoDeEntregaNf> abrir(QStringList *senhas = nullptr)
    {
        auto janela = std::make_unique<TForm_RelacaoDeEntregaNf>(s_->sessao);
        // The scripted answers replace the window's own password request before it is shown. The
        // window works on the caller's list through the pointer, so that list must outlive it.
        if (senhas)
            janela->definirPedidoDeSenha(std::make_unique<SenhaRoteirizada>(senhas));
        janela->show();
        // Keyboard focus exists only in an active window, and the tests that type in the grid or
        // look at focusWidget depend on it.
        QApplication::setActiveWindow(janela.get());
        // The number is given without its zeros; the window has to find 000003 from "3".
        filho<QLineEdit>(*janela, "MaskEdit_RelacaoEntrega")->setText(QStringLiteral("3"));
        filho<QPushButton>(*janela, "SpeedButton_Ok")->click();
        filho<QTabWidget>(*janela, "PageControl_Entrega")->setCurrentWidget(filho<QWidget>(*janela, "TabSheet_Manutencao"));
        return janela;
    }
    static QStringList coluna(QTableView *grade, int coluna)
    {
        QStringList textos;
        for (int i = 0; i < grade->model()->rowCount(); ++i)
            textos << grade->model()->index(i, coluna).data().toString();
        return textos;
    }
    // ficha is an index into fichas_, not a grid row. COALESCE makes a number never filled in and
    // one cleared to empty read the same.
    QString nota(const QString &serie, int ficha)
    {
        return ler(QStringLiteral("SELECT COALESCE(NotaFiscal, '') FROM RelacaoDeEntregaMovimento "
                                  "WHERE SerieRelacaoEntrega = :s AND Controle = :c"),
                   {{QStringLiteral("s"), serie}, {QStringLiteral("c"), fichas_[ficha]}})
            .toString();
    }
    // The operator leaves the field: it had the focus, and loses it.
    static void sair(QWidget *campo)
    {
        // The FocusOut event is sent straight to the field, so its handler runs at once, but no
        // other widget takes the focus. The application still counts campo as the focused widget
        // afterwards.
        campo->setFocus();
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }

    QStringList fichas_;
    QString placa_;
};

void TestRelacaoDeEntregaNf::fichasDaRelacaoComNota()
{
    // fichas_[1] is ANA, who is created second but comes first by name, so her number is expected
    // in porNome[0].
    GravarNotaFiscal(*banco_, QStringLiteral("ENT"), QStringLiteral("000003"), fichas_[1], QStringLiteral("12"));
    const auto porNome = FichasComNotaFiscal(*banco_, {QStringLiteral("ENT"), QStringLiteral("000003")});
    QCOMPARE(porNome.size(), 3);
    QCOMPARE(porNome[0].nome, QStringLiteral("ANA"));
    QCOMPARE(porNome[0].notaFiscal, QStringLiteral("00000012"));
    QCOMPARE(porNome[2].nome, QStringLiteral("CARLOS"));
    // Row 1 by name is BEATRIZ, the one record with a delivery and a write-off type.
    QCOMPARE(porNome[1].tipoDeBaixa, QStringLiteral("INDIVIDUAL"));
    QCOMPARE(porNome[1].entrega.date(), QDate(2026, 12, 16));
    // The pre-list of the same number has its own link rows.
    const auto pre = FichasComNotaFiscal(*banco_, {QStringLiteral("PRE"), QStringLiteral("000003")}, false);
    QCOMPARE(pre.size(), 3);
    QCOMPARE(pre[0].controle, fichas_[0]);
    // With false the rows come in record order, so pre[1] is ANA again. Her number is empty here
    // although 00000012 was just stored for the same record on ENT.
    QCOMPARE(pre[1].notaFiscal, QString());
}

// Entering the grid puts the first row in edit; Enter saves the number
// padded and moves on, a refused one stays on its row with its old value,
// a cleared one is stored empty. The application's Enter-as-Tab is on, as
// in the main window.
void TestRelacaoDeEntregaNf::notasDigitadasNaGrade()
{
    // Declared before the window, so it is destroyed after it and the key handling stays on for
    // the window's whole life.
    ui::NavegadorDeTeclas teclas;
    teclas.usarListasDaJanelaPrincipal();
    teclas.setActive(true);
    auto janela = abrir();
    auto *grade = filho<QTableView>(*janela, "DBGrid2");
    QCOMPARE(coluna(grade, TForm_RelacaoDeEntregaNf::ColunaNome),
             (QStringList{QStringLiteral("ANA"), QStringLiteral("BEATRIZ"), QStringLiteral("CARLOS")}));
    // The grid opens its editor when it receives the focus, so the window must really be active
    // before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    grade->setFocus();
    // The editor is looked up through the focus at each use instead of being kept, since moving to
    // another row may replace the widget. The result is null when the focus is anywhere else,
    // which also makes this the check that a row is in edit.
    const auto editor = [&] {
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return e && e->objectName() == QLatin1String("InplaceEdit_NotaFiscal") ? e : nullptr;
    };
    const auto digitar = [&](const QString &texto) {
        QLineEdit *e = editor();
        QVERIFY(e);
        // Selecting everything makes the typed text replace the old number instead of joining it.
        // For an empty text keyClicks sends no key at all, so Delete has to remove the selection.
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    };

    QCOMPARE(grade->currentIndex().row(), 0);
    // Row 0 is ANA: "4512" is stored as 00004512 on fichas_[1] of ENT only, the grid shows the
    // padded form, and Enter leaves row 1 in edit.
    digitar(QStringLiteral("4512"));
    QCOMPARE(nota(QStringLiteral("ENT"), 1), QStringLiteral("00004512"));
    QCOMPARE(nota(QStringLiteral("PRE"), 1), QString());
    QCOMPARE(grade->currentIndex().row(), 1);
    QCOMPARE(grade->model()->index(0, TForm_RelacaoDeEntregaNf::ColunaNotaFiscal).data().toString(),
             QStringLiteral("00004512"));
    QVERIFY(editor());

    // This goes to BEATRIZ in row 1. Her 00000007 is checked only at the end, which also shows
    // that the later steps left it alone.
    digitar(QStringLiteral("7"));
    QCOMPARE(grade->currentIndex().row(), 2);
    // Row 2 is CARLOS, fichas_[0], who has no number yet. After the refusal the editor must be
    // open on the same row with the old empty value, not with "12A".
    digitar(QStringLiteral("12A"));
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemNotaFiscalNaoNumerica});
    QCOMPARE(nota(QStringLiteral("ENT"), 0), QString());
    QCOMPARE(grade->currentIndex().row(), 2);
    QVERIFY(editor());
    QCOMPARE(editor()->text(), QString());
    // The last row saves and stays.
    digitar(QStringLiteral("99"));
    QCOMPARE(nota(QStringLiteral("ENT"), 0), QStringLiteral("00000099"));
    QCOMPARE(grade->currentIndex().row(), 2);

    // Up twice to the first row, cleared.
    QTest::keyClick(editor(), Qt::Key_Up);
    QTest::keyClick(editor(), Qt::Key_Up);
    QCOMPARE(grade->currentIndex().row(), 0);
    QCOMPARE(editor()->text(), QStringLiteral("00004512"));
    digitar(QString());
    QCOMPARE(nota(QStringLiteral("ENT"), 1), QString());
    QCOMPARE(nota(QStringLiteral("ENT"), 2), QStringLiteral("00000007"));
    // The one message is that of "12A"; clearing a number must not raise another.
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
}

void TestRelacaoDeEntregaNf::pesquisaReordenaComAsMesmasColunas()
{
    auto janela = abrir();
    auto *grade = filho<QTableView>(*janela, "DBGrid2");
    // Changing the order reloads the grid, and the titles must come out the same for both choices,
    // as the Coluna constants used below depend on these positions.
    const QStringList titulos{QStringLiteral("Ficha"), QStringLiteral("Nome"), QStringLiteral("Entrega"),
                              QStringLiteral("Tipo de Baixa"), QStringLiteral("Nota Fiscal")};
    for (const char *escolha : {"RadioButton_Controle", "RadioButton_Nome"}) {
        filho<QRadioButton>(*janela, escolha)->click();
        QStringList vistos;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            vistos << grade->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(vistos, titulos);
        const bool porFicha = QByteArray(escolha) == "RadioButton_Controle";
        // Record order starts with CARLOS, fichas_[0], and name order with ANA, fichas_[1].
        QCOMPARE(coluna(grade, TForm_RelacaoDeEntregaNf::ColunaFicha).first(), porFicha ? fichas_[0] : fichas_[1]);
        // BEATRIZ is the third record created but the second name, so her row depends on the
        // choice.
        const int beatriz = porFicha ? 2 : 1;
        QCOMPARE(grade->model()->index(beatriz, TForm_RelacaoDeEntregaNf::ColunaTipoDeBaixa).data().toString(),
                 QStringLiteral("INDIVIDUAL"));
        QCOMPARE(grade->model()->index(beatriz, TForm_RelacaoDeEntregaNf::ColunaEntrega).data().toString(),
                 QStringLiteral("16/12/2026"));
    }
    // Searching by name moves the cursor.
    filho<QLineEdit>(*janela, "RzEdit_Controle")->setText(QStringLiteral("CAR"));
    // The loop ended on RadioButton_Nome, so "CAR" is searched as a name and finds CARLOS in the
    // last row.
    QCOMPARE(grade->currentIndex().row(), 2);
    QCOMPARE(filho<QLineEdit>(*janela, "DBEdit7")->text(), QStringLiteral("Aberta"));
}

// Both lists of the day: an edit of the first is saved when the navigator
// moves on, without asking for the release code although the vehicle has
// another open list; a list not "Aberta" refuses edits.
void TestRelacaoDeEntregaNf::cabecaGravadaAoMudarDeRelacao()
{
    // The pre-list is closed directly in the table, to serve below as the list that refuses edits.
    db::atualizar(*banco_, QStringLiteral("RelacaoDeEntrega"), {{QStringLiteral("Situacao"), QStringLiteral("Baixada")}},
                  QStringLiteral("SerieRelacaoEntrega = 'PRE'"), {});
    // No answer is scripted, since this path must not ask for a code.
    QStringList senhas;
    TForm_RelacaoDeEntregaNf janela(s_->sessao);
    janela.definirPedidoDeSenha(std::make_unique<SenhaRoteirizada>(&senhas));
    janela.show();
    // This choice loads both lists, ENT ahead of PRE, so the navigator has somewhere to move.
    filho<QComboBox>(janela, "ComboBox_Acesso")->setCurrentIndex(1);
    filho<QPushButton>(janela, "SpeedButton_Ok")->click();
    QCOMPARE(janela.atual()->serie, QStringLiteral("ENT"));

    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit11"), QStringLiteral("OBS"));
    QVERIFY(janela.editando());
    // Typing only puts the head in edit. The table keeps its old value until the navigator leaves
    // the list, which is what saves it.
    QCOMPARE(ler(QStringLiteral("SELECT COALESCE(Observacoes, '') FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = 'ENT'"))
                 .toString(),
             QString());
    filho<QWidget>(janela, "DBNavigator1")->findChild<QToolButton *>(QStringLiteral("Proximo"))->click();
    QVERIFY(!janela.editando());
    QCOMPARE(janela.atual()->serie, QStringLiteral("PRE"));
    QCOMPARE(ler(QStringLiteral("SELECT Observacoes FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = 'ENT'")).toString(),
             QStringLiteral("OBS"));
    QVERIFY(s_->dialogos.mostrados.isEmpty());

    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit11"), QStringLiteral("Y"));
    // The first key on a closed list brings the message, and the field goes back to its stored
    // empty text without entering edit.
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemRelacaoJaBaixada});
    QVERIFY(!janela.editando());
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit11")->text(), QString());
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit7")->text(), QStringLiteral("Baixada"));
}

// A plate whose vehicle has an open list asks for the code of the day even
// where the firm's CNPJ exempts the list window; the right code saves the
// head at once and the focus stays.
void TestRelacaoDeEntregaNf::senhaGravaACabecaNaHora()
{
    auto d = dados();
    const QString outra = d.veiculo();
    // The second vehicle gets an open list of its own, the condition under which its plate needs
    // the code.
    d.relacao(outra);
    // The licence and the configuration carry the same CNPJ, so the exemption applies and the
    // request further down cannot be put down to a mismatch.
    db::inserir(*banco_, QStringLiteral("LicencaNaMolvaric"),
                {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                 {QStringLiteral("NomeDaEmpresa"), QStringLiteral("FIRMA DE TESTE")}});
    s_->configuracao.definir(ChaveCnpjConfigurado, QStringLiteral("11.222.333/0001-81"));
    s_->configuracao.definir(ChaveSegredoDaSenha, Segredo);
    // The code changes with the day, so it is worked out from the server's date and not from the
    // local clock, which may be on another day.
    QStringList senhas{*CodigoDoDia(Segredo, banco_->dataServidor())};
    auto janela = abrir(&senhas);
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));

    auto *placa = filho<QLineEdit>(*janela, "DBEdit_Placa");
    placa->selectAll();
    QTest::keyClicks(placa, outra);
    QVERIFY(janela->editando());
    sair(placa);
    // The scripted answer was taken, which proves that the code was asked for.
    QVERIFY(senhas.isEmpty());
    // No navigator or save button was used: leaving the plate field with the right code is enough
    // to store the head.
    QVERIFY(!janela->editando());
    QCOMPARE(ler(QStringLiteral("SELECT Placa FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = 'ENT' "
                                "AND RelacaoEntrega = '000003'"))
                 .toString(),
             outra);
    QCOMPARE(QApplication::focusWidget(), placa);
}

// The print button takes the list's baskets out once, as the list window does.
void TestRelacaoDeEntregaNf::primeiraImpressaoBaixaOEstoque()
{
    auto janela = abrir();
    auto *imprimir = filho<QPushButton>(*janela, "SpeedButton_Imprimir");
    QVERIFY(imprimir->isEnabled());
    // Each print needs its own confirmation, given before the click. The second round is there to
    // show that a reprint leaves the stock alone.
    for (int vez = 0; vez < 2; ++vez) {
        s_->configuracaoDaImpressao.confirmNext();
        imprimir->click();
    }
    QCOMPARE(int(s_->impressos.deliveries.size()), 2);
    QCOMPARE(contar(QStringLiteral("ProdutoItem"), QStringLiteral("Tipo = 'RE - SAIDA'")), 1);
    // Three records on the list at one basket each make 3, in a single output line although two
    // prints were delivered.
    QCOMPARE(ler(QStringLiteral("SELECT Saida FROM ProdutoItem WHERE Tipo = 'RE - SAIDA'")).toDouble(), 3.0);
    // lerLinhas puts the columns of all rows in one flat list, so the four texts are two rows of
    // series and printed mark. Only ENT is marked.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega, Impresso FROM RelacaoDeEntrega "
                                      "ORDER BY SerieRelacaoEntrega")),
             (QStringList{QStringLiteral("ENT"), QStringLiteral("SIM"), QStringLiteral("PRE"), QStringLiteral("NAO")}));
    QVERIFY(s_->dialogos.mostrados.isEmpty());
}

QTEST_MAIN(TestRelacaoDeEntregaNf)
#include "tst_relacao_de_entrega_nf.moc"
