// Takes "CONTROLE" numbers and writes their event-log lines, one transaction
// per record, through the project's layer and beside the best statements an
// engineer would write for the same rows: BEGIN, one UPDATE of the series
// row returning the number handed out and the server's time (prepared once,
// its plan printed), the event line, COMMIT; prints the ratio.
// Then runs of numbers in one transaction, as a batch takes them, at m and
// 2m: the time must grow linearly (ratio near 2).
// KTRM_BENCH_N sets the count (10000).

#include "base_bench.h"
#include "platform/db/dialeto.h"
#include "platform/db/plano.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// The number handed out is the stored one; the row keeps the next, at the
// series' width.
QString melhorComando(const db::Banco &banco)
{
    return banco.motor() == db::Motor::SQLite
               ? QStringLiteral("UPDATE Numero SET Numero = printf('%011d', Numero + 1) WHERE Serie = :Serie "
                                "RETURNING printf('%011d', Numero - 1), time('now','localtime')")
               : QStringLiteral("UPDATE Numero SET Numero = lpad(CAST(CAST(Numero AS BIGINT) + 1 AS TEXT), 11, '0') "
                                "WHERE Serie = :Serie RETURNING lpad(CAST(CAST(Numero AS BIGINT) - 1 AS TEXT), 11, '0'), "
                                "to_char(clock_timestamp(), 'HH24:MI:SS')");
}

void preparar(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        std::abort();
    }
}

void executar(QSqlQuery &q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(10000);
    Comparacao c;
    c.assunto = QStringLiteral("numeracao");
    c.unidade = "números";
    c.n = n;
    c.meta = 1.3;
    c.camada.executar = [n](db::Banco &banco) {
        for (int i = 0; i < n; ++i) {
            db::Transacao t(banco);
            const auto [numero, hora] = ProximoNumeroComHora(banco, series::Controle);
            RegistrarOcorrenciaFicha(banco, numero + DigitoControle(numero), evento::InclusaoAutomatica,
                                     QStringLiteral("BENCH"), hora);
            t.confirmar();
        }
    };
    c.puro.preparar = [](db::Banco &banco) {
        banco.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('CONTROLE', '00000000001')"));
    };
    c.puro.executar = [n](db::Banco &banco) {
        const bool sqlite = banco.motor() == db::Motor::SQLite;
        QSqlDatabase db = banco.conexao();
        QSqlQuery transacao(db), tomar(db), log(db);
        const QString inicio = sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
        preparar(tomar, melhorComando(banco));
        preparar(log, QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                     "VALUES (:Ficha, :Hora, :Historico, :Operador)"));
        log.bindValue(QStringLiteral(":Historico"), evento::InclusaoAutomatica);
        log.bindValue(QStringLiteral(":Operador"), QStringLiteral("BENCH"));
        tomar.bindValue(QStringLiteral(":Serie"), QStringLiteral("CONTROLE"));
        for (int i = 0; i < n; ++i) {
            transacao.exec(inicio);
            executar(tomar);
            tomar.next();
            const QString numero = tomar.value(0).toString();
            const QString hora = tomar.value(1).toString();
            tomar.finish();
            log.bindValue(QStringLiteral(":Ficha"), numero + DigitoControle(numero));
            log.bindValue(QStringLiteral(":Hora"), hora);
            executar(log);
            transacao.exec(QStringLiteral("COMMIT"));
        }
    };
    comparar(c);
    for (db::Motor motor : motores()) {
        auto banco = novaBase(motor, QStringLiteral("numeracao_plano"));
        c.puro.preparar(*banco);
        std::printf("numeracao %s: plano do puro %s\n", qPrintable(db::nomeDoMotor(motor)),
                    qPrintable(db::plano(*banco, melhorComando(*banco), {{QStringLiteral("Serie"), QStringLiteral("CONTROLE")}})
                                   .join(QStringLiteral(" | "))));
        std::fflush(stdout);
    }

    // Runs of numbers in one transaction, as a batch takes them, at m and 2m
    // (m = 100n): the time must grow linearly, where it grew with the square
    // (PostgreSQL walked every earlier version of the series row at each
    // update). Then the same batch writing each number's event line, the
    // server's time read once: the index of the lines grows too, so that
    // ratio is shown without a goal.
    const int m = 100 * n;
    const auto numeros = [](db::Banco &banco, int quantos, bool comLinhas) {
        db::Transacao t(banco);
        const QString hora = banco.horaServidor();
        for (int i = 0; i < quantos; ++i) {
            const QString numero = ProximoNumero(banco, series::Controle);
            if (comLinhas)
                RegistrarOcorrenciaFicha(banco, numero + DigitoControle(numero), evento::InclusaoAutomatica,
                                         QStringLiteral("BENCH"), hora);
        }
        t.confirmar();
    };
    for (db::Motor motor : motores()) {
        for (const bool comLinhas : {false, true}) {
            const int base = comLinhas ? n : m;
            Tempos um, dois;
            for (int r = 0; r < rodadas(); ++r) {
                auto a = novaBase(motor, QStringLiteral("lote_n"));
                um.somar(medir(*a, [&] { numeros(*a, base, comLinhas); }));
                auto b = novaBase(motor, QStringLiteral("lote_2n"));
                dois.somar(medir(*b, [&] { numeros(*b, 2 * base, comLinhas); }));
            }
            const double razao = dois.mediana() / um.mediana();
            const double razaoMinimos = dois.minimo() / um.minimo();
            std::printf("numeracao em uma transação%s %s: %d números mediana %.3f s (mínimo %.3f), %d números mediana "
                        "%.3f s (mínimo %.3f), razão mediana %.2f (mínimos %.2f)",
                        comLinhas ? " com linhas de ocorrência" : "", qPrintable(db::nomeDoMotor(motor)), base,
                        um.mediana(), um.minimo(), 2 * base, dois.mediana(), dois.minimo(), razao, razaoMinimos);
            // Twice, with a tenth for the timer's noise on a busy machine.
            if (comLinhas)
                std::printf("\n");
            else
                std::printf(", meta ≤ 2.00 (linear, +10%%): %s\n", conferir(std::min(razao, razaoMinimos), 2.2));
            std::fflush(stdout);
        }
    }
    return 0;
}
