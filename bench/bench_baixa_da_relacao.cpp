// The write-off of a printed delivery list of 500 records of which 50 had an
// occurrence (30 retaining, 20 free): the guarded head, 500 event lines, 450
// deliveries and 50 records taken off the list and route; beside bare
// prepared statements doing the same writes one record at a time in one
// transaction. KTRM_BENCH_N sets the records (500).

#include "base_bench.h"
#include "deliveries/baixa/baixa_da_relacao.h"
#include "platform/db/dialeto.h"

#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// One company and period, n records on list "ENT" 000001 of one vehicle,
// printed; records 0-29 retained, 30-49 with a free occurrence, all routed.
void encher(db::Banco &banco, int n)
{
    // One transaction holds the whole fixture; nothing is committed until every record is in.
    db::Transacao t(banco);
    banco.executar(QStringLiteral("INSERT INTO Empresa (Empresa, RazaoSocial) VALUES ('00001', 'EMPRESA 00001')"));
    banco.executar(QStringLiteral("INSERT INTO EmpresaPeriodo (CodigoDoPeriodo, Empresa, NomeDaCesta, CodigoDaCesta) "
                                  "VALUES ('00001', '00001', 'CESTA', '00001')"));
    db::Comando usuario(banco, QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Nome) VALUES (:u, '00001', :n)"));
    db::Comando ficha(banco, QStringLiteral(
        "INSERT INTO Movimento (Controle, Empresa, Usuario, MesReferencia, Ordem, CodigoDoPeriodo, "
        "SerieRelacaoEntrega, RelacaoEntrega, SerieRomaneio, Romaneio, OcorrenciaPendente, OcorrenciaLivre) "
        "VALUES (:c, '00001', :u, '12/2026', '001', '00001', 'ENT', '000001', 'ROM', '000001', :p, :l)"));
    // encherRelacao calls back with each record's index, employee code and control number. The
    // employee is inserted before the record that names it, and both statements are reused with
    // new values.
    encherRelacao(banco, n, true, [&](int i, const QString &u, const QString &c) {
        usuario.bind(QStringLiteral("u"), u).bind(QStringLiteral("n"), QStringLiteral("FUNCIONARIO ") + u).executar();
        // Index 29 gets 'SIM' in OcorrenciaPendente, 30 gets it in OcorrenciaLivre, and 50 gets
        // null in both. The nulls matter: the bare side tells an occurrence by isNull, so an empty
        // string would count as one. With fewer than 50 records every one has an occurrence.
        ficha.bind(QStringLiteral("c"), c)
            .bind(QStringLiteral("u"), u)
            .bind(QStringLiteral("p"), i < 30 ? QVariant(QStringLiteral("SIM")) : QVariant(QMetaType(QMetaType::QString)))
            .bind(QStringLiteral("l"), i >= 30 && i < 50 ? QVariant(QStringLiteral("SIM")) : QVariant(QMetaType(QMetaType::QString)))
            .executar();
    });
    t.confirmar();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(500);
    Comparacao c = comparacaoDe(QStringLiteral("baixa_da_relacao"), "fichas", n, 1.5,
                                [n](db::Banco &banco) { encher(banco, n); });
    c.camada.executar = [n](db::Banco &banco) {
        const BaixaDaRelacao b = BaixarRelacaoDeEntrega(banco, {QStringLiteral("ENT"), QStringLiteral("000001")},
                                                        QDate(2026, 12, 17), QStringLiteral("BENCH"));
        // Every record must leave an event, and those with an occurrence must leave the list: 50
        // of 500, or all 20 of 20. A partial write-off would be timed as if it were faster, so it
        // ends the program.
        if (b.eventos != n || b.retiradas != qMin(n, 50))
            qFatal("baixa incompleta");
    };
    // Needs the base as encher leaves it: on a second pass over the same rows the head would match
    // no open list and the delivered records would be skipped.
    c.puro.executar = [](db::Banco &banco) {
        const bool sqlite = banco.motor() == db::Motor::SQLite;
        QSqlDatabase db = banco.conexao();
        QSqlQuery comando(db), cabeca(db), hora(db), fichas(db), evento(db), entrega(db), retira(db);
        // In SQLite, IMMEDIATE takes the write lock at the start instead of at the first update;
        // PostgreSQL has no such form and gets a plain BEGIN.
        comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        cabeca.prepare(QStringLiteral("UPDATE RelacaoDeEntrega SET Situacao = 'Baixada' WHERE "
                                      "SerieRelacaoEntrega = ? AND RelacaoEntrega = ? AND Situacao = 'Aberta'"));
        cabeca.addBindValue(QStringLiteral("ENT"));
        cabeca.addBindValue(QStringLiteral("000001"));
        cabeca.exec();
        // The time is asked of the database once, inside the transaction, so all the event lines
        // carry the same value.
        hora.exec(QStringLiteral("SELECT ") + banco.dialeto().horaAgora());
        hora.next();
        const QString agora = hora.value(0).toString();
        fichas.exec(QStringLiteral(
            "SELECT M.Controle, M.OcorrenciaPendente, M.OcorrenciaLivre, M.Entrega "
            "FROM RelacaoDeEntregaMovimento L JOIN Movimento M ON M.Controle = L.Controle "
            "WHERE L.SerieRelacaoEntrega = 'ENT' AND L.NumeroRelacaoEntrega = '000001' ORDER BY M.Controle"));
        struct Linha {
            QString controle;
            bool ocorrencia;
            bool entregue;
        };
        // The rows are copied out first, so the updates of Movimento below do not run while a
        // query over that table is still being stepped.
        QList<Linha> linhas;
        while (fichas.next())
            linhas.append({fichas.value(0).toString(), !fichas.value(1).isNull() || !fichas.value(2).isNull(),
                           !fichas.value(3).isNull()});
        evento.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, "
                                      "Operador) VALUES (?, ?, ?, ?)"));
        entrega.prepare(QStringLiteral("UPDATE Movimento SET Entrega = ?, TipoDeBaixa = 'NA R.E' WHERE Controle = ?"));
        retira.prepare(QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = NULL, RelacaoEntrega = NULL, "
                                      "SerieRomaneio = NULL, Romaneio = NULL WHERE Controle = ?"));
        // The values fill the question marks in the order they are added, so these calls must
        // follow the column order of the INSERT. Each exec starts the positions again for the next
        // record.
        for (const Linha &l : linhas) {
            evento.addBindValue(l.controle);
            evento.addBindValue(agora);
            evento.addBindValue(QStringLiteral("Relacao de Entrega Baixada - RE 000001"));
            evento.addBindValue(QStringLiteral("BENCH"));
            evento.exec();
        }
        // Records already delivered are left as they are. Of the others, either kind of occurrence
        // takes the record off the list and route, and the rest are delivered: 50 and 450 of 500.
        for (const Linha &l : linhas) {
            if (l.entregue)
                continue;
            if (l.ocorrencia) {
                retira.addBindValue(l.controle);
                retira.exec();
            } else {
                // The same day the layer receives as a QDate, written as text at midnight.
                entrega.addBindValue(QStringLiteral("2026-12-17 00:00:00"));
                entrega.addBindValue(l.controle);
                entrega.exec();
            }
        }
        comando.exec(QStringLiteral("COMMIT"));
    };
    comparar(c);
    return 0;
}
