/*
 * Describes the Produto register as data for the generic register code, and keeps the links
 * between baskets and companies in ProdutoEmpresa. The description carries the column lists,
 * messages and starting values, plus a callback that runs when a basket is inserted. The two
 * functions that write links each open their own transaction and turn database errors into Recusa,
 * while the one that reads them lets such errors through.
 */
#include "produtos.h"

#include "estoque.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/contexto.h"
#include "shell/recusa.h"

namespace ktrm {

DescricaoDeCadastro cadastroDeProdutos()
{
    DescricaoDeCadastro d;
    d.tabela = QStringLiteral("Produto");
    d.chave = QStringLiteral("CodigoDaCesta");
    d.largura = 5;
    d.serie = series::Produto;
    // A new column has to go into this query and into colunas, and into colunasGravadas as well if
    // the register is to save it.
    d.consulta = QStringLiteral("SELECT CodigoDaCesta, Descricao, Ativo, Saldo FROM Produto");
    d.ordem = QStringLiteral("Descricao");
    d.colunas = {QStringLiteral("CodigoDaCesta"), QStringLiteral("Descricao"), QStringLiteral("Ativo"),
                 QStringLiteral("Saldo")};
    // The balance belongs to the stock ledger alone.
    d.colunasGravadas = {QStringLiteral("CodigoDaCesta"), QStringLiteral("Descricao"), QStringLiteral("Ativo")};
    d.caixas = {{QStringLiteral("Descricao"), Caixa::Maiusculas}};
    d.criterios = {{QStringLiteral("Por Descrição"), CriterioDeBusca::Texto, QStringLiteral("Descricao")}};
    d.referencias = {{QStringLiteral("ProdutoItem"), QStringLiteral("CodigoDaCesta")}};
    d.confirmaExclusao = false;
    d.mensagens = {QStringLiteral("Produto não Encontrado"), QStringLiteral("Produto não foi Alterado"),
                   QStringLiteral("Produto não Incluido"),
                   QStringLiteral("Produto não pode ser deletado porque já tem movimento")};
    // The %1 is left unfilled here; the code that shows the message has to supply the value.
    d.mensagens.alteradaEmOutraEstacao = QStringLiteral("O Produto %1 foi alterado em outra estação.");
    d.valoresIniciais = {{QStringLiteral("Ativo"), QStringLiteral("SIM")}};
    // Every basket type starts its ledger with an opening row, written with it.
    d.aoIncluir = [](Contexto &contexto, const QHash<QString, QVariant> &linha) {
        // Login and date are taken when the callback runs, not when the description is built, so
        // the opening row carries the user and the day of the insertion. The code is looked up by
        // column name; a row without it would pass on an empty string.
        LancarAberturaDeCesta(contexto.banco(), contexto.usuario().login,
                              linha.value(QStringLiteral("CodigoDaCesta")).toString(), contexto.relogio().hoje());
    };
    return d;
}

QList<QVariantList> EmpresasDaCesta(db::Banco &banco, const QString &codigoDaCesta)
{
    // An inner join would hide a link whose company is gone from Empresa, although its
    // ProdutoEmpresa row still exists.
    db::Comando c(banco, QStringLiteral("SELECT P.Empresa, E.Fantasia, E.RazaoSocial FROM ProdutoEmpresa P "
                                        "LEFT JOIN Empresa E ON E.Empresa = P.Empresa "
                                        "WHERE P.CodigoDaCesta = :CodigoDaCesta ORDER BY P.Empresa"));
    c.bind(QStringLiteral("CodigoDaCesta"), codigoDaCesta);
    c.executar();
    QList<QVariantList> linhas;
    while (c.proxima())
        linhas.append({c.texto(0), c.texto(1), c.texto(2)});
    return linhas;
}

void IncluirEmpresaNaCesta(db::Banco &banco, const QString &codigoDaCesta, const QString &empresa)
{
    try {
        db::Transacao transacao(banco);
        db::inserir(banco, QStringLiteral("ProdutoEmpresa"),
                    {{QStringLiteral("CodigoDaCesta"), codigoDaCesta}, {QStringLiteral("Empresa"), empresa}});
        // Confirming inside the try means that a failure of the commit itself is also reported as
        // a Recusa, just like a failed insert.
        transacao.confirmar();
    } catch (const db::ErroBanco &e) {
        throw Recusa(MensagemEmpresaNaoIncluida + QLatin1Char('\r') + e.textoDoServidor());
    }
}

void ExcluirEmpresaDaCesta(db::Banco &banco, const QString &codigoDaCesta, const QString &empresa)
{
    // Declared outside the try because the count is judged after the commit.
    int linhas = 0;
    try {
        db::Transacao transacao(banco);
        db::Comando c(banco,
                      QStringLiteral("DELETE FROM ProdutoEmpresa WHERE CodigoDaCesta = :CodigoDaCesta AND Empresa = :Empresa"),
                      QStringLiteral("ProdutoEmpresa"));
        c.bind(QStringLiteral("CodigoDaCesta"), codigoDaCesta).bind(QStringLiteral("Empresa"), empresa).executar();
        linhas = c.linhasAfetadas();
        transacao.confirmar();
    } catch (const db::ErroBanco &) {
        throw Recusa(MensagemEmpresaNaoDeletada);
    }
    // A DELETE that matches no row is not a database error, so the catch above does not see it. If
    // two stations remove the same link, the first counts 1 and the second counts 0 and is refused
    // here.
    if (linhas == 0)
        throw Recusa(MensagemEmpresaNaoDeletada);
}

}  // namespace ktrm
