// The lookups the windows and batches make, on the scale fixture (massa.h,
// a million records at full size): for each, the median and minimum of 20
// runs with different keys, and the plan the engine chooses, which must
// read an index. Goal: every lookup under 20 ms.
// Sizes from KTRM_MASSA_ESCALA and KTRM_MASSA_* (massa.h).

#include "base_bench.h"
#include "massa.h"
#include "platform/db/dialeto.h"
#include "platform/db/plano.h"
#include "shell/funcoes.h"

#include <QDate>
#include <QRegularExpression>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// Times a list of lookups on one filled base per engine. The run number k becomes a record or
// employee number, Amostra turns that into key values, and the entry's function pairs them with
// the placeholders of its SQL. The main loop binds them, reads each result to the end and adds up
// times and rows, then asks for the plan once and judges time and plan together. The lookups are
// plain SELECTs, so they can share the base and run in any order.
struct Consulta {
    QString nome;
    // Uses named placeholders; the names that parametros returns must match them without the
    // colon.
    QString sql;
    // The parameters of run k (0..19).
    std::function<db::Valores(int)> parametros;
};

// A full read of a table shows as "SCAN <table>" without an index on
// SQLite and as "Seq Scan" on PostgreSQL.
bool lidoPorIndice(const QStringList &plano)
{
    // The pattern must cover the whole line: "SCAN Movimento" matches, while "SCAN Movimento USING
    // INDEX x" does not, because text follows the table name.
    static const QRegularExpression varredura(QStringLiteral("^\\s*SCAN \\w+\\s*$"));
    for (const QString &linha : plano)
        if (linha.contains(QLatin1String("Seq Scan")) || varredura.match(linha).hasMatch())
            return false;
    // One full read anywhere in the plan is enough to fail it, even when other tables go through
    // an index. A plan without such a line passes.
    return true;
}

// Shortens a plan to one printable line. It keeps the steps that say how rows are reached and
// SQLite's temporary sorts, such as "USE TEMP B-TREE FOR ORDER BY", and drops the rest, such as
// PostgreSQL's sort keys.
QString resumo(const QStringList &plano)
{
    QStringList partes;
    for (const QString &linha : plano) {
        const QString l = linha.trimmed();
        // The words are matched with case, since SQLite writes SEARCH and INDEX where PostgreSQL
        // writes Scan and Index. PostgreSQL's estimates start at "  (cost" and are cut off; a line
        // without them is kept whole.
        if (l.contains(QLatin1String("Index")) || l.contains(QLatin1String("INDEX")) || l.contains(QLatin1String("SCAN"))
            || l.contains(QLatin1String("SEARCH")) || l.contains(QLatin1String("Scan")) || l.contains(QLatin1String("TEMP")))
            partes << l.left(l.indexOf(QLatin1String("  (cost")) > 0 ? l.indexOf(QLatin1String("  (cost")) : l.size());
    }
    return partes.join(QStringLiteral(" | "));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Volumes v = Volumes::doAmbiente();
    // Built from the same volumes as the base below, so keys and rows are worked out from one set
    // of sizes.
    const Amostra a(v);
    const int execucoes = 20;
    // Keys spread over the whole fixture.
    const auto ficha = [&](int k) { return 1 + int((qint64(k) * 7919 * 4 + 4) % v.fichas); };
    // Gives a number from 1 to v.funcionarios, which must not be zero. With 100,000 employees run
    // 0 gives 1 and run 1 gives 1 + 104729 % 100000 = 4730, so neighbouring runs land far apart.
    const auto funcionario = [&](int k) { return 1 + int((qint64(k) * 104729) % v.funcionarios); };

    for (db::Motor motor : motores()) {
        auto banco = novaBase(motor, QStringLiteral("consultas"));
        const double enchimento = encherBase(*banco, v);
        std::printf("consultas %s: base de %s enchida em %.1f s\n", qPrintable(db::nomeDoMotor(motor)),
                    qPrintable(v.descricao()), enchimento);
        const db::Dialeto &d = banco->dialeto();
        // Built anew for each engine because the name search takes its condition from the dialect.
        // The functions hold references to locals of main, so they must not outlive this scope.
        const QList<Consulta> consultas{
            {QStringLiteral("ficha por número"), QStringLiteral("SELECT * FROM Movimento WHERE Controle = :Controle"),
             [&](int k) { return db::Valores{{QStringLiteral("Controle"), a.controle(ficha(k))}}; }},
            {QStringLiteral("ficha por código de barras"), QStringLiteral("SELECT * FROM Movimento WHERE CodigoBarra = :CodigoBarra"),
             [&](int k) { return db::Valores{{QStringLiteral("CodigoBarra"), a.codigoBarra(ficha(k))}}; }},
            {QStringLiteral("ocorrências da ficha"),
             QStringLiteral("SELECT DataMovimento, HoraMovimento, HistoricoMovimento, Operador FROM OcorrenciaFicha "
                            "WHERE Ficha = :Ficha ORDER BY DataMovimento, HoraMovimento"),
             [&](int k) { return db::Valores{{QStringLiteral("Ficha"), a.controle(ficha(k))}}; }},
            {QStringLiteral("fichas do funcionário"),
             QStringLiteral("SELECT Controle, MesReferencia, Ordem, Impresso, Entrega FROM Movimento "
                            "WHERE Empresa = :Empresa AND Usuario = :Usuario ORDER BY MesReferencia, Ordem"),
             [&](int k) {
                 // Company and user have to come from the same employee, or the pair would match
                 // no record.
                 const int f = funcionario(k);
                 return db::Valores{{QStringLiteral("Empresa"), a.empresaDoFuncionario(f)}, {QStringLiteral("Usuario"), a.usuario(f)}};
             }},
            {QStringLiteral("ficha do funcionário no período"),
             QStringLiteral("SELECT Controle FROM Movimento WHERE Empresa = :Empresa AND CodigoDoPeriodo = :Periodo "
                            "AND Usuario = :Usuario"),
             [&](int k) {
                 const int f = funcionario(k);
                 // The period is asked for by company number, not code, so the number is worked
                 // out here: employees go round the companies in turn. With 100 companies employee
                 // 250 belongs to 1 + 249 % 100 = 50. The period index counts from 0.
                 const int e = 1 + (f - 1) % v.empresas;
                 return db::Valores{{QStringLiteral("Empresa"), a.empresa(e)},
                                    {QStringLiteral("Periodo"), a.periodo(e, k % v.periodosPorEmpresa)},
                                    {QStringLiteral("Usuario"), a.usuario(f)}};
             }},
            {QStringLiteral("fichas da relação (série e número)"),
             QStringLiteral("SELECT Controle, Usuario, Empresa FROM Movimento WHERE SerieRelacaoEntrega = :Serie "
                            "AND RelacaoEntrega = :Numero ORDER BY Controle"),
             [&](int k) {
                 const int i = ficha(k);
                 // The list's series follows the record's period: the last period index means
                 // "PRE", earlier ones "ENT".
                 const bool pre = a.periodoDaFicha(i) == v.periodosPorEmpresa - 1;
                 // Consecutive records share a list. With 500 per list, record 1001 is on list 1 +
                 // 1000 / 500 = 3, written "000003".
                 return db::Valores{{QStringLiteral("Serie"), pre ? QStringLiteral("PRE") : QStringLiteral("ENT")},
                                    {QStringLiteral("Numero"), ZerosAEsquerda(1 + (i - 1) / v.fichasPorRelacao, 6)}};
             }},
            {QStringLiteral("próxima ordem do funcionário no mês"),
             QStringLiteral("SELECT MAX(Ordem) FROM Movimento WHERE Usuario = :Usuario AND MesReferencia = :Mes"),
             [&](int k) {
                 // The month index wraps at the number of periods per company, so run k stays
                 // within the months of the fixture.
                 return db::Valores{{QStringLiteral("Usuario"), a.usuario(funcionario(k))},
                                    {QStringLiteral("Mes"), a.mesDeReferencia(k % v.periodosPorEmpresa)}};
             }},
            {QStringLiteral("funcionários ativos da empresa"),
             QStringLiteral("SELECT Usuario, Nome, Registro FROM Usuario WHERE Empresa = :Empresa AND Ativo = 'SIM' ORDER BY Nome"),
             [&](int k) { return db::Valores{{QStringLiteral("Empresa"), a.empresa(1 + (k * 37) % v.empresas)}}; }},
            {QStringLiteral("funcionário por empresa e registro"),
             QStringLiteral("SELECT * FROM Usuario WHERE Empresa = :Empresa AND Registro = :Registro"),
             [&](int k) {
                 // A registration number is looked up within a company, so both keys are taken
                 // from one employee.
                 const int f = funcionario(k);
                 return db::Valores{{QStringLiteral("Empresa"), a.empresaDoFuncionario(f)}, {QStringLiteral("Registro"), a.registro(f)}};
             }},
            {QStringLiteral("funcionários pelo começo do nome"),
             QStringLiteral("SELECT Usuario, Nome, Empresa FROM Usuario WHERE ") + d.comecaCom(QStringLiteral("Nome"), QStringLiteral("Nome")),
             [&](int k) {
                 // Prefixes that stop in the middle of a word, so an equality test would not do.
                 // The 20 runs use each of the four five times.
                 static const QStringList nomes{"MARIA SILVA SA", "JOSE SANTOS OL", "ANA OLIVEIRA S", "CARLOS LIMA GO"};
                 return db::Valores{{QStringLiteral("Nome"), nomes.at(k % nomes.size())}};
             }},
            {QStringLiteral("extrato de uma cesta, 30 dias"),
             QStringLiteral("SELECT Login, Movimento, Tipo, Documento, Descricao, Entrada, Saida, Saldo FROM ProdutoItem "
                            "WHERE CodigoDaCesta = :CodigoDaCesta AND Movimento >= :Inicial AND Movimento <= :Final "
                            "ORDER BY Movimento, Controle"),
             [&](int k) {
                 // Starts move on 29 days per run, from 2025-01-01 for run 0 to 551 days later,
                 // 2026-07-06, for run 19. The end is the last second of its day because the upper
                 // bound is inclusive and movements carry a time.
                 const QDate inicio = QDate(2025, 1, 1).addDays((k * 29) % 690);
                 return db::Valores{{QStringLiteral("CodigoDaCesta"), a.cesta(1 + k % v.cestas)},
                                    {QStringLiteral("Inicial"), inicio.startOfDay()},
                                    {QStringLiteral("Final"), QDateTime(inicio.addDays(30), QTime(23, 59, 59))}};
             }},
        };
        for (const Consulta &c : consultas) {
            Tempos t;
            int linhas = 0;
            for (int k = 0; k < execucoes; ++k) {
                // Worked out before the clock starts, so making the keys is not part of the
                // measured time.
                const db::Valores p = c.parametros(k);
                t.somar(medir(*banco, [&] {
                    // The statement is created, bound, run and read to its last row inside the
                    // measured call, so preparing it counts in every run.
                    db::Comando q(*banco, c.sql);
                    for (const auto &[nome, valor] : p)
                        q.bind(nome, valor);
                    q.executar();
                    while (q.proxima()) {
                        ++linhas;
                        (void)q.valor(0);
                    }
                }));
            }
            // Asked for after the timed runs, so that it adds nothing to them, and with the keys
            // of run 0.
            const QStringList plano = db::plano(*banco, c.sql, c.parametros(0));
            const bool indice = lidoPorIndice(plano);
            const double ms = t.mediana() * 1000;
            // Both conditions must hold for "ok": a 2 ms lookup that reads a whole table is still
            // reported as above the goal. The row count is the average over the 20 runs.
            std::printf("consulta %s %s: mediana %.2f ms (mínimo %.2f; cliente %.2f ms + servidor %.2f ms), %.1f linhas, "
                        "%s, meta < 20 ms: %s\n   plano: %s\n",
                        qPrintable(db::nomeDoMotor(motor)), qPrintable(c.nome), ms, t.minimo() * 1000,
                        t.medianaDoCliente() * 1000, t.medianaDoServidor() * 1000,
                        double(linhas) / execucoes, indice ? "por índice" : "SEM ÍNDICE",
                        (ms < 20 && indice) ? "ok" : "ACIMA DA META", qPrintable(resumo(plano)));
            std::fflush(stdout);
        }
    }
    return 0;
}
