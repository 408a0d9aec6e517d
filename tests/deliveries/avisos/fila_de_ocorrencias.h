/*
 * Writes rows straight into the test database, so the notice and report tests start from known
 * data without using the program's own entry screens. All writes go through executarSql, which
 * binds named values and runs one statement; FilaDeOcorrencias adds occurrence types and queue
 * rows and reads a column back after the code under test has run. Companies, sellers, supervisors
 * and movement records are only updated here, never created, so a test has to insert them first.
 * An update that finds no row passes silently.
 */
#pragma once
// Test data of the occurrence notices and the shipped-records reports, in
// plain SQL: queued occurrences, the firm's mail account, company, seller
// and supervisor addresses, records put on a list or pre-list.

#include "platform/db/banco.h"

#include <QDateTime>
#include <QString>

namespace ktrm::teste {

// The map's keys are the parameter names without the colon, so "S" fills :S. Binding is by name,
// which is why the map's own sorted order need not follow the statement.
inline void executarSql(db::Banco &banco, const QString &sql, const QVariantMap &valores = {})
{
    db::Comando c(banco, sql);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        c.bind(it.key(), it.value());
    c.executar();
}

// Keeps only a reference to the connection, which must outlive it, and the last number given out.
class FilaDeOcorrencias {
public:
    explicit FilaDeOcorrencias(db::Banco &banco) : banco_(banco) {}

    // Plain INSERT, so call it once per code in a database. The type is created with EnviaEmail
    // 'SIM', and the code comes back to be handed to enfileirar.
    QString tipo(const QString &codigo, const QString &descricao)
    {
        executarSql(banco_,
                    QStringLiteral("INSERT INTO Ocorrencia (Ocorrencia, Descricao, PagaEntrega, ReterFicha, Estornar, "
                                   "EnviaEmail) VALUES (:O, :D, 'NAO', 'SIM', 'NAO', 'SIM')"),
                    {{QStringLiteral("O"), codigo}, {QStringLiteral("D"), descricao}});
        return codigo;
    }

    // A queued occurrence of the record; returns its Sequencial.
    QString enfileirar(const QString &ficha, const QString &tipo, const QDateTime &data = {},
                       const QString &enviado = QStringLiteral("NAO"), const QString &baixada = QStringLiteral("NAO"))
    {
        // Twelve digits with leading zeros, first 000000000001 and then 000000000002, so text
        // order and number order agree.
        const QString sequencial = QStringLiteral("%1").arg(++ultimo_, 12, 10, QLatin1Char('0'));
        // A missing date becomes 17/12/2026 10:15; the test of the message body looks for exactly
        // that value, so change both together.
        executarSql(banco_,
                    QStringLiteral("INSERT INTO EnvioEmailOcorrencia (Sequencial, Ficha, Ocorrencia, DataDaOcorrencia, "
                                   "Enviado, BaixadaDoRelatorio) VALUES (:S, :F, :O, :D, :E, :B)"),
                    {{QStringLiteral("S"), sequencial},
                     {QStringLiteral("F"), ficha},
                     {QStringLiteral("O"), tipo},
                     {QStringLiteral("D"), data.isValid() ? data : QDateTime(QDate(2026, 12, 17), QTime(10, 15))},
                     {QStringLiteral("E"), enviado},
                     {QStringLiteral("B"), baixada}});
        return sequencial;
    }

    // The column name is pasted into the SQL because a name cannot be bound; pass only literals. A
    // row that does not exist gives an empty string, so comparing with "NAO" also proves that the
    // row is still there.
    QString situacao(const QString &sequencial, const char *coluna = "Enviado")
    {
        db::Comando c(banco_, QStringLiteral("SELECT %1 FROM EnvioEmailOcorrencia WHERE Sequencial = :S")
                                  .arg(QLatin1String(coluna)));
        c.bind(QStringLiteral("S"), sequencial);
        return c.primeira() ? c.texto(0) : QString();
    }

private:
    db::Banco &banco_;
    // Starts at zero in each object: two of them on one database would hand out the same
    // Sequencial.
    int ultimo_ = 0;
};

// The firm's settings row with its mail account.
inline void definirFirma(db::Banco &banco, const QString &smtp, const QString &usuario, const QString &senha,
                         const QString &site = QStringLiteral("www.firma.test"))
{
    // Clearing first leaves exactly one settings row, however often a test calls this with other
    // values.
    executarSql(banco, QStringLiteral("DELETE FROM LicencaNaMolvaric"));
    // The address has a space on each side and the name an ampersand; the message test expects the
    // first trimmed and the second escaped.
    executarSql(banco,
                QStringLiteral("INSERT INTO LicencaNaMolvaric (CgcCpfDaEmpresaLicenciada, NomeDaEmpresa, NomeParaEmail, "
                               "Email, Site, Smtp, Usuario, Senha) VALUES ('11.222.333/0001-81', :N, :NE, :E, :S, "
                               ":Smtp, :U, :P)"),
                {{QStringLiteral("N"), QStringLiteral("FIRMA DE CESTAS & CIA")},
                 {QStringLiteral("NE"), QStringLiteral("Avisos da Firma")},
                 {QStringLiteral("E"), QStringLiteral(" avisos@firma.test ")},
                 {QStringLiteral("S"), site},
                 {QStringLiteral("Smtp"), smtp},
                 {QStringLiteral("U"), usuario},
                 {QStringLiteral("P"), senha}});
}

// The addresses of a company, of its seller and of the seller's supervisor.
inline void definirEnderecos(db::Banco &banco, const QString &empresa, const QString &daEmpresa,
                             const QString &doVendedor, const QString &doSupervisor)
{
    const QVariantMap e{{QStringLiteral("E"), empresa}};
    executarSql(banco, QStringLiteral("UPDATE Empresa SET Emails = :V WHERE Empresa = :E"),
                {{QStringLiteral("E"), empresa}, {QStringLiteral("V"), daEmpresa}});
    // The seller is reached through the company, so companies sharing a seller also share this
    // address and the last call wins.
    executarSql(banco,
                QStringLiteral("UPDATE Vendedor SET EmailDoVendedor = :V WHERE CodigoDoVendedor = "
                               "(SELECT CodigoDoVendedor FROM Empresa WHERE Empresa = :E)"),
                {{QStringLiteral("E"), empresa}, {QStringLiteral("V"), doVendedor}});
    // One step further: company to seller to supervisor. If a link is missing the subquery yields
    // nothing and no address changes.
    executarSql(banco,
                QStringLiteral("UPDATE Supervisor SET EmailDoSupervisor = :V WHERE CodigoDoSupervisor = "
                               "(SELECT V.CodigoDoSupervisor FROM Vendedor V JOIN Empresa E "
                               "ON E.CodigoDoVendedor = V.CodigoDoVendedor WHERE E.Empresa = :E)"),
                {{QStringLiteral("E"), empresa}, {QStringLiteral("V"), doSupervisor}});
}

// Puts the record on the list or pre-list `serie`/`numero` of the vehicle
// (created the first time).
inline void porNaRelacao(db::Banco &banco, const QString &ficha, const QString &serie, const QString &numero,
                         const QString &placa)
{
    db::Comando existe(banco, QStringLiteral("SELECT 1 FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = :S "
                                             "AND RelacaoEntrega = :N"));
    existe.bind(QStringLiteral("S"), serie).bind(QStringLiteral("N"), numero);
    // An existing list keeps the vehicle it was created with; `placa` counts only the first time.
    if (!existe.primeira())
        executarSql(banco,
                    QStringLiteral("INSERT INTO RelacaoDeEntrega (SerieRelacaoEntrega, RelacaoEntrega, Placa, Emissao, "
                                   "Situacao, Login) VALUES (:S, :N, :P, :D, 'ABERTA', 'TESTE')"),
                    {{QStringLiteral("S"), serie},
                     {QStringLiteral("N"), numero},
                     {QStringLiteral("P"), placa},
                     {QStringLiteral("D"), QDateTime(QDate(2026, 12, 10), QTime(8, 0))}});
    // Overwrites the record's previous list, if it had one, since a record holds a single series
    // and number.
    executarSql(banco,
                QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = :S, RelacaoEntrega = :N WHERE Controle = :C"),
                {{QStringLiteral("S"), serie}, {QStringLiteral("N"), numero}, {QStringLiteral("C"), ficha}});
}

}  // namespace ktrm::teste
