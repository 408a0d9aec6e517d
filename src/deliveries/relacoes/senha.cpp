/*
 * Builds the release prompt in code and runs it as one blocking call: pedir() empties the edit,
 * waits for the dialog to close and hands back its text. The result set by the two buttons is
 * dropped, so the caller has nothing but the text to judge by. One dialog can be asked many times.
 */
#include "senha.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_Senha::TForm_Senha(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Senha"));
    setWindowTitle(QStringLiteral("Informe a Senha de Acesso"));
    // Naming the hints replaces the default set, so a title bar button not listed here, such as
    // context help, is not requested.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setPlainText(QStringLiteral("Este Motorista  tem uma Relação de Entrega Aberta,  para abrir outra \n"
                                      "o sistema pede uma senha de liberação. Digite esta Senha no quadro \n"
                                      "abaixo."));
    QFont negrito = memo->font();
    negrito.setBold(true);
    memo->setFont(negrito);
    memo->setStyleSheet(QStringLiteral("background-color: aqua;"));
    // The bold font is set first so that the metrics measure it; four line heights for three lines
    // of text leave room for frame and margins.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4);
    memo->setMinimumWidth(memo->fontMetrics().horizontalAdvance(QLatin1Char('m')) * 60);
    layout->addWidget(memo);
    auto *rotulo = new QLabel(QStringLiteral("Digite a Senha de Liberação"), this);
    rotulo->setFont(negrito);
    layout->addWidget(rotulo);
    Edit_Senha = new QLineEdit(this);
    Edit_Senha->setObjectName(QStringLiteral("Edit_Senha"));
    Edit_Senha->setEchoMode(QLineEdit::Password);
    rotulo->setBuddy(Edit_Senha);
    layout->addWidget(Edit_Senha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn_Ok = new QPushButton(QStringLiteral("OK"), this);
    BitBtn_Ok->setObjectName(QStringLiteral("BitBtn_Ok"));
    // Enter in the edit presses this button.
    BitBtn_Ok->setDefault(true);
    BitBtn_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn_Cancelar->setObjectName(QStringLiteral("BitBtn_Cancelar"));
    botoes->addWidget(BitBtn_Ok);
    botoes->addWidget(BitBtn_Cancelar);
    layout->addLayout(botoes);
    connect(BitBtn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TForm_Senha::pedir()
{
    Edit_Senha->clear();
    Edit_Senha->setFocus();
    // Esc and the title bar's close button reject the dialog, so they return here too.
    exec();
    // Whichever button closed it, the text is compared; cancel leaves what was typed.
    const QString texto = Edit_Senha->text();
    // The text is copied out before this; otherwise the typed code would stay in the hidden edit
    // until the next call.
    Edit_Senha->clear();
    return texto;
}

}  // namespace ktrm
