#include "platform/net/smtp.h"
#include "support/servidor_smtp.h"

#include <QJsonArray>
#include <QtTest>

using namespace ktrm;
using teste::ServidorSmtpDeTeste;

// No fields are shared: a slot that needs a server starts its own, so its counts begin at zero.
class TestSmtp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conexao_data();
    void conexao();
    void nomesEAssuntos_data();
    void nomesEAssuntos();
    void corpoEAnexo();
    void tresMensagensUmaConexao();
    void recusasDoServidor_data();
    void recusasDoServidor();
    void servidorComCredenciais();
    void mensagemComposta();
};

namespace {

// The port is read from the server, so it must have started before this is called. The password
// can be replaced for the refused login.
net::SmtpServer servidor(const ServidorSmtpDeTeste &s, const QString &senha = ServidorSmtpDeTeste::Senha)
{
    net::SmtpServer c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = s.porta();
    c.user = ServidorSmtpDeTeste::Usuario;
    c.password = senha;
    c.connectTimeout = 10;
    c.messageTimeout = 20;
    // The test server is the local relay allowed without TLS, unless a case says otherwise.
    c.plainHost = c.host;
    return c;
}

// The date is fixed, with an offset of -3 * 3600 seconds, so the header can be compared as text:
// 09:05:07 -0300. The body has an accented letter, so even the plain message goes beyond ASCII.
net::MailMessage mensagem(const QString &para = QStringLiteral("rh@cliente.test"))
{
    net::MailMessage m;
    m.fromName = QStringLiteral("Departamento");
    m.fromAddress = QStringLiteral("avisos@firma.test");
    m.to = {para};
    m.subject = QStringLiteral("Aviso");
    m.date = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7), Qt::OffsetFromUTC, -3 * 3600);
    m.body = QStringLiteral("Olá");
    return m;
}

// Nothing shown or logged may carry the password, plain or as AUTH LOGIN sends it.
void semSenha(const QString &texto)
{
    const QByteArray senha = ServidorSmtpDeTeste::Senha.toUtf8();
    QVERIFY2(!texto.contains(QString::fromUtf8(senha)), qPrintable(texto));
    // The padding is left off the searched text, so the encoded password is found whether or not
    // it was written with its equals signs.
    QVERIFY2(!texto.contains(QString::fromLatin1(senha.toBase64(QByteArray::OmitTrailingEquals))), qPrintable(texto));
}

}  // namespace

// The last column is what the server noted for a login: the mechanism, whether the channel was
// plain or TLS, and the outcome. An empty list means that no login reached it.
void TestSmtp::conexao_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("confiavel");
    QTest::addColumn<bool>("relayPlano");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QStringList>("autenticacoes");
    QTest::newRow("AUTH LOGIN sem TLS no relay local") << false << false << true << ServidorSmtpDeTeste::Senha
                                                       << int(net::SmtpResult::Accepted)
                                                       << QStringList{QStringLiteral("LOGIN plano ok")};
    QTest::newRow("sem TLS: recusado antes do AUTH") << false << false << false << ServidorSmtpDeTeste::Senha
                                                     << int(net::SmtpResult::ConnectionFailed) << QStringList{};
    QTest::newRow("STARTTLS antes do AUTH") << true << true << false << ServidorSmtpDeTeste::Senha
                                            << int(net::SmtpResult::Accepted)
                                            << QStringList{QStringLiteral("LOGIN tls ok")};
    QTest::newRow("certificado não confiável") << true << false << false << ServidorSmtpDeTeste::Senha
                                               << int(net::SmtpResult::ConnectionFailed) << QStringList{};
    // A refused login counts as a failed connection, not as a failed message, although the server
    // was reached.
    QTest::newRow("senha errada") << false << false << true << QStringLiteral("errada-123")
                                  << int(net::SmtpResult::ConnectionFailed)
                                  << QStringList{QStringLiteral("LOGIN plano falhou")};
}

void TestSmtp::conexao()
{
    QFETCH(bool, tls);
    QFETCH(bool, confiavel);
    QFETCH(bool, relayPlano);
    QFETCH(QString, senha);
    QFETCH(int, situacao);
    QFETCH(QStringList, autenticacoes);
    ServidorSmtpDeTeste s({.tls = tls});
    QVERIFY(s.iniciado());
    net::SmtpServer config = servidor(s, senha);
    // Without this host the client has no permission to log in over a plain channel.
    if (!relayPlano)
        config.plainHost.clear();
    if (confiavel)
        config.caFile = s.certificado();
    QStringList linhas;
    net::SmtpClient cliente(config, [&](const QString &l) { linhas << l; });
    const net::SmtpResult r = cliente.send(mensagem());
    QCOMPARE(int(r.status), situacao);
    QCOMPARE(s.autenticacoes(), autenticacoes);
    // The server must hold a message exactly when the client says it was accepted, so a false
    // success and a false failure both show.
    QCOMPARE(s.mensagens().size(), r.accepted() ? 1 : 0);
    if (!r.accepted())
        QVERIFY(!r.error.isEmpty());
    const QString dialogo = linhas.join(QLatin1Char('\n'));
    // Only the accepted rows have to show the login in the log; for the others the second half is
    // already true.
    QVERIFY(dialogo.contains(QLatin1String("AUTH LOGIN")) || situacao != int(net::SmtpResult::Accepted));
    if (!tls && !relayPlano) {
        // The server was reached and offered no TLS: the login never left.
        QCOMPARE(s.conexoes(), 1);
        // The mark limits the search to sent lines, so a server reply that mentions AUTH doesn't
        // count.
        QVERIFY2(!dialogo.contains(QLatin1String("->> AUTH")), qPrintable(dialogo));
        QVERIFY2(r.error.contains(QLatin1String("TLS")), qPrintable(r.error));
    }
    semSenha(dialogo);
    semSenha(r.text());
}

// What is read back has its own columns because the line break row doesn't return what was given;
// the other rows must come back unchanged.
void TestSmtp::nomesEAssuntos_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("nomeLido");
    QTest::addColumn<QString>("assuntoLido");
    QTest::newRow("acentos") << QStringLiteral("Informações Ltda") << QStringLiteral("Ocorrência com Entrega de Cesta Basica")
                             << QStringLiteral("Informações Ltda") << QStringLiteral("Ocorrência com Entrega de Cesta Basica");
    // In an address header, bare parentheses enclose a comment, so the name has to be quoted or
    // encoded to keep them.
    QTest::newRow("parênteses") << QStringLiteral("Departamento (Revur-e-Zavud)")
                                << QStringLiteral("Relatório de Resumo Geral de Entregas")
                                << QStringLiteral("Departamento (Revur-e-Zavud)")
                                << QStringLiteral("Relatório de Resumo Geral de Entregas");
    // Quotes and backslashes are special inside a quoted name, and "=?x?=" looks like part of an
    // encoded word; all of it must come back as plain text.
    QTest::newRow("aspas") << QStringLiteral("Ana \"Zé\" \\ Silva") << QStringLiteral("a \"b\" =?x?= c")
                           << QStringLiteral("Ana \"Zé\" \\ Silva") << QStringLiteral("a \"b\" =?x?= c");
    // The CR and LF are removed and the rest is kept, so "Bcc:" stays inside the value and doesn't
    // become a header of its own.
    QTest::newRow("quebra de linha") << QStringLiteral("Ana\r\nBcc: intruso@x.test")
                                     << QStringLiteral("Aviso\r\nBcc: intruso@x.test")
                                     << QStringLiteral("AnaBcc: intruso@x.test")
                                     << QStringLiteral("AvisoBcc: intruso@x.test");
    // 31 characters six times over make 186, more than one encoded word can hold. The pieces must
    // join again without losing a space, the last one included.
    QTest::newRow("assunto longo") << QStringLiteral("Firma")
                                   << QString(QStringLiteral("Relatório de Fichas Embarcadas ")).repeated(6)
                                   << QStringLiteral("Firma")
                                   << QString(QStringLiteral("Relatório de Fichas Embarcadas ")).repeated(6);
}

void TestSmtp::nomesEAssuntos()
{
    QFETCH(QString, nome);
    QFETCH(QString, assunto);
    QFETCH(QString, nomeLido);
    QFETCH(QString, assuntoLido);
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    net::SmtpClient cliente(servidor(s));
    net::MailMessage m = mensagem();
    m.fromName = nome;
    m.subject = assunto;
    QVERIFY(cliente.send(m).accepted());
    const QJsonObject lida = s.mensagens().value(0);
    QCOMPARE(lida.value(QStringLiteral("de_nome")).toString(), nomeLido);
    QCOMPARE(lida.value(QStringLiteral("de_endereco")).toString(), QStringLiteral("avisos@firma.test"));
    QCOMPARE(lida.value(QStringLiteral("assunto")).toString(), assuntoLido);
    QStringList cabecalhos;
    for (const QJsonValue &v : lida.value(QStringLiteral("cabecalhos")).toArray())
        cabecalhos << v.toString();
    // The exact list, in order: a header slipped in through the name or the subject would make it
    // longer and fail.
    QCOMPARE(cabecalhos, (QStringList{"From", "To", "Subject", "Date", "Message-ID", "MIME-Version", "Content-Type",
                                      "Content-Transfer-Encoding"}));
}

void TestSmtp::corpoEAnexo()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    net::SmtpClient cliente(servidor(s));
    net::MailMessage m = mensagem();
    // Each piece tests a transport rule. A lone dot ends the data in SMTP and a leading dot has to
    // be doubled; the equals sign is the escape in quoted-printable; 200 letters go past the
    // length of an encoded line; and a space before a line break is easily lost.
    m.body = QStringLiteral("Segue anexo.\n.\n.ponto no início\nigual = e acentuação ç\n") + QString(200, QLatin1Char('x'))
             + QStringLiteral(" \nfim");
    QByteArray bytes;
    // Every byte value twice, since i & 0xFF returns to 0 at 256. This includes NUL, CR and LF,
    // which a text-minded encoding would damage.
    for (int i = 0; i < 512; ++i)
        bytes += char(i & 0xFF);
    m.attachments = {{QStringLiteral("ResumoGeral.txt"), "text/plain; charset=windows-1252", bytes}};
    QVERIFY(cliente.send(m).accepted());
    const QJsonObject lida = s.mensagens().value(0);
    // Mail lines end in CRLF, so they are brought back to LF before the comparison with the body
    // as written.
    const QString corpo = lida.value(QStringLiteral("corpo")).toString().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The line break before a part's boundary belongs to the boundary.
    QCOMPARE(corpo, m.body);
    QCOMPARE(lida.value(QStringLiteral("charset_do_corpo")).toString(), QStringLiteral("utf-8"));
    const QJsonObject anexo = lida.value(QStringLiteral("anexos")).toArray().at(0).toObject();
    QCOMPARE(anexo.value(QStringLiteral("nome")).toString(), QStringLiteral("ResumoGeral.txt"));
    QCOMPARE(anexo.value(QStringLiteral("tipo")).toString(), QStringLiteral("text/plain"));
    QCOMPARE(anexo.value(QStringLiteral("charset")).toString(), QStringLiteral("windows-1252"));
    QCOMPARE(ServidorSmtpDeTeste::bytesDoAnexo(lida), bytes);
}

// The client keeps its connection between sends: three messages, one connection and one login.
// Their identifiers must still differ.
void TestSmtp::tresMensagensUmaConexao()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    net::SmtpClient cliente(servidor(s));
    for (int i = 0; i < 3; ++i)
        QVERIFY(cliente.send(mensagem(QStringLiteral("rh%1@cliente.test").arg(i))).accepted());
    cliente.close();
    QCOMPARE(s.mensagens().size(), 3);
    QCOMPARE(s.conexoes(), 1);
    QCOMPARE(s.autenticacoes().size(), 1);
    QVERIFY(s.mensagens()[0].value(QStringLiteral("message_id")) != s.mensagens()[1].value(QStringLiteral("message_id")));
}

void TestSmtp::recusasDoServidor_data()
{
    QTest::addColumn<bool>("rcpt");
    QTest::addColumn<QString>("resposta");
    QTest::newRow("RCPT") << true << QStringLiteral("550");
    QTest::newRow("DATA") << false << QStringLiteral("554");
}

void TestSmtp::recusasDoServidor()
{
    QFETCH(bool, rcpt);
    QFETCH(QString, resposta);
    const QString recusado = QStringLiteral("recusado@cliente.test");
    // The refused address goes into just one of the two options, so the server rejects either at
    // the recipient or after the data, never at both.
    ServidorSmtpDeTeste s({.recusarRcpt = rcpt ? recusado : QString(), .recusarData = rcpt ? QString() : recusado});
    QVERIFY(s.iniciado());
    net::SmtpClient cliente(servidor(s));
    net::MailMessage m = mensagem();
    // The first recipient is a good one. A single refusal still fails the whole message, and the
    // server keeps nothing for either address.
    m.to << recusado;
    const net::SmtpResult r = cliente.send(m);
    // The status is the message's, not the connection's: the same client then sends the next
    // message.
    QCOMPARE(r.status, net::SmtpResult::MessageFailed);
    QVERIFY2(r.lastReply.startsWith(resposta), qPrintable(r.lastReply));
    QVERIFY(r.text().contains(resposta));
    QVERIFY(s.mensagens().isEmpty());
    // The next message goes out.
    QVERIFY(cliente.send(mensagem()).accepted());
}

void TestSmtp::servidorComCredenciais()
{
    ServidorSmtpDeTeste s;
    QVERIFY(s.iniciado());
    // A host with credentials, a path, a space or nothing in it is refused. Placed in a URL, the
    // first two would still lead to the running server, so a client that let them through would
    // connect.
    for (const QString &host : {QStringLiteral("u:p@127.0.0.1"), QStringLiteral("127.0.0.1/x"),
                                QStringLiteral("127.0.0.1 x"), QString()}) {
        net::SmtpServer config = servidor(s);
        config.host = host;
        net::SmtpClient cliente(config);
        QCOMPARE(cliente.send(mensagem()).status, net::SmtpResult::ConnectionFailed);
    }
    // Zero connections proves the refusal came before the network was used, not from a failed
    // login.
    QCOMPARE(s.conexoes(), 0);
}

void TestSmtp::mensagemComposta()
{
    net::MailMessage m = mensagem();
    // The attachment has a bare LF, which must not reach the composed message as it is.
    m.attachments = {{QStringLiteral("a.txt"), "text/plain", QByteArray("x\ny")}};
    const QByteArray a = net::composeMessage(m);
    const QByteArray b = net::composeMessage(m);
    QVERIFY(a.contains("\r\nDate: Thu, 17 Dec 2026 09:05:07 -0300\r\n"));
    QVERIFY(!a.contains('\0'));
    // Every LF needs a CR before it, as SMTP requires. The i > 0 test keeps a leading LF from
    // reading before the start.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] == '\n')
            QVERIFY(i > 0 && a[i - 1] == '\r');
    // Composing the same message twice must give two identifiers; the 60 bytes from the header's
    // name on are enough to compare them.
    const auto id = [](const QByteArray &msg) { return msg.mid(msg.indexOf("Message-ID:"), 60); };
    QVERIFY(id(a) != id(b));
    // A positive offset with half an hour: 5 * 3600 + 1800 seconds gives +0530. The day has no
    // leading zero.
    QCOMPARE(net::mailDate(QDateTime(QDate(2027, 1, 3), QTime(23, 0), Qt::OffsetFromUTC, 5 * 3600 + 1800)),
             QByteArray("Sun, 3 Jan 2027 23:00:00 +0530"));
}

QTEST_GUILESS_MAIN(TestSmtp)
#include "tst_smtp.moc"
