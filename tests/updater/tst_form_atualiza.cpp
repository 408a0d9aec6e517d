/*
 * Checks the updater window by building it offscreen of any real transfer, with an empty
 * configuration and a temporary folder, and then reading its child widgets by object name. One
 * test is table driven: Qt Test runs it once per data row, comparing which radio buttons are
 * checked and enabled for a given argument list. The other covers the window as it opens without
 * arguments. Both call the end-of-transfer method directly, so no download has to run first.
 */
#include "support/controles.h"
#include "updater/form_atualiza.h"
#include "updater/modulos.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ktrm;
using namespace ktrm::atualizador;

class TestFormAtualiza : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preselecao_data();
    void preselecao();
    void janela();
};

void TestFormAtualiza::preselecao_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("marcado");
    QTest::addColumn<QString>("habilitados");   // one letter per row: 1 enabled, 0 disabled
    QTest::newRow("KTRM") << QStringList{"KTRM"} << "RadioButton_Ktrm" << "000000000111";
    // Matching is case sensitive: "ktrm" behaves like an empty list, with nothing checked and all
    // rows enabled.
    QTest::newRow("ktrm") << QStringList{"ktrm"} << "" << "111111111111";
    QTest::newRow("CorveloNet") << QStringList{"CorveloNet"} << "RadioButton_Console" << "000000001111";
    QTest::newRow("nenhum") << QStringList{} << "" << "111111111111";
    QTest::newRow("xyz") << QStringList{"xyz"} << "" << "111111111111";
    // Only the first argument counts. "KTRM" in second place neither checks its button nor changes
    // the enabled rows.
    QTest::newRow("Dravon e mais") << QStringList{"Dravon", "KTRM"} << "RadioButton_Dravon" << "100000000111";
}

// The first argument checks its row and locks the other named modules;
// the end of a transfer frees all twelve again.
void TestFormAtualiza::preselecao()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, marcado);
    QFETCH(QString, habilitados);

    // Declared before the window so that it is destroyed after it, keeping the folder in place for
    // the window's whole life.
    QTemporaryDir pasta;
    TFORM_ATUALIZA janela(net::ConfiguracaoDeAtualizacao{}, pasta.path(), argumentos);
    // Both strings grow in modulos() order, so a digit's position in the expected text is the
    // module's index there. Names of checked buttons are joined, so a second checked button would
    // also fail the comparison.
    QString estados, marcados;
    for (const Modulo &m : modulos()) {
        auto *r = janela.findChild<QRadioButton *>(m.botao);
        QVERIFY(r);
        estados += r->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        if (r->isChecked())
            marcados += m.botao;
    }
    QCOMPARE(marcados, marcado);
    QCOMPARE(estados, habilitados);

    janela.fimDaTransferencia(false);
    for (const Modulo &m : modulos())
        QVERIFY(janela.findChild<QRadioButton *>(m.botao)->isEnabled());
}

void TestFormAtualiza::janela()
{
    QTemporaryDir pasta;
    TFORM_ATUALIZA janela(net::ConfiguracaoDeAtualizacao{}, pasta.path(), {});
    QCOMPARE(janela.objectName(), QStringLiteral("TFORM_ATUALIZA"));
    QCOMPARE(janela.size(), QSize(622, 425));
    QVERIFY(janela.windowTitle().startsWith(QStringLiteral("Programa de Atualização do CorveloNet - Compilação em ")));
    // isVisible() is false for children of a window not yet shown, so the visibility checks must
    // follow this call.
    janela.show();
    QVERIFY(teste::filho<QWidget>(janela, "Panel_Benvindo")->isVisible());
    QVERIFY(!teste::filho<QWidget>(janela, "Panel_Modulos")->isVisible());
    QCOMPARE(teste::filho<QLabel>(janela, "StatusBar1_Painel0")->text(), QStringLiteral("Molvaric Ltda"));
    QCOMPARE(teste::filho<QPushButton>(janela, "BitBtn_Avancar")->text(), QStringLiteral("Avançar"));
    QVERIFY(teste::filho<QPushButton>(janela, "Button_Fechar")->isVisible());
    QVERIFY(!teste::filho<QPushButton>(janela, "AbortButton")->isVisible());
    for (const char *nome : {"DebugListBox", "Label_Recebido", "AbMeter_UnZip", "ProgressBar_Atualiza",
                             "Label_Aguarde", "Animate_Atualizando", "Image_Molvaric", "Panel_Logo"})
        teste::filho<QWidget>(janela, nome);
    // A transfer that ended whole while the choice is hidden keeps "Avançar".
    janela.fimDaTransferencia(true);
    QCOMPARE(teste::filho<QPushButton>(janela, "BitBtn_Avancar")->text(), QStringLiteral("Avançar"));
}

// Supplies main() with the application object that widgets need before they can be constructed.
QTEST_MAIN(TestFormAtualiza)
#include "tst_form_atualiza.moc"
