// The first print of a delivery list of 500 records and three basket types:
// guarded mark, 500 event lines, the count per type under the stock lock,
// three movements, then the sheet read and composed to a capturing
// destination; beside bare prepared statements doing the same writes and
// reading the same rows in one transaction. KTRM_BENCH_N sets the records (500).

#include "base_bench.h"
#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/relacao_de_entrega_impressao.h"
#include "platform/db/dialeto.h"
#include "platform/print/report_destination.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// Three basket types with 100,000 in stock, a company and period per type,
// n records spread over them, all on list "ENT" 000001 of one vehicle.
void encher(db::Banco &banco, int n)
{
    // Everything below goes in with a single commit.
    db::Transacao t(banco);
    banco.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('PRODUTOITEM', '0000000001')"));
    for (int i = 1; i <= 3; ++i) {
        // One code, "00001" to "00003", names the basket, its company and its period. arg replaces
        // every %1 in a statement, so a single argument fills them all.
        const QString c = QStringLiteral("0000%1").arg(i);
        banco.executar(QStringLiteral("INSERT INTO Produto (CodigoDaCesta, Descricao, Ativo, Saldo) "
                                      "VALUES ('%1', 'CESTA %1', 'SIM', 100000)").arg(c));
        banco.executar(QStringLiteral("INSERT INTO Empresa (Empresa, RazaoSocial) VALUES ('%1', 'EMPRESA %1')").arg(c));
        banco.executar(QStringLiteral("INSERT INTO EmpresaPeriodo (CodigoDoPeriodo, Empresa, NomeDaCesta, CodigoDaCesta) "
                                      "VALUES ('%1', '%1', 'CESTA %1', '%1')").arg(c));
    }
    db::Comando usuario(banco, QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Nome, Pagina) VALUES (:u, :e, :n, '012-A-B')"));
    // :e is bound once and used twice, as company and as period, which works because the two share
    // their code.
    db::Comando ficha(banco, QStringLiteral(
        "INSERT INTO Movimento (Controle, Empresa, Usuario, MesReferencia, Ordem, CodigoDoPeriodo, "
        "SerieRelacaoEntrega, RelacaoEntrega) VALUES (:c, :e, :u, '12/2026', '001', :e, 'ENT', '000001')"));
    encherRelacao(banco, n, false, [&](int i, const QString &u, const QString &c) {
        // Deals the records out over the three companies by remainder: i = 4 gives 4 % 3 + 1 = 2,
        // so "00002". The employee goes in before the record that names him.
        const QString e = QStringLiteral("0000%1").arg(i % 3 + 1);
        usuario.bind(QStringLiteral("u"), u).bind(QStringLiteral("e"), e)
            .bind(QStringLiteral("n"), QStringLiteral("FUNCIONARIO ") + u).executar();
        ficha.bind(QStringLiteral("c"), c).bind(QStringLiteral("e"), e).bind(QStringLiteral("u"), u).executar();
    });
    t.confirmar();
}

// Runs an already prepared query and reads every column of every row, so the cost of fetching the
// values is counted though they are thrown away.
void passar(QSqlQuery &q)
{
    q.exec();
    // Taken after exec, when the result's columns are known, and once, not per row.
    const int colunas = q.record().count();
    while (q.next())
        for (int i = 0; i < colunas; ++i)
            q.value(i);
    q.finish();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(500);
    Comparacao c = comparacaoDe(QStringLiteral("impressao_da_relacao"), "fichas", n, 1.5,
                                [n](db::Banco &banco) { encher(banco, n); });
    c.camada.executar = [](db::Banco &banco) {
        // The stock is written off first and the sheet loaded afterwards, the same order as on the
        // bare side.
        BaixarEstoqueNaImpressao(banco, QStringLiteral("BENCH"), QStringLiteral("ENT"),
                                 QStringLiteral("000001"), TextosDaImpressaoDaSerie(QStringLiteral("ENT")));
        const auto folha = CarregarFolhaDaRelacao(banco, QStringLiteral("ENT"), QStringLiteral("000001"));
        // Keeps the finished report in memory, so composing is measured but no printer is
        // involved.
        print::CapturingDestination destino;
        print::TextReport relatorio({print::PrinterSettings{}, nullptr, &destino},
                                    TForm_RelacaoDeEntregaImpressao::configuracao());
        TForm_RelacaoDeEntregaImpressao::compor(relatorio, *folha, true);
        relatorio.close();
        // Checked after close. Exactly one delivery is expected; with any other count the program
        // aborts, so no ratio is printed for a sheet that was not made.
        if (destino.deliveries.size() != 1)
            qFatal("folha não composta");
    };
    c.puro.executar = [](db::Banco &banco) {
        const bool sqlite = banco.motor() == db::Motor::SQLite;
        // Text to append to a SELECT whose rows are to be locked; used below on the series row.
        const QString lock = banco.dialeto().paraAtualizar();
        QSqlDatabase db = banco.conexao();
        QSqlQuery comando(db), marca(db), hora(db), fichas(db), evento(db), serie(db), conta(db), saldoLido(db),
            saldo(db), linha(db), grava(db);
        // All writes down to the COMMIT are one transaction, so mark, events, movements and series
        // stand or fall together.
        comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        // The condition on 'NAO' is the guard: a list already marked matches no row, so a second
        // print would change nothing here.
        marca.prepare(QStringLiteral("UPDATE RelacaoDeEntrega SET Impresso = 'SIM' WHERE SerieRelacaoEntrega = ? "
                                     "AND RelacaoEntrega = ? AND Impresso = 'NAO'"));
        marca.addBindValue(QStringLiteral("ENT"));
        marca.addBindValue(QStringLiteral("000001"));
        marca.exec();
        // Read once, so all event lines of this print carry the same time.
        hora.exec(QStringLiteral("SELECT ") + banco.dialeto().horaAgora());
        hora.next();
        const QString agora = hora.value(0).toString();
        // Joins the list's lines to their records, and takes a record only if it still names the
        // same series and list number itself. The fragment ends in a space because further joins
        // are put straight after it.
        const QString daLista = QStringLiteral(
            " FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle "
            "AND M.SerieRelacaoEntrega = L.SerieRelacaoEntrega AND M.RelacaoEntrega = L.NumeroRelacaoEntrega ");
        const QString onde = QStringLiteral(" WHERE L.SerieRelacaoEntrega = 'ENT' AND L.NumeroRelacaoEntrega = '000001'");
        fichas.exec(QStringLiteral("SELECT M.Controle") + daLista + onde + QStringLiteral(" ORDER BY M.Controle"));
        // The keys are copied out before the inserts begin, so the loop does not depend on the
        // open query.
        QStringList controles;
        while (fichas.next())
            controles << fichas.value(0).toString();
        evento.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, "
                                      "Operador) VALUES (?, ?, ?, ?)"));
        for (const QString &f : controles) {
            evento.addBindValue(f);
            evento.addBindValue(agora);
            evento.addBindValue(QStringLiteral("Relacao de Entrega Impressa - RE 000001"));
            evento.addBindValue(QStringLiteral("BENCH"));
            evento.exec();
        }
        // The series row is read under the lock before baskets are counted or balances touched, so
        // prints running at the same time on PostgreSQL wait for each other here.
        serie.exec(QStringLiteral("SELECT Numero FROM Numero WHERE Serie = 'PRODUTOITEM'") + lock);
        serie.next();
        // Not const: it is counted up in memory, one per movement, and written back once at the
        // end.
        qint64 numero = serie.value(0).toLongLong();
        // Gives one row per basket type with its number of records. The order by code means that
        // balances are updated in a fixed sequence, which keeps two transactions from waiting on
        // each other crosswise.
        conta.exec(QStringLiteral("SELECT P.CodigoDaCesta, COUNT(*)") + daLista
                   + QStringLiteral("JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo") + onde
                   + QStringLiteral(" GROUP BY P.CodigoDaCesta ORDER BY P.CodigoDaCesta"));
        QList<QPair<QString, int>> cestas;
        while (conta.next())
            cestas.append({conta.value(0).toString(), conta.value(1).toInt()});
        saldoLido.prepare(QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = ?"));
        // A pass of its own before the updates, so every basket is checked before the first
        // balance moves.
        for (const auto &[cesta, total] : cestas) {
            saldoLido.addBindValue(cesta);
            saldoLido.exec();
            saldoLido.next();
            // Cannot trip at the default size: 500 records against 100,000 of each basket.
            if (saldoLido.value(0).toDouble() < total)
                qFatal("saldo curto");
            saldoLido.finish();
        }
        // The change is added to the balance, a null balance counting as 0, and the new value
        // comes back from the same statement. The amount is bound first, then the basket.
        saldo.prepare(QStringLiteral("UPDATE Produto SET Saldo = %1 WHERE CodigoDaCesta = ? RETURNING Saldo")
                          .arg(banco.dialeto().arredondar(QStringLiteral("COALESCE(Saldo, 0) + ?"), 3)));
        linha.prepare(QStringLiteral("INSERT INTO ProdutoItem (Controle, CodigoDaCesta, Tipo, Documento, "
                                     "Descricao, Saida, Saldo, Login) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const auto &[cesta, total] : cestas) {
            // Negative, since goods leave: 167 records take 100,000 down to 99,833. The ledger row
            // below stores the same amount as a positive Saida, next to the new balance.
            saldo.addBindValue(-double(total));
            saldo.addBindValue(cesta);
            saldo.exec();
            saldo.next();
            const double novo = saldo.value(0).toDouble();
            saldo.finish();
            // Uses the number, then raises it: the three movements get "0000000001" to
            // "0000000003".
            linha.addBindValue(QStringLiteral("%1").arg(numero++, 10, 10, QLatin1Char('0')));
            linha.addBindValue(cesta);
            linha.addBindValue(QStringLiteral("RE - SAIDA"));
            linha.addBindValue(QStringLiteral("RE 000001"));
            linha.addBindValue(QStringLiteral("Saida na Impressao da RE NR 000001"));
            linha.addBindValue(double(total));
            linha.addBindValue(novo);
            linha.addBindValue(QStringLiteral("BENCH"));
            linha.exec();
        }
        grava.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = 'PRODUTOITEM'"));
        // After three movements numero is 4, the next free number, so the series skips none and
        // repeats none.
        grava.addBindValue(QStringLiteral("%1").arg(numero, 10, 10, QLatin1Char('0')));
        grava.exec();
        comando.exec(QStringLiteral("COMMIT"));
        // The sheet's reads, every row stepped.
        QSqlQuery cabeca(db), linhas(db), periodos(db), empresas(db);
        // The sheet's heading, with the vehicle joined in; a list whose vehicle is missing would
        // give no row.
        cabeca.prepare(QStringLiteral("SELECT R.Emissao, R.Observacoes, V.Placa, V.MotNome FROM RelacaoDeEntrega R "
                                      "JOIN Veiculo V ON V.Placa = R.Placa WHERE R.SerieRelacaoEntrega = 'ENT' "
                                      "AND R.RelacaoEntrega = '000001'"));
        passar(cabeca);
        // A looser join than daLista: it matches on the record key alone. The alias L is kept so
        // that the same onde fits both.
        const QString lig = QStringLiteral(" FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle ");
        // One row per record with the names the sheet shows. E.Empresa in the order keeps two
        // companies of the same name apart, and the record key settles the rest.
        linhas.prepare(QStringLiteral("SELECT M.Controle, M.MesReferencia, M.Ordem, U.Pagina, P.NomeDaCesta, "
                                      "E.RazaoSocial, U.Nome, M.Entrega") + lig
                       + QStringLiteral("JOIN Usuario U ON U.Usuario = M.Usuario JOIN Empresa E ON E.Empresa = M.Empresa "
                                        "JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo")
                       + onde + QStringLiteral(" ORDER BY P.NomeDaCesta, E.RazaoSocial, E.Empresa, M.Controle"));
        passar(linhas);
        // Counts per period. The LEFT JOIN keeps records whose period has no row, with a null
        // basket name, where the inner joins above would drop them.
        periodos.prepare(QStringLiteral("SELECT M.CodigoDoPeriodo, P.NomeDaCesta, COUNT(*)") + lig
                         + QStringLiteral("LEFT JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo") + onde
                         + QStringLiteral(" GROUP BY M.CodigoDoPeriodo, P.NomeDaCesta ORDER BY M.CodigoDoPeriodo"));
        passar(periodos);
        // The same count per company, again keeping records whose company has no row.
        empresas.prepare(QStringLiteral("SELECT M.Empresa, E.RazaoSocial, COUNT(*)") + lig
                         + QStringLiteral("LEFT JOIN Empresa E ON E.Empresa = M.Empresa") + onde
                         + QStringLiteral(" GROUP BY M.Empresa, E.RazaoSocial ORDER BY M.Empresa"));
        passar(empresas);
    };
    comparar(c);
    return 0;
}
