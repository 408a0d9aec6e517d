#include "acerto_estoque.h"

#include "estoque.h"
#include "lancamento_acerto.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_AcertoEstoque::TForm_AcertoEstoque(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , busca_(sessao, this)
{
    setObjectName(QStringLiteral("Form_AcertoEstoque"));
    setWindowTitle(QStringLiteral("Acerto de Estoque"));
    auto *layout = new QVBoxLayout(this);

    const ui::BarraDeEntrada barra = ui::criarBarraDeEntrada(this, layout);
    novo_ = barra.novo;
    gravar_ = barra.gravar;
    cancelar_ = barra.cancelar;
    sair_ = barra.sair;

    auto *corpo = new QFormLayout;
    const auto campo = [this](const char *nome, bool somenteLeitura = false) {
        return ui::campoDeTexto(this, nome, somenteLeitura);
    };
    codigoDaCesta_ = campo("DBEdit_CodigoDaCesta", true);
    corpo->addRow(QStringLiteral("Código da Cesta"), codigoDaCesta_);
    descricao_ = campo("Edit_Descricao", true);
    corpo->addRow(QStringLiteral("Descricao"), descricao_);
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(QStringLiteral("DBComboBox_Tipo"));
    tipo_->setEditable(true);
    tipo_->setInsertPolicy(QComboBox::NoInsert);
    tipo_->addItems(TiposDeAcerto);
    corpo->addRow(QStringLiteral("Tipo de Movimento"), tipo_);
    entrada_ = campo("DBEdit_Entrada");
    saida_ = campo("DBEdit_Saida");
    aceitarQuantidade(*entrada_);
    aceitarQuantidade(*saida_);
    saida_->hide();
    auto *quantidade = new QHBoxLayout;
    quantidade->addWidget(entrada_);
    quantidade->addWidget(saida_);
    corpo->addRow(QStringLiteral("Quantidade"), quantidade);
    saldo_ = campo("Edit_Saldo", true);
    corpo->addRow(QStringLiteral("Saldo Atual"), saldo_);
    historico_ = campo("Edit_Historico");
    historico_->setMaxLength(68);
    ui::emMaiusculas(historico_);
    rotuloHistorico_ = new QLabel(QStringLiteral("Histórico"), this);
    rotuloHistorico_->setObjectName(QStringLiteral("Label_Historico"));
    rotuloHistorico_->setBuddy(historico_);
    // The reason's row keeps its place while hidden, so the other fields
    // keep their size when it appears.
    for (QWidget *w : {static_cast<QWidget *>(rotuloHistorico_), static_cast<QWidget *>(historico_)}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }
    corpo->addRow(rotuloHistorico_, historico_);
    layout->addLayout(corpo);

    auto *baixo = new QHBoxLayout;
    produto_ = new QLineEdit(this);
    produto_->setObjectName(QStringLiteral("Edit_Produto"));
    ui::emMaiusculas(produto_);
    auto *rotuloProduto = new QLabel(QStringLiteral("Consultar Produto"), this);
    rotuloProduto->setBuddy(produto_);
    baixo->addWidget(rotuloProduto);
    baixo->addWidget(produto_, 1);
    layout->addLayout(baixo);

    saidaDeCampo_.aoSairAlterado(produto_, [this] { buscarCesta(); });
    connect(tipo_, &QComboBox::currentTextChanged, this, &TForm_AcertoEstoque::tipoMudou);
    connect(novo_, &QPushButton::clicked, this, &TForm_AcertoEstoque::novoAcerto);
    connect(gravar_, &QPushButton::clicked, this, &TForm_AcertoEstoque::gravar);
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        novoAcerto();
        historico_->clear();
        mostrarHistorico(false);
    });
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);

    // An adjustment is always being typed: "Novo" only serves while
    // browsing, which this window never stays in.
    novo_->setEnabled(false);
    novoAcerto();
    mostrarHistorico(false);
}

void TForm_AcertoEstoque::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saidaDeCampo_.focar(produto_);
}

void TForm_AcertoEstoque::buscarCesta()
{
    const std::optional<CestaEscolhida> cesta = busca_.buscar(produto_->text());
    if (!cesta) {
        saidaDeCampo_.focar(produto_);
        return;
    }
    codigoDaCesta_->setText(cesta->codigo);
    descricao_->setText(cesta->descricao);
    produto_->setText(cesta->descricao);
    saldo_->setText(textoDaQuantidade(cesta->saldo));
    saidaDeCampo_.pesquisado(produto_);
    saidaDeCampo_.focar(tipo_);
}

void TForm_AcertoEstoque::mostrarHistorico(bool visivel)
{
    rotuloHistorico_->setVisible(visivel);
    historico_->setVisible(visivel);
}

void TForm_AcertoEstoque::tipoMudou()
{
    const QString tipo = tipo_->currentText();
    if (tipo.isEmpty())
        return;   // the entry being cleared
    mostrarHistorico(true);
    if (tipo == tipo_estoque::AcertoDeEntrada || tipo == tipo_estoque::BoletimDeOcorrencia) {
        entrada_->show();
        saida_->hide();
        saida_->setText(QStringLiteral("0"));
    } else if (tipo == tipo_estoque::AcertoDeSaida) {
        saida_->show();
        entrada_->hide();
        entrada_->setText(QStringLiteral("0"));
        saidaDeCampo_.focar(saida_);
    }
}

void TForm_AcertoEstoque::gravar()
{
    const QString tipo = tipo_->currentText();
    const QString codigo = codigoDaCesta_->text();
    if (!TiposDeAcerto.contains(tipo)) {
        sessao_.dialogos().mensagem(MensagemTipoInvalido);
        saidaDeCampo_.focar(tipo_);
        return;
    }
    const bool saida = tipo == tipo_estoque::AcertoDeSaida;
    if (saida && !codigo.isEmpty()) {
        try {
            saldo_->setText(textoDaQuantidade(SaldoDaCesta(sessao_.banco(), codigo)));
        } catch (const db::ErroBanco &) {
            // The save below reports it.
        }
    }
    QLineEdit *campo = saida ? saida_ : entrada_;
    const std::optional<double> quantidade = lerQuantidade(campo->text());
    if (!quantidade) {
        sessao_.dialogos().erro(MensagemDeConversao(campo->text()));
        return;
    }
    try {
        LancarAcertoDeEstoque(sessao_.banco(), sessao_.usuario().login, codigo, tipo, *quantidade, historico_->text());
    } catch (const Recusa &r) {
        // Nothing was written; what was typed stays for the operator to correct.
        sessao_.dialogos().mensagem(r.mensagem());
        return;
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().mensagem(MensagemAcertoNaoIncluido + QLatin1Char('\r') + e.textoDoServidor());
        return;
    }
    novoAcerto();
    historico_->clear();
    mostrarHistorico(false);
}

void TForm_AcertoEstoque::novoAcerto()
{
    for (QLineEdit *e : {codigoDaCesta_, entrada_, saida_, descricao_, saldo_, produto_})
        e->clear();
    tipo_->setCurrentIndex(-1);
    tipo_->setEditText({});
    saidaDeCampo_.esquecer(produto_);
    saidaDeCampo_.focar(produto_);
}

}  // namespace ktrm
