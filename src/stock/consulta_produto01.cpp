/*
 * Finds active basket types by the start of their description, lets the operator pick one, and
 * gives the stock windows a common frame for typing one movement. escolherCesta passes the typed
 * text to BuscaDeCesta::buscar, which loads consulta_ and asks the picker for a row of that same
 * model; the row comes back as a CestaEscolhida and fills the fields. lancar then runs the
 * window's own write and turns refusals and database errors into messages, and recomecar empties
 * the basket for the next entry. A derived window must set saldo_ and call montarBusca before a
 * basket is searched.
 */
#include "consulta_produto01.h"

#include "estoque.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/db/textos.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/recusa_na_janela.h"
#include "shell/sessao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

TForm_ConsultaProduto01::TForm_ConsultaProduto01(QWidget *parent)
    : ui::Escolha(QStringLiteral("Consulta Produto"), parent)
{
    setObjectName(QStringLiteral("Form_ConsultaProduto01"));
    auto *cabecalho = new QLabel(QStringLiteral("Escolha do Produto"), this);
    cabecalho->setObjectName(QStringLiteral("Panel1"));
    cabecalho->setAlignment(Qt::AlignCenter);
    QFont fonte = cabecalho->font();
    fonte.setBold(true);
    cabecalho->setFont(fonte);
    areaDeCima()->addWidget(cabecalho);
    grade()->setObjectName(QStringLiteral("DBGrid_Produto"));
    QFont titulos = grade()->horizontalHeader()->font();
    titulos.setBold(true);
    grade()->horizontalHeader()->setFont(titulos);
    resize(520, 300);
}

void TForm_ConsultaProduto01::definirFonte(QAbstractItemModel *consultaProduto)
{
    definirModelo(consultaProduto, {{QStringLiteral("CodigoDaCesta"), QStringLiteral("Produto")},
                                    {QStringLiteral("Descricao"), QStringLiteral("Descricao"), 300},
                                    {QStringLiteral("Ativo"), QStringLiteral("Ativo")}});
}

std::optional<int> TForm_ConsultaProduto01::escolherProduto()
{
    return escolherEntreResultados();
}

// ---------------------------------------------------------------------------

BuscaDeCesta::BuscaDeCesta(Sessao &sessao, QWidget *janela)
    : sessao_(sessao)
    , consulta_(QList<db::ColunaDoModelo>{{QStringLiteral("CodigoDaCesta")},
                                          {QStringLiteral("Descricao")},
                                          {QStringLiteral("Ativo")},
                                          db::colunaDeQuantidade(QStringLiteral("Saldo"))})
    , seletor_(new TForm_ConsultaProduto01(janela))
{
    // The picker is bound once; later searches reload consulta_ in place, so row numbers from the
    // picker are valid indexes into it. Saldo is loaded as well, although definirFonte gives it no
    // column on screen.
    seletor_->definirFonte(&consulta_);
}

std::optional<CestaEscolhida> BuscaDeCesta::buscar(const QString &texto)
{
    db::Comando c(sessao_.banco(),
                  QStringLiteral("SELECT CodigoDaCesta, Descricao, Ativo, Saldo FROM Produto WHERE ")
                      + db::condicaoComecaCom(QStringLiteral("Descricao"), QStringLiteral("Descricao"))
                      + QStringLiteral(" AND Ativo = 'SIM' ORDER BY Descricao"));
    c.bind(QStringLiteral("Descricao"), db::padraoQueComecaCom(texto.trimmed()));
    // The previous search's rows are replaced before the count is tested, so the message depends
    // on this search alone.
    consulta_.carregar(c);
    if (consulta_.rowCount() == 0) {
        sessao_.dialogos().mensagem(QStringLiteral("Produto não encontrado!"));
        return std::nullopt;
    }
    const std::optional<int> linha = seletor_->escolherProduto();
    if (!linha) {
        // After a cancel the rows are dropped, so that consulta() does not go on offering a search
        // the operator gave up.
        consulta_.definirLinhas({});
        return std::nullopt;
    }
    return CestaEscolhida{consulta_.valor(*linha, QStringLiteral("CodigoDaCesta")).toString(),
                          consulta_.valor(*linha, QStringLiteral("Descricao")).toString(),
                          consulta_.valor(*linha, QStringLiteral("Saldo")).toDouble()};
}

// ---------------------------------------------------------------------------

QString textoDaQuantidade(double valor)
{
    QLocale local;
    // Without group separators the text stays within what aceitarQuantidade accepts: where the
    // comma is the decimal sign, 1234.5 shows as "1234,5" and not "1.234,5". The 'g' format drops
    // trailing zeros, and 15 digits hold the nine whole digits and three decimals of the largest
    // quantity that can be typed.
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(arredondarQuantidade(valor), 'g', 15);
}

std::optional<double> lerQuantidade(const QString &texto)
{
    return LerValor(texto);
}

void aceitarQuantidade(QLineEdit &campo)
{
    // Lets through "12,345" and "-3.5" but not a tenth whole digit or a fourth decimal. Empty text
    // and a lone "-" match too, so having passed the validator does not prove that the field holds
    // a number.
    static const QRegularExpression quantidade(QStringLiteral("-?\\d{0,9}([.,]\\d{0,3})?"));
    campo.setValidator(new QRegularExpressionValidator(quantidade, &campo));
}

JanelaDeLancamentoDeCesta::JanelaDeLancamentoDeCesta(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , busca_(sessao, this)
    , layout_(new QVBoxLayout(this))
{
    const ui::BarraDeEntrada barra = ui::criarBarraDeEntrada(this, layout_);
    novo_ = barra.novo;
    gravar_ = barra.gravar;
    cancelar_ = barra.cancelar;
    sair_ = barra.sair;

    corpo_ = new QFormLayout;
    codigoDaCesta_ = ui::campoDeTexto(this, "DBEdit_CodigoDaCesta", true);
    corpo_->addRow(QStringLiteral("Código da Cesta"), codigoDaCesta_);
    descricao_ = ui::campoDeTexto(this, "Edit_Descricao", true);
    corpo_->addRow(QStringLiteral("Descricao"), descricao_);
}

// Call it last in the derived constructor: rows added to corpo_ appear above the search line
// because corpo_ enters the layout first. produto_ is null until this runs, and showEvent,
// escolherCesta and recomecar use it.
void JanelaDeLancamentoDeCesta::montarBusca()
{
    layout_->addLayout(corpo_);
    auto *baixo = new QHBoxLayout;
    produto_ = new QLineEdit(this);
    produto_->setObjectName(QStringLiteral("Edit_Produto"));
    ui::emMaiusculas(produto_);
    auto *rotuloProduto = new QLabel(QStringLiteral("Consultar Produto"), this);
    rotuloProduto->setBuddy(produto_);
    baixo->addWidget(rotuloProduto);
    baixo->addWidget(produto_, 1);
    layout_->addLayout(baixo);
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);
    // A movement is always being typed: "Novo" only serves while browsing,
    // which these windows never stay in.
    novo_->setEnabled(false);
}

void JanelaDeLancamentoDeCesta::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saidaDeCampo_.focar(produto_);
}

std::optional<CestaEscolhida> JanelaDeLancamentoDeCesta::escolherCesta()
{
    const std::optional<CestaEscolhida> cesta = busca_.buscar(produto_->text());
    if (!cesta) {
        saidaDeCampo_.focar(produto_);
        return std::nullopt;
    }
    codigoDaCesta_->setText(cesta->codigo);
    descricao_->setText(cesta->descricao);
    // The typed prefix gives way to the full description, so the search field and descricao_ agree
    // on the basket chosen.
    produto_->setText(cesta->descricao);
    saidaDeCampo_.pesquisado(produto_);
    saldo_->setText(textoDaQuantidade(cesta->saldo));
    return cesta;
}

bool JanelaDeLancamentoDeCesta::lancar(const std::function<void()> &lancar, const QString &naoIncluido)
{
    try {
        // The parameter hides the method of the same name, so this calls the window's write and
        // does not recurse. Exceptions other than the two types caught below pass on to the
        // caller.
        lancar();
    } catch (const Recusa &r) {
        // Nothing was written; what was typed stays for the operator to correct.
        mostrarRecusa(sessao_.dialogos(), r, *this);
        return false;
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().mensagem(naoIncluido + QLatin1Char('\r') + e.textoDoServidor());
        return false;
    }
    return true;
}

void JanelaDeLancamentoDeCesta::recomecar()
{
    // All four pointers are dereferenced, so saldo_ must exist by now. Other fields that the
    // derived window added are left for it to clear.
    for (QLineEdit *e : {codigoDaCesta_, descricao_, saldo_, produto_})
        e->clear();
    saidaDeCampo_.esquecer(produto_);
    saidaDeCampo_.focar(produto_);
}

}  // namespace ktrm
