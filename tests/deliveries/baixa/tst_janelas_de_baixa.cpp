/*
 * Drives the windows for single write-off, reversal of a delivery and reactivation of a list
 * through their child widgets, then checks the effect in the database. preparar() puts three
 * records on one printed list and keeps their numbers in fichas_ and lista_, which the tests
 * share. A test types a number and makes the field lose focus, which is what sets the window to
 * work; after that it reads buttons, dialogs and tables. Answers to dialogs are queued before the
 * click that asks for them.
 */
#include "deliveries/baixa/baixa_individual.h"
#include "deliveries/baixa/movimento_baixar_individual.h"
#include "deliveries/baixa/movimento_entrega_estorno.h"
#include "deliveries/baixa/relacao_entrega_ativar.h"
#include "deliveries/listas_de_teste.h"
#include "platform/db/banco.h"
#include "shell/funcoes.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ktrm;

// Records 0-2 of one company on a written-off list; record 1 delivered "NA R.E".
class TestJanelasDeBaixa : public teste::CasoDeBanco {
    Q_OBJECT

public:
    // The windows are built from s_->sessao, so this case asks its base for a session.
    TestJanelasDeBaixa()
        : CasoDeBanco(QStringLiteral("janelas_de_baixa"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void baixaSempreComEstaData();
    void baixaRecusadaAoSairDoNumero_data();
    void baixaRecusadaAoSairDoNumero();
    void estornoPelaJanela();
    void ativacaoPelaJanela();

private:
    // Record numbers by position, 0 to 2; record 1 is the one already delivered.
    QStringList fichas_;
    QString lista_;

    // The list starts as "Baixada" although records 0 and 2 have no delivery date. An "Aberta"
    // read later is therefore a change made by the window under test, not the starting state.
    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        fichas_ = d.fichas(empresa.periodo, d.usuarios(empresa, 3));
        lista_ = d.relacao(d.veiculo(), {.situacao = QStringLiteral("Baixada"), .impresso = true, .fichas = fichas_});
        // Date and write-off type are set together: the reactivation test leaves the window on its
        // "RadioButton_BaixadasNaRE" choice and expects this record's date to be cleared.
        teste::alterarFicha(*banco_, fichas_[1],
                            {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 17), QTime(16, 0))},
                             {QStringLiteral("TipoDeBaixa"), TipoDeBaixaNaRelacao}});
    }

    // Clearing first lets a test type a second number into the same field. The focus event is sent
    // by hand because the windows are not shown and so get no real focus change; sendEvent
    // delivers it before returning, so the stack object lives long enough.
    static void digitarESair(QLineEdit *campo, const QString &texto)
    {
        campo->clear();
        QTest::keyClicks(campo, texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    QString entrega(const QString &ficha)
    {
        // A NULL date becomes "-", which lets the tests compare an undelivered record as plain
        // text.
        const QDateTime e = db::comoDataHora(ler(QStringLiteral("SELECT Entrega FROM Movimento WHERE Controle = :c"),
                                                 {{"c", ficha}}));
        return e.isNull() ? QStringLiteral("-") : e.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    QString situacao()
    {
        return ler(QStringLiteral("SELECT Situacao FROM RelacaoDeEntrega WHERE RelacaoEntrega = :n"), {{"n", lista_}})
            .toString();
    }
};

// Every valid undelivered number typed is written off at once with the
// fixed date, at the time of day the server had when the window opened.
void TestJanelasDeBaixa::baixaSempreComEstaData()
{
    TForm_MovimentoBaixarIndividual janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Baixa de Ficha Individual"));
    auto *numero = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
    auto *data = teste::filho<QDateEdit>(janela, "DateTimePicker_Entrega");
    auto *botao = teste::filho<QPushButton>(janela, "Button_Baixa");
    QVERIFY(!botao->isEnabled());
    // The date has to be set before the box is ticked, since ticking it disables the date field.
    data->setDate(QDate(2026, 12, 18));
    teste::filho<QCheckBox>(janela, "CheckBox_Sempre")->click();
    QVERIFY(!data->isEnabled());
    // Taken once, before any number is typed: both records must later carry this same time, to the
    // second.
    const QDateTime quando = janela.dataDeEntrega();
    QCOMPARE(quando.date(), QDate(2026, 12, 18));

    // Record 1 is left out because it is already delivered and would bring up a message.
    for (int i : {0, 2})
        digitarESair(numero, fichas_[i]);

    // The automatic write-off neither asks for confirmation nor reports success.
    QCOMPARE(s_->dialogos.mostrados, QStringList());
    for (int i : {0, 2})
        QCOMPARE(entrega(fichas_[i]), quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    QCOMPARE(teste::filho<QLineEdit>(janela, "CurrencyEdit_Contador")->text(), QStringLiteral("2"));
    QCOMPARE(situacao(), QStringLiteral("Aberta"));
    QVERIFY(!botao->isEnabled());
    // The memo as it opens gives the author line and one empty line.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Linha || ':' || COALESCE(Historico, '') FROM MovimentoHistorico "
                                      "WHERE Controle = :c ORDER BY Linha"),
                       {{"c", fichas_[0]}}),
             (QStringList{QStringLiteral("001:Baixa Individual efetuada por: USUARIO DE TESTE"), QStringLiteral("002:")}));
}

void TestJanelasDeBaixa::baixaRecusadaAoSairDoNumero_data()
{
    QTest::addColumn<QString>("numero");   // "ficha N", "digito" (record 0 with another check digit), "inexistente"
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("ja baixada") << "ficha 1" << QStringList{MensagemFichaJaBaixada};
    QTest::newRow("digito errado") << "digito" << QStringList{QStringLiteral("Número da Ficha está Errado")};
    QTest::newRow("nao encontrada") << "inexistente" << QStringList{QStringLiteral("Ficha não Encontrada")};
}

void TestJanelasDeBaixa::baixaRecusadaAoSairDoNumero()
{
    QFETCH(QString, numero);
    QFETCH(QStringList, mensagens);
    // "ficha 1" becomes fichas_[1]: the prefix is six characters long, so mid(6) leaves "1".
    if (numero.startsWith(QLatin1String("ficha ")))
        numero = fichas_[numero.mid(6).toInt()];
    // Keeps the first 11 digits and moves the check digit on by one, with 9 going round to 0, so
    // it is sure to differ from the right one.
    if (numero == QLatin1String("digito"))
        numero = fichas_[0].left(11) + QString::number((fichas_[0].right(1).toInt() + 1) % 10);
    // The check digit is computed correctly here, so the number passes that test and fails only at
    // the lookup.
    if (numero == QLatin1String("inexistente"))
        numero = QStringLiteral("99999999999") + DigitoControle(QStringLiteral("99999999999"));
    TForm_MovimentoBaixarIndividual janela(s_->sessao);
    // With the box ticked a valid number would be written off on leaving the field, so the refusal
    // is tested where nothing else stands between typing and writing.
    teste::filho<QCheckBox>(janela, "CheckBox_Sempre")->click();
    digitarESair(teste::filho<QLineEdit>(janela, "MaskEdit_Controle"), numero);
    QCOMPARE(s_->dialogos.mostrados, mensagens);
    QVERIFY(!teste::filho<QPushButton>(janela, "Button_Baixa")->isEnabled());
    // The whole table is counted: a refused number leaves no event behind.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 0);
}

void TestJanelasDeBaixa::estornoPelaJanela()
{
    TForm_MovimentoEntregaEstorno janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Estornar data de entrega"));
    auto *botao = teste::filho<QPushButton>(janela, "Button_Estornar");
    auto *numero = teste::filho<QLineEdit>(janela, "MaskEdit_Controle");
    // An undelivered record has nothing to reverse, so the button stays disabled. The exact dialog
    // list compared below also shows that typing it brings up no message.
    digitarESair(numero, fichas_[0]);
    QVERIFY(!botao->isEnabled());
    digitarESair(numero, fichas_[1]);
    QVERIFY(botao->isEnabled());
    teste::filho<QPlainTextEdit>(janela, "Memo_Historico")->setPlainText(QStringLiteral("ENGANO"));
    // The answer has to be waiting before the click, because the question is asked while click()
    // runs.
    s_->dialogos.sim();
    botao->click();
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{QStringLiteral("Confirma o estorno da data de entrega ?"), QStringLiteral("Estorno efetuado")}));
    QVERIFY(!botao->isEnabled());
    QCOMPARE(entrega(fichas_[1]), QStringLiteral("-"));
    QCOMPARE(situacao(), QStringLiteral("Aberta"));
    // A memo of one line leaves two rows in the history table.
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 2);
}

void TestJanelasDeBaixa::ativacaoPelaJanela()
{
    TForm_RelacaoEntregaAtivar janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Ativar Relação de entrega"));
    auto *botao = teste::filho<QPushButton>(janela, "BitBtn_Ativar");
    QVERIFY(!botao->isEnabled());
    QVERIFY(teste::filho<QRadioButton>(janela, "RadioButton_BaixadasNaRE")->isChecked());
    auto *numero = teste::filho<QLineEdit>(janela, "Edit_RelacaoEntrega");
    // Typed without its leading zeros, as in 1 for 000001; on leaving the field the window must
    // show the padded number again.
    digitarESair(numero, QString::number(lista_.toInt()));
    QCOMPARE(numero->text(), lista_);
    QCOMPARE(teste::filho<QLineEdit>(janela, "DBEdit_Situacao")->text(), QStringLiteral("Baixada"));
    QCOMPARE(teste::filho<QLineEdit>(janela, "DBEdit_MotNome")->text(), QStringLiteral("MOTORISTA DE TESTE"));
    QVERIFY(botao->isEnabled());
    s_->dialogos.sim();
    botao->click();
    QCOMPARE(s_->dialogos.mostrados, (QStringList{QStringLiteral("Confirma a Re-Ativação desta Relação de Entrega ?"),
                                                  QStringLiteral("Relãção de Entrega Ativada")}));
    QVERIFY(!botao->isEnabled());
    // The window shows the new state without the number being typed again.
    QCOMPARE(teste::filho<QLineEdit>(janela, "DBEdit_Situacao")->text(), QStringLiteral("Aberta"));
    QCOMPARE(entrega(fichas_[1]), QStringLiteral("-"));
    // Three events for the list's three records, though only record 1 had a delivery date to
    // clear.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 3);
}

// The windows need a QApplication, which this macro creates. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestJanelasDeBaixa)
#include "tst_janelas_de_baixa.moc"
