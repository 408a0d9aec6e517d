/*
 * Checks the company pick list that the report windows open: which columns it shows, when it asks
 * at all, and which row it gives back. A caller hands its own search result to definirFonte and
 * then calls escolherEmpresa, which blocks until the dialog is answered. The answer is therefore
 * queued on a timer before that call. The result is a row of the caller's model, or nothing when
 * there is no company or the choice is cancelled.
 */
#include "deliveries/relatorios/movimento_relatorio_selecao01_empresa.h"
#include "deliveries/relatorios/movimento_relatorio_selecao04_empresa04.h"

#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace ktrm;

class TestSelecaoEmpresa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mostraSoAsColunasDaEmpresa();
    void umaEmpresaNaoPergunta();
    void cancelarNaoEscolheMesmoDepoisDeMover();
    void okDevolveALinhaDaPesquisaDoChamador();

private:
    // A caller's company search: an extra column the list does not show.
    static std::unique_ptr<db::ModeloDeLinhas> pesquisa(int empresas)
    {
        // The extra column stands second, so a list that took the first three by position would
        // show it. Here the names "Empresa", "Fantasia" and "RazaoSocial" decide.
        auto m = std::make_unique<db::ModeloDeLinhas>(
            QStringList{QStringLiteral("Empresa"), QStringLiteral("CodigoDaCesta"), QStringLiteral("Fantasia"),
                        QStringLiteral("RazaoSocial")});
        QList<QVariantList> linhas;
        for (int i = 1; i <= empresas; ++i)
            linhas.append({QStringLiteral("0000%1").arg(i), QStringLiteral("C"), QStringLiteral("F%1").arg(i),
                           QStringLiteral("R%1").arg(i)});
        m->definirLinhas(linhas);
        return m;
    }
    // Shows the dialog, moves its grid to `linha` and presses the button.
    static void responder(ui::Escolha &lista, int linha, bool ok, bool *mostrado = nullptr)
    {
        // Queued now, run inside the dialog's own event loop: called after escolherEmpresa it
        // would come too late. `mostrado` must stay alive until then, which the blocking call
        // ensures.
        QTimer::singleShot(0, &lista, [&lista, linha, ok, mostrado] {
            if (mostrado)
                *mostrado = lista.isVisible();
            lista.definirLinhaAtual(linha);
            (ok ? lista.botaoOk() : lista.botaoCancelar())->click();
        });
    }
};

void TestSelecaoEmpresa::mostraSoAsColunasDaEmpresa()
{
    // definirFonte gets a bare pointer, so the model is declared before the list and destroyed
    // after it.
    auto modelo = pesquisa(2);
    TForm_MovimentoRelatorioSelecao04Empresa04 lista;
    lista.definirFonte(modelo.get());
    auto *grade = lista.findChild<QTableView *>(QStringLiteral("DBGrid_Empresa"));
    QVERIFY(grade);
    QCOMPARE(lista.windowTitle(), QStringLiteral("Empresa"));
    QCOMPARE(grade->model()->columnCount(), 3);
    QStringList titulos;
    for (int i = 0; i < 3; ++i)
        titulos << grade->model()->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Empresa", "Fantasia", "Razão Social"}));
    QCOMPARE(grade->columnWidth(2), 343);
    // Column 2 shown is column 3 of the caller's model, and row 1 is its second company, hence
    // "R2".
    QCOMPARE(grade->model()->index(1, 2).data().toString(), QStringLiteral("R2"));
}

void TestSelecaoEmpresa::umaEmpresaNaoPergunta()
{
    auto uma = pesquisa(1);
    auto nenhuma = pesquisa(0);
    TForm_MovimentoRelatorioSelecao01Empresa lista;
    // Were the dialog shown, nothing would answer it and the test would hang.
    lista.definirFonte(uma.get());
    // A single company is row 0 without a question; no company gives nullopt, also without one.
    QCOMPARE(lista.escolherEmpresa(), std::optional<int>(0));
    lista.definirFonte(nenhuma.get());
    QCOMPARE(lista.escolherEmpresa(), std::nullopt);
}

void TestSelecaoEmpresa::cancelarNaoEscolheMesmoDepoisDeMover()
{
    auto modelo = pesquisa(3);
    TForm_MovimentoRelatorioSelecao01Empresa lista;
    lista.definirFonte(modelo.get());
    bool mostrado = false;
    // The grid is moved to row 2 before Cancel, so a result read from the current row alone would
    // wrongly be 2.
    responder(lista, 2, false, &mostrado);
    QCOMPARE(lista.escolherEmpresa(), std::nullopt);
    QVERIFY(mostrado);

    // Closing the window by its frame counts as Cancel.
    QTimer::singleShot(0, &lista, [&lista] { lista.close(); });
    QCOMPARE(lista.escolherEmpresa(), std::nullopt);
}

void TestSelecaoEmpresa::okDevolveALinhaDaPesquisaDoChamador()
{
    auto a = pesquisa(3);
    auto b = pesquisa(3);
    TForm_MovimentoRelatorioSelecao01Empresa listaA, listaB;
    listaA.definirFonte(a.get());
    listaB.definirFonte(b.get());
    responder(listaA, 1, true);
    const std::optional<int> escolhida = listaA.escolherEmpresa();
    QCOMPARE(escolhida, std::optional<int>(1));
    // The returned row indexes the caller's model directly: row 1 holds company 00002.
    QCOMPARE(a->valor(*escolhida, QStringLiteral("Empresa")).toString(), QStringLiteral("00002"));
    // Answering one list must not move the other: listaB has its own model and still has no
    // current row.
    QCOMPARE(listaB.linhaAtual(), -1);
    responder(listaB, 2, true);
    QCOMPARE(listaB.escolherEmpresa(), std::optional<int>(2));
}

QTEST_MAIN(TestSelecaoEmpresa)
#include "tst_selecao_empresa.moc"
