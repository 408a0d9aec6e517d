// The file exchange windows as an operator uses them: scripted dialogs, a
// recording desktop and the export folder in a temporary folder.

#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "records/troca/exporta_ticket.h"
#include "records/troca/exportar.h"
#include "records/troca/importar.h"
#include "records/troca/importar_usuario_ficha.h"
#include "records/troca/separar.h"
#include "shell/troca_de_arquivos.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/proxy_de_corte.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace ktrm;

namespace {

// KTRM_ARQUIVOS has to expand to a string literal, since QStringLiteral takes nothing else. It is
// the folder from which the tests below read beneficiarios.txt and separar.txt.
const QString Pasta = QStringLiteral(KTRM_ARQUIVOS);

// Types key by key, so the field's own key handling runs as it would for an operator, and then
// delivers a FocusOut, which is what makes the window look the text up. The keyboard focus itself
// does not move. sendEvent returns after the event has been handled, so the caller can check the
// result on its next line.
void digitarESair(QWidget &janela, const char *nome, const QString &texto)
{
    auto *campo = teste::filho<QLineEdit>(janela, nome);
    campo->clear();
    QTest::keyClicks(campo, texto);
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(campo, &saida);
}

}  // namespace

// A click runs the window's code to its end before it returns, so the answer to a file dialog or a
// question is queued in s_->dialogos before the click that needs it. The messages pile up in
// dialogos.mostrados during a test, which is why the checks mostly look at last().
class TestJanelasDeTroca : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestJanelasDeTroca()
        : CasoDeBanco(QStringLiteral("janelas_de_troca"), ComSessao::Sim)
    {
    }

protected:
    // Sends exports to "saida" inside the temporary folder, so nothing is written to a real export
    // folder. separarEVer builds the paths it expects from the same name, and the two have to
    // change together.
    void preparar() override
    {
        s_->configuracao.definir(QStringLiteral("Instalacao/PastaDeExportacao"), s_->pasta.filePath(QStringLiteral("saida")));
    }

private Q_SLOTS:
    void importarPorLayout()
    {
        // The one company this test creates. The imported user must come out under its code in the
        // final SELECT, although no company is chosen in the window.
        const auto empresa = dados().empresa({.fantasia = "AAA PRIMEIRA"});
        TForm_Importar janela(s_->sessao);
        QCOMPARE(janela.windowTitle(), QStringLiteral("Importar Arquivo "));
        auto *importar = teste::filho<QPushButton>(janela, "BitBtn_Confirmar");
        QVERIFY(!importar->isEnabled());
        QVERIFY(!teste::filho<QWidget>(janela, "Panel_Total")->isVisibleTo(&janela));
        QCOMPARE(teste::filho<QLineEdit>(janela, "DBEdit_Descricao")->text(), QStringLiteral("SISTEMA->SISTEMA"));
        // One step moves from the first layout to the next, and that second layout is the one in
        // force when the file is read. The column positions written below have to follow it.
        teste::filho<QToolButton>(janela, "DBNavigator1_Next")->click();
        QCOMPARE(teste::filho<QLineEdit>(janela, "DBEdit_Descricao")->text(), QStringLiteral("SISTEMA ANTIGO"));

        // A path with lower case and past 80 characters is used whole.
        const QString pasta = s_->pasta.filePath(QStringLiteral("Pasta Longa/") + QString(70, u'x'));
        QVERIFY(QDir().mkpath(pasta));
        const QString caminho = pasta + QStringLiteral("/funcionarios.txt");
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A record of 340 blanks in which equal lengths are swapped, 8 characters for 8 and 4 for
        // 4, so it stays 340 long. Positions 0 to 7 hold the number that comes back as Registro,
        // and the name starts at 8.
        QString linha(340, u' ');
        linha.replace(0, 8, QStringLiteral("00000007")).replace(8, 4, QStringLiteral("RUTH"));
        // The file is opened without QIODevice::Text, so these bytes and the CR LF reach the disk
        // exactly as given on any platform.
        f.write(files::encodeCp1252(linha) + "\r\n");
        f.close();
        // Guards the case itself: 70 letters plus the 17 characters of "/funcionarios.txt" already
        // make 87, whatever the temporary folder is called. A shorter name could let a path cut at
        // 80 go unnoticed.
        QVERIFY(caminho.size() > 80);
        teste::filho<QLineEdit>(janela, "Edit_Origem")->setText(caminho);
        QVERIFY(importar->isEnabled());
        importar->click();
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_TotalLido")->text(), QStringLiteral("1"));
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Atualizados")->text(), QStringLiteral("1"));
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Empresa, Registro FROM Usuario")),
                 (QStringList{empresa.codigo, "00000007"}));

        // click() does nothing on a disabled button, so for this message to come from the click
        // the button must still be enabled with the path empty.
        teste::filho<QLineEdit>(janela, "Edit_Origem")->clear();
        importar->click();
        QCOMPARE(s_->dialogos.mostrados.last(), MensagemArquivoOrigemNaoInformado);
    }

    void exportarSemInativos()
    {
        const auto empresa = dados().empresa();
        // Both users count as not inactive, which makes the total 2 here and leaves the search by
        // the second type without a match.
        dados().usuarios(empresa, 2);
        TForm_Exportar janela(s_->sessao);
        auto *empresas = teste::filho<QComboBox>(janela, "DBLookupComBox_Empresa");
        // Setting the index in code does not emit activated, which Qt keeps for a choice made by
        // the user. It is emitted by hand so that the window counts the company's users.
        empresas->setCurrentIndex(0);
        emit empresas->activated(0);
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Usuarios")->text(), QStringLiteral("2"));
        auto *tipo = teste::filho<QComboBox>(janela, "ComboBox_Tipo");
        // The type at index 1 finds nobody. The window says so and leaves the earlier count of 2
        // standing instead of showing 0.
        tipo->setCurrentIndex(1);
        emit tipo->activated(1);
        QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Usuarios não Encontrado"));
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Usuarios")->text(), QStringLiteral("2"));

        teste::filho<QPushButton>(janela, "BitBtn_Confirmar")->click();
        QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Arquivo Destino não foi informado...."));
        const QString destino = s_->pasta.filePath(QStringLiteral("exportados"));
        // The answer carries no extension, and the window adds ".TXT" before it shows the
        // destination.
        s_->dialogos.responder(destino);
        teste::filho<QToolButton>(janela, "SpeedButton_Origem")->click();
        QCOMPARE(teste::filho<QLineEdit>(janela, "Edit_Destino")->text(), destino + QStringLiteral(".TXT"));
        // Here activated is not emitted, so the export has to take the type from the combo box
        // when the button is clicked.
        tipo->setCurrentIndex(2);
        teste::filho<QPushButton>(janela, "BitBtn_Confirmar")->click();
        QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Transferencia terminada"));
        // Two users at 82 bytes each make 164, so a missing user or a record of another width
        // shows in the size alone.
        QCOMPARE(QFileInfo(destino + QStringLiteral(".TXT")).size(), qint64(2 * 82));
    }

    void importarBeneficiariosEGerarFichas()
    {
        auto d = dados();
        const auto empresa = d.empresa({.fantasia = "PADARIA REAL"});
        TForm_ImportarUsuarioFicha janela(s_->sessao);
        auto *importar = teste::filho<QPushButton>(janela, "BitBtn_Confirmar");
        auto *gerar = teste::filho<QPushButton>(janela, "BitBtn_Ok");
        QVERIFY(!importar->isEnabled());
        QVERIFY(!gerar->isEnabled());
        // The file comes first and the company second, to show that a file alone does not enable
        // the import.
        s_->dialogos.responder(Pasta + QStringLiteral("/beneficiarios.txt"));
        teste::filho<QToolButton>(janela, "SpeedButton_Origem")->click();
        QVERIFY(!importar->isEnabled());   // no company yet
        digitarESair(janela, "Edit_Empresa", QStringLiteral("padaria"));
        QVERIFY(importar->isEnabled());
        importar->click();
        // The three totals have to agree: 4 lines read, 3 stored and 1 refused. One bad line does
        // not undo the others.
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Total")->text(), QStringLiteral("4"));
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Atualizado")->text(), QStringLiteral("3"));
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Recusado")->text(), QStringLiteral("1"));
        QVERIFY(s_->dialogos.mostrados.last().startsWith(QStringLiteral("Linhas não importadas:\nLinha 3: ")));
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Usuarios")->text(), QStringLiteral("3"));
        QVERIFY(gerar->isEnabled());
        gerar->click();
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_FichasLancadas")->text(), QStringLiteral("6"));
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_FichasRecusadas")->text(), QStringLiteral("0"));
        // Counts the stored rows as well as the window's total: 6 slips for the 3 users, under the
        // session's login and already marked as printed.
        QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Login = 'TESTE' AND Impresso = 'SIM'")), 6);
    }

    void importacaoSemRespostaDoCommit_data()
    {
        QTest::addColumn<int>("foraMs");   // how long the server seems away after the cut
        QTest::newRow("servidor de volta") << 0;
        // ForaAteReligar keeps the proxy away until religar() is called, so no wait on the
        // window's side can outlast it.
        QTest::newRow("servidor fora além da espera") << teste::ProxyDeCorte::ForaAteReligar;
    }

    // The import's COMMIT reaches the server and the reply is lost: the
    // window tells what was done, or that it may have been, never "nenhum
    // registro foi alterado".
    void importacaoSemRespostaDoCommit()
    {
        KTRM_SO_NO_MOTOR(PostgreSQL, "a resposta do COMMIT se perde no caminho do servidor");
        QFETCH(int, foraMs);
        dados().empresa({.fantasia = "PADARIA REAL"});
        // The window's connection goes through this proxy, while the fixture keeps its own. Locals
        // are destroyed in reverse order, so the window and its session go before the connection,
        // and the connection before the proxy.
        teste::ProxyDeCorte proxy(base_.configuracao(), 1, foraMs);
        QVERIFY(proxy.iniciado());
        const bool alemDaEspera = foraMs == teste::ProxyDeCorte::ForaAteReligar;
        const auto conexao = proxy.conectar(1000);
        db::Banco &estacao = *conexao;
        // A second session with its own scripted dialogs. Answers and messages of this window
        // belong to s, not to s_.
        teste::SessaoDeTeste s(estacao);
        TForm_ImportarUsuarioFicha janela(s.sessao);
        s.dialogos.responder(Pasta + QStringLiteral("/beneficiarios.txt"));
        teste::filho<QToolButton>(janela, "SpeedButton_Origem")->click();
        digitarESair(janela, "Edit_Empresa", QStringLiteral("padaria"));
        auto *importar = teste::filho<QPushButton>(janela, "BitBtn_Confirmar");
        importar->setFocus();
        QTest::keyClick(importar, Qt::Key_Space);
        // Without this check the test would also pass on an ordinary COMMIT whose reply arrived.
        QVERIFY(proxy.cortou());
        // The file dialog's title, then what the import came to.
        QCOMPARE(s.dialogos.mostrados.size(), 2);
        // With the server back at once, the window can find out that the COMMIT held and gives the
        // usual totals. With the server still away it can only say that the result is uncertain,
        // and the proxy is reconnected here before the final count.
        if (alemDaEspera) {
            QCOMPARE(s.dialogos.mostrados[1], db::MensagemResultadoIncerto);
            QVERIFY(proxy.religar());
        } else {
            QVERIFY(s.dialogos.mostrados[1].startsWith(QStringLiteral("Linhas não importadas:\nLinha 3: ")));
            QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Atualizado")->text(), QStringLiteral("3"));
            QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Usuarios")->text(), QStringLiteral("3"));
        }
        // The same 3 users in both cases: the COMMIT took effect even where the window could not
        // tell. A count of 0 would mean the work was lost.
        QCOMPARE(contar(QStringLiteral("Usuario")), 3);
    }

    void separarEVer()
    {
        TForm_Separar janela(s_->sessao);
        auto *processar = teste::filho<QPushButton>(janela, "BitBtn_Confirmar");
        auto *ver = teste::filho<QToolButton>(janela, "SpeedButton_Ver");
        QVERIFY(!processar->isEnabled());

        // A file that cannot be read: the message, and every control back.
        teste::filho<QLineEdit>(janela, "Edit_Origem")->setText(s_->pasta.filePath(QStringLiteral("nao_existe.txt")));
        processar->click();
        QVERIFY(processar->isEnabled());
        QVERIFY(teste::filho<QToolButton>(janela, "SpeedButton_Sair")->isEnabled());
        QVERIFY(teste::filho<QLineEdit>(janela, "Edit_Origem")->isEnabled());
        QVERIFY(!ver->isEnabled());

        teste::filho<QLineEdit>(janela, "Edit_Origem")->setText(Pasta + QStringLiteral("/separar.txt"));
        // The yes is queued first because the question comes up in the middle of processing, once
        // the kinds in the file have been counted.
        s_->dialogos.sim();
        processar->click();
        QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Neste Arquivo tem 2 Tipo{s} de Cesta, Deseja Separar Agora?"));
        QCOMPARE(teste::filho<QLabel>(janela, "Label_Panel_Central")->text(), QStringLiteral("Total de Usuários -> 10"));
        QVERIFY(ver->isEnabled());
        ver->click();
        const QString saida = s_->pasta.filePath(QStringLiteral("saida"));
        // One file per kind, named after it, and the list comparison also fixes the order: 7
        // before 3. The desktop only records the paths, so no program is started.
        QCOMPARE(s_->desktop.abertos, (QStringList{saida + QStringLiteral("/7.TXT"), saida + QStringLiteral("/3.TXT")}));
    }

    void exportaTicket()
    {
        TForm_ExportaTicket janela(s_->sessao);
        // The month stays in the field for the whole test. The slip created further down therefore
        // has to belong to 12/2026 for the last click to count 1.
        teste::filho<QLineEdit>(janela, "MaskEdit_MesDeReferencia")->setText(QStringLiteral("12/2026"));
        teste::filho<QToolButton>(janela, "SpeedButton_NomeArquivo")->click();
        QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Não Existe Movimento para o Período Informado"));

        const auto empresa = dados().empresa();
        const QString ficha = dados().ficha(empresa.periodo, dados().usuario(empresa));
        banco_->executar(QStringLiteral("UPDATE Movimento SET CodigoBarra = '123456789012' WHERE Controle = '%1'").arg(ficha));
        // A cancelled file dialog must leave the window usable: both buttons are enabled again,
        // and the same click is repeated below with a real answer.
        s_->dialogos.cancelar();
        teste::filho<QToolButton>(janela, "SpeedButton_NomeArquivo")->click();
        QVERIFY(teste::filho<QPushButton>(janela, "BitBtn_Sair")->isEnabled());
        QVERIFY(teste::filho<QToolButton>(janela, "SpeedButton_NomeArquivo")->isEnabled());

        const QString destino = s_->pasta.filePath(QStringLiteral("retorno"));
        s_->dialogos.responder(destino);
        teste::filho<QToolButton>(janela, "SpeedButton_NomeArquivo")->click();
        QCOMPARE(teste::filho<QLabel>(janela, "Label_Total")->text(), QStringLiteral("Total Registros Geredos -> 1"));
        // One slip gives one record of 26 bytes, in agreement with the total of 1 on the label.
        QCOMPARE(QFileInfo(destino + QStringLiteral(".TXT")).size(), qint64(26));
        teste::filho<QPushButton>(janela, "BitBtn_Abrir")->click();
        QCOMPARE(s_->desktop.abertos, QStringList{destino + QStringLiteral(".TXT")});
    }
};

QTEST_MAIN(TestJanelasDeTroca)
#include "tst_janelas_de_troca.moc"
