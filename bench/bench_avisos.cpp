// The mail and report batches beside the bare engine:
// - occurrence notices: 2,000 queued occurrences (200 companies x 10)
//   through EnviarAvisos to the loopback mail server, against the same
//   reads and marks in bare statements with the messages composed before
//   the clock starts and sent on one connection; connections are counted
//   (one per run is the goal);
// - the general summary and the shipped-records analysis (all companies,
//   analytic) over the scale fixture (100,000 records unless
//   KTRM_MASSA_ESCALA says otherwise): loader, pages and file, against the
//   bare engine stepping the same statement (the summary) or the statement
//   an engineer would write for the same rows, prepared once (the shipped
//   records, whose plans on both engines are printed).
// Ratios and the peak memory are printed. KTRM_BENCH_N: companies (200).
#include "base_bench.h"
#include "deliveries/avisos/avisos_de_ocorrencia.h"
#include "deliveries/avisos/envio_de_relatorio.h"
#include "deliveries/avisos/fichas_embarcadas.h"
#include "deliveries/avisos/movimento_relatorio_selecao02_novo.h"
#include "deliveries/avisos/resumo.h"
#include "massa.h"
#include "shell/configuracao.h"
#include "support/dados_de_teste.h"
#include "support/servidor_smtp.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// Returns the most resident memory the process has held so far, in kB, or -1 where /proc cannot be
// read or has no such line. The mark never falls during a run, so a figure printed later also
// covers whatever ran earlier.
long picoDeMemoriaKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   12345 kB" loses its six-character label and the padding, and the
    // first word left, "12345", is the number.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs one statement through the layer, for filling and resetting the bases. The keys of the map
// are parameter names without the colon.
void executar(db::Banco &banco, const QString &sql, const QVariantMap &valores = {})
{
    db::Comando c(banco, sql);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        c.bind(it.key(), it.value());
    c.executar();
}

// The bare engine: prepare, bind as text, step every row reading each column.
int passoAPasso(db::Banco &banco, const QString &sql, const QList<QPair<QString, QVariant>> &parametros)
{
    QSqlQuery q(banco.conexao());
    q.setForwardOnly(true);
    q.prepare(sql);
    // The parameters carry names without the colon, which QSqlQuery wants in front. A date and
    // time goes in as text such as "2026-12-17 00:00:00"; other values are bound as they come.
    for (const auto &[nome, valor] : parametros)
        q.bindValue(QLatin1Char(':') + nome, valor.typeId() == QMetaType::QDateTime
                                                 ? valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                 : valor);
    q.exec();
    int n = 0;
    // The column count is known only once the statement has run, and it is taken once here instead
    // of per row. Reading each value and dropping it makes the bare side pay for fetching the
    // columns too.
    const int colunas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

// The engine's plan for a statement without parameters, line by line.
void imprimirPlano(db::Banco &banco, const QString &rotulo, const QString &sql)
{
    // The statement is glued behind the EXPLAIN keyword and run directly, with nothing bound, so
    // one with placeholders would not work here. If the engine refuses it, the error is printed
    // and the benchmark goes on.
    const bool sqlite = banco.motor() == db::Motor::SQLite;
    QSqlQuery q(banco.conexao());
    if (!q.exec((sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql)) {
        std::printf("%s: sem plano: %s\n", qPrintable(rotulo), qPrintable(q.lastError().text()));
        return;
    }
    std::printf("%s %s, plano:\n", qPrintable(rotulo), qPrintable(db::nomeDoMotor(banco.motor())));
    // SQLite answers with four columns (id, parent, an unused one and the text), so the text is
    // column 3. PostgreSQL answers with a single column of text.
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(sqlite ? 3 : 0).toString()));
}

// The shipped records of every company, analytic, by company and list.
const QString EmbarcadasPuras = QStringLiteral(
    "SELECT M.Controle, M.Empresa, E.RazaoSocial, U.Nome, U.Pagina, M.MesReferencia, M.Entrega, "
    "M.DataEntregaInicial, M.DataEntregaFinal, M.SerieRelacaoEntrega, M.RelacaoEntrega, V.MotCpf, V.MotNome, "
    "V.MotFone "
    "FROM Movimento M "
    "JOIN RelacaoDeEntrega R ON R.SerieRelacaoEntrega = M.SerieRelacaoEntrega AND R.RelacaoEntrega = M.RelacaoEntrega "
    "LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
    "LEFT JOIN Empresa E ON E.Empresa = M.Empresa "
    "LEFT JOIN Veiculo V ON V.Placa = R.Placa "
    "WHERE M.Entrega IS NULL AND (M.OcorrenciaPendente IS NULL OR TRIM(M.OcorrenciaPendente) = '') "
    "ORDER BY COALESCE(E.RazaoSocial, ''), M.Empresa, M.SerieRelacaoEntrega, M.RelacaoEntrega, "
    "COALESCE(U.Nome, ''), M.Controle");

// Fills a base with the queue, then has both sides send and mark it. Each side has a preparation,
// which puts the queue back to unsent, and a run. The server must already be listening, since its
// port goes into the fixture's licence row.
void avisos(const teste::ServidorSmtpDeTeste &servidor)
{
    const int empresas = quantidade(200);
    QTemporaryDir pastaDaConfiguracao;
    Configuracao configuracao(pastaDaConfiguracao.path());
    // The test server's certificate is set as the authority in the configuration the layer reads;
    // the bare side hands the same certificate straight to ContaDaLicenca.
    configuracao.definir(QStringLiteral("Email/CertificadoCA"), servidor.certificado());
    Relogio relogio;
    // Filled by the bare side's preparation and consumed by its run, by position.
    QList<net::MailMessage> prontas;
    // Overwritten by each run of the layer, so what is printed at the end is the count of the last
    // one.
    int conexoesDaCamada = 0;
    Comparacao c;
    c.assunto = QStringLiteral("avisos");
    c.unidade = "avisos";
    // The unit is the occurrence, not the message: 200 companies give 2,000 occurrences but 200
    // messages, as the ten of a company travel together.
    c.n = empresas * 10;
    c.meta = 1.3;
    c.baseComum = [&](db::Banco &banco) {
        teste::DadosDeTeste d(banco);
        executar(banco, QStringLiteral("INSERT INTO LicencaNaMolvaric (CgcCpfDaEmpresaLicenciada, NomeDaEmpresa, "
                                       "NomeParaEmail, Email, Site, Smtp, Usuario, Senha) VALUES ('1', 'FIRMA', "
                                       "'Avisos', 'avisos@firma.test', 'www.firma.test', :Smtp, :U, :P)"),
                 {{QStringLiteral("Smtp"), QStringLiteral("127.0.0.1:%1").arg(servidor.porta())},
                  {QStringLiteral("U"), teste::ServidorSmtpDeTeste::Usuario},
                  {QStringLiteral("P"), teste::ServidorSmtpDeTeste::Senha}});
        executar(banco, QStringLiteral("INSERT INTO Ocorrencia (Ocorrencia, Descricao) VALUES ('001', 'AUSENTE')"));
        // The counter runs on across companies, so the first has 000000000001 to 000000000010 and
        // the second starts at 000000000011. The zero padding keeps the text order of Sequencial
        // equal to the numeric order.
        int sequencial = 0;
        for (int e = 0; e < empresas; ++e) {
            const teste::EmpresaDeTeste empresa = d.empresa();
            executar(banco, QStringLiteral("UPDATE Empresa SET Emails = :E WHERE Empresa = :C"),
                     {{QStringLiteral("E"), QStringLiteral("rh%1@cliente.test").arg(e)},
                      {QStringLiteral("C"), empresa.codigo}});
            // The ten employees, their records and their queue rows are written in one transaction
            // per company, which spares a commit per insert.
            db::Transacao t(banco);
            for (const QString &ficha : d.fichas(empresa.periodo, d.usuarios(empresa, 10)))
                executar(banco, QStringLiteral("INSERT INTO EnvioEmailOcorrencia (Sequencial, Ficha, Ocorrencia, "
                                               "Enviado, BaixadaDoRelatorio) VALUES (:S, :F, '001', 'NAO', 'NAO')"),
                         {{QStringLiteral("S"), QStringLiteral("%1").arg(++sequencial, 12, 10, QLatin1Char('0'))},
                          {QStringLiteral("F"), ficha}});
            t.confirmar();
        }
    };
    // Sending leaves the rows marked 'SIM', so without this reset a second run would find an empty
    // queue; the layer's run would then stop at its count check.
    const auto reabrir = [](db::Banco &banco) {
        executar(banco, QStringLiteral("UPDATE EnvioEmailOcorrencia SET Enviado = 'NAO'"));
    };
    c.camada = {reabrir, [&](db::Banco &banco) {
                    Contexto contexto(banco, configuracao, relogio);
                    const int antes = servidor.conexoes();
                    // One client serves the whole run, and the lambda passes every message to it.
                    // Creating it inside the lambda would open a connection per message and spoil
                    // the count taken below. Reading the account is part of the timed work, as it
                    // is on the bare side.
                    net::SmtpClient cliente(LerContaDeEmail(contexto).servidor);
                    const ResultadoDosAvisos r =
                        EnviarAvisos(contexto, [&](const net::MailMessage &m) { return cliente.send(m); });
                    cliente.close();
                    conexoesDaCamada = servidor.conexoes() - antes;
                    // A run that sent nothing would time nothing.
                    if (!r.ok() || r.marcadas != empresas * 10) {
                        std::fprintf(stderr, "avisos: falhou: %s\n", qPrintable(r.mensagem));
                        std::abort();
                    }
                }};
    c.puro = {[&](db::Banco &banco) {
                  // The reset comes first because the company list and the queue read below take
                  // the unsent rows; on a queue already sent there would be nothing to compose.
                  reabrir(banco);
                  // The messages, composed before the clock starts.
                  Contexto contexto(banco, configuracao, relogio);
                  const Licenca firma = contexto.licenca();
                  // Messages of an earlier preparation would otherwise stay at the front and be
                  // sent in place of the new ones.
                  prontas.clear();
                  // One message per company, in the order EmpresasParaInformar returns them. The
                  // run takes them by index while stepping its own SELECT, so both must yield the
                  // same companies in the same order, or a message would be paired with another
                  // company's marks.
                  for (const QString &empresa : EmpresasParaInformar(banco)) {
                      net::MailMessage m;
                      m.fromName = firma.nomeParaEmail;
                      m.fromAddress = firma.email;
                      m.to = separarEnderecos(LerDestinatarios(banco, empresa).lista()).validos;
                      m.subject = QStringLiteral("Ocorrência com Entrega de Cesta Basica");
                      m.date = QDateTime::currentDateTime();
                      m.body = montarAviso(firma, LerDestinatarios(banco, empresa), CarregarFilaNaoEnviada(banco, empresa));
                      m.html = true;
                      prontas << m;
                  }
              },
              [&](db::Banco &banco) {
                  net::SmtpClient cliente(
                      ContaDaLicenca(Contexto(banco, configuracao, relogio).licenca(), servidor.certificado()).servidor);
                  // Four separate queries, because the company cursor stays open while the other
                  // three run again for each of its rows. Those three are prepared once, before
                  // the loop, and only rebound inside it.
                  QSqlQuery empresasQ(banco.conexao()), destinoQ(banco.conexao()), filaQ(banco.conexao()),
                      marcaQ(banco.conexao());
                  empresasQ.exec(QStringLiteral("SELECT DISTINCT M.Empresa FROM EnvioEmailOcorrencia EEO "
                                                "JOIN Movimento M ON M.Controle = EEO.Ficha JOIN Empresa E ON "
                                                "E.Empresa = M.Empresa WHERE EEO.Enviado = 'NAO' ORDER BY M.Empresa"));
                  destinoQ.prepare(QStringLiteral("SELECT E.RazaoSocial, E.Emails, V.NomeDoVendedor, V.EmailDoVendedor, "
                                                  "S.NomeDoSupervisor, S.EmailDoSupervisor FROM Empresa E LEFT JOIN "
                                                  "Vendedor V ON V.CodigoDoVendedor = E.CodigoDoVendedor LEFT JOIN "
                                                  "Supervisor S ON S.CodigoDoSupervisor = V.CodigoDoSupervisor "
                                                  "WHERE E.Empresa = :Empresa"));
                  // The select comes from consultaDaFila(), and only the filter and the order are
                  // written here. The reading loop below counts on its having at least 16 columns
                  // with Sequencial first.
                  filaQ.prepare(consultaDaFila() + QStringLiteral("WHERE EEO.Enviado = 'NAO' AND M.Empresa = :Empresa "
                                                                  "ORDER BY COALESCE(M.Empresa, ''), COALESCE(U.Nome, ''), "
                                                                  "EEO.Sequencial"));
                  marcaQ.prepare(QStringLiteral("UPDATE EnvioEmailOcorrencia SET Enviado = 'SIM' "
                                                "WHERE Sequencial = :Sequencial AND Enviado = 'NAO'"));
                  int i = 0;
                  while (empresasQ.next()) {
                      const QString empresa = empresasQ.value(0).toString();
                      destinoQ.bindValue(QStringLiteral(":Empresa"), empresa);
                      destinoQ.exec();
                      // The row is fetched only for its cost: the message was already addressed in
                      // the preparation, so none of its values is used.
                      destinoQ.next();
                      filaQ.bindValue(QStringLiteral(":Empresa"), empresa);
                      filaQ.exec();
                      QStringList sequenciais;
                      while (filaQ.next()) {
                          // Every column is read, as composing the notice would need, but only the
                          // key in column 0 is kept, for the marks that follow the send.
                          for (int k = 0; k < 16; ++k)
                              filaQ.value(k);
                          sequenciais << filaQ.value(0).toString();
                      }
                      // The send comes before the marks, so a refused message ends the program
                      // with that company's rows still 'NAO'.
                      if (const net::SmtpResult r = cliente.send(prontas.value(i++)); !r.accepted()) {
                          std::fprintf(stderr, "avisos: o envio puro falhou: %s\n", qPrintable(r.text()));
                          std::abort();
                      }
                      // The marks of one company commit together: ten updates per transaction and,
                      // with 200 companies, 200 commits in a run instead of 2,000.
                      banco.conexao().transaction();
                      for (const QString &s : sequenciais) {
                          marcaQ.bindValue(QStringLiteral(":Sequencial"), s);
                          marcaQ.exec();
                      }
                      banco.conexao().commit();
                  }
                  cliente.close();
              }};
    comparar(c);
    std::printf("avisos: conexões por execução da camada: %d (meta 1: %s); pico de memória %ld kB\n", conexoesDaCamada,
                conferir(conexoesDaCamada, 1), picoDeMemoriaKb());
}

// Measures both reports in turn with the same steps: fixture, comparison, then the file for the
// e-mail. The shipped records also get a comparison of the reading alone.
void relatorios()
{
    // The default must be in the environment before Volumes::doAmbiente reads it on the next
    // statement. A scale already set is left alone; an empty one counts as unset.
    if (qEnvironmentVariable("KTRM_MASSA_ESCALA").isEmpty())
        qputenv("KTRM_MASSA_ESCALA", "0.1");
    const Volumes volumes = Volumes::doAmbiente();
    QTemporaryDir saida;
    const print::Printing semImpressora;
    // The selections live outside the loop because the lambdas hold them by reference. The month
    // is still missing here: baseComum fills it in from the data, so no query may be built from
    // resumo before a base is filled.
    SelecaoDoResumo resumo;
    resumo.modo = SelecaoDoResumo::TodasEmpresas;
    SelecaoDeFichasEmbarcadas embarcadas;
    embarcadas.layout = LayoutDeFichasEmbarcadas::EmpresaRelacao;
    // Pass 0 is the general summary and pass 1 the shipped records. The lambdas capture qual, c
    // and the locals of the pass by reference, so they may be called only within the pass that
    // made them.
    for (int qual = 0; qual < 2; ++qual) {
        Comparacao c;
        c.assunto = qual == 0 ? QStringLiteral("resumo_geral") : QStringLiteral("fichas_embarcadas");
        c.unidade = "linhas";
        c.meta = 1.5;
        c.baseComum = [&](db::Banco &banco) {
            encherBase(banco, volumes);
            // The fixture's latest month, its records shipped and not yet delivered.
            db::Comando mes(banco, QStringLiteral("SELECT MAX(MesReferencia) FROM Movimento"));
            resumo.mesReferencia = mes.primeira() ? mes.texto(0) : QString();
            executar(banco, QStringLiteral("UPDATE Movimento SET Entrega = NULL WHERE MesReferencia = :M"),
                     {{QStringLiteral("M"), *resumo.mesReferencia}});
            // Comes after the bulk insert and the update, so that the planner's figures describe
            // the rows the timed statements will meet.
            db::atualizarEstatisticas(banco);
        };
        // As the window prints; the file an e-mail attaches is timed apart below.
        print::ReportDocument documento;
        // Each run replaces documento, so once comparar returns it holds the pages of the last
        // run, and those are the ones written to the file further down.
        c.camada.executar = [&](db::Banco &banco) {
            print::TextReport r(semImpressora, qual == 0 ? ConfiguracaoDoResumoGeral() : ConfiguracaoDeFichasEmbarcadas());
            if (qual == 0) {
                const QList<LinhaDoResumoGeral> linhas = CarregarResumoGeral(banco, resumo);
                // The number of rows is known only after loading, so the run itself sets the
                // count; the other branch does the same with what the composer returns.
                c.n = int(linhas.size());
                ComporResumoGeral(r, linhas, {QDate::currentDate(), resumo.mesReferencia.value_or(QString()),
                                              QStringLiteral("Todas as Empresa")});
            } else {
                // Here the rows are not loaded into a list first: the composer pulls them one by
                // one through the lambda until proxima returns false.
                LeitorDeFichasEmbarcadas leitor(banco, embarcadas);
                c.n = ComporFichasEmbarcadas(r, embarcadas.layout,
                                             [&](FichaEmbarcada &f) { return leitor.proxima(f); },
                                             {QStringLiteral("FIRMA"), QDate::currentDate()});
            }
            documento = r.document();
        };
        // The shipped records' bare side: the statement an engineer would
        // write for the same rows in the same order, prepared once per
        // engine and stepped reading every column.
        std::unique_ptr<QSqlQuery> embarcadasPuras;
        QString preparadaEm;   // the connection's name
        if (qual == 1)
            c.puro.preparar = [&](db::Banco &banco) {
                // Both tests are needed. The reading loop below drops the query but leaves
                // preparadaEm set, so the name alone could match with no query behind it, and a
                // query alone could belong to another engine's connection.
                if (embarcadasPuras && preparadaEm == banco.conexao().connectionName())
                    return;
                embarcadasPuras.reset();
                embarcadasPuras = std::make_unique<QSqlQuery>(banco.conexao());
                embarcadasPuras->setForwardOnly(true);
                if (!embarcadasPuras->prepare(EmbarcadasPuras)) {
                    std::fprintf(stderr, "fichas_embarcadas: %s\n", qPrintable(embarcadasPuras->lastError().text()));
                    std::abort();
                }
                preparadaEm = banco.conexao().connectionName();
            };
        c.puro.executar = [&](db::Banco &banco) {
            if (qual == 0) {
                // The summary's bare side takes its text and parameters from the layer's own
                // functions and prepares the statement anew in every run.
                passoAPasso(banco, ConsultaDoResumoGeral(resumo), ParametrosDoResumoGeral(resumo));
                return;
            }
            // Returns at once if the query is already prepared on this connection. The reading
            // loop below calls only executar, so there the first bare round prepares the statement
            // here, inside its measured time.
            c.puro.preparar(banco);
            QSqlQuery &q = *embarcadasPuras;
            q.exec();
            // The 14 is the number of columns EmbarcadasPuras selects; a column added there has to
            // be counted here too, or it would go unread.
            while (q.next())
                for (int i = 0; i < 14; ++i)
                    q.value(i);
        };
        comparar(c);
        if (qual == 1) {
            // The reading alone, beside the same bare runs: what the layer
            // adds to the rows, apart from composing the pages the bare
            // side never composes.
            for (db::Motor motor : motores()) {
                // A new base is filled through the same baseComum, and both plans are printed
                // before the first timed round.
                auto banco = novaBase(motor, QStringLiteral("fichas_embarcadas_leitura"));
                c.baseComum(*banco);
                imprimirPlano(*banco, QStringLiteral("fichas_embarcadas camada"), ConsultaDeFichasEmbarcadas(embarcadas));
                imprimirPlano(*banco, QStringLiteral("fichas_embarcadas puro"), EmbarcadasPuras);
                Tempos leitura, puro;
                // The two sides alternate within each round, so a slow spell of the machine weighs
                // on both and not on one alone.
                for (int r = 0; r < rodadas(); ++r) {
                    leitura.somar(medir(*banco, [&] {
                        LeitorDeFichasEmbarcadas leitor(*banco, embarcadas);
                        FichaEmbarcada f;
                        while (leitor.proxima(f)) {
                        }
                    }));
                    puro.somar(medir(*banco, [&] { c.puro.executar(*banco); }));
                }
                embarcadasPuras.reset();   // before its connection goes
                // The ratio divides the medians: 0.300 s of reading against 0.250 s bare prints
                // 1.20.
                std::printf("%s %s: leitura sem composição %s, %s, razão %.2f\n", qPrintable(c.assunto),
                            qPrintable(db::nomeDoMotor(motor)), qPrintable(descreverLado("leitura", leitura, motor)),
                            qPrintable(descreverLado("puro", puro, motor)), leitura.mediana() / puro.mediana());
            }
        }
        // The report's file for an e-mail: its own cost, there being no bare
        // side that writes the same pages.
        Tempos arquivo;
        // Every round writes the same pages under the same name in the temporary folder. A failed
        // write aborts, since its time would mean nothing.
        for (int r = 0; r < rodadas(); ++r)
            arquivo.segundos.push_back(cronometrar([&] {
                if (!GravarArquivoDoRelatorio(documento, saida.path(), c.assunto + QStringLiteral(".txt"), {}).ok())
                    std::abort();
            }));
        // A report without pages counts as one, which keeps the division below from dividing by
        // zero. With 250 pages and a median of 0.500 s the line shows 2.000 ms per page.
        const int paginas = qMax(1, int(documento.pages.size()));
        std::printf("%s arquivo do e-mail: %d páginas, mediana %.3f s, %.3f ms por página\n", qPrintable(c.assunto),
                    paginas, arquivo.mediana(), arquivo.mediana() * 1000 / paginas);
        std::printf("%s: %s; pico de memória %ld kB\n", qPrintable(c.assunto), qPrintable(volumes.descricao()),
                    picoDeMemoriaKb());
        // Output sent to a pipe or a file is buffered, and an abort in the next pass could lose
        // what is still waiting.
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before any report or message is composed, so that every default QLocale created
    // afterwards follows Brazilian conventions.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // As the firm's server does: the password goes only over TLS.
    teste::ServidorSmtpDeTeste servidor({.tls = true});
    // Without the server the notices cannot be sent, so the program ends here with status 1 and
    // the reports are not measured either.
    if (!servidor.iniciado()) {
        std::printf("avisos: o servidor de e-mail de teste não iniciou\n");
        return 1;
    }
    // The notices run first, so the memory peak they print is free of the much larger report
    // fixture.
    avisos(servidor);
    relatorios();
    return 0;
}
