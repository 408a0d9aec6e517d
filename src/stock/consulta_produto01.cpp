#include "consulta_produto01.h"

#include "estoque.h"
#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "platform/db/textos.h"
#include "shell/funcoes.h"
#include "shell/sessao.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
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
    seletor_->definirFonte(&consulta_);
}

std::optional<CestaEscolhida> BuscaDeCesta::buscar(const QString &texto)
{
    db::Comando c(sessao_.banco(),
                  QStringLiteral("SELECT CodigoDaCesta, Descricao, Ativo, Saldo FROM Produto WHERE ")
                      + db::condicaoComecaCom(QStringLiteral("Descricao"), QStringLiteral("Descricao"))
                      + QStringLiteral(" AND Ativo = 'SIM' ORDER BY Descricao"));
    c.bind(QStringLiteral("Descricao"), db::padraoQueComecaCom(texto.trimmed()));
    consulta_.carregar(c);
    if (consulta_.rowCount() == 0) {
        sessao_.dialogos().mensagem(QStringLiteral("Produto não encontrado!"));
        return std::nullopt;
    }
    const std::optional<int> linha = seletor_->escolherProduto();
    if (!linha) {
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
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(arredondarQuantidade(valor), 'g', 15);
}

std::optional<double> lerQuantidade(const QString &texto)
{
    return LerValor(texto);
}

void aceitarQuantidade(QLineEdit &campo)
{
    static const QRegularExpression quantidade(QStringLiteral("-?\\d{0,9}([.,]\\d{0,3})?"));
    campo.setValidator(new QRegularExpressionValidator(quantidade, &campo));
}

}  // namespace ktrm
