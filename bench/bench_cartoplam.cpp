// The street guide's index import: KTRM_BENCH_N generated lines (1,000,000)
// replacing as many existing rows (both made untimed) through ImportarArquivo,
// beside the bare engine doing the same delete and inserts (prepared
// multi-row statements of the same size, one transaction, the rows parsed
// beforehand). Also prints the import's peak memory (ru_maxrss) before and
// after one run on its own: streaming keeps it flat whatever the file's size.

#include "base_bench.h"
#include "platform/db/dialeto.h"
#include "platform/files/fixed_width.h"
#include "registers/importacao_cartoplam.h"

#include <QSqlQuery>
#include <sys/resource.h>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// Writes one fixed-width file of n lines, then puts it through two passes. The first fills a base
// with n old rows per engine and imports the file once, reading the process's peak memory around
// it. The second parses the same file into memory and times the import against the bare
// statements, each on n old rows. The memory pass has to come first: the peak does not go down
// again, so the parsed rows would hide what the import itself uses.
constexpr int LinhasPorLote = 200;
const QStringList Colunas{"CEP", "PG", "NOME", "NOMECLASS", "NOMEPOP", "LOCALIDADE", "BAIRRO", "LOGR", "DESDOBR", "PA"};

// The figure is the high-water mark of the whole process, in kilobytes on Linux. Freed memory does
// not lower it, so two readings show growth, not current use.
long picoDeMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

QByteArray linha(int i)
{
    // Starts from 228 blanks and overwrites fields in place, columns counted from 1, so the length
    // holds as long as each text ends before column 228. For i = 123456 the first field is
    // "23456-456" (i % 100000, i % 1000) and the street "RUA NUMERO 123456" begins at column 11.
    QString l(228, u' ');
    const auto por = [&l](int coluna, const QString &texto) { l.replace(coluna - 1, texto.size(), texto); };
    por(1, QStringLiteral("%1-%2").arg(i % 100000, 5, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0')));
    por(11, QStringLiteral("RUA NUMERO %1").arg(i));
    por(82, QStringLiteral("A%1").arg(i % 10));
    por(119, QStringLiteral("R"));
    por(135, QStringLiteral("BAIRRO %1").arg(i % 500));
    por(171, QString::number(i % 300));
    por(175, QStringLiteral("B3"));
    por(180, QStringLiteral("LADO %1").arg(i % 2 ? QStringLiteral("IMPAR") : QStringLiteral("PAR")));
    return files::encodeCp1252(l);
}

QString gerarArquivo(int n)
{
    const QString caminho = QDir(pasta().path()).filePath(QStringLiteral("ruas.txt"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    // Each line takes 230 bytes with its line end, about 230 MB for a million. The file is closed,
    // and so flushed, when f goes out of scope on return, before a reader opens it.
    for (int i = 1; i <= n; ++i)
        f.write(linha(i) + "\r\n");
    return caminho;
}

void existentes(db::Banco &banco, int n)
{
    // The engine makes the rows from its own number series, so no row crosses from the client. The
    // ten values follow the order of Colunas, and each %1 is filled in its own string before the
    // two are joined.
    const QString serie = banco.motor() == db::Motor::SQLite
                              ? QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                                               "SELECT '01310-100', '12-B3', 'ANTIGA ' || i, 'ANTIGA ' || i, 'ANTIGA ' || i, "
                                               "'CENTRO', 'CENTRO', 'R', '', 'A1' FROM s")
                              : QStringLiteral("SELECT '01310-100', '12-B3', 'ANTIGA ' || i, 'ANTIGA ' || i, 'ANTIGA ' || i, "
                                               "'CENTRO', 'CENTRO', 'R', '', 'A1' FROM generate_series(1, %1) i");
    banco.executar(QStringLiteral("INSERT INTO Cartoplam (%1) ").arg(Colunas.join(QStringLiteral(", "))) + serie.arg(n));
}

QString insercao(int linhas)
{
    QStringList grupos;
    // One "?" per column: a full batch of 200 rows carries 200 x 10 = 2000 placeholders.
    const QString uma = QLatin1Char('(') + QStringList(Colunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    for (int i = 0; i < linhas; ++i)
        grupos << uma;
    return QStringLiteral("INSERT INTO Cartoplam (%1) VALUES %2")
        .arg(Colunas.join(QStringLiteral(", ")), grupos.join(QStringLiteral(", ")));
}

void importarPuro(db::Banco &banco, const QList<LinhaCartoplam> &ruas)
{
    QSqlDatabase db = banco.conexao();
    QSqlQuery comando(db), cheia(db), resto(db);
    // IMMEDIATE takes SQLite's write lock at the start. PostgreSQL's plain BEGIN locks nothing,
    // hence the table lock below, which keeps other writers out and lets readers in.
    comando.exec(banco.motor() == db::Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    if (banco.motor() == db::Motor::PostgreSQL)
        comando.exec(QStringLiteral("LOCK TABLE Cartoplam IN SHARE ROW EXCLUSIVE MODE"));
    comando.exec(QStringLiteral("DELETE FROM Cartoplam"));
    cheia.prepare(insercao(LinhasPorLote));
    const auto ligar = [](QSqlQuery &q, const LinhaCartoplam &l) {
        // Values are bound by position, so this order must match Colunas: nome fills the three
        // name columns and bairro both LOCALIDADE and BAIRRO.
        for (const QString &v : {l.cep, l.pg, l.nome, l.nome, l.nome, l.bairro, l.bairro, l.logr, l.desdobr, l.pa})
            q.addBindValue(v);
    };
    qsizetype i = 0;
    // Full batches reuse one prepared statement. With 1,050 rows it runs five times and leaves i
    // at 1000 for the remainder.
    for (; i + LinhasPorLote <= ruas.size(); i += LinhasPorLote) {
        for (int j = 0; j < LinhasPorLote; ++j)
            ligar(cheia, ruas.at(i + j));
        if (!cheia.exec())
            qFatal("%s", qPrintable(cheia.lastError().text()));
    }
    if (i < ruas.size()) {
        // The statement text depends on the row count, so the last 50 of 1,050 rows need one of
        // their own; an exact multiple of 200 skips this.
        resto.prepare(insercao(int(ruas.size() - i)));
        for (; i < ruas.size(); ++i)
            ligar(resto, ruas.at(i));
        resto.exec();
    }
    comando.exec(QStringLiteral("COMMIT"));
    comando.exec(QStringLiteral("ANALYZE Cartoplam"));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(1000000);
    const QString arquivo = gerarArquivo(n);

    for (db::Motor motor : motores()) {
        auto banco = novaBase(motor, QStringLiteral("cartoplam_memoria"));
        existentes(*banco, n);
        const long antes = picoDeMemoriaKb();
        ImportarArquivo(*banco, arquivo, true, {});
        std::printf("cartoplam %s: pico de memória antes %ld kB, depois da importação de %d linhas %ld kB\n",
                    qPrintable(db::nomeDoMotor(motor)), antes, n, picoDeMemoriaKb());
        std::fflush(stdout);
    }

    // Filled once, outside the timed work, and lent by reference to the bare side, so it must
    // outlive comparar.
    QList<LinhaCartoplam> ruas;
    {
        files::LineReader leitor(arquivo, {});
        leitor.open();
        QByteArray bytes;
        while (leitor.next(bytes))
            ruas << LerLinhaCartoplam(bytes);
    }
    Comparacao c;
    c.assunto = QStringLiteral("cartoplam");
    c.unidade = "linhas substituídas";
    c.n = n;
    c.meta = 1.3;
    const auto preparar = [n](db::Banco &banco) { existentes(banco, n); };
    c.camada = {preparar, [arquivo](db::Banco &banco) { ImportarArquivo(banco, arquivo, true, {}); }};
    c.puro = {preparar, [&ruas](db::Banco &banco) { importarPuro(banco, ruas); }};
    comparar(c);
    return 0;
}
