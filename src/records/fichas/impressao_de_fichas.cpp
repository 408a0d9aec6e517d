/*
 * Selects delivery records for printing, reads them in the form the layouts need and, after the
 * pages went out, writes the marks of the print. A selection fills a model, ControlesDaLista turns
 * it into record numbers, LerFichasDeImpressao reads those again for the run, and the numbers that
 * were printed come back to MarcarFichasImpressas, directly or through the laser variant. What
 * ties the steps together is Movimento.Impresso: NULL means unprinted and 'SIM' printed, and a
 * list may be stale by the time it is marked, so the update tests the column again. The laser run
 * also keeps UltimaNota, checked before printing and once more under a lock when the marks are
 * written.
 */
#include "impressao_de_fichas.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

#include <QSet>

namespace ktrm {

namespace {

// The most a 6-character `UltimaNota` holds.
constexpr qint64 MaiorUltimaNota = 999999;

// These fragments assume the aliases M for Movimento and U for Usuario, so a query that uses them
// must declare both.
const QString ImpressoNulo = QStringLiteral("M.Impresso IS NULL");
// COALESCE makes a NULL sort as an empty text, in front; PostgreSQL alone would put NULLs last.
// M.Controle at the end breaks ties, so two employees with equal page, name and registration still
// print in a fixed order.
const QString PorPagina = QStringLiteral("COALESCE(U.Pagina, ''), COALESCE(U.Nome, ''), COALESCE(U.Registro, ''), M.Controle");
const QString PorNome = QStringLiteral("COALESCE(U.Nome, ''), M.Controle");

// Page order is the fallback: PorPaginacao leaves the switch and so would a value outside the
// enum, which keeps ORDER BY from ever being empty.
QString ordem(OrdemDeImpressao o)
{
    switch (o) {
    case OrdemDeImpressao::Lancamento:
        return QStringLiteral("M.Controle");
    case OrdemDeImpressao::Funcionarios:
        return PorNome;
    case OrdemDeImpressao::PorPaginacao:
        break;
    }
    return PorPagina;
}

// Accepts plain digits with blanks around them: " 000123 " gives 123, while "", "-5" and "1.5" are
// refused with the conversion message.
qint64 comoUltimaNota(const QString &texto)
{
    const QString t = texto.trimmed();
    bool numero = !t.isEmpty();
    // The comparison is with '0' to '9' on purpose narrow: a sign, a separator or a digit of
    // another script makes the whole text no number.
    for (const QChar c : t)
        numero = numero && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Eighteen digits always fit a qint64, so toLongLong cannot overflow below. The 6-digit limit
    // is a separate rule, applied by the callers to the sum.
    if (!numero || t.size() > 18)
        throw Recusa(ErroDeConversao(texto.trimmed()).texto());
    return t.toLongLong();
}

}  // namespace

QStringList TextosDasSelecoes()
{
    return {QStringLiteral("Por Empresa"), QStringLiteral("Por Intervalo"), QStringLiteral("Re Impressão de Fichas"),
            QStringLiteral("Por Ficha"), QStringLiteral("Por Intervalo de Página")};
}

// The positions follow OrdemDeImpressao, not the order of the cases in ordem(): index 1 is
// PorPaginacao and index 2 Funcionarios.
QStringList TextosDasOrdens()
{
    return {QStringLiteral("Lancamento"), QStringLiteral("Por Páginação"), QStringLiteral("Funcionários")};
}

// Controle has to stay the first column, because ControlesDaLista takes the record number from
// position 0 of each row.
QList<db::ColunaDoModelo> ColunasDasFichasParaImpressao()
{
    return {{QStringLiteral("Controle")},
            {QStringLiteral("Empresa")},
            {QStringLiteral("Usuario")},
            {QStringLiteral("MesReferencia"), QStringLiteral("Referência")},
            {QStringLiteral("QuantidadeDeImpressao"), {}, db::ColunaDoModelo::Numero},
            {QStringLiteral("Pagina")},
            {QStringLiteral("Nome")}};
}

// Builds one WHERE condition, one ORDER BY and the matching parameters per selection type, then
// runs a single query. Only fixed fragments are put into the SQL text; what the operator typed
// travels as bound values. The join with Usuario drops a record whose employee does not exist.
void CarregarFichasParaImpressao(db::Banco &banco, const SelecaoDeImpressao &s, db::ModeloDeLinhas &fichas)
{
    QString condicao;
    QString ordenacao;
    db::Valores parametros;
    switch (s.tipo) {
    case TipoDeSelecao::PorEmpresa:
        condicao = QStringLiteral("M.Empresa = :empresa AND ") + ImpressoNulo;
        parametros = {{QStringLiteral("empresa"), s.empresa}};
        ordenacao = ordem(s.ordem);
        break;
    case TipoDeSelecao::PorIntervalo:
    case TipoDeSelecao::ReImpressao:
        // Record numbers are 12 digits: their text order is their number order.
        condicao = QStringLiteral("M.Controle >= :inicial AND M.Controle <= :final AND ")
                   + (s.reimpressao() ? QStringLiteral("M.Impresso = 'SIM'") : ImpressoNulo);
        parametros = {{QStringLiteral("inicial"), s.fichaInicial}, {QStringLiteral("final"), s.fichaFinal}};
        ordenacao = QStringLiteral("M.Controle");
        break;
    case TipoDeSelecao::PorFicha:
        condicao = ImpressoNulo;
        ordenacao = ordem(s.ordem);
        break;
    // Pages compare as text. With a final page typed as "013- - ", digitado gives "013" and
    // tamanho is 3, so a page "013-02" is cut to "013" and is included, while "014-01" is cut to
    // "014" and is not. A NULL page satisfies neither comparison and is left out.
    case TipoDeSelecao::PorIntervaloDePagina:
    {
        // Places of the page mask left empty ("013- - ") bound nothing: the
        // final page takes in every page that starts with what was typed.
        const auto digitado = [](QString pagina) {
            while (!pagina.isEmpty() && (pagina.back() == QLatin1Char(' ') || pagina.back() == QLatin1Char('-')))
                pagina.chop(1);
            return pagina;
        };
        const QString final_ = digitado(s.paginaFinal);
        condicao = ImpressoNulo
                   + QStringLiteral(" AND U.Pagina >= :paginaInicial AND SUBSTR(U.Pagina, 1, :tamanho) <= :paginaFinal");
        parametros = {{QStringLiteral("paginaInicial"), digitado(s.paginaInicial)},
                      {QStringLiteral("paginaFinal"), final_},
                      {QStringLiteral("tamanho"), qMax(1, int(final_.size()))}};
    }
        ordenacao = PorPagina;
        break;
    }
    db::Comando c(banco, QStringLiteral("SELECT M.Controle, M.Empresa, M.Usuario, M.MesReferencia, M.QuantidadeDeImpressao, "
                                        "U.Pagina, U.Nome FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                        "WHERE %1 ORDER BY %2")
                             .arg(condicao, ordenacao));
    // Each name bound here must appear as a placeholder in the condition chosen above; PorFicha
    // has no parameters and skips the loop.
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
    fichas.carregar(c);
}

QStringList ControlesDaLista(const db::ModeloDeLinhas &fichas)
{
    QStringList controles;
    controles.reserve(fichas.rowCount());
    for (const QVariantList &linha : fichas.linhas())
        controles << linha.value(0).toString();
    return controles;
}

QList<db::ColunaDoModelo> ColunasDasEmpresasParaImpressao()
{
    return {{QStringLiteral("Empresa")},
            {QStringLiteral("TotalFichas"), QStringLiteral("Total Fichas"), db::ColunaDoModelo::Numero},
            {QStringLiteral("Fantasia")},
            {QStringLiteral("DataEntregaInicial"), QStringLiteral("Entrega Inicial"), db::ColunaDoModelo::Data},
            {QStringLiteral("DataEntregaFinal"), QStringLiteral("Entrega Final"), db::ColunaDoModelo::Data}};
}

// Grouping by the delivery dates gives a company one row per window: 30 unprinted records in one
// window and 20 in another show as two rows, not as 50. Periods of one company with equal dates
// share a row.
void CarregarEmpresasParaImpressao(db::Banco &banco, db::ModeloDeLinhas &empresas)
{
    db::Comando c(banco, QStringLiteral("SELECT E.Empresa, COUNT(*) AS TotalFichas, E.Fantasia, P.DataEntregaInicial, "
                                        "P.DataEntregaFinal FROM Empresa E "
                                        "JOIN Movimento M ON M.Empresa = E.Empresa AND M.Impresso IS NULL "
                                        "JOIN EmpresaPeriodo P ON P.MesDeReferencia = M.MesReferencia "
                                        "AND P.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                        "GROUP BY E.Empresa, E.Fantasia, P.DataEntregaInicial, P.DataEntregaFinal "
                                        "ORDER BY P.DataEntregaInicial, E.Fantasia, E.Empresa"));
    empresas.carregar(c);
}

// Counts without joins, so it can exceed the sum of TotalFichas in the company list, where a
// record without a matching company or period does not appear.
int QtdeTotalDeFichas(db::Banco &banco)
{
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE Impresso IS NULL"));
    return c.primeira() ? c.valor(0).toInt() : 0;
}

// The padding is what makes the text comparison in CarregarFichasParaImpressao agree with number
// order: "4711" becomes "000000004711", whereas unpadded it would sort after "000000005000". An
// empty text or one over 12 digits is refused.
QString LimiteDoIntervalo(const QString &texto)
{
    const QString t = texto.trimmed();
    bool numero = !t.isEmpty() && t.size() <= 12;
    for (const QChar c : t)
        numero = numero && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!numero)
        throw Recusa(ErroDeConversao(t).texto());
    return t.rightJustified(12, QLatin1Char('0'));
}

namespace {

// Records read or marked per statement: the IN list stays well within both
// engines' limits on bound parameters.
constexpr qsizetype FichasPorComando = 500;

// For n = 3 the result is ":c0, :c1, :c2". Zero would give an empty IN list, so callers pass at
// least one record.
QString marcadores(qsizetype n)
{
    QStringList nomes;
    nomes.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        nomes << QStringLiteral(":c%1").arg(i);
    return nomes.join(QStringLiteral(", "));
}

// The names must match those made by marcadores, and the list must have the same size as the one
// the placeholders were made for.
void ligarControles(db::Comando &c, const QStringList &controles)
{
    for (qsizetype i = 0; i < controles.size(); ++i)
        c.bind(QStringLiteral("c%1").arg(i), controles.at(i));
}

// Runs `porParte` over the list in parts of FichasPorComando.
template<typename F>
void emPartes(const QStringList &controles, F porParte)
{
    // With 1200 records the parts hold 500, 500 and 200. An empty list never calls porParte, so no
    // statement is run with an empty IN list.
    for (qsizetype inicio = 0; inicio < controles.size(); inicio += FichasPorComando)
        porParte(controles.mid(inicio, FichasPorComando));
}

// fichaDaLinha reads these columns by position, so inserting or moving one here shifts every index
// after it. The inner joins are what leave out a record lacking its employee, company or period.
// The text ends in a space because the callers append their WHERE directly.
const QString SelecaoDaFicha = QStringLiteral(
    "SELECT M.Controle, M.Cadastro, M.Empresa, M.Usuario, M.MesReferencia, M.Ordem, "
    "M.DataEntregaInicial, M.DataEntregaFinal, M.CodigoDoPeriodo, M.Impresso, "
    "M.QuantidadeDeImpressao, U.Registro, U.Nome, U.Endereco, U.Bairro, U.Cidade, U.Uf, U.Cep, "
    "U.Pagina, U.Fone, U.Referencia1, U.Referencia2, U.Referencia3, U.PessoaAutorizada, "
    "E.RazaoSocial, E.Cgc, P.NomeDaCesta "
    "FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
    "JOIN Empresa E ON E.Empresa = M.Empresa "
    "JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo ");

FichaDeImpressao fichaDaLinha(const db::Comando &c)
{
    FichaDeImpressao f;
    f.controle = c.texto(0);
    f.cadastro = db::comoDataHora(c.valor(1));
    f.empresa = c.texto(2);
    f.usuario = c.texto(3);
    f.mesReferencia = c.texto(4);
    f.ordem = c.texto(5);
    f.entregaInicial = db::comoDataHora(c.valor(6)).date();
    f.entregaFinal = db::comoDataHora(c.valor(7)).date();
    f.codigoDoPeriodo = c.texto(8);
    f.impresso = c.texto(9);
    // NULL is kept apart from zero: a record never printed gives an invalid QVariant instead of a
    // count of 0.
    const QVariant quantidade = c.valor(10);
    f.quantidadeDeImpressao = quantidade.isNull() ? QVariant() : QVariant(quantidade.toInt());
    f.registro = c.texto(11);
    f.nome = c.texto(12);
    f.endereco = c.texto(13);
    f.bairro = c.texto(14);
    f.cidade = c.texto(15);
    f.uf = c.texto(16);
    f.cep = c.texto(17);
    f.pagina = c.texto(18);
    f.fone = c.texto(19);
    f.referencia1 = c.texto(20);
    f.referencia2 = c.texto(21);
    f.referencia3 = c.texto(22);
    f.pessoaAutorizada = c.texto(23);
    f.razaoSocial = c.texto(24);
    f.cgc = c.texto(25);
    f.nomeDaCesta = c.texto(26);
    return f;
}

}  // namespace

std::optional<FichaDeImpressao> LerFichaDeImpressao(db::Banco &banco, const QString &controle)
{
    db::Comando c(banco, SelecaoDaFicha + QStringLiteral("WHERE M.Controle = :c"));
    c.bind(QStringLiteral("c"), controle);
    if (!c.primeira())
        return std::nullopt;
    return fichaDaLinha(c);
}

// The hash has no order and holds a repeated number once; a caller that needs the order of the
// list walks its own list and looks each number up. A number that is absent from the result was
// not readable with all its joins.
QHash<QString, FichaDeImpressao> LerFichasDeImpressao(db::Banco &banco, const QStringList &controles)
{
    QHash<QString, FichaDeImpressao> fichas;
    fichas.reserve(controles.size());
    emPartes(controles, [&](const QStringList &parte) {
        db::Comando c(banco, SelecaoDaFicha + QStringLiteral("WHERE M.Controle IN (%1)").arg(marcadores(parte.size())));
        ligarControles(c, parte);
        c.executar();
        while (c.proxima()) {
            FichaDeImpressao f = fichaDaLinha(c);
            // The key is copied out before the record is handed over by move, since f.controle may
            // be emptied by it.
            const QString controle = f.controle;
            fichas.insert(controle, std::move(f));
        }
    });
    return fichas;
}

// Works part by part: lock, update, then one event for each record the update returned. The
// RETURNING rows, not the requested list, decide what was marked. If A, B and C are asked for and
// B was marked elsewhere, only A and C get a new count and an event, and only they are returned.
QStringList MarcarFichasImpressas(db::Banco &banco, const QStringList &controles, const QString &login,
                                  bool reimpressao, const QString &horaDoServidor)
{
    // A transaction is opened here only when the caller has none. Inside the caller's, the marks
    // stand or fall with the rest of its work, and confirming is left to it.
    std::optional<db::Transacao> propria;
    if (!banco.emTransacao())
        propria.emplace(banco);
    const QString hora = horaDoServidor.isEmpty() ? banco.horaServidor() : horaDoServidor;
    // A reprint has no guard, because its records are already 'SIM' and the condition would match
    // none of them.
    const QString guarda = reimpressao ? QString() : QStringLiteral(" AND Impresso IS NULL");
    QSet<QString> marcadas;
    emPartes(controles, [&](const QStringList &parte) {
        const QString em = marcadores(parte.size());
        if (banco.motor() == db::Motor::PostgreSQL) {
            // Records are locked by Controle: an update over the list would
            // lock them in whatever order the plan reads them.
            db::Comando trava(banco, QStringLiteral("SELECT Controle FROM Movimento WHERE Controle IN (%1) "
                                                    "ORDER BY Controle")
                                             .arg(em)
                                         + banco.dialeto().paraAtualizar());
            ligarControles(trava, parte);
            trava.executar();
        }
        // The count is raised by the statement: a list loaded earlier holds a
        // stale count, and two workstations reprinting one record must add two.
        db::Comando c(banco, QStringLiteral("UPDATE Movimento SET Impresso = 'SIM', "
                                            "QuantidadeDeImpressao = COALESCE(QuantidadeDeImpressao, 0) + 1 "
                                            "WHERE Controle IN (%1)%2 RETURNING Controle")
                                 .arg(em, guarda));
        ligarControles(c, parte);
        c.executar();
        QStringList destaParte;
        while (c.proxima())
            destaParte << c.texto(0);
        // Leaves only this part; the following parts still run. It also keeps the insert below
        // from being built with an empty IN list.
        if (destaParte.isEmpty())
            return;
        // One event line per record marked, the server's time read once.
        db::Comando e(banco,
                      QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                     "SELECT Controle, :HoraMovimento, :HistoricoMovimento, :Operador FROM Movimento "
                                     "WHERE Controle IN (%1)")
                          .arg(marcadores(destaParte.size())),
                      QStringLiteral("OcorrenciaFicha"));
        ligarControles(e, destaParte);
        e.bind(QStringLiteral("HoraMovimento"), hora)
            .bind(QStringLiteral("HistoricoMovimento"), evento::FichaImpressa)
            .bind(QStringLiteral("Operador"), login)
            .executar();
        for (const QString &c : std::as_const(destaParte))
            marcadas.insert(c);
    });
    if (propria)
        propria->confirmar();
    // RETURNING promises no order, so the result is rebuilt from the given list. remove() succeeds
    // once per record, so a number given twice is returned once.
    QStringList emOrdem;
    for (const QString &c : controles)
        if (marcadas.remove(c))
            emOrdem << c;
    return emOrdem;
}

bool MarcarFichaImpressa(db::Banco &banco, const QString &controle, const QString &login, bool reimpressao,
                         const QString &horaDoServidor)
{
    return !MarcarFichasImpressas(banco, {controle}, login, reimpressao, horaDoServidor).isEmpty();
}

// A missing settings row or a value other than exactly "SIM" means the dot-matrix path.
bool ImpressaoALaser(db::Banco &banco)
{
    db::Comando c(banco, QStringLiteral("SELECT ImpressaoLaser FROM LicencaNaMolvaric"));
    return c.primeira() && c.texto(0) == QStringLiteral("SIM");
}

// Without a settings row the text is empty, which ends in the same refusal as an unreadable
// number.
qint64 LerUltimaNota(db::Banco &banco)
{
    db::Comando c(banco, QStringLiteral("SELECT UltimaNota FROM LicencaNaMolvaric"));
    return comoUltimaNota(c.primeira() ? c.texto(0) : QString());
}

// An early check without a lock, so that no paper is spent on a run that cannot be counted: from
// 999990, 9 records pass and 10 are refused. The number may still move before the marks are
// written, which is why MarcarFichasImpressasNoLaser tests it again.
void ConferirUltimaNota(db::Banco &banco, int fichas)
{
    if (LerUltimaNota(banco) + fichas > MaiorUltimaNota)
        throw Recusa(MensagemUltimaNotaExcede);
}

int MarcarFichasImpressasNoLaser(db::Banco &banco, const QStringList &controles, const QString &login,
                                 bool reimpressao)
{
    // Opened before the marking call, so MarcarFichasImpressas finds a transaction in progress and
    // joins it instead of committing on its own.
    db::Transacao t(banco);
    // Read locked: two workstations printing at once each add their own records.
    db::Comando nota(banco, QStringLiteral("SELECT UltimaNota FROM LicencaNaMolvaric") + banco.dialeto().paraAtualizar());
    const qint64 ultima = comoUltimaNota(nota.primeira() ? nota.texto(0) : QString());
    const int marcadas = int(MarcarFichasImpressas(banco, controles, login, reimpressao).size());
    // The limit is tested after marking because only then is the real number of records known. The
    // exception leaves before confirmar, so the marks and events just written are undone with the
    // transaction.
    if (ultima + marcadas > MaiorUltimaNota)
        throw Recusa(MensagemUltimaNotaExcede);
    db::Comando grava(banco, QStringLiteral("UPDATE LicencaNaMolvaric SET UltimaNota = :UltimaNota"),
                      QStringLiteral("LicencaNaMolvaric"));
    // The count advances by the records marked, not by those sent: with 12 sent and 2 already
    // marked by another workstation, 123 becomes 133. It is stored as text without leading zeros.
    grava.bind(QStringLiteral("UltimaNota"), QString::number(ultima + marcadas)).executar();
    t.confirmar();
    return marcadas;
}

// Both updates share one transaction, so the period is not shown as printed while the company's
// flags keep their old values, or the reverse.
void ConcluirImpressaoDaEmpresa(db::Banco &banco, const QString &empresa)
{
    db::Transacao t(banco);
    db::Comando confirmacao(banco, QStringLiteral("SELECT Periodo FROM ConfirmacaoCesta WHERE Empresa = :e"));
    confirmacao.bind(QStringLiteral("e"), empresa);
    // Without a confirmation row there is no period to mark, and the function ends with nothing
    // written.
    if (!confirmacao.primeira())
        return;
    const QString periodo = confirmacao.texto(0);
    // The period first: register rows come before the rest in the lock order.
    db::Comando impresso(banco, QStringLiteral("UPDATE EmpresaPeriodo SET PeriodoImpresso = 'SIM' "
                                               "WHERE CodigoDoPeriodo = :p"));
    impresso.bind(QStringLiteral("p"), periodo).executar();
    db::Comando flags(banco, QStringLiteral("UPDATE ConfirmacaoCesta SET CadastroConfirmado = 'NAO', "
                                            "FichaImpressa = 'NAO' WHERE Empresa = :e"));
    flags.bind(QStringLiteral("e"), empresa).executar();
    t.confirmar();
}

}  // namespace ktrm
