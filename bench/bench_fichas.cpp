// The automatic issue of one company period: N active employees with one
// record each (KTRM_BENCH_N, 10000), through GerarFichasAutomaticas and
// through bare prepared statements running the same statements per employee
// in its own transaction: the series row read (locked on PostgreSQL), the
// period read (shared lock), the employee read (locked) and reset, the
// server's time, the event line, the record, the series row written back;
// before the run the confirmation row and the employee list, after it the
// confirmation mark. Prints the ratio.

#include "base_bench.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "records/fichas/gerar_fichas_automaticas.h"
#include "shell/funcoes.h"
#include "shell/ocorrencia_ficha.h"

#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// Fills one company with n employees, then issues a record to each of them, through the shell's
// generator and through hand-prepared statements. These constants are shared by the filling and
// both runs, so all three must keep to them. The bare run reads the employee list first and then
// gives each employee a transaction, in which the series number with its check digit becomes the
// key of both the event line and the record.
const QString Empresa = QStringLiteral("00001");
const QString Periodo = QStringLiteral("00001");
const QString Mes = QStringLiteral("12/2026");
// A fixed day inside the period's delivery dates of 1 to 20 December, so the result does not
// depend on when the program runs.
const QDate Hoje(2026, 12, 17);

// The company, its active period and n active employees asking for one record.
void encher(db::Banco &banco, int n)
{
    // One transaction for the whole filling, which spares a commit per employee.
    db::Transacao t(banco);
    db::inserir(banco, QStringLiteral("Empresa"),
                {{QStringLiteral("Empresa"), Empresa}, {QStringLiteral("Fantasia"), QStringLiteral("EMPRESA BENCH")}});
    db::inserir(banco, QStringLiteral("EmpresaPeriodo"),
                {{QStringLiteral("CodigoDoPeriodo"), Periodo},
                 {QStringLiteral("Empresa"), Empresa},
                 {QStringLiteral("MesDeReferencia"), Mes},
                 {QStringLiteral("DataEntregaInicial"), QDate(2026, 12, 1)},
                 {QStringLiteral("DataEntregaFinal"), QDate(2026, 12, 20)},
                 {QStringLiteral("PeriodoAtivo"), QStringLiteral("SIM")}});
    db::Comando usuario(banco, QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Registro, Nome, Ativo, Pagina, "
                                              "QuantidadeDeFichas) VALUES (:u, :e, :r, :n, 'SIM', :p, 1)"));
    for (int i = 1; i <= n; ++i) {
        // The same eight digits serve as user code and registration number. The page comes from i
        // % 500: employee 501 gets "001-A-1", the same as employee 1, so the list's order by page
        // differs from the order of insertion.
        const QString codigo = ZerosAEsquerda(i, 8);
        usuario.bind(QStringLiteral("u"), codigo)
            .bind(QStringLiteral("e"), Empresa)
            .bind(QStringLiteral("r"), codigo)
            .bind(QStringLiteral("n"), QStringLiteral("FUNCIONARIO ") + codigo)
            .bind(QStringLiteral("p"), ZerosAEsquerda(i % 500, 3) + QStringLiteral("-A-1"))
            .executar();
    }
    // Eleven digits, the width the bare run writes back; the check digit is not part of the
    // series.
    banco.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('CONTROLE', '00000000001')"));
    t.confirmar();
}

// Prepares each statement once, makes the reads that come before the run, then repeats the same
// steps for every employee in the list.
void puro(db::Banco &banco)
{
    const bool sqlite = banco.motor() == db::Motor::SQLite;
    const db::Dialeto &d = banco.dialeto();
    QSqlDatabase conexao = banco.conexao();
    QSqlQuery comando(conexao), confirmacao(conexao), lista(conexao), serie(conexao), periodo(conexao),
        usuario(conexao), zerar(conexao), hora(conexao), log(conexao), ficha(conexao), gravar(conexao),
        marcar(conexao);
    confirmacao.prepare(QStringLiteral("SELECT CadastroConfirmado FROM ConfirmacaoCesta WHERE Empresa = ?"));
    lista.prepare(QStringLiteral("SELECT Usuario FROM Usuario WHERE Empresa = ? AND Ativo = 'SIM' "
                                 "ORDER BY Pagina, Nome, Registro, Usuario"));
    // The lock holds the series row until the commit, so no other transaction can take the same
    // number on an engine with row locks.
    serie.prepare(QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ?") + d.paraAtualizar());
    // A shared lock lets other transactions read the period under the same lock, but keeps it from
    // being changed until the commit.
    periodo.prepare(QStringLiteral("SELECT MesDeReferencia, DataEntregaInicial, DataEntregaFinal FROM EmpresaPeriodo "
                                   "WHERE CodigoDoPeriodo = ? AND Empresa = ? AND PeriodoAtivo = 'SIM'")
                    + d.paraCompartilhar());
    usuario.prepare(QStringLiteral("SELECT QuantidadeDeFichas FROM Usuario WHERE Usuario = ? AND Empresa = ? "
                                   "AND Ativo = 'SIM'")
                    + d.paraAtualizar());
    zerar.prepare(QStringLiteral("UPDATE Usuario SET QuantidadeDeFichas = 0 WHERE Usuario = ?"));
    hora.prepare(QStringLiteral("SELECT ") + d.horaAgora());
    log.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                               "VALUES (?, ?, ?, ?)"));
    ficha.prepare(QStringLiteral("INSERT INTO Movimento (Controle, Cadastro, Empresa, Usuario, MesReferencia, Ordem, "
                                 "Login, DataEntregaInicial, DataEntregaFinal, CodigoDoPeriodo) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    gravar.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = ?"));
    marcar.prepare(QStringLiteral("UPDATE ConfirmacaoCesta SET FichaImpressa = 'SIM' WHERE Empresa = ?"));

    // This row and the period are read and dropped: the statements are run for their cost and
    // their values are not used.
    confirmacao.addBindValue(Empresa);
    confirmacao.exec();
    confirmacao.finish();
    periodo.addBindValue(Periodo);
    periodo.addBindValue(Empresa);
    periodo.exec();
    periodo.finish();
    // The codes are copied out and the query finished before the first transaction, so no list is
    // left open while the same table is updated.
    QStringList usuarios;
    lista.addBindValue(Empresa);
    lista.exec();
    while (lista.next())
        usuarios << lista.value(0).toString();
    lista.finish();
    // The date as text with midnight as its time: "2026-12-17 00:00:00".
    const QString cadastro = Hoje.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    for (const QString &u : usuarios) {
        comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        serie.addBindValue(QStringLiteral("CONTROLE"));
        serie.exec();
        serie.next();
        // Kept as text because the leading zeros are part of the key and of what the check digit
        // is worked out from.
        const QString numero = serie.value(0).toString();
        serie.finish();
        periodo.addBindValue(Periodo);
        periodo.addBindValue(Empresa);
        periodo.exec();
        periodo.next();
        // Columns 1 and 2 are the delivery dates. Column 0, the month, is not read, since Mes
        // holds the same value.
        const QString inicial = periodo.value(1).toString();
        const QString final_ = periodo.value(2).toString();
        periodo.finish();
        // Reads and locks the employee before the reset below. The quantity itself is not used:
        // encher gives everyone 1, so one record is written per employee.
        usuario.addBindValue(u);
        usuario.addBindValue(Empresa);
        usuario.exec();
        usuario.next();
        usuario.finish();
        zerar.addBindValue(u);
        zerar.exec();
        // The time comes from the database server, at the price of one more statement per
        // employee.
        hora.exec();
        hora.next();
        const QString agora = hora.value(0).toString();
        hora.finish();
        // The series number with its check digit at the end; the event line and the record both
        // carry it, which ties them together.
        const QString controle = numero + DigitoControle(numero);
        log.addBindValue(controle);
        log.addBindValue(agora);
        log.addBindValue(evento::InclusaoAutomatica);
        log.addBindValue(QStringLiteral("BENCH"));
        log.exec();
        // Ten values in the order of the INSERT's columns; moving one here means moving it there
        // too.
        for (const QVariant &v : QVariantList{controle, cadastro, Empresa, u, Mes, QStringLiteral("001"),
                                              QStringLiteral("BENCH"), inicial, final_, Periodo})
            ficha.addBindValue(v);
        ficha.exec();
        // The number goes up without the check digit and is padded again: "00000000001" becomes
        // "00000000002".
        gravar.addBindValue(ZerosAEsquerda(numero.toLongLong() + 1, 11));
        gravar.addBindValue(QStringLiteral("CONTROLE"));
        gravar.exec();
        comando.exec(QStringLiteral("COMMIT"));
    }
    // Runs once, after the last employee and outside their transactions, so it commits by itself.
    marcar.addBindValue(Empresa);
    marcar.exec();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(10000);
    // The filling is given here once, which leaves only each side's executar to set below.
    Comparacao c = comparacaoDe(QStringLiteral("geracao_de_fichas"), "fichas", n, 1.3,
                                [n](db::Banco &banco) { encher(banco, n); });
    c.camada.executar = [n](db::Banco &banco) {
        const ResultadoDaGeracao r = GerarFichasAutomaticas(banco, Empresa, Periodo, QStringLiteral("BENCH"), Hoje);
        // A short count is reported with its reason but does not stop the run; the time would then
        // cover fewer records than n.
        if (r.lancadas != n)
            std::printf("geracao_de_fichas: %d fichas lançadas de %d (%s)\n", r.lancadas, n, qPrintable(r.interrupcao));
    };
    c.puro.executar = puro;
    comparar(c);
    return 0;
}
