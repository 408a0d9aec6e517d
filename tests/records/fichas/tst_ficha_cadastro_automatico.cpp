#include "platform/db/banco.h"
#include "records/fichas/emissao_de_fichas.h"
#include "records/fichas/ficha_cadastro_automatico.h"
#include "records/fichas/gerar_fichas_automaticas.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace ktrm;

class TestFichaCadastroAutomatico : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichaCadastroAutomatico()
        : CasoDeBanco(QStringLiteral("ficha_cadastro_automatico"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void geraAsFichasDaEmpresa();
    void empresaSemUsuariosNaoGera();
    void empresaNaoEncontrada();
    void cadastroNaoConfirmado();

private:
    static void digitarESair(QWidget &janela, const QString &texto)
    {
        auto *campo = teste::filho<QLineEdit>(janela, "Edit_Empresa");
        campo->clear();
        QTest::keyClicks(campo, texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    static QString texto(QWidget &janela, const char *campo) { return teste::filho<QLineEdit>(janela, campo)->text(); }
};

void TestFichaCadastroAutomatico::geraAsFichasDaEmpresa()
{
    auto d = dados();
    const auto empresa = d.empresa({.fantasia = "PADARIA REAL"});
    for (int fichas : {0, 1, 3})
        d.usuario(empresa, {.quantidadeDeFichas = fichas});
    d.usuario(empresa, {.ativo = "NAO", .quantidadeDeFichas = 2});
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    auto *gerar = teste::filho<QPushButton>(janela, "BitBtn_Ok");
    QVERIFY(!gerar->isEnabled());

    digitarESair(janela, QStringLiteral("padaria"));
    QCOMPARE(texto(janela, "Edit_Empresa"), QStringLiteral("PADARIA REAL"));
    QCOMPARE(texto(janela, "DBEdit_MesDeReferencia"), QStringLiteral("12/2026"));
    QCOMPARE(texto(janela, "DBEdit_DataEntregaInicial"), QStringLiteral("01/12/2026"));
    QCOMPARE(teste::filho<QTableView>(janela, "DBGrid_Usuario")->model()->rowCount(), 3);
    QCOMPARE(texto(janela, "RxCalcEdit_Usuarios"), QStringLiteral("5"));
    QVERIFY(gerar->isEnabled());

    gerar->click();
    QVERIFY(s_->dialogos.mostrados.isEmpty());
    QCOMPARE(texto(janela, "RxCalcEdit_FichasLancadas"), QStringLiteral("5"));
    QCOMPARE(texto(janela, "RxCalcEdit_FichasRecusadas"), QStringLiteral("0"));
    auto *barra = teste::filho<QProgressBar>(janela, "ProgressBar");
    QCOMPARE(barra->maximum(), 3);
    QCOMPARE(barra->value(), 3);
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Login = 'TESTE' AND Cadastro < :amanha"),
                    {{"amanha", QDate(2026, 12, 18)}}),
             5);
    // The counts went back to zero: the next run would issue one each.
    QCOMPARE(texto(janela, "RxCalcEdit_Usuarios"), QStringLiteral("3"));
    QVERIFY(teste::filho<QLineEdit>(janela, "Edit_Empresa")->isEnabled());
}

void TestFichaCadastroAutomatico::empresaSemUsuariosNaoGera()
{
    dados().empresa({.fantasia = "VAZIA LTDA"});
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    digitarESair(janela, QStringLiteral("VAZIA"));
    QCOMPARE(texto(janela, "Edit_Empresa"), QStringLiteral("VAZIA LTDA"));
    QVERIFY(!teste::filho<QPushButton>(janela, "BitBtn_Ok")->isEnabled());
    QVERIFY(teste::filho<QLineEdit>(janela, "RxCalcEdit_Usuarios")->isHidden());
}

void TestFichaCadastroAutomatico::empresaNaoEncontrada()
{
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    digitarESair(janela, QStringLiteral("NINGUEM"));
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Empresa não encontrada")});
    QCOMPARE(texto(janela, "Edit_Empresa"), QString());
    QVERIFY(!teste::filho<QPushButton>(janela, "BitBtn_Ok")->isEnabled());
}

void TestFichaCadastroAutomatico::cadastroNaoConfirmado()
{
    auto d = dados();
    const auto empresa = d.empresa({.codigo = "00042"});
    d.usuario(empresa);
    db::Comando c(*banco_, QStringLiteral("INSERT INTO ConfirmacaoCesta (Empresa, CadastroConfirmado) VALUES ('00042', 'NAO')"));
    c.executar();
    TForm_FichaCadastroAutomatico janela(s_->sessao);
    janela.findChild<QAction *>(QStringLiteral("Acessoporcdigodaempresa1"))->trigger();
    QCOMPARE(teste::filho<QLabel>(janela, "Label_Empresa")->text(), QStringLiteral("Código da empresa"));
    digitarESair(janela, QStringLiteral("00042"));
    teste::filho<QPushButton>(janela, "BitBtn_Ok")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{MensagemCadastroNaoConfirmado});
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    QVERIFY(teste::filho<QPushButton>(janela, "BitBtn_Ok")->isEnabled());
}

QTEST_MAIN(TestFichaCadastroAutomatico)
#include "tst_ficha_cadastro_automatico.moc"
