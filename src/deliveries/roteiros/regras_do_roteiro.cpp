/*
 * Keeps route membership in the Movimento table: a record is on a route while SerieRomaneio is
 * 'ROM' and Romaneio holds the route's number. IncluirFichaNoRoteiro reads the record, refuses it
 * with a reason if it is taken, then updates it under matching conditions and registers the
 * occurrence in one transaction. RetirarFichaDoRoteiro and ExcluirRoteiro both go through liberar,
 * which clears those two columns for records not yet on a delivery list. CarregarFolhaDoRoteiro
 * gathers the records and totals for the printed sheet.
 */
#include "regras_do_roteiro.h"

#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

#include <optional>

namespace ktrm {

namespace {

struct Situacao {
    QString controle;
    QString roteiro;
    QString relacao;
    QString pendente;
};

std::optional<Situacao> ler(db::Banco &banco, const QString &coluna, const QString &valor)
{
    // The column name is spliced in because SQL can't bind one, so `coluna` must be a fixed name
    // from the code; the value is bound. Where several records match, the one with the lowest
    // Controle is taken.
    db::Comando c(banco, QStringLiteral("SELECT Controle, Romaneio, RelacaoEntrega, OcorrenciaPendente FROM Movimento "
                                        "WHERE %1 = :v ORDER BY Controle")
                             .arg(coluna));
    c.bind(QStringLiteral("v"), valor);
    if (!c.primeira())
        return std::nullopt;
    return Situacao{c.texto(0), c.texto(1), c.texto(2), c.texto(3)};
}

// Returns quietly when the record is free. The first obstacle found gives the message: not found,
// on a route, on a delivery list, then pending.
void recusar(const std::optional<Situacao> &s)
{
    const QString campo = QStringLiteral("MaskEdit_Ficha");
    if (!s)
        throw Recusa(MensagemFichaDoRoteiroNaoEncontrada, campo);
    if (!s->roteiro.isEmpty())
        throw Recusa(MensagemFichaEmRoteiro + s->roteiro, campo);
    if (!s->relacao.isEmpty())
        throw Recusa(MensagemFichaEmRelacao + s->relacao, campo);
    if (!s->pendente.isEmpty())
        throw Recusa(MensagemFichaPendente, campo);
}

// `condicao` is put into the SQL as text, and `parametros` must hold :r and whatever names it
// uses. Returns the number of records released, 0 when none matched.
int liberar(db::Banco &banco, const QString &condicao, const db::Valores &parametros)
{
    // Blank counts as empty, as NULL does.
    db::Comando c(banco, QStringLiteral("UPDATE Movimento SET SerieRomaneio = NULL, Romaneio = NULL "
                                        "WHERE SerieRomaneio = 'ROM' AND Romaneio = :r AND %1 "
                                        "AND COALESCE(TRIM(RelacaoEntrega), '') = ''")
                             .arg(condicao));
    for (const auto &p : parametros)
        c.bind(p.first, p.second);
    c.executar();
    return c.linhasAfetadas();
}

}  // namespace

QString NovoRoteiro(db::Banco &banco) { return ProximoNumero(banco, series::Romaneio); }

QString NumeroDoRoteiro(const QString &texto)
{
    try {
        const QString n = IncrementaComZeros(texto.trimmed(), 0, 6);
        // A result that is not six characters long and a text that can't be converted both give an
        // empty string.
        return n.size() == 6 ? n : QString();
    } catch (const ErroDeConversao &) {
        return {};
    }
}

QList<FichaDoRoteiro> FichasDoRoteiro(db::Banco &banco, const QString &roteiro)
{
    // Inner joins: a record lacking its user, company or period row is not listed. The columns are
    // read by position, so their order must match the fields of FichaDoRoteiro.
    db::Comando c(banco, QStringLiteral("SELECT M.Controle, M.MesReferencia, M.Ordem, M.RelacaoEntrega, U.Usuario, U.Nome, "
                                        "U.Pagina, U.Registro, E.Empresa, E.RazaoSocial, P.CodigoDoPeriodo, P.NomeDaCesta "
                                        "FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                        "JOIN Empresa E ON E.Empresa = M.Empresa "
                                        "JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                        "WHERE M.SerieRomaneio = 'ROM' AND M.Romaneio = :r ORDER BY U.Nome, M.Controle"));
    c.bind(QStringLiteral("r"), roteiro).executar();
    QList<FichaDoRoteiro> fichas;
    while (c.proxima())
        fichas.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5), c.texto(6), c.texto(7),
                       c.texto(8), c.texto(9), c.texto(10), c.texto(11)});
    return fichas;
}

QString IncluirFichaNoRoteiro(db::Banco &banco, const QString &login, const QString &roteiro, const QString &texto,
                              BuscaNoRoteiro busca)
{
    QString valor = texto.trimmed();
    QString coluna = QStringLiteral("CodigoBarra");
    if (busca == BuscaNoRoteiro::Ficha) {
        try {
            valor = IncrementaComZeros(valor, 0, 12);
        } catch (const ErroDeConversao &) {
            throw Recusa(MensagemFichaDoRoteiroErrada, QStringLiteral("MaskEdit_Ficha"));
        }
        // The twelfth character must be the check digit of the first eleven: in "000123456789",
        // the 9 is compared with the digit for "00012345678". A bar code skips this test and is
        // just trimmed.
        if (valor.size() != 12 || valor.right(1) != DigitoControle(valor.left(11)))
            throw Recusa(MensagemFichaDoRoteiroErrada, QStringLiteral("MaskEdit_Ficha"));
        coluna = QStringLiteral("Controle");
    }
    const auto situacao = ler(banco, coluna, valor);
    recusar(situacao);
    const QString controle = situacao->controle;
    db::Transacao transacao(banco);
    // The WHERE repeats the tests of recusar, as the record may have changed since it was read; a
    // record taken meanwhile is then left untouched.
    db::Comando c(banco, QStringLiteral("UPDATE Movimento SET SerieRomaneio = 'ROM', Romaneio = :r, OcorrenciaLivre = NULL "
                                        "WHERE Controle = :c AND COALESCE(TRIM(Romaneio), '') = '' "
                                        "AND COALESCE(TRIM(RelacaoEntrega), '') = '' "
                                        "AND COALESCE(TRIM(OcorrenciaPendente), '') = ''"));
    c.bind(QStringLiteral("r"), roteiro).bind(QStringLiteral("c"), controle).executar();
    if (c.linhasAfetadas() != 1) {
        // Read again to give the present reason; if nothing stands in the way by then, the general
        // message follows.
        recusar(ler(banco, QStringLiteral("Controle"), controle));
        throw Recusa(MensagemFichaDoRoteiroNaoEncontrada, QStringLiteral("MaskEdit_Ficha"));
    }
    RegistrarOcorrenciaFicha(banco, controle, evento::IncluidaNoRoteiro + roteiro, login);
    transacao.confirmar();
    return controle;
}

int RetirarFichaDoRoteiro(db::Banco &banco, const QString &roteiro, const QString &controle)
{
    return liberar(banco, QStringLiteral("Controle = :c"), {{QStringLiteral("r"), roteiro}, {QStringLiteral("c"), controle}});
}

int ExcluirRoteiro(db::Banco &banco, const QString &roteiro)
{
    // The condition holds for any row, so it takes in the whole route; records already on a
    // delivery list still keep it.
    return liberar(banco, QStringLiteral("1 = 1"), {{QStringLiteral("r"), roteiro}});
}

DadosDaFolhaDoRoteiro CarregarFolhaDoRoteiro(db::Banco &banco, const QString &roteiro)
{
    DadosDaFolhaDoRoteiro d;
    d.fichas = FichasDoRoteiro(banco, roteiro);
    const auto totais = [&](const QString &sql) {
        QList<TotalDoRoteiro> lista;
        db::Comando c(banco, sql);
        c.bind(QStringLiteral("r"), roteiro).executar();
        while (c.proxima())
            lista.append({c.valor(1).toInt(), c.texto(2)});
        return lista;
    };
    // LEFT JOIN keeps the count of records whose period row is missing; MAX picks the name, since
    // it isn't grouped.
    d.porCesta = totais(QStringLiteral("SELECT M.CodigoDoPeriodo, COUNT(*), MAX(P.NomeDaCesta) FROM Movimento M "
                                       "LEFT JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                       "WHERE M.SerieRomaneio = 'ROM' AND M.Romaneio = :r "
                                       "GROUP BY M.CodigoDoPeriodo ORDER BY M.CodigoDoPeriodo"));
    d.porEmpresa = totais(QStringLiteral("SELECT M.Empresa, COUNT(*), MAX(E.RazaoSocial) FROM Movimento M "
                                         "LEFT JOIN Empresa E ON E.Empresa = M.Empresa "
                                         "WHERE M.SerieRomaneio = 'ROM' AND M.Romaneio = :r "
                                         "GROUP BY M.Empresa ORDER BY M.Empresa"));
    return d;
}

}  // namespace ktrm
