/*
 * Drives the reversal window TForm_Estorno through its widgets and checks the grids, the dialogs
 * and the rows written. preparar seeds two delivery lists that share the number 000007 under
 * different series, so a selection or reversal that went by number alone would be caught. Dialog
 * answers are queued in s_->dialogos before the click that needs them, and the texts shown are
 * read back from mostrados. Widgets are found by object name, so renaming one in the window breaks
 * these tests.
 */
#include "platform/db/banco.h"
#include "stock/estorno.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace ktrm;
using teste::filho;

namespace {

// The operator leaves the field: it had the focus, and loses it.
void sair(QWidget *campo)
{
    // The event is sent directly and handled before sendEvent returns, so callers can check the
    // result on the next line.
    QApplication::setActiveWindow(campo->window());
    campo->setFocus();
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(campo, &saida);
}

// Reads through the view's current model, in row order, so it gives what the operator would see in
// that column.
QStringList coluna(QTableView *grade, int c)
{
    QStringList valores;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        valores << grade->model()->index(i, c).data().toString();
    return valores;
}

}  // namespace

class TestEstorno : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestEstorno()
        : CasoDeBanco(QStringLiteral("estorno"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void estornarPelaJanela();
    void visoes();

private:
    // The order matters: the first two records belong to the "ENT" list and the third to "PRE".
    QStringList fichas_;
    QString cesta_;

    // "ENT" and "PRE" 000007, with two and one returned baskets.
    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        cesta_ = empresa.cesta;
        fichas_ = d.fichas(empresa.periodo, d.usuarios(empresa, 3));
        const QString placa = d.veiculo();
        for (const QString &serie : {QStringLiteral("ENT"), QStringLiteral("PRE")})
            d.relacao(placa, {.serie = serie, .numero = QStringLiteral("000007"), .situacao = QStringLiteral("Baixada"),
                              .impresso = true});
        // No series is given here; the tests expect these two returns under "ENT".
        d.retorno(fichas_[0], QStringLiteral("000007"));
        d.retorno(fichas_[1], QStringLiteral("000007"));
        d.retorno(fichas_[2], QStringLiteral("000007"), {.serie = QStringLiteral("PRE")});
    }
};

void TestEstorno::estornarPelaJanela()
{
    TForm_Estorno janela(s_->sessao);
    janela.show();
    auto *relacoes = filho<QTableView>(janela, "DBGrid_RelacaoDeEntrega");
    auto *retornos = filho<QTableView>(janela, "DBGrid_Estorno");
    auto *estornar = filho<QPushButton>(janela, "SpeedButton_Gravar");
    QCOMPARE(relacoes->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Série"));
    QCOMPARE(coluna(relacoes, 0), (QStringList{"ENT", "PRE"}));
    // The first list is current when the window opens, so the second grid already holds its two
    // returns.
    QCOMPARE(coluna(retornos, 0), (QStringList{fichas_[0], fichas_[1]}));
    QVERIFY(estornar->isEnabled());

    // The record page shows the current basket's record; no reversal from there.
    auto *paginas = filho<QTabWidget>(janela, "PageControl_Estorno");
    // The second row is chosen so that a page stuck on the first record would fail.
    retornos->setCurrentIndex(retornos->model()->index(1, 0));
    paginas->setCurrentWidget(filho<QWidget>(janela, "TabSheet_Ficha"));
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Controle")->text(), fichas_[1]);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Motorista")->text(), QStringLiteral("MOTORISTA DE TESTE"));
    QVERIFY(!estornar->isEnabled());
    QVERIFY(!filho<QComboBox>(janela, "ComboBox_Consulta")->isEnabled());
    paginas->setCurrentWidget(filho<QWidget>(janela, "TabSheet_Consulta"));
    QVERIFY(estornar->isEnabled());

    // "Não" writes nothing.
    s_->dialogos.nao();
    // The refusal must already be queued, since the dialog is answered during the click.
    estornar->click();
    QCOMPARE(contar(QStringLiteral("Retorno"), QStringLiteral("Situacao = 'Estornado'")), 0);

    // The "PRE" list, chosen in the grid, goes back alone and leaves the view.
    relacoes->setCurrentIndex(relacoes->model()->index(1, 0));
    // Changing the current list refills the returns grid, leaving only the single "PRE" return.
    QCOMPARE(coluna(retornos, 0), QStringList{fichas_[2]});
    s_->dialogos.sim();
    estornar->click();
    QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("OK - Relação de Entrega NR: 000007 foi Estornada..."));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SerieRelacaoDeEntrega, Login_Estorno FROM Retorno WHERE Situacao = 'Estornado'")),
             (QStringList{"PRE", "TESTE"}));
    // "PRE" holds one basket, so exactly 1 goes back into stock; the two from "ENT" must not be
    // included.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Entrada FROM ProdutoItem WHERE CodigoDaCesta = :c AND Tipo = 'ESTORNO'"),
                       {{"c", cesta_}})
                 .value(0)
                 .toDouble(),
             1.0);
    QCOMPARE(coluna(relacoes, 0), QStringList{"ENT"});

    // The last list reversed: nothing is left to show.
    s_->dialogos.sim();
    estornar->click();
    // Only the last two dialogs are compared, since the earlier ones are still in the list: the
    // success message first, then the notice that nothing remains.
    QCOMPARE(s_->dialogos.mostrados.mid(s_->dialogos.mostrados.size() - 2),
             (QStringList{QStringLiteral("OK - Relação de Entrega NR: 000007 foi Estornada..."),
                          MensagemNenhumaRelacaoAEstornar}));
    QCOMPARE(relacoes->model()->rowCount(), 0);
    QVERIFY(!estornar->isEnabled());
}

void TestEstorno::visoes()
{
    TForm_Estorno janela(s_->sessao);
    janela.show();
    auto *relacoes = filho<QTableView>(janela, "DBGrid_RelacaoDeEntrega");
    auto *visao = filho<QComboBox>(janela, "ComboBox_Consulta");
    auto *numero = filho<QLineEdit>(janela, "MaskEdit_Controle");
    QVERIFY(numero->isHidden());
    // setCurrentText does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is emitted by hand.
    const auto escolher = [&](const QString &texto) {
        visao->setCurrentText(texto);
        emit visao->activated(visao->currentIndex());
    };

    escolher(QStringLiteral("Relação de Entrega"));
    QVERIFY(!numero->isHidden());
    // Leaving the field pads the number to six digits: 123 becomes 000123. No such list exists,
    // hence the message and the empty grid.
    numero->setText(QStringLiteral("123"));
    sair(numero);
    QCOMPARE(numero->text(), QStringLiteral("000123"));
    // Compares the whole list, so it also proves that no dialog appeared earlier in this test.
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemSemEstornosDaRelacao});
    QCOMPARE(relacoes->model()->rowCount(), 0);
    // 7 is padded to 000007, which both series share, so two lists come back.
    numero->setText(QStringLiteral("7"));
    sair(numero);
    QCOMPARE(coluna(relacoes, 0), (QStringList{"ENT", "PRE"}));

    // A record: the lists holding its basket still out.
    escolher(QStringLiteral("Ficha"));
    numero->setText(fichas_[2]);
    sair(numero);
    QCOMPARE(coluna(relacoes, 0), QStringList{"PRE"});

    // Nothing was reversed in this test, so both lists are still there once the number field is
    // hidden again.
    escolher(QStringLiteral("Não Estornado"));
    QVERIFY(numero->isHidden());
    QCOMPARE(relacoes->model()->rowCount(), 2);
}

// The window needs a full QApplication, which the guiless variant would not create.
QTEST_MAIN(TestEstorno)
#include "tst_estorno.moc"
