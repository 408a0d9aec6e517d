// Takes "CONTROLE" numbers and writes their event-log lines, one transaction
// per record as the issue of records does, through the project's layer and
// through bare prepared statements on the same engine; prints the ratio.
// KTRM_BENCH_N sets the count (100000).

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
    const int n = quantidade(100000);
    Lado camada;
    camada.executar = [n](db::Banco &banco) {
        for (int i = 0; i < n; ++i) {
            db::Transacao t(banco);
            const QString numero = ProximoNumero(banco, series::Controle);
            RegistrarOcorrenciaFicha(banco, numero + DigitoControle(numero), evento::InclusaoAutomatica,
                                     QStringLiteral("BENCH"));
            t.confirmar();
        }
    };
    Lado puro;
    puro.preparar = [](db::Banco &banco) {
        banco.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('CONTROLE', '00000000001')"));
    };
    puro.executar = [n](db::Banco &banco) {
        const bool sqlite = banco.motor() == db::Motor::SQLite;
        QSqlDatabase db = banco.conexao();
        QSqlQuery comando(db), ler(db), gravar(db), hora(db), log(db);
        ler.prepare(sqlite ? QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ?")
                           : QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ? FOR UPDATE"));
        gravar.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = ?"));
        hora.prepare(QStringLiteral("SELECT ") + banco.dialeto().agora());
        log.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                   "VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i) {
            comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            ler.addBindValue(QStringLiteral("CONTROLE"));
            ler.exec();
            ler.next();
            const QString numero = ler.value(0).toString();
            ler.finish();
            gravar.addBindValue(QStringLiteral("%1").arg(numero.toLongLong() + 1, 11, 10, QLatin1Char('0')));
            gravar.addBindValue(QStringLiteral("CONTROLE"));
            gravar.exec();
            hora.exec();
            hora.next();
            const QString agora = hora.value(0).toString();
            hora.finish();
            log.addBindValue(numero + DigitoControle(numero));
            log.addBindValue(agora.right(8));
            log.addBindValue(evento::InclusaoAutomatica);
            log.addBindValue(QStringLiteral("BENCH"));
            log.exec();
            comando.exec(QStringLiteral("COMMIT"));
        }
    };
    return compararComOMotor(argc, argv, QStringLiteral("numeracao"), "números", n, camada, puro);
}
