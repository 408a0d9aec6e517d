// The postal-code lookup: the answer's reading, the request, the call against
// a local responder (recorded answers, requests logged) and the window.

#include "registers/cep_correios.h"
#include "registers/consulta_cep_molvaric.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTimer>
#include <QtTest>

using namespace ktrm;

namespace {

const QString Pasta = QStringLiteral(KTRM_CEP);

// The responder, started per test program; HTTPS with the committed test certificate when asked.
class Responder {
public:
    explicit Responder(bool tls = false)
    {
        log_ = pasta_.filePath(QStringLiteral("pedidos.log"));
        QStringList argumentos{Pasta + QStringLiteral("/servidor_soap.py"), QStringLiteral("--log"), log_};
        if (tls)
            argumentos << QStringLiteral("--tls") << Pasta + QStringLiteral("/certificado.pem")
                       << Pasta + QStringLiteral("/chave.pem");
        processo_.start(QStringLiteral("/usr/bin/python3"), argumentos);
        if (processo_.waitForReadyRead(10000))
            porta_ = processo_.readLine().trimmed().toInt();
    }
    ~Responder()
    {
        processo_.kill();
        processo_.waitForFinished();
    }
    int porta() const { return porta_; }
    QString endereco(const char *esquema = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2/search").arg(QString::fromLatin1(esquema)).arg(porta_);
    }
    QList<QJsonObject> pedidos() const
    {
        QFile f(log_);
        QList<QJsonObject> lista;
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd())
                lista << QJsonDocument::fromJson(f.readLine()).object();
        return lista;
    }

private:
    QTemporaryDir pasta_;
    QString log_;
    QProcess processo_;
    int porta_ = 0;
};

}  // namespace

class TestCepCorreios : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestCepCorreios()
        : CasoDeBanco(QStringLiteral("cep_correios"), ComSessao::Sim)
    {
    }

private:
    ConfiguracaoCep configuracao(const QString &endereco)
    {
        ConfiguracaoCep c;
        c.endereco = endereco;
        c.tempoDeConexao = 5;
        c.tempoMaximo = 10;
        return c;
    }

private Q_SLOTS:
    void lerResultado_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QStringList>("linhas");
        const QString m = QStringLiteral("<Char>A sua busca retornou o seguinte resultado:</Char>");
        QTest::newRow("marcador e linhas") << "<R><P>" + m + "</P><P>Rua A</P><P>Centro</P></R>"
                                           << QStringList{"Rua A", "Centro"};
        QTest::newRow("linhas antes do marcador") << "<R><P>antes</P><P>" + m + "</P><P>depois</P></R>"
                                                  << QStringList{"depois"};
        QTest::newRow("Actions encerra") << "<R><P>" + m + "</P><P>um</P><Actions><P>dois</P></Actions><P>tres</P></R>"
                                         << QStringList{"um"};
        QTest::newRow("<P/> e <P></P>") << "<R><P>" + m + "</P><P/><P></P><P>x</P></R>" << QStringList{"", "x"};
        QTest::newRow("texto após fim interno") << "<R><P>" + m + "</P><P><B>negrito</B> resto</P></R>"
                                                << QStringList{};
        QTest::newRow("texto após </P>") << "<R><P>" + m + "</P><P>um</P> solto <P>dois</P></R>"
                                         << QStringList{"um", "solto", "dois"};
        QTest::newRow("maiúsculas e minúsculas")
            << "<r><p><CHAR>a sua busca RETORNOU o seguinte resultado:</CHAR></p><p>Rua B</p><actions/><p>x</p></r>"
            << QStringList{"Rua B"};
        QTest::newRow("brancos") << "<R><P>" + m + "</P><P>\n   Rua   \t C  \n</P><P>   </P></R>" << QStringList{"Rua C"};
        QTest::newRow("entidades e pedaços") << "<R><P>" + m + "</P><P>S&#227;o &amp; Jo&#x00E3;o</P></R>"
                                             << QStringList{"São & João"};
        QTest::newRow("CDATA não é texto") << "<R><P>" + m + "</P><P><![CDATA[escondido]]></P></R>" << QStringList{};
        QTest::newRow("sem marcador") << "<R><P>Rua A</P></R>" << QStringList{};
    }
    void lerResultado()
    {
        QFETCH(QString, resposta);
        QFETCH(QStringList, linhas);
        QCOMPARE(LerResultadoCep(resposta), linhas);
    }

    void requisicao()
    {
        const QString r = RequisicaoCep(QStringLiteral("01310-100"));
        QCOMPARE(r.count(QStringLiteral("01310-100")), 4);
        QVERIFY(!r.contains(QStringLiteral("$(CEP)")));
        QVERIFY(r.contains(QStringLiteral("\r\n")));
        QVERIFY(r.contains(QStringLiteral("<Query domain=\"{2698075D-E2F5-4254-87B2-7FC9E9AB0780}\">")));
        QCOMPARE(RequisicaoCep(QStringLiteral("<&>")).count(QStringLiteral("&lt;&amp;&gt;")), 4);
    }

    void consultas_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("falha");
        QTest::newRow("encontrado") << "01310-100"
                                    << QStringList{"Avenida Paulista - de 1047 a 1865 - lado ímpar", "Bela Vista",
                                                   "São Paulo/SP", "", "01310-100"}
                                    << "";
        QTest::newRow("desconhecido") << "99999-999" << QStringList{} << "";
        QTest::newRow("falha SOAP") << "50000-500" << QStringList{} << "Não foi possível consultar o CEP\nServiço indisponível";
        QTest::newRow("HTTP 500 vazio") << "50000-000" << QStringList{} << "Não foi possível consultar o CEP\nHTTP 500";
        QTest::newRow("XML malformado") << "40000-000" << QStringList{} << "Não foi possível consultar o CEP\nResposta inválida";
        QTest::newRow("redirecionamento não seguido")
            << "30100-000" << QStringList{}
            << "Não foi possível consultar o CEP\nO serviço respondeu com redirecionamento (HTTP 301) para "
               "https://outro.exemplo/Servico";
    }
    void consultas()
    {
        QFETCH(QString, cep);
        QFETCH(QStringList, linhas);
        QFETCH(QString, falha);
        Responder responder;
        QVERIFY(responder.porta() > 0);
        try {
            QCOMPARE(ConsultaCep(configuracao(responder.endereco()), cep), linhas);
            QVERIFY(falha.isEmpty());
        } catch (const FalhaDaConsultaCep &f) {
            QVERIFY2(!falha.isEmpty() && f.texto().startsWith(falha), qPrintable(f.texto()));
        }
    }

    void pedidoEnviado()
    {
        Responder responder;
        qputenv("http_proxy", "http://127.0.0.1:9");   // loopback never goes through it
        ConsultaCep(configuracao(responder.endereco()), QStringLiteral("01310-100"));
        ConsultaCep(configuracao(responder.endereco()), QStringLiteral("<&>"));
        qunsetenv("http_proxy");
        const QList<QJsonObject> pedidos = responder.pedidos();
        QCOMPARE(pedidos.size(), 2);
        const QJsonObject p = pedidos.first();
        QCOMPARE(p.value(QStringLiteral("metodo")).toString(), QStringLiteral("POST"));
        QCOMPARE(p.value(QStringLiteral("caminho")).toString(), QStringLiteral("/search"));
        const QJsonObject cabecalhos = p.value(QStringLiteral("cabecalhos")).toObject();
        QCOMPARE(cabecalhos.value(QStringLiteral("Content-Type")).toString(), QStringLiteral("text/xml; charset=utf-8"));
        QCOMPARE(cabecalhos.value(QStringLiteral("SOAPAction")).toString(), QStringLiteral("\"urn:Microsoft.Search/Query\""));
        // The body: a SOAP envelope whose queryXml holds the whole template as text.
        QXmlStreamReader corpo(p.value(QStringLiteral("corpo")).toString());
        QString queryXml;
        while (!corpo.atEnd())
            if (corpo.readNext() == QXmlStreamReader::StartElement && corpo.name() == QLatin1String("queryXml")) {
                QCOMPARE(corpo.namespaceUri().toString(), QStringLiteral("urn:Microsoft.Search"));
                queryXml = corpo.readElementText();
            }
        QVERIFY(!corpo.hasError());
        // An XML reader turns the template's CR LF into LF; the bytes sent keep them.
        QCOMPARE(queryXml, RequisicaoCep(QStringLiteral("01310-100")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(p.value(QStringLiteral("corpo")).toString().contains(QStringLiteral("\r\n")));
        QCOMPARE(queryXml.count(QStringLiteral("01310-100")), 4);
        QVERIFY(pedidos.last().value(QStringLiteral("corpo")).toString().contains(QStringLiteral("&amp;lt;&amp;amp;&amp;gt;")));
    }

    void falhasSemResposta()
    {
        Responder responder;
        // Past the total time: back in time with the failure.
        ConfiguracaoCep c = configuracao(responder.endereco());
        c.tempoMaximo = 1;
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY_THROWS_EXCEPTION(FalhaDaConsultaCep, ConsultaCep(c, QStringLiteral("30000-000")));
        QVERIFY(relogio.elapsed() < 2500);

        // A port nobody listens on.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const quint16 porta = livre.serverPort();
        livre.close();
        QVERIFY_THROWS_EXCEPTION(FalhaDaConsultaCep,
                                 ConsultaCep(configuracao(QStringLiteral("http://127.0.0.1:%1/").arg(porta)), QStringLiteral("01310-100")));

        // Nothing is sent for an address with user info, another scheme, or none.
        for (const QString &endereco : {QStringLiteral("http://usuario:senha@127.0.0.1:%1/search").arg(responder.porta()),
                                        QStringLiteral("ftp://127.0.0.1:%1/").arg(responder.porta()), QString()})
            QVERIFY_THROWS_EXCEPTION(FalhaDaConsultaCep, ConsultaCep(configuracao(endereco), QStringLiteral("01310-100")));
        QCOMPARE(responder.pedidos().size(), 1);   // only the slow one
    }

    void https()
    {
        Responder responder(true);
        QVERIFY(responder.porta() > 0);
        // A self-signed certificate is refused by the system's store...
        try {
            ConsultaCep(configuracao(responder.endereco("https")), QStringLiteral("01310-100"));
            QFAIL("aceitou um certificado desconhecido");
        } catch (const FalhaDaConsultaCep &f) {
            QVERIFY(f.texto().startsWith(MensagemConsultaCepFalhou));
        }
        // ...and accepted with it as the CA setting.
        ConfiguracaoCep c = configuracao(responder.endereco("https"));
        c.certificadoCA = Pasta + QStringLiteral("/certificado.pem");
        QCOMPARE(ConsultaCep(c, QStringLiteral("01310-100")).size(), 5);
    }

    void janela()
    {
        Responder responder;
        s_->configuracao.definir(QStringLiteral("ConsultaCep/Endereco"), responder.endereco());
        TForm_ConsultaCepMolvaric janela(s_->sessao);
        QCOMPARE(janela.windowTitle(), QStringLiteral("Cunsulta CEP - Correios"));
        auto *cep = teste::filho<QLineEdit>(janela, "MaskEdit_Cep");
        QTest::keyClicks(cep, QStringLiteral("01310100"));
        teste::filho<QPushButton>(janela, "RzBitBtn_Pesquisar")->click();
        QCOMPARE(teste::filho<QPlainTextEdit>(janela, "Memo_Resultado")->toPlainText().split(u'\n').first(),
                 QStringLiteral("Avenida Paulista - de 1047 a 1865 - lado ímpar"));
        QVERIFY(responder.pedidos().first().value(QStringLiteral("corpo")).toString().contains(QStringLiteral("01310-100")));

        // Not found: the message, the memo empty.
        cep->setText(QStringLiteral("99999999"));
        teste::filho<QPushButton>(janela, "RzBitBtn_Pesquisar")->click();
        QCOMPARE(s_->dialogos.mostrados.last(), MensagemCepNaoEncontrado);
        QVERIFY(teste::filho<QPlainTextEdit>(janela, "Memo_Resultado")->toPlainText().isEmpty());

        // "RUA" is not offered: the message, back to "CEP".
        teste::filho<QRadioButton>(janela, "RadioButton_Rua")->click();
        QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Desculpe-nos o Transtorno - Opção ainda em Desenvolvimento!"));
        QVERIFY(teste::filho<QRadioButton>(janela, "RadioButton_Cep")->isChecked());
    }

    void escCancelaEFecha()
    {
        Responder responder;
        s_->configuracao.definir(QStringLiteral("ConsultaCep/Endereco"), responder.endereco());
        auto *janela = new TForm_ConsultaCepMolvaric(s_->sessao);
        janela->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TForm_ConsultaCepMolvaric> viva(janela);
        janela->show();
        auto *cep = teste::filho<QLineEdit>(*janela, "MaskEdit_Cep");
        cep->setText(QStringLiteral("30000000"));
        // Esc half a second into the slow call cancels it; the window stays.
        QTimer::singleShot(500, janela, [janela] { QTest::keyClick(janela, Qt::Key_Escape); });
        QElapsedTimer relogio;
        relogio.start();
        teste::filho<QPushButton>(*janela, "RzBitBtn_Pesquisar")->click();
        QVERIFY(relogio.elapsed() < 2500);
        QVERIFY(viva);
        QVERIFY(teste::filho<QPushButton>(*janela, "RzBitBtn_Pesquisar")->isEnabled());
        // Esc with no call closes the window.
        QTest::keyClick(cep, Qt::Key_Escape);
        QTRY_VERIFY(!viva);
    }
};

QTEST_MAIN(TestCepCorreios)
#include "tst_cep_correios.moc"
