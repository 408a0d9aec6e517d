/*
 * Builds a dialog that looks up companies when the operator leaves the trade name field. The rows
 * found go into one model, which the grid shows and from which the getters read at the grid's
 * current row. The option box takes no part in that query: its text is only handed on through a
 * getter. A caller therefore reads the getters after the dialog closes and before another search
 * replaces the rows.
 */
#include "usuario_empresa.h"

#include "empresas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

TForm_UsuarioEmpresa::TForm_UsuarioEmpresa(Sessao &sessao, QWidget *parent)
    : ui::Escolha(QStringLiteral("Empresa"), parent)
    , sessao_(sessao)
    , saida_(*this)
    , empresas_({QStringLiteral("Empresa"), QStringLiteral("Fantasia"), QStringLiteral("RazaoSocial")})
{
    setObjectName(QStringLiteral("Form_UsuarioEmpresa"));
    auto *linha = new QHBoxLayout;
    fantasia_ = new QLineEdit(this);
    fantasia_->setObjectName(QStringLiteral("Edit_Fantasia"));
    fantasia_->setMaxLength(60);
    ui::emMaiusculas(fantasia_);
    // Leaving the field is what starts the search, so the dialog has no search button.
    saida_.aoSair(fantasia_, [this] { pesquisar(); });
    opcao_ = new QComboBox(this);
    opcao_->setObjectName(QStringLiteral("ComboBox_Opcao"));
    opcao_->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
    opcao_->setCurrentIndex(0);
    linha->addWidget(new QLabel(QStringLiteral("Fantasia"), this));
    linha->addWidget(fantasia_, 1);
    linha->addWidget(new QLabel(QStringLiteral("Selecionar"), this));
    linha->addWidget(opcao_);
    areaDeCima()->addLayout(linha);

    // The first string of each entry has to be one of the column names given to empresas_ in the
    // initializer list; the second is only the heading shown.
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
    // Enter after the search goes on to the companies found, where it is
    // OK; "Sair" is the last stop, not the next one after the option.
    QWidget::setTabOrder(opcao_, grade());
    QWidget::setTabOrder(botaoOk(), sair);
    setProperty("ordemDeTabulacaoPropria", true);
    resize(640, 360);
}

void TForm_UsuarioEmpresa::pesquisar()
{
    // The old rows are replaced before the count is checked, so a search without a match leaves an
    // empty list and not the previous companies.
    empresas_.definirLinhas(EmpresasPelaFantasia(sessao_.banco(), fantasia_->text()));
    if (empresas_.rowCount() == 0) {
        sessao_.dialogos().recusar(fantasia_, QStringLiteral("Empresa não Encontrada"));
    } else {
        // With the first company made current, OK can be pressed at once and the getters already
        // have a row to read.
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
