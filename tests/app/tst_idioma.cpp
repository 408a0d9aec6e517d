/*
 * Checks that the program, started on a machine set to another language, still prints, shows and
 * asks in Brazilian Portuguese. The language is applied to the running application once, before
 * the other tests, and they rely on it through the default locale and the texts of Qt's own
 * dialogs. Printing is captured in memory and compared as text, while modal dialogs are driven by
 * a zero timer that fires inside their own event loop. The last test only asks which language a
 * configuration selects.
 */
#include "app/idioma.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/navegador_de_teclas.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "platform/print/report_settings.h"
#include "shell/configuracao.h"
#include "stock/extrato_produto_impressao.h"
#include "support/golden.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QInputDialog>
#include <QTimer>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ktrm;

// Runs with the machine's language set to C and to American English (see
// CMakeLists.txt): the program's own start-up makes it speak Brazilian
// Portuguese all the same.
class TestIdioma : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void extratoImpressoComoNoBrasil();
    void datasENumerosDoPrograma();
    void botoesPadraoEmPortugues();
    void dialogoDeArquivoEmPortuguesEEnterAceita();
    void pedidoDeTextoMostraOTituloInteiro();
    void idiomaDaInstalacao_data();
    void idiomaDaInstalacao();

private:
    QTemporaryDir pasta_;
};

void TestIdioma::initTestCase()
{
    // The machine's own language writes 11.000, as the statement must not.
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral("."));
    // The folder is still empty, so this is the answer for an installation that never chose a
    // language. The call also switches the application itself, which the tests after this one
    // build on.
    Configuracao semIdioma(pasta_.path());
    QCOMPARE(aplicarIdioma(*QCoreApplication::instance(), semIdioma).name(), QStringLiteral("pt_BR"));
}

void TestIdioma::extratoImpressoComoNoBrasil()
{
    Extrato e{QStringLiteral("00001"), QStringLiteral("CESTA BASICA"), 11,
              QDateTime(QDate(2026, 11, 17), QTime(9, 30)), QDateTime(QDate(2026, 12, 17), QTime(9, 30)), {}};
    const auto linha = [](int dia, const char *tipo, const char *documento, QVariant entrada, QVariant saida, double saldo) {
        return LinhaDoExtrato{QStringLiteral("ANA"), QDateTime(QDate(2026, 12, dia), QTime(8, 0)), QString::fromLatin1(tipo),
                              QString::fromLatin1(documento), QStringLiteral("Movimento de ") + QString::fromLatin1(tipo),
                              entrada, saida, saldo};
    };
    // The balances follow from the movements: 11, then 11 - 0.5 = 10.5, then 10.5 + 1234.5 = 1245,
    // then 1245 - 1234 = 11, the figure given to the Extrato above. An empty QVariant marks the
    // side, entry or exit, that a movement does not have.
    e.linhas = {linha(1, "ENTRADA DE COLETA", "EC 000045", 11.0, {}, 11),
                linha(2, "RE - SAIDA", "RE 000001", {}, 0.5, 10.5),
                linha(3, "ACERTO DE ENTRADA", "ENTRADA", 1234.5, {}, 1245),
                linha(4, "ACERTO DE SAIDA", "SAIDA", {}, 1234, 11)};

    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.confirmNext();
    TForm_ExtratoProdutoImpressao impressao({print::PrinterSettings{}, &setup, &destino});
    QVERIFY(impressao.ImprimirExtrato(e, QDate(2026, 12, 17)));
    QCOMPARE(destino.deliveries.size(), 1);
    const QString pagina = print::goldenText(destino.deliveries[0].document);
    // Checked apart from the golden file so that a wrong decimal separator shows up by itself,
    // before the comparison of the whole page.
    QVERIFY(pagina.contains(QStringLiteral("  11,000")));
    teste::compararComGolden(pagina, QStringLiteral(KTRM_GOLDEN_DIR "/extrato_idioma.txt"));
}

void TestIdioma::datasENumerosDoPrograma()
{
    // A default-constructed QLocale is the application's default, not the machine's, so these
    // checks see what initTestCase set.
    const QLocale local;
    QCOMPARE(local.toString(QDate(2026, 3, 5), QLocale::ShortFormat), QStringLiteral("05/03/2026"));
    QCOMPARE(local.toString(11.0, 'f', 3), QStringLiteral("11,000"));
    QCOMPARE(local.toString(123456.0, 'f', 2), QStringLiteral("123.456,00"));
    // Every report's masks take the program's separators unless it sets its own.
    const print::NumberFormat impressao = print::ReportSettings().numbers;
    // The masks are written with the point as decimal mark, yet the output takes its separators
    // from the settings: 11 becomes the six characters 11,000, padded to the width of eight.
    QCOMPARE(print::formatNumber(11, u"%8.3f", impressao), QStringLiteral("  11,000"));
    QCOMPARE(print::formatNumber(123456, u"#,##0.00", impressao), QStringLiteral("123.456,00"));
}

// Kinds and dates of the file list as the workstation reads them, and Enter
// on the typed name saves, with the program's key navigator on.
void TestIdioma::dialogoDeArquivoEmPortuguesEEnterAceita()
{
    QTemporaryDir pasta;
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("Remessas")));
    QFile arquivo(pasta.filePath(QStringLiteral("fichas.txt")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const QDateTime quando(QDate(2026, 12, 17), QTime(9, 30));
    // setFileTime needs an open file, so the file is opened a second time. Nothing is written to
    // it, so closing it keeps the date just set.
    QVERIFY(arquivo.open(QIODevice::ReadWrite) && arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
    arquivo.close();

    ui::NavegadorDeTeclas navegador;
    ui::DialogosQt dialogos;
    QStringList vistos;
    // salvarArquivo does not return until the dialog closes, so the timer is armed first and its
    // code runs from within the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        auto *lista = dialogo->findChild<QTreeView *>(QStringLiteral("treeView"));
        QAbstractItemModel *modelo = lista->model();
        const QModelIndex raiz = lista->rootIndex();
        // The dialog's model reads the folder in the background; the two entries, one folder and
        // one file, may arrive only after the dialog is up.
        QTRY_COMPARE(modelo->rowCount(raiz), 2);
        for (int linha = 0; linha < 2; ++linha)
            vistos << modelo->index(linha, 0, raiz).data().toString() + QLatin1Char('|')
                          + modelo->index(linha, 2, raiz).data().toString();
        // Only the file's date is collected: the folder was created during the run, so its date
        // differs each time.
        for (int linha = 0; linha < 2; ++linha)
            if (modelo->index(linha, 0, raiz).data().toString() == QLatin1String("fichas.txt"))
                vistos << modelo->index(linha, 3, raiz).data().toString();
        vistos << modelo->headerData(3, Qt::Horizontal).toString();
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        nome->setFocus();
        // With the proposed x.txt selected, the typed name replaces it instead of being added to
        // it.
        nome->selectAll();
        QTest::keyClicks(nome, QStringLiteral("novo.txt"));
        QTest::keyClick(nome, Qt::Key_Return);
    });
    const auto escolhido = dialogos.salvarArquivo(QStringLiteral("Exportar"), pasta.filePath(QStringLiteral("x.txt")), {});
    // Sorting frees the check from the order of the rows. It goes by character code, so "Remessas"
    // comes before "fichas.txt".
    vistos.sort();
    QCOMPARE(vistos, (QStringList{QStringLiteral("17/12/2026 09:30"), QStringLiteral("Data de modificação"),
                                  QStringLiteral("Remessas|Pasta"), QStringLiteral("fichas.txt|Arquivo TXT")}));
    QVERIFY(escolhido);
    QCOMPARE(*escolhido, pasta.filePath(QStringLiteral("novo.txt")));
}

// The text prompt (the firm's name on the first start) is as wide as its
// whole title, and Enter gives back what was typed.
void TestIdioma::pedidoDeTextoMostraOTituloInteiro()
{
    ui::DialogosQt dialogos;
    const QString titulo = QStringLiteral("Dados da Empresa");
    int largura = 0;
    QTimer::singleShot(0, [&] {
        auto *dialogo = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        // The width has to be taken here, while the prompt is open; pedeTexto returns only after
        // it has closed.
        largura = dialogo->width();
        auto *campo = dialogo->findChild<QLineEdit *>();
        QTest::keyClicks(campo, QStringLiteral("CESTAS LTDA"));
        QTest::keyClick(campo, Qt::Key_Return);
    });
    const std::optional<QString> texto = dialogos.pedeTexto(titulo, QStringLiteral("Digite o Nome da Empresa"), {}, false);
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    QVERIFY2(largura >= QFontMetrics(negrito).horizontalAdvance(titulo) + 160, qPrintable(QString::number(largura)));
    QCOMPARE(texto, std::optional<QString>(QStringLiteral("CESTAS LTDA")));
}

void TestIdioma::botoesPadraoEmPortugues()
{
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Brovanta"), QStringLiteral("Confirma?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The Alt marker is dropped so that the check is on the word alone, wherever Qt places the
    // letter.
    const auto texto = [&](QMessageBox::StandardButton b) { return caixa.button(b)->text().remove(QLatin1Char('&')); };
    QCOMPARE(texto(QMessageBox::Yes), QStringLiteral("Sim"));
    QCOMPARE(texto(QMessageBox::No), QStringLiteral("Não"));
    QCOMPARE(texto(QMessageBox::Cancel), QStringLiteral("Cancelar"));

    QDialogButtonBox botoes(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    QCOMPARE(botoes.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    QCOMPARE(botoes.button(QDialogButtonBox::Close)->text().remove(QLatin1Char('&')), QStringLiteral("Fechar"));
}

void TestIdioma::idiomaDaInstalacao_data()
{
    QTest::addColumn<QString>("idioma");   // Instalacao/Idioma in KTRM.Ini
    QTest::addColumn<QString>("nome");
    QTest::newRow("sem a chave") << "" << "pt_BR";
    QTest::newRow("escolhido") << "en_US" << "en_US";
    QTest::newRow("desconhecido") << "xx_YY" << "pt_BR";
}

void TestIdioma::idiomaDaInstalacao()
{
    QFETCH(QString, idioma);
    QFETCH(QString, nome);
    QTemporaryDir pasta;
    Configuracao configuracao(pasta.path());
    // Each row starts from a new folder, so the key is absent unless written here; the first row
    // leaves it out rather than storing an empty value.
    if (!idioma.isEmpty())
        configuracao.definir(QStringLiteral("Instalacao/Idioma"), idioma);
    QCOMPARE(idiomaDoPrograma(configuracao).name(), nome);
}

QTEST_MAIN(TestIdioma)
#include "tst_idioma.moc"
