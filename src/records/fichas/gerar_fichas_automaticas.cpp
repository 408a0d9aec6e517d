/*
 * Issues the records of a whole company, one transaction per employee, so what was committed stays
 * when the run stops halfway. Both public entries make the same checks and then share gerar; they
 * differ only in the employees they pass and in the records left in doubt. A run that is not
 * interrupted ends by marking the company's confirmation as printed.
 */
#include "gerar_fichas_automaticas.h"

#include "emissao_de_fichas.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace ktrm {

namespace {

// One employee's transaction; returns the records issued. `incertas`: the
// records the run this one goes on with was issuing this employee when its
// connection went.
int emitirDoUsuario(db::Banco &banco, const QString &empresa, const QString &codigoDoPeriodo, const QString &usuario,
                    const QString &login, const QDate &hoje, const QStringList &incertas, QStringList &emEmissao)
{
    db::Transacao transacao(banco);
    const PeriodoDaFicha periodo = PeriodoDaRodada(banco, empresa, codigoDoPeriodo);
    // That run's transaction held the series row until it ended, so under it
    // its records are either there, issued already, or never will be.
    if (const int chegaram = FichasQueChegaram(banco, empresa, codigoDoPeriodo, usuario, incertas))
        return chegaram;
    const std::optional<PedidoDoFuncionario> pedido = LerPedidoDoFuncionario(banco, empresa, usuario);
    if (!pedido)
        return 0;   // left the company or the active list meanwhile
    // Taken before the UPDATE below sets the request back to zero. Both lie in one transaction
    // with the issue, so a request is used up only if its records are kept.
    const int quantidade = pedido->quantidade();
    if (pedido->pedidas > 0) {
        db::Comando zerar(banco, QStringLiteral("UPDATE Usuario SET QuantidadeDeFichas = 0 WHERE Usuario = :u"));
        zerar.bind(QStringLiteral("u"), usuario).executar();
    }
    // emEmissao is filled before confirmar, so if the connection goes during the commit the caller
    // already has the numbers in doubt.
    emEmissao = EmitirFichas(banco, {periodo, usuario, quantidade, QStringLiteral("001"), login, hoje,
                                     evento::InclusaoAutomatica, banco.horaServidor()});
    transacao.confirmar();
    return quantidade;
}

}  // namespace

// Counts one record per active employee, or the requested number where it is above 1. Requests of
// 0, 1 and 3 give 3 + 3 - 1 = 5, that is 1 + 1 + 3. With no employees the sums are NULL, which
// toInt turns into 0.
int PrevisaoDeFichas(db::Banco &banco, const QString &empresa)
{
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*), "
                                        "SUM(CASE WHEN QuantidadeDeFichas > 1 THEN QuantidadeDeFichas ELSE 0 END), "
                                        "SUM(CASE WHEN QuantidadeDeFichas > 1 THEN 1 ELSE 0 END) "
                                        "FROM Usuario WHERE Empresa = :e AND Ativo = 'SIM'"));
    c.bind(QStringLiteral("e"), empresa);
    if (!c.primeira())
        return 0;
    return c.valor(0).toInt() + c.valor(1).toInt() - c.valor(2).toInt();
}

namespace {

void conferirAntesDeGerar(db::Banco &banco, const QString &empresa, const QString &periodo)
{
    db::Comando confirmacao(banco, QStringLiteral("SELECT CadastroConfirmado FROM ConfirmacaoCesta WHERE Empresa = :e"));
    confirmacao.bind(QStringLiteral("e"), empresa);
    // Only an explicit NAO refuses; a company with no confirmation row goes ahead.
    if (confirmacao.primeira() && confirmacao.texto(0) == QLatin1String("NAO"))
        throw Recusa(MensagemCadastroNaoConfirmado);
    if (!LerPeriodoAtivo(banco, empresa, periodo))
        throw Recusa(MensagemEmpresaSemPeriodoAtivo);
}

ResultadoDaGeracao gerar(db::Banco &banco, const QString &empresa, const QString &periodo, const QStringList &usuarios,
                         const QStringList &incertas, const QString &login, const QDate &hoje,
                         const ProgressoDaGeracao &progresso)
{
    bool primeiro = true;
    ResultadoDaGeracao resultado = EmitirPorFuncionario(
        usuarios,
        [&](const QString &usuario, QStringList &emEmissao) {
            // Only the first employee of the list is checked against the doubtful records, since
            // the interrupted run had just one employee in hand. The list must therefore start
            // with that employee.
            const QStringList aConferir = primeiro ? incertas : QStringList();
            primeiro = false;
            return std::optional<int>(
                emitirDoUsuario(banco, empresa, periodo, usuario, login, hoje, aConferir, emEmissao));
        },
        [&](qsizetype feitos, qsizetype total) {
            if (progresso)
                progresso(int(feitos), int(total));
            return true;
        },
        incertas);
    // An interrupted run must not mark the company as printed; its result goes back with what is
    // still pending.
    if (!resultado.interrupcao.isEmpty())
        return resultado;
    try {
        db::Comando marcar(banco, QStringLiteral("UPDATE ConfirmacaoCesta SET FichaImpressa = 'SIM' WHERE Empresa = :e"));
        marcar.bind(QStringLiteral("e"), empresa).executar();
    } catch (const db::ErroBanco &erro) {
        // The records are already committed here, so a failure to mark is reported in the result
        // and not thrown, which would hide that they were issued.
        resultado.falhaDaConfirmacao = erro.textoDoServidor();
    }
    return resultado;
}

}  // namespace

// Starts a run over all active employees with nothing in doubt. Ending the sort with Usuario
// settles the order between employees equal in page, name and registration.
ResultadoDaGeracao GerarFichasAutomaticas(db::Banco &banco, const QString &empresa, const QString &periodo,
                                          const QString &login, const QDate &hoje, const ProgressoDaGeracao &progresso)
{
    conferirAntesDeGerar(banco, empresa, periodo);
    // COALESCE: an employee without page or name comes first on both
    // engines (PostgreSQL would put NULL last).
    return gerar(banco, empresa, periodo,
                 UsuariosAtivosDaEmpresa(banco, empresa,
                                         QStringLiteral("COALESCE(Pagina, ''), COALESCE(Nome, ''), "
                                                        "COALESCE(Registro, ''), Usuario")),
                 {}, login, hoje, progresso);
}

// Goes on with the pending list of the interrupted result instead of selecting the employees
// again, which would issue twice for those already done. The checks are repeated because the
// confirmation or the period may have changed since.
ResultadoDaGeracao ContinuarFichasAutomaticas(db::Banco &banco, const QString &empresa, const QString &periodo,
                                              const ResultadoDaGeracao &interrompida, const QString &login,
                                              const QDate &hoje, const ProgressoDaGeracao &progresso)
{
    conferirAntesDeGerar(banco, empresa, periodo);
    return gerar(banco, empresa, periodo, interrompida.pendentes, interrompida.incertas, login, hoje, progresso);
}

}  // namespace ktrm
