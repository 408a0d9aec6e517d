/*
 * Runs the occurrence notices end to end: rows are queued in a test database, mail goes to an SMTP
 * server inside the test, and the received messages are compared with the Enviado column and the
 * returned result. In the sending tests the server starts first, contaDoServidor stores its port
 * in the firm's settings, the company and its queue are created, and enviar then reads the account
 * and calls EnviarAvisos. That order matters because the port exists only once the server listens.
 * Other tests cover the link in the HTML, deletion from the queue, the window, and a server that
 * stops answering.
 */
#include "deliveries/avisos/avisos_de_ocorrencia.h"
#include "deliveries/avisos/email.h"
#include "deliveries/avisos/envio_de_relatorio.h"
#include "fila_de_ocorrencias.h"
#include "platform/db/banco.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/servidor_smtp.h"
#include "support/sessao_de_teste.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace ktrm;
using teste::ServidorSmtpDeTeste;

// The connection, the session and the database factory come from the base class. Tests insert type
// "001" anew and count whole tables, so each relies on starting with an empty queue.
class TestAvisosDeOcorrencia : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestAvisosDeOcorrencia()
        : CasoDeBanco(QStringLiteral("avisos_de_ocorrencia"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Fixes the default locale before the first test, so text formatted with it does not vary with
    // the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void destinatarios_data();
    void destinatarios();
    void umAvisoComTodasAsLinhas();
    void linkDoSite_data();
    void linkDoSite();
    void linhaEnfileiradaDuranteOEnvio();
    void recusaDoServidorParaNaEmpresa();
    void senhaErradaNaoMarcaNada();
    void semServidorDizOndeConfigurar_data();
    void semServidorDizOndeConfigurar();
    void duasEstacoesMarcamCadaLinhaUmaVez();
    void linhaSemFichaNuncaEnviada();
    void exclusaoGuardada();
    void janela();
    void servidorQueTravaNaoPrendeAJanela_data();
    void servidorQueTravaNaoPrendeAJanela();

private:
    // `sequenciais` follows the order of queuing: index 0 is the first row queued for this
    // company.
    struct Cenario {
        teste::EmpresaDeTeste empresa;
        QStringList sequenciais;
    };
    // A company with `n` queued occurrences and its addresses.
    Cenario empresaComFila(teste::FilaDeOcorrencias &fila, int n, const QString &emails,
                           const QString &vendedor = {}, const QString &supervisor = {},
                           const QString &razao = {})
    {
        teste::DadosDeTeste d = dados();
        Cenario c;
        c.empresa = d.empresa({.razaoSocial = razao});
        // Has to come after the company is created, because the helper only updates existing rows.
        teste::definirEnderecos(*banco_, c.empresa.codigo, emails, vendedor, supervisor);
        // One user and one record for each queued row, so n rows mean n different people in the
        // notice.
        const QStringList fichas = d.fichas(c.empresa.periodo, d.usuarios(c.empresa, n));
        for (const QString &f : fichas)
            c.sequenciais << fila.enfileirar(f, QStringLiteral("001"));
        return c;
    }
    // Call it after the server has started, as its port goes into the settings. Another `senha`
    // makes the login fail while the rest of the account stays right.
    void contaDoServidor(const ServidorSmtpDeTeste &s, const QString &senha = ServidorSmtpDeTeste::Senha)
    {
        teste::definirFirma(*banco_, QStringLiteral("127.0.0.1:%1").arg(s.porta()), ServidorSmtpDeTeste::Usuario, senha);
        // The test server is the local relay allowed without TLS.
        s_->configuracao.definir(QStringLiteral("Email/ServidorSemTLS"), QStringLiteral("127.0.0.1"));
    }
    // Sends through a real client. `antes` runs for each message just before it goes out, when
    // EnviarAvisos has already built it but has no answer yet; tests use that gap to change the
    // database.
    ResultadoDosAvisos enviar(const Contexto &contexto, const std::function<void(const net::MailMessage &)> &antes = {})
    {
        // One client serves all messages of the run. It is local to the call, so workstations
        // running in parallel do not share a connection.
        net::SmtpClient cliente(LerContaDeEmail(contexto).servidor);
        return EnviarAvisos(contexto, [&](const net::MailMessage &m) {
            if (antes)
                antes(m);
            return cliente.send(m);
        });
    }
    // Answers in the order asked, so a comparison with a list of SIM and NAO checks row by row.
    QStringList enviados(const QStringList &sequenciais, teste::FilaDeOcorrencias &fila)
    {
        QStringList r;
        for (const QString &s : sequenciais)
            r << fila.situacao(s);
        return r;
    }
};

void TestAvisosDeOcorrencia::destinatarios_data()
{
    QTest::addColumn<QString>("emails");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<QString>("supervisor");
    QTest::addColumn<QStringList>("para");
    QTest::addColumn<QString>("fimDaMensagem");
    // The expected list is ordered: company addresses as typed, then the seller, then the
    // supervisor.
    QTest::newRow("empresa, vendedor e supervisor") << "a@cliente.test;b@cliente.test" << "c@vendas.test"
                                                    << "d@vendas.test"
                                                    << QStringList{"a@cliente.test", "b@cliente.test", "c@vendas.test",
                                                                   "d@vendas.test"}
                                                    << "Sucesso!";
    QTest::newRow("só vendedor e supervisor") << "" << "c@vendas.test" << "d@vendas.test"
                                              << QStringList{"c@vendas.test", "d@vendas.test"} << "Sucesso!";
    // Blanks count as no address. The run still succeeds, and the company is named at the end of
    // the message.
    QTest::newRow("ninguém") << "  " << "" << "" << QStringList{}
                             << "Sucesso!\nEmpresas sem e-mail de destino: RAZAO UNICA";
    QTest::newRow("inválidos e repetidos") << "a@cliente.test, sem arroba ;A@cliente.test;;x@y@z" << "c@vendas.test"
                                           << "a@cliente.test"
                                           << QStringList{"a@cliente.test", "c@vendas.test"}
                                           << "Sucesso!\nE-mails recusados: sem arroba; x@y@z";
}

void TestAvisosDeOcorrencia::destinatarios()
{
    QFETCH(QString, emails);
    QFETCH(QString, vendedor);
    QFETCH(QString, supervisor);
    QFETCH(QStringList, para);
    QFETCH(QString, fimDaMensagem);
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    contaDoServidor(s);
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    // Two rows for one company, so the single message expected below also shows that rows are
    // grouped and not mailed one by one.
    const Cenario c = empresaComFila(fila, 2, emails, vendedor, supervisor, QStringLiteral("RAZAO UNICA"));
    const ResultadoDosAvisos r = enviar(s_->sessao);
    QVERIFY2(r.ok(), qPrintable(r.mensagem));
    // Only the end is compared; whatever the message says before it is left open.
    QVERIFY2(r.mensagem.endsWith(fimDaMensagem), qPrintable(r.mensagem));
    const QList<QJsonObject> mensagens = s.mensagens();
    QCOMPARE(mensagens.size(), para.isEmpty() ? 0 : 1);
    // Without an address the rows wait for the next run.
    const QString esperado = para.isEmpty() ? QStringLiteral("NAO") : QStringLiteral("SIM");
    QCOMPARE(enviados(c.sequenciais, fila), (QStringList{esperado, esperado}));
    if (para.isEmpty())
        return;
    QStringList recebidos;
    for (const QJsonValue &v : mensagens[0].value(QStringLiteral("envelope_para")).toArray())
        recebidos << v.toString();
    // Compares the envelope, meaning the recipients the server was really given, including their
    // order and the absence of repeats.
    QCOMPARE(recebidos, para);
}

void TestAvisosDeOcorrencia::umAvisoComTodasAsLinhas()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    contaDoServidor(s);
    teste::FilaDeOcorrencias fila(*banco_);
    // The angle brackets would read as a tag if the description reached the HTML unescaped.
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE <NA> PORTARIA"));
    // 25 rows have to fit in one message, with none cut off or moved to a second one.
    const Cenario c = empresaComFila(fila, 25, QStringLiteral("rh@cliente.test"));
    // Renames only the person of the first row, found from the queue row through its record to the
    // user.
    teste::executarSql(*banco_, QStringLiteral("UPDATE Usuario SET Nome = :N WHERE Usuario = (SELECT Usuario FROM "
                                               "Movimento WHERE Controle = (SELECT Ficha FROM EnvioEmailOcorrencia "
                                               "WHERE Sequencial = :S))"),
                       {{QStringLiteral("N"), QStringLiteral("<b>Ana & \"Zé\"</b>")},
                        {QStringLiteral("S"), c.sequenciais[0]}});
    QVERIFY(enviar(s_->sessao).ok());
    const QList<QJsonObject> mensagens = s.mensagens();
    QCOMPARE(mensagens.size(), 1);
    const QJsonObject m = mensagens[0];
    QCOMPARE(m.value(QStringLiteral("assunto")).toString(), QStringLiteral("Ocorrência com Entrega de Cesta Basica"));
    QCOMPARE(m.value(QStringLiteral("de_nome")).toString(), QStringLiteral("Avisos da Firma"));
    QCOMPARE(m.value(QStringLiteral("de_endereco")).toString(), QStringLiteral("avisos@firma.test"));
    QCOMPARE(m.value(QStringLiteral("tipo_do_corpo")).toString(), QStringLiteral("text/html"));
    QCOMPARE(m.value(QStringLiteral("charset_do_corpo")).toString(), QStringLiteral("utf-8"));
    const QString html = m.value(QStringLiteral("corpo")).toString();
    // The row's opening markup serves as a counter, one for each queued occurrence. A change of
    // colour or layout in the notice has to be repeated here.
    QCOMPARE(html.count(QStringLiteral("<tr bgcolor=\"#FFFF80\"><td>")), 25);
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;Ana &amp; &quot;Zé&quot;&lt;/b&gt;")));
    // The escaped form alone would not rule out a second, raw copy of the name elsewhere in the
    // body.
    QVERIFY(!html.contains(QStringLiteral("<b>Ana")));
    QVERIFY(html.contains(QStringLiteral("AUSENTE &lt;NA&gt; PORTARIA")));
    QVERIFY(html.contains(QStringLiteral("charset=UTF-8")));
    QVERIFY(html.contains(QStringLiteral("Segue abaixo as ocorrêencias com entrega de Cesta Básica")));
    // The default date given by enfileirar, shown as day, month, year, hour and minute.
    QVERIFY(html.contains(QStringLiteral("<td>17/12/2026 10:15</td>")));
    QVERIFY(html.trimmed().endsWith(QStringLiteral("</html>")));
    // Together with the closing tag checked above, this shows one complete document and not one
    // per row.
    QCOMPARE(html.count(QStringLiteral("<html")), 1);
    QVERIFY(html.contains(QStringLiteral("<a href=\"http://www.firma.test\">FIRMA DE CESTAS &amp; CIA</a>")));
    // The firm's link closes the head: after the supervisor's line, above the table.
    const qsizetype visite = html.indexOf(QStringLiteral("Visite  a "));
    // If "Visite  a " were missing, indexOf would give -1 and this check would fail, as no
    // position is below that.
    QVERIFY(html.indexOf(QStringLiteral("  Supervisor ")) < visite);
    QVERIFY(visite < html.indexOf(QStringLiteral("<table")));
}

void TestAvisosDeOcorrencia::linkDoSite_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("sem esquema") << "www.firma.test" << "<a href=\"http://www.firma.test\">";
    // Outer blanks are dropped, the given scheme is kept, and & becomes &amp; inside the
    // attribute.
    QTest::newRow("https") << " https://firma.test/x?a=1&b=2 " << "<a href=\"https://firma.test/x?a=1&amp;b=2\">";
    // This scheme gets no link at all: the firm's name stays as plain text.
    QTest::newRow("javascript") << "javascript:alert(1)" << "Visite  a FIRMA</font>";
    QTest::newRow("aspas") << "firma.test\" onclick=\"x" << "<a href=\"http://firma.test&quot; onclick=&quot;x\">";
    QTest::newRow("vazio") << "" << "Visite  a FIRMA</font>";
}

void TestAvisosDeOcorrencia::linkDoSite()
{
    QFETCH(QString, site);
    QFETCH(QString, trecho);
    // No database or mail server takes part: montarAviso builds the HTML from the firm alone, with
    // its other arguments empty.
    Licenca firma;
    firma.nomeDaEmpresa = QStringLiteral("FIRMA");
    firma.site = site;
    const QString html = montarAviso(firma, {}, {});
    QVERIFY2(html.contains(trecho), qPrintable(html));
    // The expected count follows from the fragment: one that begins with "<a" wants exactly one
    // link, the plain text ones want none.
    QCOMPARE(html.count(QStringLiteral("<a ")), trecho.startsWith(QLatin1String("<a")) ? 1 : 0);
}

// Rows must be marked by their own numbers and not by company or by "not yet sent", otherwise an
// occurrence queued during the sending would be marked without ever having been mailed.
void TestAvisosDeOcorrencia::linhaEnfileiradaDuranteOEnvio()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    contaDoServidor(s);
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const Cenario c = empresaComFila(fila, 2, QStringLiteral("rh@cliente.test"));
    // Created before the sending, for the same company, but not queued yet; only the callback puts
    // it in the queue.
    const QString outraFicha = dados().ficha(c.empresa.periodo, dados().usuario(c.empresa));
    QString tardia;
    // Another workstation queues an occurrence of the company while its notice is on its way.
    const ResultadoDosAvisos r = enviar(s_->sessao, [&](const net::MailMessage &) {
        // A separate connection, as another workstation would have, so the insert is not part of
        // whatever the sender does on its own.
        auto outra = base_.conectar();
        teste::FilaDeOcorrencias daOutra(*outra);
        // Far above the numbers 1 and 2 that `fila` has given out, so they cannot collide.
        tardia = QStringLiteral("000000000900");
        teste::executarSql(*outra,
                           QStringLiteral("INSERT INTO EnvioEmailOcorrencia (Sequencial, Ficha, Ocorrencia, Enviado, "
                                          "BaixadaDoRelatorio) VALUES (:S, :F, '001', 'NAO', 'NAO')"),
                           {{QStringLiteral("S"), tardia}, {QStringLiteral("F"), outraFicha}});
    });
    QVERIFY(r.ok());
    // A mark covering the whole company would give 3 here.
    QCOMPARE(r.marcadas, 2);
    QCOMPARE(enviados(c.sequenciais, fila), (QStringList{"SIM", "SIM"}));
    QCOMPARE(fila.situacao(tardia), QStringLiteral("NAO"));
}

// Companies are sent one after another and marked as they succeed. The first keeps its mark, the
// refused one stays in the queue, and the run stops there, so the third is not tried.
void TestAvisosDeOcorrencia::recusaDoServidorParaNaEmpresa()
{
    // The server refuses the message for this recipient only, so login and the other companies
    // work normally.
    ServidorSmtpDeTeste s({.recusarData = QStringLiteral("dois@cliente.test")});
    QVERIFY(s.iniciado());
    contaDoServidor(s);
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const Cenario um = empresaComFila(fila, 1, QStringLiteral("um@cliente.test"));
    const Cenario dois = empresaComFila(fila, 1, QStringLiteral("dois@cliente.test"), {}, {}, QStringLiteral("SEGUNDA"));
    const Cenario tres = empresaComFila(fila, 1, QStringLiteral("tres@cliente.test"));
    const ResultadoDosAvisos r = enviar(s_->sessao);
    QCOMPARE(r.situacao, ResultadoDosAvisos::FalhaDeEnvio);
    // The company that failed is named right after the heading, so the user knows where the run
    // stopped.
    QVERIFY2(r.mensagem.startsWith(QStringLiteral("Houve um Erro ao tentar enviar os e-mails!\nSEGUNDA\n")),
             qPrintable(r.mensagem));
    // The server's own reply code has to reach the user.
    QVERIFY(r.mensagem.contains(QStringLiteral("554")));
    QVERIFY(!r.mensagem.contains(QStringLiteral("Sucesso")));
    // The lists are joined in the order the companies were created, giving one entry for each.
    QCOMPARE(enviados(um.sequenciais + dois.sequenciais + tres.sequenciais, fila), (QStringList{"SIM", "NAO", "NAO"}));
}

void TestAvisosDeOcorrencia::senhaErradaNaoMarcaNada()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    contaDoServidor(s, QStringLiteral("errada"));
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const Cenario c = empresaComFila(fila, 2, QStringLiteral("rh@cliente.test"));
    const ResultadoDosAvisos r = enviar(s_->sessao);
    // A refused login counts as a connection failure, unlike a refused message, which gives
    // FalhaDeEnvio.
    QCOMPARE(r.situacao, ResultadoDosAvisos::FalhaDeConexao);
    QVERIFY(!r.mensagem.isEmpty());
    // The password must not show up in the text put before the user.
    QVERIFY(!r.mensagem.contains(QStringLiteral("errada")));
    QCOMPARE(enviados(c.sequenciais, fila), (QStringList{"NAO", "NAO"}));
}

// Two workstations run the sending at once over the same queue, and each row has to be claimed by
// just one of them.
void TestAvisosDeOcorrencia::duasEstacoesMarcamCadaLinhaUmaVez()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    contaDoServidor(s);
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    QStringList todas;
    // Four companies with three rows each make the 12 expected below, and leave both workstations
    // something to compete for.
    for (int e = 0; e < 4; ++e)
        todas += empresaComFila(fila, 3, QStringLiteral("rh%1@cliente.test").arg(e)).sequenciais;
    // Added to from both threads, hence atomic.
    std::atomic<int> marcadas{0};
    const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); },
                                                           [&](int, db::Banco &banco) {
                                                               Relogio relogio;
                                                               // Each station gets its own connection, clock and
                                                               // context; only the settings are shared.
                                                               Contexto contexto(banco, s_->configuracao, relogio);
                                                               const ResultadoDosAvisos r = enviar(contexto);
                                                               // A QVERIFY here would merely leave the lambda. The
                                                               // exception carries the text out to `erros`, which
                                                               // the test's own thread checks.
                                                               if (!r.ok())
                                                                   throw std::runtime_error(r.mensagem.toStdString());
                                                               marcadas += r.marcadas;
                                                           });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // Both counts are needed. If the two stations marked the same row, the table would still show
    // 12, but the sum of what each reports would be higher.
    QCOMPARE(marcadas.load(), 12);
    QCOMPARE(contar(QStringLiteral("EnvioEmailOcorrencia"), QStringLiteral("Enviado = 'SIM'")), 12);
}

void TestAvisosDeOcorrencia::linhaSemFichaNuncaEnviada()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    contaDoServidor(s);
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    // No movement record has this number, so the row leads to no person and no company.
    const QString orfa = fila.enfileirar(QStringLiteral("999999999999"), QStringLiteral("001"));
    const Cenario c = empresaComFila(fila, 1, QStringLiteral("rh@cliente.test"));
    const QList<LinhaDaFila> lista = CarregarFilaNaoEnviada(*banco_);
    // The list still shows the orphan, so that the user can see it, although the sending passes it
    // over.
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista[0].sequencial, orfa);   // no company: listed first, names empty
    QVERIFY(lista[0].nome.isEmpty() && lista[0].razaoSocial.isEmpty());
    // The orphan is not an error: the run succeeds and the other company's notice goes out.
    QVERIFY(enviar(s_->sessao).ok());
    QCOMPARE(s.mensagens().size(), 1);
    QCOMPARE(fila.situacao(orfa), QStringLiteral("NAO"));
    QCOMPARE(fila.situacao(c.sequenciais[0]), QStringLiteral("SIM"));
}

// Deletion works only while the row is unsent, and that is decided against the database at that
// moment, not against the list on screen.
void TestAvisosDeOcorrencia::exclusaoGuardada()
{
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const Cenario c = empresaComFila(fila, 2, QStringLiteral("rh@cliente.test"));
    ExcluirDaFila(*banco_, c.sequenciais[0]);
    QCOMPARE(contar(QStringLiteral("EnvioEmailOcorrencia")), 1);
    // Sent by another workstation since the list was read.
    teste::executarSql(*banco_, QStringLiteral("UPDATE EnvioEmailOcorrencia SET Enviado = 'SIM'"));
    // Reaching QFAIL means the deletion went through. A refusal has to arrive as Recusa; another
    // exception type is not caught here.
    try {
        ExcluirDaFila(*banco_, c.sequenciais[1]);
        QFAIL("excluiu uma linha já enviada");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("Houve um Erro na tentativa de Escluir esta Ocorrência..."));
    }
    // The refused row must still be in the table, not just be reported as refused.
    QCOMPARE(contar(QStringLiteral("EnvioEmailOcorrencia")), 1);
}

void TestAvisosDeOcorrencia::semServidorDizOndeConfigurar_data()
{
    QTest::addColumn<QString>("smtp");
    QTest::addColumn<QString>("motivo");
    // Blanks only are treated as no server at all, with a message of its own.
    QTest::newRow("nenhum") << "  " << "Nenhum servidor de e-mail (SMTP) configurado.";
    // A login typed into the server field makes it invalid. The password in it is the one that
    // must not be repeated to the user.
    QTest::newRow("com login") << "joao:segredo@smtp.firma.test" << "não é um servidor válido";
    // The port has to be a number; the typed "vinte" must not appear in the message either.
    QTest::newRow("porta sem número") << "smtp.firma.test:vinte" << "não é um servidor válido";
}

// Both the notices and a report's mail say what is missing and where it is
// set, never an empty server name nor the typed text; nothing is marked.
void TestAvisosDeOcorrencia::semServidorDizOndeConfigurar()
{
    QFETCH(QString, smtp);
    QFETCH(QString, motivo);
    teste::definirFirma(*banco_, smtp, QStringLiteral("joao"), QStringLiteral("segredo"));
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const Cenario c = empresaComFila(fila, 1, QStringLiteral("rh@cliente.test"));
    // An unusable server has to come back as a result with a message; an exception while the
    // client is built would end the test.
    const ResultadoDosAvisos avisos = enviar(s_->sessao);
    // The report takes another path to the mail code but reads the same settings, so it must give
    // the same explanation.
    const ResultadoDoEnvio relatorio = EnviarRelatorioPorEmail(s_->sessao, {QStringLiteral("rh@cliente.test")},
                                                               QStringLiteral("Resumo"), {},
                                                               {QStringLiteral("/tmp/Resumo.txt"), "x", {}});
    QVERIFY(!relatorio.ok);
    QCOMPARE(avisos.situacao, ResultadoDosAvisos::FalhaDeConexao);
    // The same checks for both texts: the reason, the place where it is set, and nothing of what
    // was typed.
    for (const QString &texto : {avisos.mensagem, relatorio.mensagem}) {
        QVERIFY2(texto.contains(motivo) && texto.contains(QStringLiteral("\"Dados da Empresa\"")), qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("segredo")) && !texto.contains(QStringLiteral("vinte")), qPrintable(texto));
    }
    QCOMPARE(enviados(c.sequenciais, fila), QStringList{"NAO"});
}

void TestAvisosDeOcorrencia::janela()
{
    {
        // With an empty queue the notice appears during construction, so it can be read at once.
        // The block destroys this window before the next one opens.
        TForm_Email vazia(s_->sessao);
        QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Não há Ocorrências para ser Enviada!")});
        QVERIFY(!vazia.findChild<QPushButton *>(QStringLiteral("SpeedButton_Enviar"))->isEnabled());
    }
    // Forgets the first window's dialog, so the later checks see only what the second one shows.
    s_->dialogos.mostrados.clear();
    // Refuses the only company's message, to follow a failed sending through the window.
    ServidorSmtpDeTeste s({.recusarData = QStringLiteral("rh@cliente.test")});
    QVERIFY(s.iniciado());
    contaDoServidor(s);
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    empresaComFila(fila, 3, QStringLiteral("rh@cliente.test"));
    TForm_Email janela(s_->sessao);
    QCOMPARE(janela.linhas().size(), 3);
    auto *enviar = janela.findChild<QPushButton *>(QStringLiteral("SpeedButton_Enviar"));
    QVERIFY(enviar->isEnabled());
    // Del drops the current row after the question.
    s_->dialogos.sim();
    janela.excluirLinhaAtual();
    QCOMPARE(janela.linhas().size(), 2);
    // The click returns only when the sending is over, so the result can be checked on the next
    // line.
    enviar->click();
    QVERIFY(s_->dialogos.mostrados.last().startsWith(QStringLiteral("Houve um Erro ao tentar enviar os e-mails!\n")));
    QVERIFY(!s_->dialogos.mostrados.join(u'\n').contains(QStringLiteral("Sucesso")));
    // Nothing was marked, so the two remaining rows are still listed and can be sent again.
    QCOMPARE(janela.linhas().size(), 2);
    QVERIFY(janela.findChild<QPushButton *>(QStringLiteral("SpeedButton_Sair"))->isEnabled());
}

namespace {

// A mail server that takes the message and never answers its end: served
// by this thread's events, so it only gets that far while the window's
// thread keeps running them.
class ServidorQueTrava : public QTcpServer {
public:
    ServidorQueTrava()
    {
        // Port 0 lets the system pick a free one; the test reads it back with serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so take them until none is
            // left.
            while (QTcpSocket *s = nextPendingConnection()) {
                // In SMTP the server speaks first; without this greeting the client would already
                // wait here and never get as far as DATA.
                s->write("220 trava.test ESMTP\r\n");
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    // Data can arrive in pieces. An unfinished line stays in the buffer until the
                    // next readyRead.
                    while (s->canReadLine()) {
                        // SMTP commands may come in either case.
                        const QByteArray linha = s->readLine().trimmed().toUpper();
                        // The state sits on the socket itself, where an unset property reads as
                        // false. Once DATA was accepted every line is swallowed, including the
                        // final dot, and that silence is the hang under test.
                        if (s->property("dados").toBool())
                            continue;
                        if (linha.startsWith("DATA")) {
                            s->setProperty("dados", true);
                            s->write("354 pode mandar\r\n");
                        } else if (linha.startsWith("EHLO") || linha.startsWith("HELO") || linha.startsWith("MAIL")
                                   || linha.startsWith("RCPT")) {
                            // A bare 250 to EHLO announces no extensions, login included, which is
                            // why the test sets the account without user and password.
                            s->write("250 OK\r\n");
                        }
                    }
                });
            }
        });
    }
};

}  // namespace

void TestAvisosDeOcorrencia::servidorQueTravaNaoPrendeAJanela_data()
{
    QTest::addColumn<bool>("cancelar");
    QTest::newRow("tempo esgotado") << false;
    QTest::newRow("Cancelar") << true;
}

void TestAvisosDeOcorrencia::servidorQueTravaNaoPrendeAJanela()
{
    QFETCH(bool, cancelar);
    ServidorQueTrava servidor;
    QVERIFY(servidor.isListening());
    // Empty user and password, since this server does not answer login commands and would
    // otherwise hang before DATA.
    teste::definirFirma(*banco_, QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort()), {}, {});
    // Keeps the timeout case short. The bounds further down are worked out from this 3, so change
    // them together.
    s_->configuracao.definir(QStringLiteral("Email/TempoMaximo"), QStringLiteral("3"));
    teste::FilaDeOcorrencias fila(*banco_);
    fila.tipo(QStringLiteral("001"), QStringLiteral("AUSENTE"));
    const Cenario c = empresaComFila(fila, 1, QStringLiteral("rh@cliente.test"));
    TForm_Email janela(s_->sessao);
    janela.show();

    int batidas = 0;
    // Lives in the window's thread and fires only while events are processed there, so its ticks
    // show whether the window stays alive during the sending.
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        ++batidas;
        auto *botao = janela.findChild<QPushButton *>(QStringLiteral("Button_Cancelar"));
        // The tenth tick comes after about one second, while the sending is waiting. Comparing
        // with == presses the button once and not on every later tick.
        if (cancelar && batidas == 10) {
            QVERIFY(botao->isVisible());
            QTest::keyClick(botao, Qt::Key_Space);
        }
    });
    relogio.start(100);
    QElapsedTimer tempo;
    tempo.start();
    // Does not return until the sending ends, so the measured time covers all of it while the
    // timer above keeps ticking.
    janela.findChild<QPushButton *>(QStringLiteral("SpeedButton_Enviar"))->click();
    const qint64 decorrido = tempo.elapsed();
    relogio.stop();

    // Within the bound (a second of slack), and the window's own timer kept firing.
    QVERIFY2(decorrido < (cancelar ? 3000 : 5000), qPrintable(QString::number(decorrido)));
    // Three seconds at 100 ms would be 30 ticks; 25 leaves room for late ones. When cancelling, 10
    // are certain to be needed, since the tenth is the one that presses the button.
    QVERIFY2(batidas >= (cancelar ? 10 : 25), qPrintable(QString::number(batidas)));
    // The server took the text but never confirmed it, so the row must stay in the queue.
    QCOMPARE(fila.situacao(c.sequenciais[0]), QStringLiteral("NAO"));
    QVERIFY(s_->dialogos.mostrados.last().contains(cancelar ? QStringLiteral("Cancelado")
                                                            : QStringLiteral("Tempo esgotado")));
    // After either ending the window must be usable again, so that it can be closed.
    QVERIFY(janela.findChild<QPushButton *>(QStringLiteral("SpeedButton_Sair"))->isEnabled());
}

QTEST_MAIN(TestAvisosDeOcorrencia)
#include "tst_avisos_de_ocorrencia.moc"
