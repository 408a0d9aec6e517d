/*
 * Runs a street search when the operator leaves the search field, and opens the map for the street
 * current in the list. The type box's text, the typed text and the incremental checkbox go to
 * BuscarRuas, whose query ruas_ then shows. Focus follows the outcome: to the type box when
 * nothing was typed, to the grid when streets were found, and otherwise the search field is
 * refused with a message.
 */
#include "cartoplam.h"

#include "lista_de_ruas.h"
#include "mapa.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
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

TForm_Cartoplam::TForm_Cartoplam(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(L("Form_Cartoplam"));
    setWindowTitle(L("Consulta Endereço (Cartoplam)"));
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    Edit_Consulta = ui::campoDeTexto(this, "Edit_Consulta");
    ui::emMaiusculas(Edit_Consulta);
    ui::limitarCaracteres(Edit_Consulta, 60);
    auto *rotulo = new QLabel(L("Consulta"), this);
    rotulo->setBuddy(Edit_Consulta);
    topo->addWidget(rotulo);
    topo->addWidget(Edit_Consulta, 1);
    layout->addLayout(topo);
    // The first row already belongs to layout, so the pointer is reused for a second row.
    topo = new QHBoxLayout;

    // Editable: "Nome Popular" is a search the operators type in.
    ComboBox_Tipo = new QComboBox(this);
    ComboBox_Tipo->setObjectName(L("ComboBox_Tipo"));
    ComboBox_Tipo->setEditable(true);
    // Text typed by the operator stays in the edit line and is not added to the three listed
    // types.
    ComboBox_Tipo->setInsertPolicy(QComboBox::NoInsert);
    // Filling the empty box makes its first item, NomeRua, current, which agrees with the checkbox
    // starting out visible. This runs before the signals are connected, because their handler uses
    // CheckBox_Incremental, not yet created here.
    ComboBox_Tipo->addItems({tipo_de_consulta::NomeRua, tipo_de_consulta::Cep, tipo_de_consulta::Pagina});
    auto *rotuloTipo = new QLabel(L("Tipo Consulta"), this);
    rotuloTipo->setBuddy(ComboBox_Tipo);
    topo->addWidget(rotuloTipo);
    topo->addWidget(ComboBox_Tipo);

    CheckBox_Incremental = new QCheckBox(L("Pesquisa Incremental"), this);
    CheckBox_Incremental->setObjectName(L("CheckBox_Incremental"));
    topo->addWidget(CheckBox_Incremental);
    SpeedButton_Mapa = ui::botaoDaBarra(this, topo, "SpeedButton_Mapa", L("&Mapa"));
    SpeedButton_Sair = ui::botaoDaBarra(this, topo, "SpeedButton_Sair", L("&Sair"));
    topo->addStretch(1);
    layout->addLayout(topo);

    ruas_ = new ListaDeRuas(sessao_, this);
    layout->addWidget(ruas_->grade(), 1);

    saida_.aoSair(Edit_Consulta, [this] { Edit_ConsultaExit(); });
    // Fires for typed text as well as for a picked item, so it adjusts the checkbox and leaves the
    // focus alone; moving it here would interrupt typing. The focus moves in ComboBox_TipoChange,
    // run by activated.
    connect(ComboBox_Tipo, &QComboBox::currentTextChanged, this,
            [this] { CheckBox_Incremental->setVisible(ComboBox_Tipo->currentText() == tipo_de_consulta::NomeRua); });
    connect(ComboBox_Tipo, &QComboBox::activated, this, [this] { ComboBox_TipoChange(); });
    connect(SpeedButton_Mapa, &QPushButton::clicked, this, [this] { SpeedButton_MapaClick(); });
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
}

db::ModeloPaginado *TForm_Cartoplam::lista() const
{
    return ruas_->lista();
}

void TForm_Cartoplam::ComboBox_TipoChange()
{
    CheckBox_Incremental->setVisible(ComboBox_Tipo->currentText() == tipo_de_consulta::NomeRua);
    saida_.focar(Edit_Consulta);
}

void TForm_Cartoplam::Edit_ConsultaExit()
{
    // The text is not trimmed, so a single space still counts as a search. An empty field leaves
    // the last list in place.
    if (Edit_Consulta->text().isEmpty()) {
        saida_.focar(ComboBox_Tipo);
        return;
    }
    const BuscaDeRuas busca = BuscarRuas(sessao_.banco().dialeto(), ComboBox_Tipo->currentText(),
                                         Edit_Consulta->text(), CheckBox_Incremental->isChecked());
    // Done before the rows are counted, so the field shows the search's own form of the text even
    // when no street is found.
    Edit_Consulta->setText(busca.textoMostrado);
    ruas_->mostrar(busca.consulta);
    if (ruas_->linhas() == 0) {
        sessao_.dialogos().recusar(Edit_Consulta, L("Nenhuma Rua Encontrada para esta Consulta..."));
        return;
    }
    saida_.focar(ruas_->grade());
}

void TForm_Cartoplam::SpeedButton_MapaClick()
{
    // With no current street the optional is empty and the click does nothing.
    if (const std::optional<RuaDoCartoplam> rua = ruas_->atual())
        TForm_Mapa::MostrarMapa(sessao_, this, rua->nome, rua->localidade, rua->bairro, rua->pg);
}

}  // namespace ktrm
