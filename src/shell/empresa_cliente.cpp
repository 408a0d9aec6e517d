/*
 * Loads the licence record held by the session into a form and writes the edited fields back to
 * the database. carregar fills the widgets and clears the edit flag; a change made by the operator
 * raises it through definirEditando, which keeps the flag and the save and cancel buttons in step.
 * Saving passes the fields to GravarLicenca under the key kept from the last load and then
 * reloads, so the window ends up showing what the session returns.
 */
#include "empresa_cliente.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "recusa.h"
#include "sessao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ktrm {

// The order matters here: form_ has to exist before the first campo call, which adds a row to it,
// and both buttons have to exist before carregar, which ends by enabling or disabling them.
TForm_EmpresaCliente::TForm_EmpresaCliente(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_EmpresaCliente"));
    setWindowTitle(QStringLiteral("Dados da Empresa"));
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    form_ = new QFormLayout;
    layout->addLayout(form_);

    DBEdit1 = campo("DBEdit1", QStringLiteral("Código"), 20);
    DBEdit1->setReadOnly(true);
    DBEdit2 = campo("DBEdit2", QStringLiteral("Empresa"), 60);
    DBEdit2->setReadOnly(true);
    DBComboBox_Laser = new QComboBox;
    DBComboBox_Laser->setObjectName(QStringLiteral("DBComboBox_Laser"));
    DBComboBox_Laser->addItems({QStringLiteral("SIM"), QStringLiteral("NAO")});
    form_->addRow(QStringLiteral("Impresso Laser"), DBComboBox_Laser);
    // activated comes only from a choice by the operator, so setCurrentText in carregar does not
    // mark the form as edited. Choosing the same item again does mark it.
    connect(DBComboBox_Laser, &QComboBox::activated, this, [this] { definirEditando(true); });
    DBEdit3 = campo("DBEdit3", QStringLiteral("Última Nota"), 6);
    // The laser print counts on it as a whole number.
    DBEdit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), DBEdit3));
    DBEdit4 = campo("DBEdit4", QStringLiteral("Nome para e-mail"), 50);
    DBEdit5 = campo("DBEdit5", QStringLiteral("e-mail"), 50);
    DBEdit6 = campo("DBEdit6", QStringLiteral("Usuário"), 50);
    DBEdit7 = campo("DBEdit7", QStringLiteral("Senha"), 50);
    DBEdit7->setEchoMode(QLineEdit::Password);
    DBEdit8 = campo("DBEdit8", QStringLiteral("SMTP"), 50);
    DBEdit9 = campo("DBEdit9", QStringLiteral("Site"), 50);

    auto *botoes = new QHBoxLayout;
    SpeedButton_Gravar = new QPushButton(QStringLiteral("&Salvar"));
    SpeedButton_Gravar->setObjectName(QStringLiteral("SpeedButton_Gravar"));
    SpeedButton_Cancelar = new QPushButton(QStringLiteral("&Cancelar"));
    SpeedButton_Cancelar->setObjectName(QStringLiteral("SpeedButton_Cancelar"));
    SpeedButton1 = new QPushButton(QStringLiteral("&Sair"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    botoes->addStretch();
    botoes->addWidget(SpeedButton_Gravar);
    botoes->addWidget(SpeedButton_Cancelar);
    botoes->addWidget(SpeedButton1);
    layout->addLayout(botoes);
    connect(SpeedButton_Gravar, &QPushButton::clicked, this, &TForm_EmpresaCliente::SpeedButton_GravarClick);
    connect(SpeedButton_Cancelar, &QPushButton::clicked, this, &TForm_EmpresaCliente::SpeedButton_CancelarClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &QWidget::close);

    carregar();
}

// Builds one text field and appends its row to form_, so the order of the calls is the order on
// screen. It listens to textEdited, which setText does not emit; with textChanged, loading the
// record would already count as an edit.
QLineEdit *TForm_EmpresaCliente::campo(const char *nome, const QString &rotulo, int largura)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(nome));
    ui::limitarCaracteres(edit, largura);
    form_->addRow(rotulo, edit);
    connect(edit, &QLineEdit::textEdited, this, [this] { definirEditando(true); });
    return edit;
}

// The cast gives null when the parent is not an MDI subwindow, and the position is then left
// alone.
void TForm_EmpresaCliente::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(62, 40);
}

void TForm_EmpresaCliente::carregar()
{
    const Licenca l = sessao_.licenca();
    // The key is taken from the same copy of the record as the fields, so a save goes to the
    // record that was shown.
    chave_ = l.cgcCpf;
    DBEdit1->setText(l.cgcCpf);
    DBEdit2->setText(l.nomeDaEmpresa);
    // Anything but an exact "SIM", an empty value included, shows as "NAO", and a later save then
    // writes "NAO".
    DBComboBox_Laser->setCurrentText(l.impressaoLaser == QLatin1String("SIM") ? QStringLiteral("SIM")
                                                                                : QStringLiteral("NAO"));
    DBEdit3->setText(l.ultimaNota);
    DBEdit4->setText(l.nomeParaEmail);
    DBEdit5->setText(l.email);
    DBEdit6->setText(l.usuario);
    // The stored password stays out of the window.
    DBEdit7->clear();
    DBEdit8->setText(l.smtp);
    DBEdit9->setText(l.site);
    definirEditando(false);
}

void TForm_EmpresaCliente::definirEditando(bool editando)
{
    editando_ = editando;
    SpeedButton_Gravar->setEnabled(editando);
    SpeedButton_Cancelar->setEnabled(editando);
}

// The method is public and can be called while its button is disabled, hence the test of the flag.
void TForm_EmpresaCliente::SpeedButton_GravarClick()
{
    if (!editando_)
        return;
    // The code and the name of the firm are not copied into this record; the row is identified by
    // chave_ alone.
    Licenca dados;
    dados.impressaoLaser = DBComboBox_Laser->currentText();
    dados.ultimaNota = DBEdit3->text();
    dados.nomeParaEmail = DBEdit4->text();
    dados.email = DBEdit5->text();
    dados.usuario = DBEdit6->text();
    // carregar empties this field, so it holds only what was typed since the last load.
    dados.senha = DBEdit7->text();
    dados.smtp = DBEdit8->text();
    dados.site = DBEdit9->text();
    // Both failures return before the reload, so the typed values and the edit flag stay and the
    // operator can correct and save again.
    try {
        GravarLicenca(sessao_.banco(), chave_, dados);
    } catch (const Recusa &r) {
        sessao_.dialogos().erro(r.mensagem());
        return;
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().erro(e.textoDoServidor());
        return;
    }
    carregar();
}

void TForm_EmpresaCliente::SpeedButton_CancelarClick()
{
    carregar();
}

}  // namespace ktrm
