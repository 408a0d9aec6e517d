/*
 * Exercises the company data window over one licence row in a test database: what it shows, what
 * saving writes and what cancelling restores. preparar inserts the row before it builds the
 * window; the tests then type and click through named widgets and read the results back from the
 * widgets and the session's licence. A recurring concern is the stored password, which is never
 * displayed and changes when a new one is typed.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/empresa_cliente.h"
#include "support/caso_de_banco.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ktrm;

class TestEmpresaCliente : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestEmpresaCliente()
        : CasoDeBanco(QStringLiteral("empresa_cliente"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void senhaGuardadaNuncaAparece();
    void salvarComSenhaVaziaMantemASenha();
    void senhaDigitadaSubstitui();
    void cancelarDescartaAEdicao();

private:
    // findChild returns null for an unknown name and the result is used directly, so the names
    // passed here must match the window's object names.
    QLineEdit *edit(const char *nome) { return janela_->findChild<QLineEdit *>(QString::fromLatin1(nome)); }
    QPushButton *botao(const char *nome) { return janela_->findChild<QPushButton *>(QString::fromLatin1(nome)); }
    // Key events pass through the field's validator, which setText would bypass. Clearing first
    // makes the text a replacement.
    void digitar(const char *nome, const QString &texto)
    {
        edit(nome)->clear();
        QTest::keyClicks(edit(nome), texto);
    }

    void preparar() override;
    // The window was built on s_->sessao, so it is released here, while the session is still
    // there.
    void encerrar() override { janela_.reset(); }

    std::unique_ptr<TForm_EmpresaCliente> janela_;
};

void TestEmpresaCliente::preparar()
{
    db::inserir(*banco_, QStringLiteral("LicencaNaMolvaric"),
                {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                 {QStringLiteral("NomeDaEmpresa"), QStringLiteral("CESTAS LTDA")},
                 {QStringLiteral("ImpressaoLaser"), QStringLiteral("NAO")},
                 {QStringLiteral("UltimaNota"), QStringLiteral("000010")},
                 {QStringLiteral("Email"), QStringLiteral("envio@cestas.com.br")},
                 {QStringLiteral("Senha"), QStringLiteral("guardada")}});
    janela_ = std::make_unique<TForm_EmpresaCliente>(s_->sessao);
    janela_->show();
}

void TestEmpresaCliente::senhaGuardadaNuncaAparece()
{
    QCOMPARE(janela_->objectName(), QStringLiteral("Form_EmpresaCliente"));
    QCOMPARE(janela_->windowTitle(), QStringLiteral("Dados da Empresa"));
    QCOMPARE(edit("DBEdit1")->text(), QStringLiteral("11.222.333/0001-81"));
    QVERIFY(edit("DBEdit1")->isReadOnly());
    QVERIFY(edit("DBEdit2")->isReadOnly());
    QCOMPARE(edit("DBEdit5")->text(), QStringLiteral("envio@cestas.com.br"));
    QVERIFY(edit("DBEdit7")->text().isEmpty());
    QCOMPARE(edit("DBEdit7")->echoMode(), QLineEdit::Password);
    QVERIFY(!botao("SpeedButton_Gravar")->isEnabled());
    QVERIFY(!botao("SpeedButton_Cancelar")->isEnabled());
}

void TestEmpresaCliente::salvarComSenhaVaziaMantemASenha()
{
    // The letter is refused as it is typed, which leaves 12. The leading zeros of 000042 must
    // survive the save, so the value is handled as text.
    digitar("DBEdit3", QStringLiteral("12A"));
    QCOMPARE(edit("DBEdit3")->text(), QStringLiteral("12"));   // the laser count takes digits only
    digitar("DBEdit3", QStringLiteral("000042"));
    janela_->findChild<QComboBox *>(QStringLiteral("DBComboBox_Laser"))->setCurrentText(QStringLiteral("SIM"));
    QVERIFY(botao("SpeedButton_Gravar")->isEnabled());
    botao("SpeedButton_Gravar")->click();
    QVERIFY(!janela_->editando());

    const Licenca l = s_->sessao.licenca();
    QCOMPARE(l.ultimaNota, QStringLiteral("000042"));
    QCOMPARE(l.impressaoLaser, QStringLiteral("SIM"));
    // An empty password field means no change. Taking it as a new value would wipe the password
    // whenever another field is saved.
    QCOMPARE(l.senha, QStringLiteral("guardada"));
    QCOMPARE(l.nomeDaEmpresa, QStringLiteral("CESTAS LTDA"));
    QVERIFY(edit("DBEdit7")->text().isEmpty());
}

void TestEmpresaCliente::senhaDigitadaSubstitui()
{
    digitar("DBEdit7", QStringLiteral("nova-senha"));
    botao("SpeedButton_Gravar")->click();
    QCOMPARE(s_->sessao.licenca().senha, QStringLiteral("nova-senha"));
    // The field is emptied again after the save, so the new password does not stay in the window.
    QVERIFY(edit("DBEdit7")->text().isEmpty());
}

void TestEmpresaCliente::cancelarDescartaAEdicao()
{
    digitar("DBEdit5", QStringLiteral("outro@cestas.com.br"));
    botao("SpeedButton_Cancelar")->click();
    QCOMPARE(edit("DBEdit5")->text(), QStringLiteral("envio@cestas.com.br"));
    QCOMPARE(s_->sessao.licenca().email, QStringLiteral("envio@cestas.com.br"));
    QVERIFY(!botao("SpeedButton_Gravar")->isEnabled());
}

QTEST_MAIN(TestEmpresaCliente)
#include "tst_empresa_cliente.moc"
