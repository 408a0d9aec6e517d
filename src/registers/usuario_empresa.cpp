#include "usuario_empresa.h"

#include "cadastro.h"
#include "platform/ui/campos.h"
#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_UsuarioEmpresa::TForm_UsuarioEmpresa(Sessao &sessao, QWidget *parent)
    : ui::Escolha(QStringLiteral("Empresa"), parent)
    , sessao_(sessao)
    , empresas_({QStringLiteral("Empresa"), QStringLiteral("Fantasia"), QStringLiteral("RazaoSocial")})
{
    setObjectName(QStringLiteral("Form_UsuarioEmpresa"));
    auto *linha = new QHBoxLayout;
    fantasia_ = new QLineEdit(this);
    fantasia_->setObjectName(QStringLiteral("Edit_Fantasia"));
    fantasia_->setMaxLength(60);
    ui::emMaiusculas(fantasia_);
    fantasia_->installEventFilter(this);
    opcao_ = new QComboBox(this);
    opcao_->setObjectName(QStringLiteral("ComboBox_Opcao"));
    opcao_->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
    opcao_->setCurrentIndex(0);
    linha->addWidget(new QLabel(QStringLiteral("Fantasia"), this));
    linha->addWidget(fantasia_, 1);
    linha->addWidget(new QLabel(QStringLiteral("Selecionar"), this));
    linha->addWidget(opcao_);
    areaDeCima()->addLayout(linha);

    definirModelo(&empresas_, {{QStringLiteral("Empresa"), QStringLiteral("Empresa")},
                               {QStringLiteral("Fantasia"), QStringLiteral("Fantasia"), 220},
                               {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Sosial"), 300}});
    botaoCancelar()->setObjectName(QStringLiteral("BitBtn1"));
    botaoOk()->setObjectName(QStringLiteral("BitBtn2"));
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("SpeedButton_Sair"));
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    areaDeCima()->addWidget(sair, 0, Qt::AlignRight);
    definirFocoInicial(fantasia_);
    resize(640, 360);
}

bool TForm_UsuarioEmpresa::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == fantasia_ && evento->type() == QEvent::FocusOut && saiuDoCampo(static_cast<QFocusEvent *>(evento)))
        pesquisar();
    return ui::Escolha::eventFilter(objeto, evento);
}

void TForm_UsuarioEmpresa::pesquisar()
{
    db::Comando c(sessao_.banco(), QStringLiteral("SELECT Empresa, Fantasia, RazaoSocial FROM Empresa WHERE ")
                                       + condicaoComecaCom(QStringLiteral("Fantasia"), QStringLiteral("Fantasia"))
                                       + QStringLiteral(" ORDER BY Fantasia"));
    c.bind(QStringLiteral("Fantasia"), padraoQueComecaCom(fantasia_->text().trimmed()));
    empresas_.carregar(c);
    if (empresas_.rowCount() == 0) {
        sessao_.dialogos().mensagem(QStringLiteral("Empresa não Encontrada"));
        fantasia_->setFocus();
    } else {
        definirLinhaAtual(0);
    }
}

QString TForm_UsuarioEmpresa::empresa() const
{
    return empresas_.valor(linhaAtual(), QStringLiteral("Empresa")).toString();
}

QString TForm_UsuarioEmpresa::fantasia() const
{
    return empresas_.valor(linhaAtual(), QStringLiteral("Fantasia")).toString();
}

QString TForm_UsuarioEmpresa::razaoSocial() const
{
    return empresas_.valor(linhaAtual(), QStringLiteral("RazaoSocial")).toString();
}

QString TForm_UsuarioEmpresa::opcao() const
{
    return opcao_->currentText();
}

}  // namespace ktrm
