// Printing delivery records through ImprimirFichas beside bare statements
// doing the same work: the run's records read by one statement per 500, their
// pages composed by the same layouts (the dot-matrix form onto a capturing
// destination, the laser sheets into a PDF file), then, once the pages went
// out, one transaction marking every record set-based (on PostgreSQL the
// records locked by Controle first) with its event lines, and for the laser
// path the UltimaNota update. The laser sheet's drawing is timed on its own
// as well and printed per page. KTRM_BENCH_N sets the count (2000).

#include "base_bench.h"

#include "platform/db/gravador.h"
#include "platform/print/graphic_page.h"
#include "platform/print/graphic_printing.h"
#include "platform/print/report_destination.h"
#include "records/fichas/ficha_imprimir.h"
#include "records/fichas/ficha_imprimir_nova.h"
#include "records/fichas/imprimir_fichas.h"

#include <QApplication>
#include <QPrinter>
#include <QSqlQuery>
#include <map>
#include <memory>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// One company, one period, `n` employees each with an unprinted record,
// written set-based; the firm's settings row with the print mode.
void encher(db::Banco &banco, int n, bool laser)
{
    // The whole fixture goes in under one transaction, so the parent rows and the records that
    // point at them become visible together at confirmar.
    db::Transacao t(banco);
    // ImpressaoLaser carries the print mode of the run. UltimaNota starts at 000100, and marcar
    // counts on that start when it writes 100 plus the number of records printed.
    db::inserir(banco, QStringLiteral("LicencaNaMolvaric"),
                {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                 {QStringLiteral("NomeDaEmpresa"), QStringLiteral("BENCH")},
                 {QStringLiteral("ImpressaoLaser"), laser ? QStringLiteral("SIM") : QStringLiteral("NAO")},
                 {QStringLiteral("UltimaNota"), QStringLiteral("000100")}});
    // The code 00001 is repeated in the period, employee and record inserts below. The bare read
    // uses inner joins, so without this row or the period's row it would return no records at all.
    db::inserir(banco, QStringLiteral("Empresa"),
                {{QStringLiteral("Empresa"), QStringLiteral("00001")},
                 {QStringLiteral("RazaoSocial"), QStringLiteral("METALURGICA DE BANCADA LTDA")},
                 {QStringLiteral("Cgc"), QStringLiteral("11.222.333/0001-81")}});
    db::inserir(banco, QStringLiteral("EmpresaPeriodo"),
                {{QStringLiteral("CodigoDoPeriodo"), QStringLiteral("00001")},
                 {QStringLiteral("Empresa"), QStringLiteral("00001")},
                 {QStringLiteral("NomeDaCesta"), QStringLiteral("CESTA BASICA")},
                 {QStringLiteral("MesDeReferencia"), QStringLiteral("12/2026")}});
    // SQLite has no series function here, so a recursive query counts from 1 to the limit; the
    // other engine uses generate_series. The %1 marker stands in just one of the two pieces, so
    // the same arg(n) call sets the row count on both engines.
    const QString serie = banco.motor() == db::Motor::SQLite
                              ? QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) ")
                              : QString();
    const QString de = banco.motor() == db::Motor::SQLite ? QStringLiteral("FROM s")
                                                          : QStringLiteral("FROM generate_series(1, %1) AS s(i)");
    // Both expressions pad the counter to eight digits. For i = 42 SQLite takes the last eight
    // characters of '0000000042', which gives '00000042', the same text lpad returns.
    const QString numero = banco.motor() == db::Motor::SQLite ? QStringLiteral("substr('00000000' || i, -8, 8)")
                                                              : QStringLiteral("lpad(i::text, 8, '0')");
    // The arg calls fill the lowest marker first, so n must come before numero. The second value
    // is an SQL expression and not a literal: every %2 becomes the padding expression, and row 1
    // gets Usuario '00000001' and Nome 'FUNCIONARIO 00000001'.
    banco.executar((serie + QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Registro, Nome, Endereco, Bairro, "
                                           "Cidade, Uf, Cep, Pagina, Fone, Referencia1) SELECT %2, '00001', %2, "
                                           "'FUNCIONARIO ' || %2, 'RUA DAS FLORES, 100', 'CENTRO', 'SAO PAULO', 'SP', "
                                           "'01001000', '123-A-B', '(11) 5555-0000', 'PROXIMO A PADARIA' ")
                    + de)
                       .arg(n)
                       .arg(numero));
    // Controle is the padded number behind four more zeros, twelve characters that controles()
    // must rebuild exactly. Impresso gets no value here, because the marking update matches
    // records where it is NULL.
    banco.executar((serie + QStringLiteral("INSERT INTO Movimento (Controle, Empresa, Usuario, MesReferencia, Ordem, "
                                           "CodigoDoPeriodo) SELECT '0000' || %2, '00001', %2, '12/2026', '001', '00001' ")
                    + de)
                       .arg(n)
                       .arg(numero));
    t.confirmar();
}

// Rebuilds the fixture's keys without a query: i = 42 gives "000000000042", the same text as
// '0000' || '00000042' in the insert. The two agree while n fits in eight digits.
QStringList controles(int n)
{
    QStringList c;
    for (int i = 1; i <= n; ++i)
        c << QStringLiteral("0000%1").arg(i, 8, 10, QLatin1Char('0'));
    return c;
}

void imprimir(db::Banco &banco, int n, print::Printing impressao)
{
    // Both forms are built whatever the print mode, since ImprimirFichas takes the two of them;
    // the selection names the records one by one through their Controle.
    TForm_FichaImprimirNova nova(banco, impressao);
    TForm_FichaImprimir comprovante(banco, impressao);
    const ResultadoDaImpressao r = ImprimirFichas(banco, impressao, QStringLiteral("BENCH"), nova, comprovante,
                                                  {.tipo = TipoDeSelecao::PorFicha, .controles = controles(n)});
    // A run that stopped early or printed fewer records would look fast, so the process ends here
    // instead of reporting its time.
    if (r.fim != ResultadoDaImpressao::Fim::Concluida || r.impressas.size() != n)
        qFatal("impressão incompleta: %s", qPrintable(r.erro));
}

// The bare side: the same statements through QSqlQuery, prepared once.
class Puro {
public:
    // Keeps a reference, so the database must outlive this object and the statements it has
    // prepared.
    explicit Puro(db::Banco &banco) : banco_(banco) {}

    // The records of the run, read by positions.
    QList<FichaDeImpressao> ler(const QStringList &todos)
    {
        QList<FichaDeImpressao> fichas;
        emPartes(todos, [&](const QStringList &parte) {
            // The value(i) calls below follow this column list by position, so a column added in
            // the middle shifts every index after it. Index 1, Cadastro, is selected but not kept.
            QSqlQuery &q = preparada(QStringLiteral(
                "SELECT M.Controle, M.Cadastro, M.Empresa, M.Usuario, M.MesReferencia, M.Ordem, "
                "M.DataEntregaInicial, M.DataEntregaFinal, M.CodigoDoPeriodo, M.Impresso, "
                "M.QuantidadeDeImpressao, U.Registro, U.Nome, U.Endereco, U.Bairro, U.Cidade, U.Uf, U.Cep, "
                "U.Pagina, U.Fone, U.Referencia1, U.Referencia2, U.Referencia3, U.PessoaAutorizada, "
                "E.RazaoSocial, E.Cgc, P.NomeDaCesta "
                "FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                "JOIN Empresa E ON E.Empresa = M.Empresa "
                "JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo WHERE M.Controle IN (%1)"),
                                         parte);
            q.exec();
            while (q.next()) {
                FichaDeImpressao f;
                f.controle = q.value(0).toString();
                f.empresa = q.value(2).toString();
                f.usuario = q.value(3).toString();
                f.mesReferencia = q.value(4).toString();
                f.ordem = q.value(5).toString();
                // The column may hold a time as well; date() keeps just the day.
                f.entregaInicial = db::comoDataHora(q.value(6)).date();
                f.entregaFinal = db::comoDataHora(q.value(7)).date();
                f.codigoDoPeriodo = q.value(8).toString();
                f.impresso = q.value(9).toString();
                // Passed on without conversion, unlike its neighbours, so a NULL is not turned
                // into 0 at this point.
                f.quantidadeDeImpressao = q.value(10);
                f.registro = q.value(11).toString();
                f.nome = q.value(12).toString();
                f.endereco = q.value(13).toString();
                f.bairro = q.value(14).toString();
                f.cidade = q.value(15).toString();
                f.uf = q.value(16).toString();
                f.cep = q.value(17).toString();
                f.pagina = q.value(18).toString();
                f.fone = q.value(19).toString();
                f.referencia1 = q.value(20).toString();
                f.referencia2 = q.value(21).toString();
                f.referencia3 = q.value(22).toString();
                f.pessoaAutorizada = q.value(23).toString();
                f.razaoSocial = q.value(24).toString();
                f.cgc = q.value(25).toString();
                f.nomeDaCesta = q.value(26).toString();
                fichas << f;
            }
        });
        return fichas;
    }

    // The marks of the records that went out, in one transaction.
    void marcar(const QStringList &todos, bool laser)
    {
        // This query object sends both the BEGIN and the COMMIT, so everything between them on the
        // same connection is one transaction. BEGIN IMMEDIATE makes SQLite take the write lock at
        // once instead of at the first update.
        QSqlQuery inicio(banco_.conexao());
        inicio.exec(banco_.motor() == db::Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        emPartes(todos, [&](const QStringList &parte) {
            // Locking the rows in Controle order means two runs over overlapping records wait for
            // each other instead of deadlocking. SQLite needs no such step, as its write lock
            // covers the whole database.
            if (banco_.motor() == db::Motor::PostgreSQL) {
                preparada(QStringLiteral("SELECT Controle FROM Movimento WHERE Controle IN (%1) ORDER BY Controle FOR UPDATE"),
                          parte)
                    .exec();
            }
            // RETURNING lists just the records this update changed; one already marked fails the
            // IS NULL test and drops out. COALESCE is needed because NULL + 1 stays NULL: a first
            // printing gives 0 + 1 = 1.
            QSqlQuery &u = preparada(QStringLiteral("UPDATE Movimento SET Impresso = 'SIM', QuantidadeDeImpressao = "
                                                    "COALESCE(QuantidadeDeImpressao, 0) + 1 WHERE Controle IN (%1) "
                                                    "AND Impresso IS NULL RETURNING Controle"),
                                     parte);
            u.exec();
            QStringList marcadas;
            while (u.next())
                marcadas << u.value(0).toString();
            // An empty list would produce IN (), which PostgreSQL rejects. The return leaves the
            // lambda alone, so the next part is still handled.
            if (marcadas.isEmpty())
                return;
            // Event lines are written from the marked records and not from the whole part, so a
            // record that was already printed gets no second line. A shorter list gives another
            // SQL text and with it another prepared statement.
            QSqlQuery &e = preparada(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, "
                                                    "Operador) SELECT Controle, '10:00:00', 'Ficha Impressa', 'BENCH' "
                                                    "FROM Movimento WHERE Controle IN (%1)"),
                                     marcadas);
            e.exec();
        });
        // Runs before the COMMIT, so the number and the marks are stored together. With the
        // fixture's start of 100, printing 2000 records writes 2100. The update has no WHERE and
        // relies on the single settings row.
        if (laser) {
            QSqlQuery nota(banco_.conexao());
            nota.prepare(QStringLiteral("UPDATE LicencaNaMolvaric SET UltimaNota = ?"));
            nota.addBindValue(QString::number(100 + todos.size()));
            nota.exec();
        }
        inicio.exec(QStringLiteral("COMMIT"));
    }

private:
    template <class F>
    static void emPartes(const QStringList &todos, F f)
    {
        // mid() stops at the end of the list, so 1200 keys give parts of 500, 500 and 200. An
        // empty list calls f not once.
        for (qsizetype i = 0; i < todos.size(); i += 500)
            f(todos.mid(i, 500));
    }
    // One prepared statement per text, its IN list as long as the part.
    QSqlQuery &preparada(const QString &modelo, const QStringList &valores)
    {
        // Three values turn the IN (%1) of the model into IN (?,?,?).
        QStringList marcas(valores.size(), QStringLiteral("?"));
        const QString sql = modelo.arg(marcas.join(QLatin1Char(',')));
        auto q = preparadas_.find(sql);
        if (q == preparadas_.end()) {
            // Map entries stay where they are when others are added, so a reference handed out
            // earlier remains valid after a new statement is prepared.
            q = preparadas_.emplace(sql, std::make_unique<QSqlQuery>(banco_.conexao())).first;
            q->second->prepare(sql);
        }
        // Positions start at 0 and every one is bound again, which replaces the values left from
        // the previous part.
        for (qsizetype i = 0; i < valores.size(); ++i)
            q->second->bindValue(int(i), valores.at(i));
        return *q->second;
    }

    db::Banco &banco_;
    // Keyed by the complete SQL text, question marks included.
    std::map<QString, std::unique_ptr<QSqlQuery>> preparadas_;
};

void matricialPura(db::Banco &banco, int n)
{
    Puro p(banco);
    const QList<FichaDeImpressao> fichas = p.ler(controles(n));
    // Declared before the report that writes to it through a pointer, so it is destroyed after it.
    print::CapturingDestination destino;
    print::TextReport paginas({{}, nullptr, &destino, nullptr}, TForm_FichaImprimirNova::ConfiguracaoDaFichaNova());
    QStringList enviadas;
    for (const FichaDeImpressao &f : fichas) {
        // The break comes before each record except the first, so three records give two breaks
        // and no blank page at the end.
        if (!enviadas.isEmpty())
            paginas.newPage();
        TForm_FichaImprimirNova::ComporFichaNova(paginas, f);
        enviadas << f.controle;
    }
    // The report is closed before the marks are written: a record counts as printed once its page
    // has gone out.
    paginas.close();
    p.marcar(enviadas, false);
}

// The sheets of `fichas` drawn into one PDF document.
void desenharFolhas(print::PdfPrinting &pdf, const QList<FichaDeImpressao> &fichas)
{
    // The pages draw on this printer, so it is declared first and outlives them.
    std::unique_ptr<QPrinter> impressora = pdf.setup(TituloDaImpressaoDeFichas);
    print::GraphicPages paginas(*impressora);
    bool ok = paginas.begin();
    // A sheet takes three records. Seven records give sheets starting at 0, 3 and 6, the last with
    // a single record, because mid() returns what is left. If begin() failed, the loop body does
    // not run.
    for (qsizetype i = 0; ok && i < fichas.size(); i += 3) {
        if (i > 0)
            paginas.newPage();
        TForm_FichaImprimirNova::ComporFolha(paginas, fichas.mid(i, 3));
    }
    // finish() is called on failure too and is told the outcome. The && keeps end() from being
    // called on pages that did not begin.
    pdf.finish(*impressora, ok && paginas.end());
}

void laserPuro(db::Banco &banco, int n, print::PdfPrinting &pdf)
{
    Puro p(banco);
    const QList<FichaDeImpressao> fichas = p.ler(controles(n));
    desenharFolhas(pdf, fichas);
    // The keys come from the records read and drawn, not from the requested list, so the marks
    // match the sheets.
    QStringList enviadas;
    for (const FichaDeImpressao &f : fichas)
        enviadas << f.controle;
    p.marcar(enviadas, true);
}

}  // namespace

int main(int argc, char **argv)
{
    // Drawing the laser sheets needs fonts, hence a GUI application.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Qt picks its platform plugin while this object is constructed, so the variable above has to
    // be set before it.
    QApplication app(argc, argv);
    const int n = quantidade(2000);

    // Both sides start from the same unprinted records, made untimed.
    const auto comparacao = [n](const char *assunto, bool laser, double meta,
                                std::function<void(db::Banco &)> camada, std::function<void(db::Banco &)> puro) {
        // Goes in as the first member of both sides, apart from the work to be timed, so each side
        // prints against the same fixture.
        const auto encherBase = [n, laser](db::Banco &banco) { encher(banco, n, laser); };
        Comparacao c;
        c.assunto = QString::fromLatin1(assunto);
        c.unidade = "fichas";
        c.n = n;
        c.meta = meta;
        c.camada = {encherBase, std::move(camada)};
        c.puro = {encherBase, std::move(puro)};
        comparar(c);
    };

    comparacao("impressao_matricial", false, 1.5,
               [n](db::Banco &banco) {
                   // A new destination for each run keeps the captured pages of one round from
                   // piling up in the next.
                   print::CapturingDestination destino;
                   imprimir(banco, n, {{}, nullptr, &destino, nullptr});
               },
               [n](db::Banco &banco) { matricialPura(banco, n); });

    // The lambdas below hold this directory by reference, and the PDFs written into it are deleted
    // when it goes out of scope at the end of main.
    QTemporaryDir pdfs;
    comparacao("impressao_laser", true, 1.5,
               [n, &pdfs](db::Banco &banco) {
                   print::PdfPrinting pdf(pdfs.path());
                   // The same structure as in the dot-matrix run, with the third slot empty and
                   // the PDF printing in the fourth.
                   imprimir(banco, n, {{}, nullptr, nullptr, &pdf});
               },
               [n, &pdfs](db::Banco &banco) {
                   print::PdfPrinting pdf(pdfs.path());
                   laserPuro(banco, n, pdf);
               });

    // The drawing alone: sheets of records already in memory, into a PDF.
    {
        // The texts repeat those of the fixture, so the sheets drawn here carry the same strings
        // as the compared runs, without a database.
        QList<FichaDeImpressao> fichas;
        for (const QString &c : controles(n)) {
            FichaDeImpressao f;
            f.controle = c;
            f.razaoSocial = QStringLiteral("METALURGICA DE BANCADA LTDA");
            f.cgc = QStringLiteral("11.222.333/0001-81");
            f.nome = QStringLiteral("FUNCIONARIO ") + c;
            // The last eight digits of the key are the employee's number: "000000000042" gives
            // "00000042", as in the fixture's Registro.
            f.registro = c.right(8);
            f.endereco = QStringLiteral("RUA DAS FLORES, 100");
            f.mesReferencia = QStringLiteral("12/2026");
            f.referencia1 = QStringLiteral("PROXIMO A PADARIA");
            f.bairro = QStringLiteral("CENTRO");
            f.cep = QStringLiteral("01001000");
            f.cidade = QStringLiteral("SAO PAULO");
            f.uf = QStringLiteral("SP");
            f.pagina = QStringLiteral("123-A-B");
            f.fone = QStringLiteral("(11) 5555-0000");
            f.entregaInicial = QDate(2026, 12, 1);
            f.entregaFinal = QDate(2026, 12, 15);
            fichas << f;
        }
        // Each round opens its own PDF, so the time covers setting up and finishing the document
        // as well as drawing its sheets.
        Tempos desenho;
        for (int r = 0; r < rodadas(); ++r)
            desenho.segundos.push_back(cronometrar([&] {
                print::PdfPrinting pdf(pdfs.path());
                desenharFolhas(pdf, fichas);
            }));
        // Rounds up to whole sheets: 2000 records give 2002 / 3 = 667, the last sheet holding two.
        const int folhas = int((fichas.size() + 2) / 3);
        // qMax avoids a division by zero when there are no records. A median of 2 s over 667
        // sheets prints as 3.00 ms.
        std::printf("impressao_laser desenho: %d folhas, mediana %.3f s, %.2f ms por folha\n", folhas,
                    desenho.mediana(), desenho.mediana() * 1000 / qMax(folhas, 1));
        std::fflush(stdout);
    }
    return 0;
}
