// A route of 500 records put on an open delivery list through the rule,
// beside bare prepared statements doing the same writes in one transaction:
// the list head locked, the route read, then per record the guarded join,
// the event line, the returned-basket lookup and the link row.
// KTRM_BENCH_N sets the route's size (500).

#include "base_bench.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"

#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// Twelve digits padded with zeros, with no check digit: 7 becomes 000000000007. The equal width
// makes the text order of ORDER BY Controle the numeric order too.
QString controle(int i) { return QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')); }

// Builds the starting state both sides need: an open, unprinted list 000001 and n records on route
// 000001. The records are inserted without a list, a pending occurrence or a delivery, which are
// the columns the guarded UPDATE tests, so each record can join. No row goes into Retorno.
void prepararRoteiro(db::Banco &banco, int n)
{
    db::Transacao t(banco);
    db::inserir(banco, QStringLiteral("Produto"),
                {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}, {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
    db::inserir(banco, QStringLiteral("EmpresaPeriodo"),
                {{QStringLiteral("CodigoDoPeriodo"), QStringLiteral("00001")}, {QStringLiteral("Empresa"), QStringLiteral("00001")},
                 {QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}});
    db::inserir(banco, QStringLiteral("Veiculo"),
                {{QStringLiteral("Placa"), QStringLiteral("KTR-0001")}, {QStringLiteral("MotNome"), QStringLiteral("MOTORISTA")},
                 {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
    db::inserir(banco, QStringLiteral("RelacaoDeEntrega"),
                {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")}, {QStringLiteral("RelacaoEntrega"), QStringLiteral("000001")},
                 {QStringLiteral("Placa"), QStringLiteral("KTR-0001")}, {QStringLiteral("Situacao"), QStringLiteral("Aberta")},
                 {QStringLiteral("Impresso"), QStringLiteral("NAO")}});
    for (int i = 1; i <= n; ++i)
        db::inserir(banco, QStringLiteral("Movimento"),
                    {{QStringLiteral("Controle"), controle(i)}, {QStringLiteral("Empresa"), QStringLiteral("00001")},
                     {QStringLiteral("CodigoDoPeriodo"), QStringLiteral("00001")}, {QStringLiteral("SerieRomaneio"), QStringLiteral("ROM")},
                     {QStringLiteral("Romaneio"), QStringLiteral("000001")}});
    t.confirmar();
    // Run after the commit, so the planner's figures include the n new records.
    db::atualizarEstatisticas(banco);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same n sizes the fixture, the reported count and the completeness check below, so the
    // three cannot drift apart.
    const int n = quantidade(500);
    Comparacao c;
    c.assunto = QStringLiteral("roteiro_na_relacao");
    c.unidade = "fichas";
    c.n = n;
    c.meta = 1.3;
    // Shared by both sides, so each starts from identical rows. It captures n by value and can be
    // copied into both pairs.
    const auto preparar = [n](db::Banco &banco) { prepararRoteiro(banco, n); };
    c.camada = {preparar, [n](db::Banco &banco) {
                    const RoteiroIncluido r = IncluirRoteiroNaRelacao(banco, {QStringLiteral("BENCH"), QDate(2026, 12, 17)},
                                                                      {QStringLiteral("ENT"), QStringLiteral("000001")},
                                                                      QStringLiteral("000001"));
                    // A run that skipped records would have done less work than the bare side, so
                    // its time would mean nothing; qFatal ends the program instead of letting it
                    // be compared.
                    if (r.incluidas != n)
                        qFatal("roteiro incompleto: %d", r.incluidas);
                }};
    c.puro = {preparar, [](db::Banco &banco) {
                  const bool sqlite = banco.motor() == db::Motor::SQLite;
                  // The bare statements use the connection of banco itself, so both sides talk to
                  // the engine through the same driver and settings.
                  QSqlDatabase db = banco.conexao();
                  // One query object per statement keeps each one prepared through the loops,
                  // where only the values change. comando is the exception: it runs BEGIN and
                  // COMMIT as plain text.
                  QSqlQuery comando(db), cabeca(db), roteiro(db), hora(db), juntar(db), evento(db), retorno(db), ligacao(db);
                  // The dialect's suffix makes this the locking read of the list head. It has to
                  // be part of the prepared text, since it cannot be bound as a value.
                  cabeca.prepare(QStringLiteral("SELECT Situacao, Impresso, Placa FROM RelacaoDeEntrega "
                                                "WHERE SerieRelacaoEntrega = ? AND RelacaoEntrega = ?")
                                 + banco.dialeto().paraAtualizar());
                  roteiro.prepare(QStringLiteral("SELECT Controle, RelacaoEntrega, OcorrenciaPendente, Entrega, Re FROM Movimento "
                                                 "WHERE SerieRomaneio = 'ROM' AND Romaneio = ? ORDER BY Controle"));
                  hora.prepare(QStringLiteral("SELECT ") + banco.dialeto().horaAgora());
                  // COALESCE with TRIM treats null, empty and blank alike. The conditions sit in
                  // the UPDATE itself, so the test and the write are one step: a record already on
                  // a list, with a pending occurrence or delivered matches no row and stays as it
                  // was.
                  juntar.prepare(QStringLiteral("UPDATE Movimento SET SerieRelacaoEntrega = ?, RelacaoEntrega = ?, "
                                                "OcorrenciaLivre = NULL, Re = 'SIM' WHERE Controle = ? "
                                                "AND COALESCE(TRIM(SerieRelacaoEntrega), '') = '' "
                                                "AND COALESCE(TRIM(RelacaoEntrega), '') = '' "
                                                "AND COALESCE(TRIM(OcorrenciaPendente), '') = '' AND Entrega IS NULL"));
                  evento.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                                "VALUES (?, ?, ?, ?)"));
                  retorno.prepare(QStringLiteral("SELECT R.SerieRelacaoDeEntrega, R.RelacaoDeEntrega, R.CodigoDaCesta, L.Placa "
                                                 "FROM Retorno R JOIN RelacaoDeEntrega L "
                                                 "ON L.SerieRelacaoEntrega = R.SerieRelacaoDeEntrega "
                                                 "AND L.RelacaoEntrega = R.RelacaoDeEntrega "
                                                 "WHERE R.Controle = ? AND R.Situacao = 'Nao Estornado' "
                                                 "ORDER BY R.SerieRelacaoDeEntrega, R.RelacaoDeEntrega"));
                  // A link that already exists has its FichaEstorno replaced instead of failing on
                  // the key. The conflict target needs a unique key on exactly these three
                  // columns; excluded is the row that was being inserted.
                  ligacao.prepare(QStringLiteral("INSERT INTO RelacaoDeEntregaMovimento (SerieRelacaoEntrega, NumeroRelacaoEntrega, "
                                                 "Controle, FichaEstorno) VALUES (?, ?, ?, ?) "
                                                 "ON CONFLICT (SerieRelacaoEntrega, NumeroRelacaoEntrega, Controle) "
                                                 "DO UPDATE SET FichaEstorno = excluded.FichaEstorno"));
                  // BEGIN IMMEDIATE takes SQLite's write lock at once, instead of at the first
                  // write, when another writer could already be in the way. In PostgreSQL a plain
                  // BEGIN locks nothing, and the read of the head does it.
                  comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
                  // The head is read before the route, so the list is already held when the first
                  // record changes. Values are bound by position and must follow the order of the
                  // question marks.
                  cabeca.addBindValue(QStringLiteral("ENT"));
                  cabeca.addBindValue(QStringLiteral("000001"));
                  cabeca.exec();
                  cabeca.next();
                  roteiro.addBindValue(QStringLiteral("000001"));
                  roteiro.exec();
                  // The numbers are copied out first: the route's result is read to its end before
                  // the loop updates the same Movimento rows, and the list is then walked twice.
                  QStringList controles;
                  while (roteiro.next())
                      controles << roteiro.value(0).toString();
                  hora.exec();
                  hora.next();
                  // The engine's clock is read once and its text reused, so all event lines carry
                  // the same time and the loop is spared a query per record.
                  const QString agora = hora.value(0).toString();
                  const QString texto = QStringLiteral("Ficha Incluida na Relacao de Entrega Numero 000001 Lancamento por Roteiro 000001");
                  // First pass: each record joins the list, then gets its event line. exec
                  // restarts the positional binding, so the next turn's addBindValue calls
                  // overwrite the old values from the first one on.
                  for (const QString &f : controles) {
                      juntar.addBindValue(QStringLiteral("ENT"));
                      juntar.addBindValue(QStringLiteral("000001"));
                      juntar.addBindValue(f);
                      juntar.exec();
                      evento.addBindValue(f);
                      evento.addBindValue(agora);
                      evento.addBindValue(texto);
                      evento.addBindValue(QStringLiteral("BENCH"));
                      evento.exec();
                  }
                  // Second pass, begun once all records have joined: the lookup of returns not yet
                  // reversed, then the link row.
                  for (const QString &f : controles) {
                      retorno.addBindValue(f);
                      retorno.exec();
                      // Steps through whatever the lookup yields so that fetching is part of the
                      // work. The fixture has no returns, so the body runs zero times and the
                      // fixed text 'Ficha sem Estorno' below fits every record.
                      while (retorno.next()) {
                      }
                      ligacao.addBindValue(QStringLiteral("ENT"));
                      ligacao.addBindValue(QStringLiteral("000001"));
                      ligacao.addBindValue(f);
                      ligacao.addBindValue(QStringLiteral("Ficha sem Estorno"));
                      ligacao.exec();
                  }
                  // A single commit for the whole route: with 500 records, 1,500 writes become
                  // durable at once instead of one by one.
                  comando.exec(QStringLiteral("COMMIT"));
              }};
    comparar(c);
    return 0;
}
