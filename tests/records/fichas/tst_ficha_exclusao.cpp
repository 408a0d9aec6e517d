/*
 * Drives the window that deletes a record, from typing its number to answering the question, and
 * checks both what the operator sees and what is left in the table. Both tests create their
 * company, employee and record in the database first, then open the window, type through
 * digitarESair and read fields back through mostrado. Dialog answers are queued before the click
 * that asks for them, and the list of dialogs shown is compared whole, so an extra message fails
 * as surely as a missing one.
 */
#include "platform/db/banco.h"
#include "records/fichas/conferir_numero_da_ficha.h"
#include "records/fichas/excluir_ficha.h"
#include "records/fichas/ficha_exclusao.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ktrm;

class TestFichaExclusao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichaExclusao()
        : CasoDeBanco(QStringLiteral("ficha_exclusao"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void exclusaoPelaJanela_data();
    void exclusaoPelaJanela();
    void numeroErradoMantemAFichaMostrada();

private:
    static void digitarESair(QWidget &janela, const QString &texto)
    {
        // The window is not shown here, so no real focus change would come. The hand-made FocusOut
        // tells the field that the operator has left it, and sendEvent delivers it before the
        // helper returns.
        auto *campo = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
        campo->clear();
        QTest::keyClicks(campo, texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    QString mostrado(QWidget &janela, const char *campo) { return teste::filho<QLineEdit>(janela, campo)->text(); }
};

void TestFichaExclusao::exclusaoPelaJanela_data()
{
    QTest::addColumn<bool>("entregue");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("mensagem");   // after the question; empty: none
    QTest::addColumn<bool>("excluida");
    QTest::newRow("confirmada") << false << true << "" << true;
    QTest::newRow("nao confirmada") << false << false << "" << false;
    QTest::newRow("entregue") << true << true << MensagemFichaJaEntregue << false;
}

void TestFichaExclusao::exclusaoPelaJanela()
{
    QFETCH(bool, entregue);
    QFETCH(bool, confirma);
    QFETCH(QString, mensagem);
    QFETCH(bool, excluida);
    auto d = dados();
    const auto empresa = d.empresa();
    const QString usuario = d.usuario(empresa, {.nome = "MARIA DA SILVA"});
    const QString ficha = d.ficha(empresa.periodo, usuario);
    if (entregue) {
        // Delivered before the window exists, so the window loads the date together with the
        // record.
        db::Comando c(*banco_, QStringLiteral("UPDATE Movimento SET Entrega = '2026-12-18' WHERE Controle = :c"));
        c.bind(QStringLiteral("c"), ficha).executar();
    }
    TForm_FichaExclusao janela(s_->sessao);
    auto *excluir = teste::filho<QPushButton>(janela, "Button_Excluir");
    QVERIFY(!excluir->isEnabled());

    // A number such as 000000012343 is typed as 12343; the window has to pad it before it can find
    // the record.
    digitarESair(janela, QString::number(ficha.toLongLong()));   // without the leading zeros
    QCOMPARE(mostrado(janela, "MaskEdit_Controle"), ficha);
    QCOMPARE(mostrado(janela, "DBEdit_Controle"), ficha);
    QCOMPARE(mostrado(janela, "DBEdit_Nome"), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(mostrado(janela, "DBEdit_DataEntregaInicial"), QStringLiteral("01/12/2026"));
    QCOMPARE(mostrado(janela, "DBEdit_Entrega"), entregue ? QStringLiteral("18/12/2026") : QString());

    if (confirma)
        s_->dialogos.sim();
    else
        s_->dialogos.nao();
    excluir->click();
    QStringList esperados{QStringLiteral("Confirma a exclusão desta ficha ?")};
    if (!mensagem.isEmpty())
        esperados << mensagem;
    QCOMPARE(s_->dialogos.mostrados, esperados);
    // The test made a single record, so the count alone tells a delete from a refusal.
    QCOMPARE(contar(QStringLiteral("Movimento")), excluida ? 0 : 1);
    QCOMPARE(mostrado(janela, "DBEdit_Controle"), excluida ? QString() : ficha);
    QCOMPARE(excluir->isEnabled(), !excluida);
}

void TestFichaExclusao::numeroErradoMantemAFichaMostrada()
{
    auto d = dados();
    const auto empresa = d.empresa();
    const QString ficha = d.ficha(empresa.periodo, d.usuario(empresa));
    TForm_FichaExclusao janela(s_->sessao);
    digitarESair(janela, ficha);
    digitarESair(janela, QStringLiteral("12345"));   // the digit of 00000001234 is 3
    // 12345 stops at the check digit, while 12343 passes it and fails in the search, hence two
    // different messages in this order.
    digitarESair(janela, QStringLiteral("12343"));   // right digit, no such record
    QCOMPARE(s_->dialogos.mostrados, (QStringList{MensagemNumeroDaFichaErrado, MensagemFichaNaoEncontrada}));
    // Neither failure clears the record loaded first.
    QCOMPARE(mostrado(janela, "DBEdit_Controle"), ficha);
}

QTEST_MAIN(TestFichaExclusao)
#include "tst_ficha_exclusao.moc"
