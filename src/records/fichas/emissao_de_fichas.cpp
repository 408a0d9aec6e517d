/*
 * Issues delivery records in numbered sequence, for one employee or for a run over many. A run
 * goes through EmitirPorFuncionario, which hands each employee to a callback and turns its result
 * or exception into counts or an early stop. Within a transaction the order matters: the series
 * lock first, then the active period, then the numbers, events and inserts. The transaction
 * belongs to the caller, so nothing here commits. After a COMMIT of unknown outcome,
 * FichasQueChegaram counts which records arrived.
 */
#include "emissao_de_fichas.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"

namespace ktrm {

std::optional<PeriodoDaFicha> LerPeriodoAtivo(db::Banco &banco, const QString &empresa, const QString &codigo)
{
    // The dialect's sharing clause goes at the very end of the SELECT, after the WHERE, so the row
    // read is also the row held.
    db::Comando c(banco, QStringLiteral("SELECT MesDeReferencia, DataEntregaInicial, DataEntregaFinal FROM EmpresaPeriodo "
                                        "WHERE CodigoDoPeriodo = :p AND Empresa = :e AND PeriodoAtivo = 'SIM'")
                             + banco.dialeto().paraCompartilhar());
    c.bind(QStringLiteral("p"), codigo).bind(QStringLiteral("e"), empresa);
    // A blank code is answered before the query runs, so no row is looked up or locked for it.
    if (codigo.trimmed().isEmpty() || !c.primeira())
        return std::nullopt;
    return PeriodoDaFicha{codigo, empresa, c.texto(0), db::comoData(c.valor(1)), db::comoData(c.valor(2))};
}

// MAX gives one row even when the employee has no records that month; its empty value then counts
// up to "001". With "007" as the highest, the result is "008".
QString ProximaOrdem(db::Banco &banco, const QString &usuario, const QString &mesDeReferencia)
{
    db::Comando c(banco, QStringLiteral("SELECT MAX(Ordem) FROM Movimento WHERE Usuario = :u AND MesReferencia = :m"));
    c.bind(QStringLiteral("u"), usuario).bind(QStringLiteral("m"), mesDeReferencia);
    return IncrementaComZeros(c.primeira() ? c.texto(0) : QString(), 1, 3);
}

// Controle and Ordem start as empty placeholders because the statement text is built from the
// column list; the loop gives them their real values before each execution. A quantity of zero or
// less takes no number and logs no event.
QStringList EmitirFichas(db::Banco &banco, const EmissaoDeFichas &e)
{
    if (e.quantidade <= 0)
        return {};
    // One statement for the employee's records, what they share bound once:
    // an employee with many records cost a statement text, its lookup and
    // three dates written out for each.
    db::Valores valores{{QStringLiteral("Controle"), QString()},
                        {QStringLiteral("Cadastro"), QDateTime(e.cadastro, QTime(0, 0))},
                        {QStringLiteral("Empresa"), e.periodo.empresa},
                        {QStringLiteral("Usuario"), e.usuario},
                        {QStringLiteral("MesReferencia"), e.periodo.mesDeReferencia},
                        {QStringLiteral("Ordem"), QString()},
                        {QStringLiteral("Login"), e.login},
                        {QStringLiteral("DataEntregaInicial"), QDateTime(e.periodo.entregaInicial, QTime(0, 0))},
                        {QStringLiteral("DataEntregaFinal"), QDateTime(e.periodo.entregaFinal, QTime(0, 0))},
                        {QStringLiteral("CodigoDoPeriodo"), e.periodo.codigo}};
    // The optional columns join the list before the text is built, so an empty bar code or printed
    // mark leaves its column out of the INSERT instead of writing an empty string.
    if (!e.codigoBarra.isEmpty())
        valores.append({QStringLiteral("CodigoBarra"), e.codigoBarra});
    if (!e.impresso.isEmpty())
        valores.append({QStringLiteral("Impresso"), e.impresso});
    const QString tabela = QStringLiteral("Movimento");
    db::Comando insere(banco, db::textoDeInsercao(tabela, valores), tabela);
    // These bindings stay in force from one execution to the next, so the loop rebinds just the
    // two values that differ per record.
    for (const auto &[coluna, valor] : std::as_const(valores))
        insere.bind(coluna, valor);
    QStringList controles;
    QString ordem = e.ordem;
    for (int i = 0; i < e.quantidade; ++i) {
        // The record's key is the series number followed by its check digit. The event is logged
        // under that same key before the insert, and both stand or fall with the caller's
        // transaction.
        const QString numero = ProximoNumero(banco, series::Controle);
        const QString controle = numero + DigitoControle(numero);
        RegistrarOcorrenciaFicha(banco, controle, e.evento, e.login, e.horaDoServidor);
        insere.bind(QStringLiteral("Controle"), controle).bind(QStringLiteral("Ordem"), ordem).executar();
        controles << controle;
        // Counts on from the order just used: starting at "003" with a quantity of 3, the records
        // get "003", "004" and "005".
        ordem = IncrementaComZeros(ordem, 1, 3);
    }
    return controles;
}

// Taking the series lock before the period makes issuers queue at one place; reading the period
// first would let it be judged before this issuer's turn came.
PeriodoDaFicha PeriodoDaRodada(db::Banco &banco, const QString &empresa, const QString &codigo)
{
    BloquearSerie(banco, series::Controle);
    const auto periodo = LerPeriodoAtivo(banco, empresa, codigo);
    if (!periodo)
        throw PeriodoEncerrado{};
    return *periodo;
}

QStringList UsuariosAtivosDaEmpresa(db::Banco &banco, const QString &empresa, const QString &ordem)
{
    // The sort expression becomes part of the SQL text, since a column name can't be bound as a
    // value.
    db::Comando lista(banco, QStringLiteral("SELECT Usuario FROM Usuario WHERE Empresa = :e AND Ativo = 'SIM' ORDER BY ")
                                 + ordem);
    lista.bind(QStringLiteral("e"), empresa).executar();
    QStringList usuarios;
    while (lista.proxima())
        usuarios << lista.texto(0);
    return usuarios;
}

std::optional<PedidoDoFuncionario> LerPedidoDoFuncionario(db::Banco &banco, const QString &empresa,
                                                          const QString &usuario)
{
    db::Comando ler(banco, QStringLiteral("SELECT QuantidadeDeFichas, CodigoBarra FROM Usuario "
                                          "WHERE Usuario = :u AND Empresa = :e AND Ativo = 'SIM'") +
                               banco.dialeto().paraAtualizar());
    ler.bind(QStringLiteral("u"), usuario).bind(QStringLiteral("e"), empresa);
    if (!ler.primeira())
        return std::nullopt;
    // A NULL quantity reads as 0, which quantidade() turns into one record; a negative one becomes
    // 0, and EmitirFichas then writes nothing.
    return PedidoDoFuncionario{ler.valor(0).toInt(), ler.texto(1)};
}

ResultadoDaGeracao EmitirPorFuncionario(const QStringList &usuarios, const EmissaoDoFuncionario &emitir,
                                        const std::function<bool(qsizetype feitos, qsizetype total)> &progresso,
                                        const QStringList &incertas)
{
    ResultadoDaGeracao r;
    for (qsizetype i = 0; i < usuarios.size(); ++i) {
        // Declared outside the try so the handlers can still read what the callback had written
        // when it threw; it starts empty for each employee.
        QStringList emEmissao;
        try {
            if (const std::optional<int> lancadas = emitir(usuarios.at(i), emEmissao))
                r.lancadas += *lancadas;
            else
                ++r.recusadas;
        } catch (const PeriodoEncerrado &) {
            r.interrupcao = MensagemEmpresaSemPeriodoAtivo;
        } catch (const db::ErroBanco &erro) {
            if (erro.tipo() == db::TipoDeErro::Conexao) {
                r.interrupcao = erro.textoDoServidor();
                // A COMMIT of unknown outcome leaves this employee's records
                // in doubt. Otherwise the transaction is known undone, and the
                // records of an earlier run's doubtful COMMIT, looked for
                // before writing any, are known not to be there; not reached
                // that far, they are still in doubt.
                if (erro.resultadoIncerto())
                    r.incertas = emEmissao;
                else if (i == 0 && emEmissao.isEmpty())
                    r.incertas = incertas;
            } else {
                ++r.recusadas;
            }
        }
        // The employee it stopped at is included in the pending ones: a stop at index 1 of A, B, C
        // leaves B and C, while A's count stays in the result.
        if (!r.interrupcao.isEmpty()) {
            r.pendentes = usuarios.mid(i);
            return r;
        }
        // Refused employees advance the progress too. A stop asked for here leaves `interrupcao`
        // and `pendentes` empty, unlike an interruption.
        if (progresso && !progresso(i + 1, usuarios.size()))
            break;
    }
    return r;
}

int FichasQueChegaram(db::Banco &banco, const QString &empresa, const QString &periodo, const QString &usuario,
                      const QStringList &fichas)
{
    // An empty list would produce "IN ()", which isn't valid SQL; three records produce ":c0, :c1,
    // :c2", bound below under the same names.
    if (fichas.isEmpty())
        return 0;
    QStringList marcas;
    for (qsizetype i = 0; i < fichas.size(); ++i)
        marcas << QStringLiteral(":c%1").arg(i);
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE Controle IN (%1) AND Usuario = :u "
                                        "AND Empresa = :e AND CodigoDoPeriodo = :p")
                             .arg(marcas.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < fichas.size(); ++i)
        c.bind(QStringLiteral("c%1").arg(i), fichas.at(i));
    c.bind(QStringLiteral("u"), usuario).bind(QStringLiteral("e"), empresa).bind(QStringLiteral("p"), periodo);
    return c.primeira() ? c.valor(0).toInt() : 0;
}

}  // namespace ktrm
