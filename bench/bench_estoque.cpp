// Stock movements through LancarMovimentoEstoque beside bare prepared
// statements running the same statements per movement: the series row read
// locked, the balance moved and returned, the ledger row, the series row
// written back at the commit; one transaction per movement.
// KTRM_BENCH_N sets the count (5000).

#include "base_bench.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "stock/estoque.h"

#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

// Books n entries of one unit on basket 00001 in two ways, once through the stock function and
// once through statements prepared by hand, and hands both to comparar. Each side pairs a
// preparation, which puts in the rows its run needs, with the run itself. In the bare run the
// series row supplies the ledger number, the balance update supplies the new balance, and both go
// into the ledger row before the series row moves on.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(5000);
    const auto comCesta = [](db::Banco &banco) {
        db::inserir(banco, QStringLiteral("Produto"),
                    {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}, {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
    };
    Comparacao c;
    c.assunto = QStringLiteral("estoque");
    c.unidade = "movimentos";
    c.n = n;
    c.meta = 1.3;
    c.camada = {comCesta, [n](db::Banco &banco) {
                    for (int i = 0; i < n; ++i) {
                        // Opened and confirmed inside the loop, so every movement pays for its own
                        // commit, as on the bare side.
                        db::Transacao t(banco);
                        LancarMovimentoEstoque(banco, QStringLiteral("BENCH"),
                                               {QStringLiteral("00001"), tipo_estoque::AcertoDeEntrada, QStringLiteral("ENTRADA"),
                                                QStringLiteral("Acerto de Entrada por Motivo de: BENCH"), Sentido::Entrada, 1});
                        t.confirmar();
                    }
                }};
    c.puro = {[](db::Banco &banco) {
                  banco.executar(QStringLiteral("INSERT INTO Produto (CodigoDaCesta, Ativo) VALUES ('00001', 'SIM')"));
                  // The bare loop reads its number from this row without creating it, so the row
                  // must exist beforehand. It holds the next number to use, not the last one used.
                  banco.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('PRODUTOITEM', '0000000001')"));
              },
              [n](db::Banco &banco) {
                  const bool sqlite = banco.motor() == db::Motor::SQLite;
                  QSqlDatabase db = banco.conexao();
                  QSqlQuery comando(db), serie(db), saldo(db), linha(db), grava(db);
                  // The dialect adds the row lock where the engine has one; on SQLite the write
                  // lock comes from BEGIN IMMEDIATE.
                  serie.prepare(QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ?") + banco.dialeto().paraAtualizar());
                  // The product is inserted without a balance, so COALESCE turns the null into 0
                  // for the first movement. RETURNING hands back the new balance without a second
                  // read. The amount's "?" comes before the basket's, which fixes the order of
                  // binding.
                  saldo.prepare(QStringLiteral("UPDATE Produto SET Saldo = %1 WHERE CodigoDaCesta = ? RETURNING Saldo")
                                    .arg(banco.dialeto().arredondar(QStringLiteral("COALESCE(Saldo, 0) + ?"), 3)));
                  linha.prepare(QStringLiteral("INSERT INTO ProdutoItem (Controle, CodigoDaCesta, Tipo, Documento, Descricao, "
                                               "Entrada, Saldo, Login) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
                  grava.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = ?"));
                  for (int i = 0; i < n; ++i) {
                      // From here to the COMMIT is one movement. The statements stay prepared
                      // across rounds and only get new values.
                      comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
                      serie.addBindValue(QStringLiteral("PRODUTOITEM"));
                      serie.exec();
                      serie.next();
                      const qint64 numero = serie.value(0).toLongLong();
                      // Frees the result once its value is copied, so the statement holds no open
                      // read while the writes run.
                      serie.finish();
                      saldo.addBindValue(1.0);
                      saldo.addBindValue(QStringLiteral("00001"));
                      saldo.exec();
                      saldo.next();
                      const double novo = saldo.value(0).toDouble();
                      saldo.finish();
                      // Padded to ten digits: 1 becomes "0000000001".
                      linha.addBindValue(QStringLiteral("%1").arg(numero, 10, 10, QLatin1Char('0')));
                      linha.addBindValue(QStringLiteral("00001"));
                      linha.addBindValue(tipo_estoque::AcertoDeEntrada);
                      linha.addBindValue(QStringLiteral("ENTRADA"));
                      linha.addBindValue(QStringLiteral("Acerto de Entrada por Motivo de: BENCH"));
                      linha.addBindValue(1.0);
                      // The balance after this movement, so the third ledger row carries 3.
                      linha.addBindValue(novo);
                      linha.addBindValue(QStringLiteral("BENCH"));
                      linha.exec();
                      // Written back in the same transaction as the ledger row, so number and row
                      // are kept or lost together. After n movements the series stands at n + 1.
                      grava.addBindValue(QStringLiteral("%1").arg(numero + 1, 10, 10, QLatin1Char('0')));
                      grava.addBindValue(QStringLiteral("PRODUTOITEM"));
                      grava.exec();
                      comando.exec(QStringLiteral("COMMIT"));
                  }
              }};
    comparar(c);
    return 0;
}
