// Stock movements through LancarMovimentoEstoque beside bare prepared
// statements doing the same two writes per movement (ledger row and
// balance), one transaction per movement; prints the ratio.
// KTRM_BENCH_N sets the count (10000).

#include "base_bench.h"
#include "platform/db/gravador.h"
#include "stock/estoque.h"

#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

int main(int argc, char **argv)
{
    const int n = quantidade(10000);
    const auto comCesta = [](db::Banco &banco) {
        db::inserir(banco, QStringLiteral("Produto"),
                    {{QStringLiteral("CodigoDaCesta"), QStringLiteral("00001")}, {QStringLiteral("Ativo"), QStringLiteral("SIM")}});
    };
    Lado camada{comCesta, [n](db::Banco &banco) {
                    for (int i = 0; i < n; ++i) {
                        db::Transacao t(banco);
                        LancarMovimentoEstoque(banco, QStringLiteral("BENCH"),
                                               {QStringLiteral("00001"), tipo_estoque::AcertoDeEntrada, QStringLiteral("ENTRADA"),
                                                QStringLiteral("Acerto de Entrada por Motivo de: BENCH"), Sentido::Entrada, 1});
                        t.confirmar();
                    }
                }};
    Lado puro{comCesta, [n](db::Banco &banco) {
                  const bool sqlite = banco.motor() == db::Motor::SQLite;
                  QSqlDatabase db = banco.conexao();
                  QSqlQuery comando(db), linha(db), saldo(db);
                  linha.prepare(QStringLiteral("INSERT INTO ProdutoItem (Controle, CodigoDaCesta, Tipo, Documento, Descricao, "
                                               "Entrada, Saldo, Login) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
                  saldo.prepare(QStringLiteral("UPDATE Produto SET Saldo = ? WHERE CodigoDaCesta = ?"));
                  for (int i = 0; i < n; ++i) {
                      comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
                      linha.addBindValue(QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')));
                      linha.addBindValue(QStringLiteral("00001"));
                      linha.addBindValue(tipo_estoque::AcertoDeEntrada);
                      linha.addBindValue(QStringLiteral("ENTRADA"));
                      linha.addBindValue(QStringLiteral("Acerto de Entrada por Motivo de: BENCH"));
                      linha.addBindValue(1.0);
                      linha.addBindValue(double(i + 1));
                      linha.addBindValue(QStringLiteral("BENCH"));
                      linha.exec();
                      saldo.addBindValue(double(i + 1));
                      saldo.addBindValue(QStringLiteral("00001"));
                      saldo.exec();
                      comando.exec(QStringLiteral("COMMIT"));
                  }
              }};
    return compararComOMotor(argc, argv, QStringLiteral("estoque"), "movimentos", n, camada, puro);
}
