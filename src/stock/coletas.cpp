#include "coletas.h"

#include "lancamento_coleta.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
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

TForm_Coletas::TForm_Coletas(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , busca_(sessao, this)
{
    setObjectName(QStringLiteral("Form_Coletas"));
    setWindowTitle(QStringLiteral("Entrada de Coletas"));
    auto *layout = new QVBoxLayout(this);

    const ui::BarraDeEntrada barra = ui::criarBarraDeEntrada(this, layout);
    novo_ = barra.novo;
    gravar_ = barra.gravar;
    cancelar_ = barra.cancelar;
    sair_ = barra.sair;

    auto *corpo = new QFormLayout;
    auto campo = [&](const char *nome, const QString &rotulo, bool somenteLeitura = false) {
        QLineEdit *e = ui::campoDeTexto(this, nome, somenteLeitura);
        corpo->addRow(rotulo, e);
        return e;
    };
    codigoDaCesta_ = campo("DBEdit_CodigoDaCesta", QStringLiteral("Código da Cesta"), true);
    descricao_ = campo("Edit_Descricao", QStringLiteral("Descricao"), true);
    entrada_ = campo("DBEdit_Entrada", QStringLiteral("Qtde.Entrada"));
    aceitarQuantidade(*entrada_);
    saldo_ = campo("Edit_Saldo", QStringLiteral("Saldo Atual"), true);
    documento_ = campo("DBEdit_Documento", QStringLiteral("Nº Coleta"));
    documento_->setMaxLength(6);
    empresa_ = new QComboBox(this);
    empresa_->setObjectName(QStringLiteral("DBLookupComboBox_Empresa"));
    empresa_->setToolTip(QStringLiteral("Escolha a Empresa"));
    corpo->addRow(QStringLiteral("Empresa"), empresa_);
    mesReferencia_ = new QLineEdit(this);
    mesReferencia_->setObjectName(QStringLiteral("DBEdit_MesReferencia"));
    ui::aplicarMascara(*mesReferencia_, QStringLiteral("99/9999"));
    // The period's dates show to the right of the month, which keeps its
    // width whether they show or not.
    mesReferencia_->setMinimumWidth(mesReferencia_->fontMetrics().horizontalAdvance(QStringLiteral("00/00000")) + 16);
    mesReferencia_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(mesReferencia_);
    const char *nomes[] = {"Label_De", "Label_DataEntregaInicial", "Label_A", "Label_DataEntregaFinal"};
    for (const char *nome : nomes) {
        auto *rotulo = new QLabel(this);
        rotulo->setObjectName(QString::fromLatin1(nome));
        rotulo->hide();
        periodo->addWidget(rotulo);
        datasDoPeriodo_ << rotulo;
    }
    periodo->addStretch();
    corpo->addRow(QStringLiteral("Período"), periodo);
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

    // Leaving the search unchanged keeps the basket and company chosen.
    saida_.aoSairAlterado(produto_, [this] { buscarCesta(); });
    saida_.aoSair(entrada_, [this] { conferirEntrada(); });
    saida_.aoSair(mesReferencia_, [this] { mostrarPeriodo(); });
    connect(novo_, &QPushButton::clicked, this, &TForm_Coletas::novaColeta);
    connect(gravar_, &QPushButton::clicked, this, &TForm_Coletas::gravar);
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        mostrarDatasDoPeriodo(false);
        novaColeta();
    });
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);

    // A pickup is always being typed: "Novo" only serves while browsing,
    // which this window never stays in.
    novo_->setEnabled(false);
    novaColeta();
}

void TForm_Coletas::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saida_.focar(produto_);
}

void TForm_Coletas::buscarCesta()
{
    const std::optional<CestaEscolhida> cesta = busca_.buscar(produto_->text());
    if (!cesta) {
        saida_.focar(produto_);
        return;
    }
    codigoDaCesta_->setText(cesta->codigo);
    descricao_->setText(cesta->descricao);
    produto_->setText(cesta->descricao);
    saida_.pesquisado(produto_);
    saldo_->setText(textoDaQuantidade(cesta->saldo));

    empresa_->clear();
    db::Comando c(sessao_.banco(), QStringLiteral("SELECT Empresa, RazaoSocial FROM Empresa "
                                                  "WHERE CodigoDaCesta = :CodigoDaCesta ORDER BY RazaoSocial"));
    c.bind(QStringLiteral("CodigoDaCesta"), cesta->codigo);
    c.executar();
    while (c.proxima())
        empresa_->addItem(c.texto(1) + QStringLiteral("  ") + c.texto(0), c.texto(0));
    empresa_->setCurrentIndex(-1);
    saida_.focar(empresa_);
}

void TForm_Coletas::conferirEntrada()
{
    if (lerQuantidade(entrada_->text()).value_or(0) <= 0) {
        sessao_.dialogos().mensagem(QStringLiteral("Entrada na permitida - Saldo menor ou igual a zero"));
        saida_.focar(entrada_);
    }
}

QString TForm_Coletas::mesReferencia() const
{
    const QString mes = ui::textoComMascara(*mesReferencia_);
    return mes.trimmed() == QLatin1String("/") ? QString() : mes;
}

void TForm_Coletas::mostrarDatasDoPeriodo(bool visiveis)
{
    for (QLabel *rotulo : datasDoPeriodo_)
        rotulo->setVisible(visiveis);
}

void TForm_Coletas::mostrarPeriodo()
{
    db::Comando c(sessao_.banco(), QStringLiteral("SELECT DataEntregaInicial, DataEntregaFinal FROM EmpresaPeriodo "
                                                  "WHERE Empresa = :Empresa AND MesDeReferencia = :MesDeReferencia"),
                  QStringLiteral("EmpresaPeriodo"));
    c.bind(QStringLiteral("Empresa"), empresa_->currentData().toString())
        .bind(QStringLiteral("MesDeReferencia"), mesReferencia());
    if (!c.primeira()) {
        mostrarDatasDoPeriodo(false);
        sessao_.dialogos().mensagem(QStringLiteral("Período não Cadastrado!"));
        saida_.focar(mesReferencia_);
        return;
    }
    datasDoPeriodo_[0]->setText(QStringLiteral("de"));
    datasDoPeriodo_[1]->setText(db::comoData(c.valor(0)).toString(QStringLiteral("dd/MM/yyyy")));
    datasDoPeriodo_[2]->setText(QStringLiteral("a"));
    datasDoPeriodo_[3]->setText(db::comoData(c.valor(1)).toString(QStringLiteral("dd/MM/yyyy")));
    mostrarDatasDoPeriodo(true);
}

void TForm_Coletas::gravar()
{
    const std::optional<double> entrada = lerQuantidade(entrada_->text());
    if (!entrada && !entrada_->text().trimmed().isEmpty()) {
        sessao_.dialogos().erro(MensagemDeConversao(entrada_->text()));
        entrada_->setFocus();
        return;
    }
    Coleta coleta;
    coleta.codigoDaCesta = codigoDaCesta_->text();
    coleta.entrada = entrada.value_or(0);
    coleta.numero = documento_->text();
    coleta.empresa = empresa_->currentIndex() < 0 ? QString() : empresa_->currentData().toString();
    coleta.mesReferencia = mesReferencia();
    try {
        LancarColeta(sessao_.banco(), sessao_.usuario().login, coleta);
    } catch (const Recusa &r) {
        // Nothing was written; what was typed stays for the operator to correct.
        sessao_.dialogos().mensagem(r.mensagem());
        if (auto *controle = findChild<QWidget *>(r.controle()); controle && !r.controle().isEmpty())
            saida_.focar(controle);
        return;
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().mensagem(MensagemColetaNaoIncluida + QLatin1Char('\r') + e.textoDoServidor());
        return;
    }
    mostrarDatasDoPeriodo(false);
    novaColeta();
}

void TForm_Coletas::novaColeta()
{
    // The companies stay those of the last basket until the next search.
    for (QLineEdit *e : {codigoDaCesta_, entrada_, documento_, mesReferencia_, descricao_, saldo_, produto_})
        e->clear();
    empresa_->setCurrentIndex(-1);
    saida_.esquecer(produto_);
    saida_.focar(produto_);
}

}  // namespace ktrm
