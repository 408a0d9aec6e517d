/*
 * Reads and writes the operators, their company links and the confirmation rows. Each loader runs
 * one SELECT and hands it to the caller's model, outside emTransacao. Each write passes its work
 * as a lambda to emTransacao, which commits when the lambda returns and turns a database error
 * into a Recusa. What the work itself finds wrong leaves as a bool or a text, and is acted on only
 * after that commit. No state is kept between calls.
 */
#include "operadores.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "recusa.h"

namespace ktrm {

namespace {

// First lines of the messages. The delete text serves both ExcluirOperador and RemoverEmpresa.
const QString falhaAoGravar = QStringLiteral("Não foi possível Incluir o Registro");
const QString falhaAoExcluir = QStringLiteral("Não foi possível Deletar o Registro");
const QString falhaAoAdicionar = QStringLiteral("Não foi possível Incluir a Empresa");

QString linha(const QString &fixa, const QString &detalhe) { return fixa + QLatin1Char('\n') + detalhe; }

// One transaction; a database failure becomes the window's message once the
// transaction is rolled back (the guard is gone before the handler runs).
template <typename Trabalho> auto emTransacao(db::Banco &banco, const QString &falha, Trabalho trabalho)
{
    try {
        db::Transacao transacao(banco);
        // A void result can't be kept in a variable, so the branch is picked at compile time;
        // decltype doesn't run the work. In both branches a plain return from the work still
        // commits: only an exception skips confirmar.
        if constexpr (std::is_void_v<decltype(trabalho())>) {
            trabalho();
            transacao.confirmar();
        } else {
            // The result is held until the commit succeeds. If confirmar throws ErroBanco, the
            // caller gets the Recusa and never a result for work that was not stored.
            auto resultado = trabalho();
            transacao.confirmar();
            return resultado;
        }
    } catch (const db::ErroBanco &erro) {
        // Only ErroBanco is translated; any other exception passes through unchanged.
        throw Recusa(linha(falha, erro.textoDoServidor()));
    }
}

// Locks the company row (first in the project's lock order); false when it is gone.
bool travarEmpresa(db::Banco &banco, const QString &empresa)
{
    // The dialect supplies the locking suffix, and the lock lasts only as long as the transaction,
    // so call this inside emTransacao.
    db::Comando c(banco, QStringLiteral("SELECT Empresa FROM Empresa WHERE Empresa = :Empresa")
                             + banco.dialeto().paraAtualizar());
    c.bind(QStringLiteral("Empresa"), empresa);
    return c.primeira();
}

}  // namespace

QList<db::ColunaDoModelo> colunasDeOperadores()
{
    return {{QStringLiteral("LoginDoOperador"), QStringLiteral("Login do Operador")},
            {QStringLiteral("SenhaDoOperador"), QStringLiteral("Senha do Operador")},
            {QStringLiteral("Nivel"), QStringLiteral("Altera?")}};
}

QList<db::ColunaDoModelo> colunasDeEmpresasDoOperador()
{
    return {{QStringLiteral("Empresa")}, {QStringLiteral("Fantasia")}, {QStringLiteral("Cgc")}};
}

QList<db::ColunaDoModelo> colunasDeTodasAsEmpresas()
{
    return {{QStringLiteral("Empresa")}, {QStringLiteral("Fantasia")}};
}

void CarregarOperadores(db::Banco &banco, db::ModeloDeLinhas &modelo)
{
    db::Comando c(banco, QStringLiteral("SELECT LoginDoOperador, SenhaDoOperador, Nivel FROM Operador "
                                        "ORDER BY LoginDoOperador"));
    modelo.carregar(c);
}

void CarregarEmpresasDoOperador(db::Banco &banco, const QString &login, db::ModeloDeLinhas &modelo)
{
    // The inner join leaves out a link whose company row is missing. Empresa as second sort key
    // keeps companies with the same Fantasia in a fixed order.
    db::Comando c(banco, QStringLiteral("SELECT OpeEmp.Empresa, Emp.Fantasia, Emp.Cgc FROM OperadorEmpresas OpeEmp "
                                        "JOIN Empresa Emp ON Emp.Empresa = OpeEmp.Empresa "
                                        "WHERE OpeEmp.LoginDoOperador = :LoginDoOperador "
                                        "ORDER BY Emp.Fantasia, OpeEmp.Empresa"));
    c.bind(QStringLiteral("LoginDoOperador"), login);
    modelo.carregar(c);
}

void CarregarTodasAsEmpresas(db::Banco &banco, db::ModeloDeLinhas &modelo)
{
    db::Comando c(banco, QStringLiteral("SELECT Empresa, Fantasia FROM Empresa ORDER BY Fantasia, Empresa"));
    modelo.carregar(c);
}

void GravarOperador(db::Banco &banco, const QString &loginAntigo, const DadosDoOperador &dados)
{
    // Trimmed before the empty test, so a login of spaces is refused as empty; " ana " becomes
    // "ANA".
    const QString login = dados.login.trimmed().toUpper();
    // The old login alone decides between insert and update. On an update dados.login is ignored,
    // and so an empty one is not refused there.
    const bool novo = loginAntigo.trimmed().isEmpty();
    if (novo && login.isEmpty())
        throw Recusa(linha(falhaAoGravar, QStringLiteral("O campo \"Login do Operador\" deve ser preenchido.")),
                     QStringLiteral("DBEdit_LoginDoOperador"));
    // A blank level falls back to "N"; " s " becomes "S".
    const QString nivel = dados.nivel.trimmed().isEmpty() ? QStringLiteral("N") : dados.nivel.trimmed().toUpper();
    const bool gravou = emTransacao(banco, falhaAoGravar, [&] {
        if (novo) {
            // No SELECT looks for a duplicate first: when the database rejects the insert,
            // emTransacao turns that into the refusal. The password is upper-cased but not
            // trimmed, unlike the login, so its outer spaces are kept.
            db::inserir(banco, QStringLiteral("Operador"),
                        {{QStringLiteral("LoginDoOperador"), login},
                         {QStringLiteral("SenhaDoOperador"), dados.senha.toUpper()},
                         {QStringLiteral("EmpresaPadrao"), QVariant()},
                         {QStringLiteral("Nivel"), nivel}});
            return true;
        }
        // The login is the key and never changes once stored.
        return db::atualizar(banco, QStringLiteral("Operador"),
                             {{QStringLiteral("SenhaDoOperador"), dados.senha.toUpper()},
                              {QStringLiteral("EmpresaPadrao"), QVariant()},
                              {QStringLiteral("Nivel"), nivel}},
                             QStringLiteral("LoginDoOperador = :Antigo"),
                             {{QStringLiteral("Antigo"), loginAntigo.trimmed()}})
               == 1;
    });
    // Only the update can give false, when no row has the old login; an insert returns true or
    // throws. The detail is written here because the server reported no error.
    if (!gravou)
        throw Recusa(linha(falhaAoGravar, QStringLiteral("O Operador ") + loginAntigo.trimmed()
                                              + QStringLiteral(" não existe mais.")));
}

void ExcluirOperador(db::Banco &banco, const QString &login)
{
    emTransacao(banco, falhaAoExcluir, [&] {
        // The operator's row first: an add for it waits here, and once this
        // one commits that add finds no operator and writes nothing. The
        // companies are read after it, so one added before is deleted too.
        db::Comando operador(banco, QStringLiteral("DELETE FROM Operador WHERE LoginDoOperador = :LoginDoOperador"));
        // The row count is not examined: a login already gone raises no refusal, and the two
        // deletes below still run.
        operador.bind(QStringLiteral("LoginDoOperador"), login).executar();
        // Must run before the links are deleted: the subquery finds the companies through
        // OperadorEmpresas, and with the links gone it would match nothing and leave the
        // confirmation rows behind.
        db::Comando confirmacoes(banco, QStringLiteral("DELETE FROM ConfirmacaoCesta WHERE Empresa IN "
                                                       "(SELECT Empresa FROM OperadorEmpresas "
                                                       "WHERE LoginDoOperador = :LoginDoOperador)"));
        confirmacoes.bind(QStringLiteral("LoginDoOperador"), login).executar();
        db::Comando empresas(banco,
                             QStringLiteral("DELETE FROM OperadorEmpresas WHERE LoginDoOperador = :LoginDoOperador"));
        empresas.bind(QStringLiteral("LoginDoOperador"), login).executar();
    });
}

void AdicionarEmpresa(db::Banco &banco, const QString &login, const QString &empresa)
{
    // Filled inside the work and thrown after it. Each early return below leaves the lambda
    // normally, so the transaction ends with a commit that has nothing to store.
    QString recusa;
    emTransacao(banco, falhaAoAdicionar, [&] {
        if (!travarEmpresa(banco, empresa)) {
            recusa = linha(falhaAoAdicionar, QStringLiteral("A Empresa ") + empresa + QStringLiteral(" não existe mais."));
            return;
        }
        // The left join returns the company's row even when nobody controls it, with a null login.
        // The same read brings the Fantasia that the refusal shows.
        db::Comando dono(banco, QStringLiteral("SELECT OE.LoginDoOperador, E.Fantasia FROM Empresa E "
                                               "LEFT JOIN OperadorEmpresas OE ON OE.Empresa = E.Empresa "
                                               "WHERE E.Empresa = :Empresa"));
        dono.bind(QStringLiteral("Empresa"), empresa);
        dono.primeira();
        // Any owner counts, including the same operator: if ANA already has the company, adding it
        // to ANA again is refused with ANA's own name.
        if (!dono.texto(0).isEmpty()) {
            recusa = QStringLiteral("A Empresa ") + dono.texto(1) + QStringLiteral(" já é Controlada pelo Usuário ")
                     + dono.texto(0);
            return;
        }
        // This update also tests that the operator exists: 0 rows changed means it is gone. It
        // touches the same Operador row that ExcluirOperador deletes first, so the two meet there
        // before any link is inserted.
        if (db::atualizar(banco, QStringLiteral("Operador"), {{QStringLiteral("EmpresaPadrao"), empresa}},
                          QStringLiteral("LoginDoOperador = :LoginDoOperador"),
                          {{QStringLiteral("LoginDoOperador"), login}})
            != 1) {
            recusa = linha(falhaAoAdicionar, QStringLiteral("O Operador ") + login + QStringLiteral(" não existe mais."));
            return;
        }
        // Both inserts share the transaction with the update above: if either fails, the default
        // company is rolled back too.
        db::inserir(banco, QStringLiteral("ConfirmacaoCesta"),
                    {{QStringLiteral("Empresa"), empresa},
                     {QStringLiteral("CadastroConfirmado"), QStringLiteral("NAO")},
                     {QStringLiteral("FichaImpressa"), QStringLiteral("NAO")}});
        db::inserir(banco, QStringLiteral("OperadorEmpresas"),
                    {{QStringLiteral("LoginDoOperador"), login}, {QStringLiteral("Empresa"), empresa}});
    });
    // A refusal is found before anything is written, and told once the transaction ended.
    if (!recusa.isEmpty())
        throw Recusa(recusa);
}

bool RemoverEmpresa(db::Banco &banco, const QString &login, const QString &empresa)
{
    return emTransacao(banco, falhaAoExcluir, [&] {
        // Taken for the lock alone, in the same order as AdicionarEmpresa. The result is ignored
        // because the link delete below decides what happens.
        travarEmpresa(banco, empresa);
        db::Comando vinculo(banco, QStringLiteral("DELETE FROM OperadorEmpresas "
                                                  "WHERE LoginDoOperador = :LoginDoOperador AND Empresa = :Empresa"));
        vinculo.bind(QStringLiteral("LoginDoOperador"), login).bind(QStringLiteral("Empresa"), empresa).executar();
        // With company 12 moved from ANA to BIA, a delete for ANA and 12 affects 0 rows, and
        // leaving here keeps the confirmation row that now goes with BIA's link.
        if (vinculo.linhasAfetadas() != 1)
            return false;
        db::Comando confirmacao(banco, QStringLiteral("DELETE FROM ConfirmacaoCesta WHERE Empresa = :Empresa"));
        confirmacao.bind(QStringLiteral("Empresa"), empresa).executar();
        return true;
    });
}

}  // namespace ktrm
