// Takes "CONTROLE" numbers and writes their event-log lines, one transaction
// per record, through the project's layer and through bare prepared
// statements running the same statements (series row read locked, server
// time, event line, series row written back at the commit); prints the ratio.
// Then runs of numbers in one transaction, as a batch takes them, at m and
// 2m: the time must grow linearly (ratio near 2).
// KTRM_BENCH_N sets the count (10000).

#include "base_bench.h"
#include "platform/db/dialeto.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"

#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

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
            const QString numero = ProximoNumero(banco, series::Controle);
            RegistrarOcorrenciaFicha(banco, numero + DigitoControle(numero), evento::InclusaoAutomatica,
                                     QStringLiteral("BENCH"));
            t.confirmar();
        }
    };
    c.puro.preparar = [](db::Banco &banco) {
        banco.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('CONTROLE', '00000000001')"));
    };
    c.puro.executar = [n](db::Banco &banco) {
        const bool sqlite = banco.motor() == db::Motor::SQLite;
        QSqlDatabase db = banco.conexao();
        QSqlQuery comando(db), ler(db), gravar(db), hora(db), log(db);
        ler.prepare(QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ?") + banco.dialeto().paraAtualizar());
        gravar.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = ?"));
        hora.prepare(QStringLiteral("SELECT ") + banco.dialeto().horaAgora());
        log.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                   "VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i) {
            comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            ler.addBindValue(QStringLiteral("CONTROLE"));
            ler.exec();
            ler.next();
            const QString numero = ler.value(0).toString();
            ler.finish();
            hora.exec();
            hora.next();
            const QString agora = hora.value(0).toString();
            hora.finish();
            log.addBindValue(numero + DigitoControle(numero));
            log.addBindValue(agora);
            log.addBindValue(evento::InclusaoAutomatica);
            log.addBindValue(QStringLiteral("BENCH"));
            log.exec();
            gravar.addBindValue(QStringLiteral("%1").arg(numero.toLongLong() + 1, 11, 10, QLatin1Char('0')));
            gravar.addBindValue(QStringLiteral("CONTROLE"));
            gravar.exec();
            comando.exec(QStringLiteral("COMMIT"));
        }
    };
    comparar(c);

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
