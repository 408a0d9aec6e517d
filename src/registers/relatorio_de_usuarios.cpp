/*
 * Builds the employee report window: an output-order box and two buttons above an embedded
 * PesquisaDeUsuarios, which holds the search and its list. Changing the order passes the box's
 * text to that search. Printing takes the query from the same object, so the spreadsheet or the
 * printed report follows the search and order on screen.
 */
#include "relatorio_de_usuarios.h"

#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "registers/exportacao_de_usuarios.h"
#include "registers/pesquisa_de_usuarios.h"
#include "registers/usuarios_impressao.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

namespace {
QString L(const char *texto) { return QString::fromUtf8(texto); }
}  // namespace

TForm_RelatorioDeUsuarios::TForm_RelatorioDeUsuarios(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(L("Form_RelatorioDeUsuarios"));
    setWindowTitle(L("Relatorio de Usuários"));
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    ComboBox_Ordem2 = new QComboBox(this);
    ComboBox_Ordem2->setObjectName(L("ComboBox_Ordem2"));
    ComboBox_Ordem2->addItems(OrdensDeSaida());
    barra->addWidget(new QLabel(L("Ordem de Saída do Relatório"), this));
    barra->addWidget(ComboBox_Ordem2);
    barra->addStretch(1);
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", L("&Imprimir"));
    SpeedButton_Sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", L("&Sair"));
    layout->addLayout(barra);

    PesquisaDeUsuarios::Opcoes opcoes;
    opcoes.naoEncontrado = L("Usuário não Encontrado");
    opcoes.empresaPeloNome = false;
    // Read after the box is filled, so the search starts with the order the box already shows.
    opcoes.ordemDeSaida = ComboBox_Ordem2->currentText();
    opcoes.nomeDaGrade = L("DBGrid_Usuario");
    pesquisa_ = new PesquisaDeUsuarios(sessao_, opcoes, saida_, this);
    layout->addWidget(pesquisa_, 1);
    layout->addWidget(pesquisa_->navegador());

    // Connected only now because filling the box changes its index from -1 to 0; an earlier
    // connection would run AplicarOrdem while pesquisa_ is still null.
    connect(ComboBox_Ordem2, &QComboBox::currentIndexChanged, this, [this] { AplicarOrdem(); });
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, [this] { SpeedButton_ImprimirClick(); });
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
}

void TForm_RelatorioDeUsuarios::AplicarOrdem()
{
    pesquisa_->definirOrdemDeSaida(ComboBox_Ordem2->currentText());
}

void TForm_RelatorioDeUsuarios::SpeedButton_ImprimirClick()
{
    if (sessao_.dialogos().confirma(L("Deseja Abrir em Excel? "))) {
        QString arquivo;
        try {
            arquivo = ExportarUsuarios(sessao_.banco(), pesquisa_->consulta(), PastaDeExportacao(sessao_.configuracao()));
        } catch (const Recusa &r) {
            // A refused export shows its reason and ends here: no file is opened and the printed
            // report does not start instead.
            sessao_.dialogos().erro(r.mensagem());
            return;
        }
        // The file is already written at this point, so the message gives its path for opening it
        // by hand.
        if (!sessao_.desktop().abrir(arquivo))
            sessao_.dialogos().erro(L("Não foi possível abrir o arquivo ") + arquivo);
        // Having chosen the spreadsheet, the operator gets no printed report, whether or not the
        // file opened.
        return;
    }
    const QString empresa = pesquisa_->empresaDaBusca();
    // A negative current row, as when none is selected, is passed as 0.
    ImprimirUsuarios(sessao_, ImpressaoDeUsuarios::Completo, pesquisa_->consulta(), qMax(0, pesquisa_->atual()), empresa);
}

}  // namespace ktrm
