// The file exchange's batch paths beside the bare engine doing the same work:
// - a beneficiary file of KTRM_BENCH_N lines (50,000; 10% of its registrations
//   already in the company; quantities 01 and 03) through IncluirUsuarioTicket
//   then GerarFichasTicket, beside prepared statements in the same pattern
//   reading the file with std::ifstream (one import transaction: deactivation,
//   lookup, series read and write, insert or update; then one transaction per
//   employee: series lock, period, check, employee, server time, event line,
//   record, series write);
// - the largest write-ahead log each side left on SQLite;
// - the export of 4 x KTRM_BENCH_N employees (200,000) beside a bare select
//   writing the same bytes.

#include "base_bench.h"
#include "platform/db/dialeto.h"
#include "records/troca/arquivo_ticket.h"
#include "records/troca/exportacao_de_usuarios.h"
#include "shell/funcoes.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <fstream>
#include <string>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// The SQL in prepararEmpresa and encherUsuarios repeats this code as a literal, and Periodo's too,
// so a change here must be made there as well.
const QString Empresa = QStringLiteral("00001");
const QString Periodo = QStringLiteral("00001");
// A fixed day keeps runs comparable. It lies inside the prepared delivery period (2026-12-01 to
// 2026-12-20), and the bare side writes the same day as the literal '2026-12-17 00:00:00'.
const QDate Hoje(2026, 12, 17);

// Lays out line i at the columns importarPuro cuts out again. The parity of i decides the
// quantity: odd lines ask for 01, even ones for 03, so 50,000 lines lead to 100,000 records.
QString linhaDoBeneficiario(int i)
{
    // The line starts as blanks at full width, so columns that are not filled below still exist
    // and read as empty.
    QString l(LarguraDaLinhaTicket, u' ');
    // Columns count from 1, as in importarPuro. Replacing exactly as many characters as the text
    // has keeps the length, so later columns do not shift: column 11 with "25" overwrites indexes
    // 10 and 11.
    const auto por = [&l](int coluna, const QString &texto) { l.replace(coluna - 1, texto.size(), texto); };
    por(11, QString::number(i));
    por(22, QStringLiteral("BENEFICIARIO %1").arg(i));
    por(62, QStringLiteral("7"));
    por(77, i % 2 ? QStringLiteral("01") : QStringLiteral("03"));
    por(94, QStringLiteral("RUA %1").arg(i));
    por(350, QStringLiteral("123 AB"));
    por(1247, QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')));
    return l;
}

// Writes the lines once for all runs, in the shared temporary folder. Latin-1 gives one byte per
// character, so columns are also byte positions. QFile closes when the function returns, before a
// reader gets the path.
QString gerarArquivo(int n)
{
    const QString caminho = QDir(pasta().path()).filePath(QStringLiteral("beneficiarios.txt"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    for (int i = 1; i <= n; ++i)
        f.write(linhaDoBeneficiario(i).toLatin1() + "\r\n");
    return caminho;
}

// The company, its active period and the employees already registered (every tenth registration).
void prepararEmpresa(db::Banco &banco, int n)
{
    banco.executar(QStringLiteral("INSERT INTO Empresa (Empresa, Fantasia) VALUES ('00001', 'BENCH')"));
    banco.executar(QStringLiteral("INSERT INTO EmpresaPeriodo (CodigoDoPeriodo, Empresa, MesDeReferencia, "
                                  "DataEntregaInicial, DataEntregaFinal, PeriodoAtivo) "
                                  "VALUES ('00001', '00001', '12/2026', '2026-12-01', '2026-12-20', 'SIM')"));
    const QString serie = banco.motor() == db::Motor::SQLite
                              ? QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                                               "SELECT printf('%08d', i * 10), '00001', printf('%08d', i * 10), "
                                               "'ANTIGO ' || i, 'SIM', 0 FROM s")
                              : QStringLiteral("SELECT lpad((i * 10)::text, 8, '0'), '00001', lpad((i * 10)::text, 8, '0'), "
                                               "'ANTIGO ' || i, 'SIM', 0 FROM generate_series(1, %1) i");
    banco.executar(QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Registro, Nome, Ativo, QuantidadeDeFichas) ") +
                   serie.arg(n / 10));
    // The next free employee code lies just past the highest one inserted above: n = 50,000 gives
    // 00050001, and n = 25 gives rows 10 and 20 and a series at 00000021. A lower start could hand
    // out a code already in use.
    banco.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('USUARIO', '%1')")
                       .arg(n / 10 * 10 + 1, 8, 10, QLatin1Char('0')));
    db::atualizarEstatisticas(banco);
}

// Runs a prepared statement with the values bound so far. A failure ends the program, so a broken
// statement cannot pass for a fast run. After exec(), Qt starts the next addBindValue() at the
// first placeholder again, which lets the loops reuse each query.
void executar(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

// The same statements as the rules, prepared once, positional; one pass over
// the file, since nothing asks about a refused line before the writing starts.
void importarPuro(db::Banco &banco, const QString &caminho)
{
    const bool sqlite = banco.motor() == db::Motor::SQLite;
    QSqlDatabase db = banco.conexao();
    QSqlQuery comando(db), serie(db), gravaSerie(db), empresa(db), inativa(db), procura(db), insere(db), atualiza(db);
    serie.prepare(QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ?") + banco.dialeto().paraAtualizar());
    gravaSerie.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = ?"));
    empresa.prepare(QStringLiteral("SELECT Empresa FROM Empresa WHERE Empresa = ?") + banco.dialeto().paraAtualizar());
    inativa.prepare(QStringLiteral("UPDATE Usuario SET Ativo = 'NAO' WHERE Empresa = ?"));
    procura.prepare(QStringLiteral("SELECT Usuario FROM Usuario WHERE Empresa = ? AND Registro = ?"));
    // These 16 columns have the same order as `valores` and as the SET list of the update. The
    // binding is positional, so all three must change together; the insert puts employee code and
    // company in front, making 18 placeholders.
    const QString colunas = QStringLiteral("Registro, Nome, Endereco, Bairro, Cidade, Uf, Cep, Ativo, Pagina, Fone, "
                                           "Referencia1, Referencia2, Referencia3, CodigoBarra, QuantidadeDeFichas, Cadastro");
    insere.prepare(QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?)")
                       .arg(colunas));
    atualiza.prepare(QStringLiteral("UPDATE Usuario SET Registro = ?, Nome = ?, Endereco = ?, Bairro = ?, Cidade = ?, "
                                    "Uf = ?, Cep = ?, Ativo = ?, Pagina = ?, Fone = ?, Referencia1 = ?, Referencia2 = ?, "
                                    "Referencia3 = ?, CodigoBarra = ?, QuantidadeDeFichas = ?, Cadastro = ? WHERE Usuario = ?"));
    // IMMEDIATE takes SQLite's write lock at the start, so the transaction does not begin as a
    // reader and then have to upgrade at its first write.
    comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    serie.addBindValue(QStringLiteral("USUARIO"));
    executar(serie);
    serie.next();
    // The counter lives in memory for the whole import and goes back to the table once, after the
    // loop. That holds because the series row was read for update inside this transaction.
    qint64 proximo = serie.value(0).toLongLong();
    // The value has to be copied out before finish(), which discards the result. Closing each
    // select also leaves no statement open over the COMMIT.
    serie.finish();
    // The row returned is not read; the select is run for its lock on the company.
    empresa.addBindValue(Empresa);
    executar(empresa);
    empresa.finish();
    // Everyone in the company is switched off first and each accepted line switches its employee
    // on again, so whoever is absent from the file ends inactive. Run after the loop, it would
    // undo the import.
    inativa.addBindValue(Empresa);
    executar(inativa);
    const QString cadastro = QStringLiteral("2026-12-17 00:00:00");
    // Binary mode keeps the bytes as written on every platform; getline removes the "\n" and the
    // loop removes the "\r".
    std::ifstream arquivo(caminho.toStdString(), std::ios::binary);
    std::string bruta;
    while (std::getline(arquivo, bruta)) {
        if (!bruta.empty() && bruta.back() == '\r')
            bruta.pop_back();
        const QString linha = QString::fromLatin1(bruta);
        // Both ends are inclusive and count from 1: col(77, 78) is mid(76, 2). On a short line
        // mid() returns what there is, possibly nothing, so a missing field reads as empty.
        const auto col = [&linha](int a, int b) { return linha.mid(a - 1, b - a + 1); };
        // The rules' refusals, in the same pass: a character past the last
        // column, no registration, a quantity that is no number, a NUL.
        const QString lido = col(11, 17).trimmed();
        bool numero = false;
        const int q = col(77, 78).trimmed().toInt(&numero);
        if (linha.size() > LarguraDaLinhaTicket || lido.isEmpty() || !numero || linha.contains(QChar(0)))
            continue;
        // Pads to the stored form, "25" becoming "00000025". Without it the lookup would miss the
        // registered employees and insert them a second time.
        const QString registro = lido.rightJustified(8, u'0');
        const QString pagina = col(350, 355).trimmed();
        // The page "123 AB" becomes "123-A-B": three characters, then the fifth and the sixth,
        // skipping the blank. A quantity of 1 is stored as 0, which gerarFichasPuro turns back
        // into one record.
        const QVariantList valores{registro,
                                   col(22, 61),
                                   col(94, 148).trimmed() + QLatin1Char(' ') + col(175, 189).trimmed(),
                                   col(228, 287),
                                   col(288, 347),
                                   col(348, 349),
                                   col(220, 227).trimmed(),
                                   QStringLiteral("SIM"),
                                   pagina.left(3) + QLatin1Char('-') + pagina.mid(4, 1) + QLatin1Char('-') + pagina.mid(5, 1),
                                   col(79, 93).trimmed(),
                                   col(190, 219),
                                   col(434, 533),
                                   col(534, 633),
                                   col(1247, 1258).trimmed(),
                                   q == 1 ? 0 : q,
                                   cadastro};
        procura.addBindValue(Empresa);
        procura.addBindValue(registro);
        executar(procura);
        if (procura.next()) {
            const QString usuario = procura.value(0).toString();
            procura.finish();
            // The 16 values come first and the employee code last, because the WHERE holds the
            // final placeholder.
            for (const QVariant &v : valores)
                atualiza.addBindValue(v);
            atualiza.addBindValue(usuario);
            executar(atualiza);
        } else {
            procura.finish();
            // Only an insert uses up a code. With 50,000 lines, 45,000 are new and take 00050001
            // to 00095000, leaving 00095001 for the series.
            insere.addBindValue(QStringLiteral("%1").arg(proximo++, 8, 10, QLatin1Char('0')));
            insere.addBindValue(Empresa);
            for (const QVariant &v : valores)
                insere.addBindValue(v);
            executar(insere);
        }
    }
    gravaSerie.addBindValue(QStringLiteral("%1").arg(proximo, 8, 10, QLatin1Char('0')));
    gravaSerie.addBindValue(QStringLiteral("USUARIO"));
    executar(gravaSerie);
    comando.exec(QStringLiteral("COMMIT"));
}

// Creates the records of the active employees, with one transaction each, so the cost of many
// small commits is part of the measurement. It needs the active period from prepararEmpresa and
// the employees importarPuro left active.
void gerarFichasPuro(db::Banco &banco)
{
    const bool sqlite = banco.motor() == db::Motor::SQLite;
    QSqlDatabase db = banco.conexao();
    QSqlQuery comando(db), lista(db), serie(db), criaSerie(db), gravaSerie(db), periodo(db), jaTem(db), usuario(db),
        hora(db), evento(db), ficha(db);
    // prepararEmpresa creates only the USUARIO series, and the loop below reads and updates this
    // row, so it has to exist before the first employee.
    criaSerie.exec(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('CONTROLE', '00000000001')"));
    // The order decides which employee gets which record numbers; the code breaks ties between
    // equal names.
    lista.prepare(QStringLiteral("SELECT Usuario FROM Usuario WHERE Empresa = ? AND Ativo = 'SIM' ORDER BY Nome, Usuario"));
    serie.prepare(QStringLiteral("SELECT Numero FROM Numero WHERE Serie = ?") + banco.dialeto().paraAtualizar());
    gravaSerie.prepare(QStringLiteral("UPDATE Numero SET Numero = ? WHERE Serie = ?"));
    periodo.prepare(QStringLiteral("SELECT MesDeReferencia, DataEntregaInicial, DataEntregaFinal FROM EmpresaPeriodo "
                                   "WHERE CodigoDoPeriodo = ? AND Empresa = ? AND PeriodoAtivo = 'SIM'") +
                    banco.dialeto().paraCompartilhar());
    jaTem.prepare(QStringLiteral("SELECT 1 FROM Movimento WHERE Empresa = ? AND CodigoDoPeriodo = ? AND Usuario = ?"));
    usuario.prepare(QStringLiteral("SELECT QuantidadeDeFichas, CodigoBarra FROM Usuario WHERE Usuario = ? AND Empresa = ? "
                                   "AND Ativo = 'SIM'") +
                    banco.dialeto().paraAtualizar());
    hora.prepare(QStringLiteral("SELECT ") + banco.dialeto().horaAgora());
    evento.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                  "VALUES (?, ?, ?, ?)"));
    ficha.prepare(QStringLiteral("INSERT INTO Movimento (Controle, Cadastro, Empresa, Usuario, MesReferencia, Ordem, Login, "
                                 "DataEntregaInicial, DataEntregaFinal, CodigoDoPeriodo, CodigoBarra, Impresso) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    lista.addBindValue(Empresa);
    executar(lista);
    // The whole list is read and its select closed before the first transaction, so no cursor
    // stays open across the commits and rollbacks of the loop.
    QStringList usuarios;
    while (lista.next())
        usuarios << lista.value(0).toString();
    lista.finish();
    for (const QString &u : std::as_const(usuarios)) {
        comando.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        // The series is locked before anything else is read, so transactions handing out numbers
        // queue here and the number stays valid until it is written back.
        serie.addBindValue(QStringLiteral("CONTROLE"));
        executar(serie);
        serie.next();
        qint64 numero = serie.value(0).toLongLong();
        serie.finish();
        periodo.addBindValue(Periodo);
        periodo.addBindValue(Empresa);
        executar(periodo);
        periodo.next();
        // Copied out because finish() drops the row; the period's dates then go unchanged into
        // every record of this employee.
        const QString mes = periodo.value(0).toString();
        const QVariant inicial = periodo.value(1), final = periodo.value(2);
        periodo.finish();
        jaTem.addBindValue(Empresa);
        jaTem.addBindValue(Periodo);
        jaTem.addBindValue(u);
        // An employee who already has a record in this period gets no more, so a repeated run
        // would not duplicate them.
        executar(jaTem);
        const bool tem = jaTem.next();
        jaTem.finish();
        usuario.addBindValue(u);
        usuario.addBindValue(Empresa);
        executar(usuario);
        // A skipped employee uses up no number, since the series is written only at the end of the
        // loop body. The select is closed before the ROLLBACK even when `tem` short-circuits the
        // next().
        if (tem || !usuario.next()) {
            usuario.finish();
            comando.exec(QStringLiteral("ROLLBACK"));
            continue;
        }
        const int pedidas = usuario.value(0).toInt();
        const QString barras = usuario.value(1).toString().trimmed();
        usuario.finish();
        // The time is asked of the database once per employee, and all of that employee's event
        // lines share it.
        executar(hora);
        hora.next();
        const QString agora = hora.value(0).toString();
        hora.finish();
        // A stored 0 means one record, so a line with 01 gives one and a line with 03 gives three.
        const int quantidade = pedidas == 0 ? 1 : pedidas;
        for (int i = 0; i < quantidade; ++i) {
            // The counter is padded to 11 digits, 1 becoming "00000000001", and what
            // DigitoControle computes from those digits is appended. The series itself keeps only
            // the 11 digits.
            const QString onze = QStringLiteral("%1").arg(numero++, 11, 10, QLatin1Char('0'));
            const QString controle = onze + DigitoControle(onze);
            evento.addBindValue(controle);
            evento.addBindValue(agora);
            evento.addBindValue(QStringLiteral("Inclusao da Ficha - Automatico"));
            evento.addBindValue(QStringLiteral("BENCH"));
            executar(evento);
            // The values follow the column list of the insert into Movimento. The sixth is the
            // record's position within the employee, "001", "002", "003", starting again for each
            // one.
            for (const QVariant &v : QVariantList{controle, QStringLiteral("2026-12-17 00:00:00"), Empresa, u, mes,
                                                  QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                                  QStringLiteral("BENCH"), inicial, final, Periodo, barras,
                                                  QStringLiteral("SIM")})
                ficha.addBindValue(v);
            executar(ficha);
        }
        // Holds the next unused number: an employee with three records moves the series by three.
        // It commits together with those records, so a number is neither lost nor given twice.
        gravaSerie.addBindValue(QStringLiteral("%1").arg(numero, 11, 10, QLatin1Char('0')));
        gravaSerie.addBindValue(QStringLiteral("CONTROLE"));
        executar(gravaSerie);
        comando.exec(QStringLiteral("COMMIT"));
    }
}

// The largest write-ahead log a side left on SQLite, in bytes. A statement
// left open over a COMMIT keeps SQLite from checkpointing after it, and over
// a run of one transaction per employee the log grew to gigabytes.
struct LogsDoSQLite {
    // The maximum over all rounds, not the last one; medirLog only ever raises it.
    qint64 camada = 0;
    qint64 puro = 0;
};

// One instance for the program, since the timed lambdas write to it and main reads it after the
// comparison.
LogsDoSQLite &logs()
{
    static LogsDoSQLite l;
    return l;
}

// Has to run while the database is open, because SQLite normally deletes the -wal file when the
// last connection closes. A checkpoint normally reuses the file without shrinking it, so its size
// at the end shows the peak. A missing file counts as 0 and changes nothing.
void medirLog(db::Banco &banco, qint64 &maior)
{
    if (banco.motor() == db::Motor::SQLite)
        maior = std::max(maior, QFileInfo(banco.configuracao().arquivo + QStringLiteral("-wal")).size());
}

// Fills the export's database with n active employees whose code and registration are both i. It
// adds no period and no quantity, since the export does not use them.
void encherUsuarios(db::Banco &banco, int n)
{
    banco.executar(QStringLiteral("INSERT INTO Empresa (Empresa, Fantasia) VALUES ('00001', 'BENCH')"));
    const QString serie = banco.motor() == db::Motor::SQLite
                              ? QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                                               "SELECT printf('%08d', i), '00001', printf('%08d', i), "
                                               "'FUNCIONARIO ' || i, 'SIM' FROM s")
                              : QStringLiteral("SELECT lpad(i::text, 8, '0'), '00001', lpad(i::text, 8, '0'), "
                                               "'FUNCIONARIO ' || i, 'SIM' FROM generate_series(1, %1) i");
    banco.executar(QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Registro, Nome, Ativo) ") + serie.arg(n));
    db::atualizarEstatisticas(banco);
}

// Writes one fixed-width line per active employee: 20 characters of registration, 60 of name and
// the line end, 82 bytes. leftJustified() pads but does not cut, so a longer value would widen its
// line. The stream closes on return, so the final flush is timed too.
void exportarPuro(db::Banco &banco, const QString &caminho)
{
    QSqlQuery q(banco.conexao());
    // Must be set before the query runs. It tells Qt that rows are read once and in order, so it
    // need not keep those already passed.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT Registro, Nome FROM Usuario WHERE Empresa = ? AND Ativo = 'SIM' "
                             "ORDER BY Registro, Usuario"));
    q.addBindValue(Empresa);
    executar(q);
    std::ofstream saida(caminho.toStdString(), std::ios::binary | std::ios::trunc);
    while (q.next()) {
        const QByteArray linha = q.value(0).toString().trimmed().leftJustified(20, u' ').toLatin1() +
                                 q.value(1).toString().trimmed().leftJustified(60, u' ').toLatin1() + "\r\n";
        saida.write(linha.constData(), linha.size());
    }
}

}  // namespace

// Runs two comparisons: import with record generation, then export. The input file is written
// beforehand, outside the timed part.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(50000);
    const QString arquivo = gerarArquivo(n);

    // baseComum stays unset, so every run gets a fresh database. The runs need that because they
    // change their data: a second pass would update instead of insert and find the records already
    // there.
    Comparacao importacao;
    importacao.assunto = QStringLiteral("arquivo_ticket");
    importacao.unidade = "linhas importadas e fichas geradas";
    importacao.n = n;
    importacao.meta = 1.3;
    const auto preparar = [n](db::Banco &banco) { prepararEmpresa(banco, n); };
    // Import and generation are timed as one run, in this order, because the second works on the
    // employees the first leaves active.
    importacao.camada = {preparar, [arquivo](db::Banco &banco) {
                             IncluirUsuarioTicket(banco, Empresa, arquivo, Hoje);
                             GerarFichasTicket(banco, Empresa, Periodo, QStringLiteral("BENCH"), Hoje);
                             medirLog(banco, logs().camada);
                         }};
    importacao.puro = {preparar, [arquivo](db::Banco &banco) {
                           importarPuro(banco, arquivo);
                           gerarFichasPuro(banco);
                           medirLog(banco, logs().puro);
                       }};
    comparar(importacao);
    // Both sides write the same rows in the same transactions, so their logs
    // stop at about the same size when checkpoints run.
    std::printf("arquivo_ticket SQLite: maior registro antecipado, camada %.1f MB, puro %.1f MB, meta ≤ 2 x puro: %s\n",
                logs().camada / 1e6, logs().puro / 1e6, logs().camada <= 2 * logs().puro ? "ok" : "ACIMA DA META");

    const int usuarios = 4 * n;
    Comparacao exportacao;
    exportacao.assunto = QStringLiteral("exportacao_de_usuarios");
    exportacao.unidade = "funcionários exportados";
    exportacao.n = usuarios;
    exportacao.meta = 1.3;
    // The export only reads, so one filled database per engine serves both sides and all rounds.
    exportacao.baseComum = [usuarios](db::Banco &banco) { encherUsuarios(banco, usuarios); };
    const QString saida = QDir(pasta().path()).filePath(QStringLiteral("usuarios.txt"));
    exportacao.camada = {{}, [saida](db::Banco &banco) {
                             ExportarUsuarios(banco, Empresa, SituacaoDoUsuario::Ativos, saida);
                         }};
    // The bare side writes to its own file beside the layer's, so neither overwrites the other's
    // output.
    exportacao.puro = {{}, [saida](db::Banco &banco) { exportarPuro(banco, saida + QStringLiteral(".bruto")); }};
    comparar(exportacao);
    return 0;
}
