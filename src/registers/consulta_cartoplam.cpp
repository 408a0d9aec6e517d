/*
 * Lets the operator find a street by name, or start from the streets of a postal code, and hands
 * the chosen one back to the caller. A caller may fill the list with consultarCep, then calls
 * escolher, which runs the dialog and returns the current street on acceptance, and may ask
 * completo afterwards. Both searches show their result in the same ruas_, so the later one
 * replaces the earlier.
 */
#include "consulta_cartoplam.h"

#include "platform/db/banco.h"
#include "registers/lista_de_ruas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {
QString L(const char *texto) { return QString::fromUtf8(texto); }
}  // namespace

TForm_ConsultaCartoplam::TForm_ConsultaCartoplam(Sessao &sessao, QWidget *parent)
    : QDialog(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(L("Form_ConsultaCartoplam"));
    setWindowTitle(L("Alteração de Página e CEP (Consulta Cartoplan)"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    Edit_Rua = ui::campoDeTexto(this, "Edit_Rua");
    ui::emMaiusculas(Edit_Rua);
    ui::limitarCaracteres(Edit_Rua, 60);
    auto *rotulo = new QLabel(L("Rua"), this);
    rotulo->setBuddy(Edit_Rua);
    topo->addWidget(rotulo);
    topo->addWidget(Edit_Rua, 1);
    CheckBox_ConsultaEspecial = new QCheckBox(L("Especial"), this);
    CheckBox_ConsultaEspecial->setObjectName(L("CheckBox_ConsultaEspecial"));
    topo->addWidget(CheckBox_ConsultaEspecial);
    BitBtn_Consultar = new QPushButton(L("Consultar"), this);
    BitBtn_Consultar->setObjectName(L("BitBtn_Consultar"));
    // Push buttons in a QDialog are auto-default. Turning that off here and on Cancelar leaves
    // Alterar as the one of the three that can become the dialog's default button.
    BitBtn_Consultar->setAutoDefault(false);
    topo->addWidget(BitBtn_Consultar);
    layout->addLayout(topo);

    ruas_ = new ListaDeRuas(sessao_, this);
    layout->addWidget(ruas_->grade(), 1);

    auto *baixo = new QHBoxLayout;
    CheckBox_Completo = new QCheckBox(L("Altera Endereço Completo"), this);
    CheckBox_Completo->setObjectName(L("CheckBox_Completo"));
    baixo->addWidget(CheckBox_Completo);
    baixo->addStretch(1);
    BitBtn_Alterar = new QPushButton(L("Alterar"), this);
    BitBtn_Alterar->setObjectName(L("BitBtn_Alterar"));
    BitBtn_Cancelar = new QPushButton(L("Cancelar"), this);
    BitBtn_Cancelar->setObjectName(L("BitBtn_Cancelar"));
    BitBtn_Cancelar->setAutoDefault(false);
    baixo->addWidget(BitBtn_Alterar);
    baixo->addWidget(BitBtn_Cancelar);
    layout->addLayout(baixo);

    // Leaving the name only moves on to Consultar; the search itself waits for the click.
    saida_.aoSair(Edit_Rua, [this] { saida_.focar(BitBtn_Consultar); });
    connect(BitBtn_Consultar, &QPushButton::clicked, this, [this] { BitBtn_ConsultarClick(); });
    connect(BitBtn_Alterar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 450);
}

db::ModeloPaginado *TForm_ConsultaCartoplam::lista() const
{
    return ruas_->lista();
}

// Shows no message when the code has no streets; the operator can still search by name.
void TForm_ConsultaCartoplam::consultarCep(const QString &cep)
{
    ruas_->mostrar(RuasDoCep(sessao_.banco().dialeto(), cep));
}

void TForm_ConsultaCartoplam::BitBtn_ConsultarClick()
{
    // A name of blanks alone is ignored and the present list stays.
    if (Edit_Rua->text().trimmed().isEmpty())
        return;
    ruas_->mostrar(RuasPeloNome(sessao_.banco().dialeto(), Edit_Rua->text(), CheckBox_ConsultaEspecial->isChecked()));
    // No street refuses the name, a single one leads straight to Alterar, and several lead to the
    // grid to pick from.
    if (ruas_->linhas() == 0) {
        sessao_.dialogos().recusar(Edit_Rua, L("Endereço não Encontrado"));
    } else if (ruas_->linhas() == 1) {
        saida_.focar(BitBtn_Alterar);
    } else {
        saida_.focar(ruas_->grade());
    }
}

std::optional<RuaDoCartoplam> TForm_ConsultaCartoplam::escolher()
{
    // Set before exec so that the dialog opens on the list, which consultarCep may already have
    // filled.
    ruas_->grade()->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Read after the dialog closes, so it is the row current at acceptance. It is itself optional,
    // so callers must check the result even after Alterar.
    return ruas_->atual();
}

bool TForm_ConsultaCartoplam::completo() const
{
    return CheckBox_Completo->isChecked();
}

}  // namespace ktrm
