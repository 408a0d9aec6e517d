// The purge of a date range: KTRM_BENCH_N records (1,000,000) of 100
// companies, each with 2 history lines, 2 event-log lines and its line on a
// list of 100, a tenth with an occurrence and 2 description lines, built
// untimed from the scale fixture; the purge rule beside bare prepared
// statements running the same statements in the same batches of 100 and
// transactions. Each side runs on its own fresh database; the ratio and
// the records per second are printed. KTRM_BENCH_RODADAS defaults to 1 here.

#include "base_bench.h"
#include "massa.h"
#include "platform/db/dialeto.h"
#include "shell/limpeza_do_banco.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// The queries shift both ends by one day and exclude the upper one, so the range is Cadastro >=
// 2024-12-31 and < 2026-01-01: the start day itself stays out, the end day is purged with all its
// hours.
const QDate Inicio(2024, 12, 30);
const QDate Fim(2025, 12, 31);
// Handed to the purge as today's date, so the result does not depend on the clock of the machine.
const QDate HojeNoServidor(2028, 1, 1);

void encher(db::Banco &banco, int fichas)
{
    Volumes v;
    v.empresas = 100;
    // One employee for five records, 200,000 for a million. The minimum of 1 covers counts below
    // five, where the division gives 0.
    v.funcionarios = std::max(1, fichas / 5);
    v.fichas = fichas;
    v.linhasDeOcorrencia = 2 * fichas;
    v.movimentosDeEstoque = 1;
    v.fichasPorRelacao = 100;
    // Comes first because the inserts below derive their rows from the Movimento rows it writes.
    encherBase(banco, v);
    db::Transacao t(banco);
    for (const char *linha : {"001", "002"})
        banco.executar(QStringLiteral("INSERT INTO MovimentoHistorico (Controle, Linha, Historico) "
                                      "SELECT Controle, '%1', 'HISTORICO' FROM Movimento").arg(QLatin1String(linha)));
    // The links are copied from the list columns of the records, so the two ways of finding a
    // record's list agree.
    banco.executar(QStringLiteral("INSERT INTO RelacaoDeEntregaMovimento (SerieRelacaoEntrega, NumeroRelacaoEntrega, Controle) "
                                  "SELECT SerieRelacaoEntrega, RelacaoEntrega, Controle FROM Movimento "
                                  "WHERE RelacaoEntrega IS NOT NULL"));
    // The eleventh character of Controle is one digit out of ten, which selects a tenth. Codigo
    // repeats Controle, giving one occurrence per record.
    banco.executar(QStringLiteral("INSERT INTO MovimentoOcorrencia (Codigo, Controle, Ocorrencia, Situacao) "
                                  "SELECT Controle, Controle, '001', 'Ocorrencia Liberada' FROM Movimento "
                                  "WHERE SUBSTR(Controle, 11, 1) = '0'"));
    // Has to follow the insert above, as it reads the occurrences just written.
    for (const char *linha : {"001", "002"})
        banco.executar(QStringLiteral("INSERT INTO MovimentoOcorrenciaDescricao (Codigo, Linha, Descricao) "
                                      "SELECT Codigo, '%1', 'DESCRICAO' FROM MovimentoOcorrencia").arg(QLatin1String(linha)));
    t.confirmar();
    // Run after the commit, so the statistics describe the filled tables.
    db::atualizarEstatisticas(banco);
}

// The purge's statements on the bare engine: positional IN lists, the same
// batches and transactions, the same lock order.
class LimpezaPura {
public:
    explicit LimpezaPura(db::Banco &banco)
        : banco_(banco)
        , db_(banco.conexao())
        , paraAtualizar_(banco.dialeto().paraAtualizar())
    {
    }

    // Works company by company: lists the record keys, deletes them in batches, then removes the
    // employees, periods and company left without use. Returns the number of records deleted,
    // which main compares with n.
    qint64 executar()
    {
        QStringList empresas;
        // RazaoSocial is selected just for the ordering, as SELECT DISTINCT requires sort columns
        // in its list. The LEFT JOIN keeps records whose company row is missing.
        for (const QVariantList &l : ler(QStringLiteral("SELECT DISTINCT Mov.Empresa, Emp.RazaoSocial FROM Movimento Mov "
                                                        "LEFT JOIN Empresa Emp ON Emp.Empresa = Mov.Empresa "
                                                        "WHERE Mov.Cadastro >= ? AND Mov.Cadastro < ? "
                                                        "ORDER BY Emp.RazaoSocial, Mov.Empresa"),
                                         {data(Inicio.addDays(1)), data(Fim.addDays(1))}))
            empresas << l[0].toString();
        qint64 apagadas = 0;
        for (const QString &empresa : empresas) {
            QStringList fichas;
            // The keys are read in full before any delete, and in order, so successive batches
            // move upwards through Controle.
            for (const QVariantList &l : ler(QStringLiteral("SELECT Controle FROM Movimento WHERE Empresa = ? "
                                                            "AND Cadastro >= ? AND Cadastro < ? ORDER BY Controle"),
                                             {empresa, data(Inicio.addDays(1)), data(Fim.addDays(1))}))
                fichas << l[0].toString();
            // Collected over all batches of the company, because an employee or a period can have
            // records in several of them; sobras runs after the last batch for the same reason.
            QSet<QString> usuarios, periodos;
            // 250 records make batches of 100, 100 and 50.
            for (qsizetype i = 0; i < fichas.size(); i += 100)
                apagadas += lote(fichas.mid(i, 100), usuarios, periodos);
            sobras(empresa, usuarios, periodos);
        }
        return apagadas;
    }

private:
    static QString data(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
    // em(3) gives "?, ?, ?".
    static QString em(qsizetype n)
    {
        QStringList q;
        for (qsizetype i = 0; i < n; ++i)
            q << QStringLiteral("?");
        return q.join(QStringLiteral(", "));
    }
    // Prepared once per text and reused, as the layer does.
    QSqlQuery &rodar(const QString &sql, const QVariantList &valores)
    {
        auto it = preparados_.find(sql);
        if (it == preparados_.end()) {
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            // A statement that fails ends the process, here and at exec, so an incomplete purge
            // cannot yield a time.
            if (!q.prepare(sql))
                std::abort();
            it = preparados_.insert(sql, q);
        }
        QSqlQuery &q = *it;
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        if (!q.exec())
            std::abort();
        return q;
    }
    // Copies the rows out and then calls finish(), so no open cursor remains when the same
    // statement is run again or the transaction commits.
    QList<QVariantList> ler(const QString &sql, const QVariantList &valores)
    {
        QSqlQuery &q = rodar(sql, valores);
        QList<QVariantList> linhas;
        while (q.next()) {
            QVariantList l;
            for (int i = 0; i < q.record().count(); ++i)
                l << q.value(i);
            linhas << l;
        }
        q.finish();
        return linhas;
    }
    // Repeats the whole list n times, because arg() writes the marks at every %1 and each
    // positional mark needs its own value: {a, b} with n = 2 gives a, b, a, b.
    static QVariantList vezes(const QStringList &lista, int n)
    {
        QVariantList v;
        for (int k = 0; k < n; ++k)
            for (const QString &s : lista)
                v << s;
        return v;
    }

    // One batch in one transaction. Locks go first to the lists, then to the records, and the
    // deletes follow; keeping this order keeps two purges from waiting on each other in a circle.
    int lote(const QStringList &controles, QSet<QString> &usuarios, QSet<QString> &periodos)
    {
        db::Transacao t(banco_);
        const QString lista = em(controles.size());
        QList<std::pair<QString, QString>> relacoes;
        // A record can reach a list through the link table, its own list columns or its romaneio
        // columns. The three selects each hold the IN list, hence the keys bound three times.
        for (const QVariantList &l : ler(QStringLiteral("SELECT SerieRelacaoEntrega, NumeroRelacaoEntrega "
                                                        "FROM RelacaoDeEntregaMovimento WHERE Controle IN (%1) "
                                                        "UNION SELECT SerieRelacaoEntrega, RelacaoEntrega FROM Movimento "
                                                        "WHERE Controle IN (%1) AND RelacaoEntrega IS NOT NULL "
                                                        "UNION SELECT SerieRomaneio, Romaneio FROM Movimento "
                                                        "WHERE Controle IN (%1) AND Romaneio IS NOT NULL")
                                             .arg(lista),
                                         vezes(controles, 3)))
            relacoes.append({l[0].toString(), l[1].toString()});
        // Sorted here so the lock order does not hang on the database's collation; unique also
        // needs equal pairs side by side.
        std::sort(relacoes.begin(), relacoes.end());
        relacoes.erase(std::unique(relacoes.begin(), relacoes.end()), relacoes.end());
        QList<std::pair<QString, QString>> cabecas;
        // Locks the headers one at a time in sorted order and keeps those that exist.
        for (const auto &r : relacoes)
            if (!ler(QStringLiteral("SELECT RelacaoEntrega FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = ? "
                                    "AND RelacaoEntrega = ?") + paraAtualizar_,
                     {r.first, r.second})
                     .isEmpty())
                cabecas.append(r);
        QStringList fichas;
        // The date test is repeated under the lock, so a record deleted or moved out of the range
        // since the listing is left alone. From here on `fichas`, and not `controles`, decides
        // what is deleted.
        for (const QVariantList &l : ler(QStringLiteral("SELECT Controle, Usuario, CodigoDoPeriodo FROM Movimento "
                                                        "WHERE Controle IN (%1) AND Cadastro >= ? AND Cadastro < ? "
                                                        "ORDER BY Controle").arg(lista) + paraAtualizar_,
                                         vezes(controles, 1) + QVariantList{data(Inicio.addDays(1)), data(Fim.addDays(1))})) {
            fichas << l[0].toString();
            usuarios.insert(l[1].toString());
            periodos.insert(l[2].toString());
        }
        const QString f = em(fichas.size());
        // Dependent rows go before Movimento. The descriptions must go before the occurrences,
        // because the subselect finds them through those rows.
        for (const char *sql : {"DELETE FROM MovimentoHistorico WHERE Controle IN (%1)",
                                "DELETE FROM RelacaoDeEntregaMovimento WHERE Controle IN (%1)",
                                "DELETE FROM OcorrenciaFicha WHERE Ficha IN (%1)",
                                "DELETE FROM MovimentoOcorrenciaDescricao WHERE Codigo IN "
                                "(SELECT Codigo FROM MovimentoOcorrencia WHERE Controle IN (%1))",
                                "DELETE FROM MovimentoOcorrencia WHERE Controle IN (%1)",
                                "DELETE FROM Movimento WHERE Controle IN (%1)"})
            rodar(QString::fromLatin1(sql).arg(f), vezes(fichas, 1));
        // Runs after the record deletes, so the NOT EXISTS tests see what this batch removed; a
        // list shared with a later batch stays until its last record goes. COALESCE lets a NULL
        // Situacao count as not open, since NULL <> 'Aberta' would not be true. The pair is bound
        // five times, once per test.
        for (const auto &r : cabecas)
            rodar(QStringLiteral("DELETE FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = ? AND RelacaoEntrega = ? "
                                 "AND COALESCE(Situacao, '') <> 'Aberta' "
                                 "AND NOT EXISTS (SELECT 1 FROM RelacaoDeEntregaMovimento L "
                                 "WHERE L.SerieRelacaoEntrega = ? AND L.NumeroRelacaoEntrega = ?) "
                                 "AND NOT EXISTS (SELECT 1 FROM Movimento M WHERE M.SerieRelacaoEntrega = ? AND M.RelacaoEntrega = ?) "
                                 "AND NOT EXISTS (SELECT 1 FROM Movimento M WHERE M.SerieRomaneio = ? AND M.Romaneio = ?) "
                                 "AND NOT EXISTS (SELECT 1 FROM Retorno R WHERE R.SerieRelacaoDeEntrega = ? "
                                 "AND R.RelacaoDeEntrega = ? AND R.Situacao = 'Nao Estornado')"),
                  {r.first, r.second, r.first, r.second, r.first, r.second, r.first, r.second, r.first, r.second});
        t.confirmar();
        return int(fichas.size());
    }

    void sobras(const QString &empresa, const QSet<QString> &usuarios, const QSet<QString> &periodos)
    {
        QStringList u(usuarios.begin(), usuarios.end());
        // A QSet has no fixed order, so the keys are sorted to delete in the same order on every
        // run.
        u.sort();
        for (qsizetype i = 0; i < u.size(); i += 100) {
            db::Transacao t(banco_);
            // The guard keeps employees who still have records outside the purged range.
            for (const QString &usuario : u.mid(i, 100))
                rodar(QStringLiteral("DELETE FROM Usuario WHERE Usuario = ? AND NOT EXISTS "
                                     "(SELECT 1 FROM Movimento WHERE Usuario = ?)"),
                      {usuario, usuario});
            t.confirmar();
        }
        QStringList p(periodos.begin(), periodos.end());
        p.sort();
        for (qsizetype i = 0; i < p.size(); i += 100) {
            db::Transacao t(banco_);
            for (const QString &periodo : p.mid(i, 100)) {
                // The eight values follow the marks from left to right. The period is deleted when
                // no record, confirmation, protocol or return still refers to it.
                QSqlQuery &q = rodar(QStringLiteral(
                                        "DELETE FROM EmpresaPeriodo WHERE CodigoDoPeriodo = ? AND NOT EXISTS "
                                        "(SELECT 1 FROM Movimento WHERE Empresa = ? AND CodigoDoPeriodo = ?) "
                                        "AND NOT EXISTS (SELECT 1 FROM ConfirmacaoCesta WHERE Periodo = ?) "
                                        "AND NOT EXISTS (SELECT 1 FROM ConfirmacaoCestaProtocolo WHERE Empresa = ? AND Periodo = ?) "
                                        "AND NOT EXISTS (SELECT 1 FROM Retorno WHERE Empresa = ? AND CodigoDoPeriodo = ?)"),
                                    {periodo, empresa, periodo, periodo, empresa, periodo, empresa, periodo});
                // When nothing was deleted, a read asks whether the period still exists; its rows
                // are dropped here.
                if (q.numRowsAffected() != 1)
                    ler(QStringLiteral("SELECT 1 FROM EmpresaPeriodo WHERE CodigoDoPeriodo = ?"), {periodo});
            }
            t.confirmar();
        }
        // The company comes last, after its records, employees and periods, so rows already
        // removed no longer hold it back. Its row is locked before the guarded delete.
        db::Transacao t(banco_);
        if (!ler(QStringLiteral("SELECT Empresa FROM Empresa WHERE Empresa = ?") + paraAtualizar_, {empresa}).isEmpty()) {
            QString sql = QStringLiteral("DELETE FROM Empresa WHERE Empresa = ?");
            QVariantList valores{empresa};
            // Table names cannot be bound, so they go into the text, and each adds one mark and
            // one value: two tables make three marks with the company code bound three times.
            for (const QString &tabela : TabelasQueUsamAEmpresa()) {
                sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE Empresa = ?)").arg(tabela);
                valores << empresa;
            }
            rodar(sql, valores);
        }
        t.confirmar();
    }

    db::Banco &banco_;
    QSqlDatabase db_;
    QString paraAtualizar_;
    // Keyed by the SQL text. Full batches share their statements, while a shorter last batch
    // prepares its own.
    QHash<QString, QSqlQuery> preparados_;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before anything runs, so the comparison finds it; a value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("KTRM_BENCH_RODADAS"))
        qputenv("KTRM_BENCH_RODADAS", "1");
    const int n = quantidade(1000000);
    Comparacao c = comparacaoDe(QStringLiteral("limpeza"), "fichas", n, 1.3, [n](db::Banco &banco) { encher(banco, n); });
    c.camada.executar = [n](db::Banco &banco) {
        // Started before the purge object is built, so the rate includes listing the companies.
        QElapsedTimer relogio;
        relogio.start();
        LimpezaDoBanco limpeza(banco);
        limpeza.listarEmpresas(Inicio, Fim);
        const ContagemDaLimpeza contagem = limpeza.processar(HojeNoServidor);
        // The purge has to remove exactly the n records asked of the fixture; any other count
        // would make the times incomparable.
        if (contagem.fichas != n)
            std::abort();
        // Nanoseconds divided by 1e9 are seconds: a million records in 50 s print as 20000
        // fichas/s.
        std::printf("limpeza %s: %d fichas, %.0f fichas/s\n", qPrintable(db::nomeDoMotor(banco.motor())), contagem.fichas,
                    contagem.fichas / (relogio.nsecsElapsed() / 1e9));
    };
    c.puro.executar = [n](db::Banco &banco) {
        // The bare side must pass the same count check.
        if (LimpezaPura(banco).executar() != n)
            std::abort();
    };
    comparar(c);
    return 0;
}
