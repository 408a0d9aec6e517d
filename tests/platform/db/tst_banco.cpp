#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "platform/db/gravador.h"
#include "shell/base_de_dados.h"
#include "shell/tabelas.h"
#include "support/caso_de_banco.h"
#include "support/dialogos_roteirizados.h"

#include <QtTest>

using namespace ktrm;

class TestBanco : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestBanco()
        : CasoDeBanco(QStringLiteral("banco"))
    {
    }

private Q_SLOTS:
    void textosCortadosNaLargura_data();
    void textosCortadosNaLargura();
    void textoFixoComparadoSemBrancos();
    void padroesDasColunas();
    void datasIdaEVolta();
    void transacaoDesfeitaAoSair();
    void transacoesNaoSeAninham();
    void erroDentroDaTransacaoDesfazTudo();
    void chaveDuplicadaClassificada();
    void referenciaClassificada();
    void esquemaCompletaColunasSemPerderDados();
    void mesmoComandoEmUsoDuasVezes();
    void bancoNovoPedeOsDadosDaEmpresa();
};

void TestBanco::textosCortadosNaLargura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado");
    const QString longo = QString(60, QLatin1Char('N'));
    const QString acentos = QString(55, QChar(0x00C7));   // Ç: one character, two bytes
    QTest::newRow("cortado em 50") << longo << longo.left(50);
    QTest::newRow("por caracteres, nao bytes") << acentos << acentos.left(50);
    QTest::newRow("brancos do fim saem do texto fixo") << QStringLiteral("JOAO   ") << QStringLiteral("JOAO");
    QTest::newRow("cabe inteiro") << QStringLiteral("MARIA DA SILVA") << QStringLiteral("MARIA DA SILVA");
}

void TestBanco::textosCortadosNaLargura()
{
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    db::inserir(*banco_, QStringLiteral("Vendedor"),
                {{QStringLiteral("CodigoDoVendedor"), QStringLiteral("001")}, {QStringLiteral("NomeDoVendedor"), texto}});
    QCOMPARE(ler(QStringLiteral("SELECT NomeDoVendedor FROM Vendedor")).toString(), guardado);
}

void TestBanco::textoFixoComparadoSemBrancos()
{
    db::inserir(*banco_, QStringLiteral("Supervisor"),
                {{QStringLiteral("CodigoDoSupervisor"), QStringLiteral("007")},
                 {QStringLiteral("NomeDoSupervisor"), QStringLiteral("ANA")}});
    db::Comando c(*banco_, QStringLiteral("SELECT NomeDoSupervisor FROM Supervisor WHERE CodigoDoSupervisor = :CodigoDoSupervisor"),
                  QStringLiteral("Supervisor"));
    c.bind(QStringLiteral("CodigoDoSupervisor"), QStringLiteral("007  "));
    QVERIFY(c.primeira());
    QCOMPARE(c.texto(0), QStringLiteral("ANA"));
}

void TestBanco::padroesDasColunas()
{
    const QDate hoje = banco_->dataServidor();
    banco_->executar(QStringLiteral("INSERT INTO Movimento (Controle) VALUES ('000000000019')"));
    banco_->executar(QStringLiteral("INSERT INTO RelacaoDeEntrega (SerieRelacaoEntrega, RelacaoEntrega, Situacao) "
                                    "VALUES ('ENT', '000001', 'Aberta')"));
    banco_->executar(QStringLiteral("INSERT INTO ProdutoItem (Controle, CodigoDaCesta) VALUES ('0000000001', '00001')"));
    banco_->executar(QStringLiteral("INSERT INTO Retorno (Controle, SerieRelacaoDeEntrega, RelacaoDeEntrega) "
                                    "VALUES ('000000000019', 'ENT', '000001')"));
    banco_->executar(QStringLiteral("INSERT INTO EnvioEmailOcorrencia (Sequencial, Ficha) VALUES ('000000000001', '000000000019')"));
    banco_->executar(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha) VALUES ('000000000019')"));

    QCOMPARE(ler(QStringLiteral("SELECT Impresso FROM RelacaoDeEntrega")).toString(), QStringLiteral("NAO"));
    QCOMPARE(ler(QStringLiteral("SELECT Faturado FROM ProdutoItem")).toString(), QStringLiteral("NAO"));
    QCOMPARE(ler(QStringLiteral("SELECT Situacao FROM Retorno")).toString(), QStringLiteral("Nao Estornado"));
    QCOMPARE(ler(QStringLiteral("SELECT Enviado FROM EnvioEmailOcorrencia")).toString(), QStringLiteral("NAO"));
    QCOMPARE(ler(QStringLiteral("SELECT BaixadaDoRelatorio FROM EnvioEmailOcorrencia")).toString(), QStringLiteral("NAO"));

    const auto perto = [&](const QDate &d) { return d == hoje || d == hoje.addDays(1); };
    db::Comando c(*banco_, QStringLiteral("SELECT p.Movimento, r.DataDoLancamento, e.DataDaOcorrencia, o.DataMovimento "
                                          "FROM ProdutoItem p, Retorno r, EnvioEmailOcorrencia e, OcorrenciaFicha o"));
    QVERIFY(c.primeira());
    const QDateTime movimento = db::comoDataHora(c.valor(0));
    QVERIFY2(perto(movimento.date()), qPrintable(c.valor(0).toString()));
    QVERIFY(perto(db::comoData(c.valor(3))));
    // "the date of the insert": no time of day.
    for (int i : {1, 2}) {
        const QDateTime d = db::comoDataHora(c.valor(i));
        QVERIFY2(perto(d.date()), qPrintable(c.valor(i).toString()));
        QCOMPARE(d.time(), QTime(0, 0));
    }
}

void TestBanco::datasIdaEVolta()
{
    const QDate inicio(2026, 2, 27);
    const QDateTime emissao(QDate(2026, 3, 1), QTime(23, 59, 58));
    db::inserir(*banco_, QStringLiteral("Movimento"),
                {{QStringLiteral("Controle"), QStringLiteral("000000000019")},
                 {QStringLiteral("Cadastro"), emissao},
                 {QStringLiteral("DataEntregaInicial"), inicio},
                 {QStringLiteral("Entrega"), QVariant()}});
    db::Comando c(*banco_, QStringLiteral("SELECT Cadastro, DataEntregaInicial, Entrega FROM Movimento"));
    QVERIFY(c.primeira());
    QCOMPARE(db::comoDataHora(c.valor(0)), emissao);
    QCOMPARE(db::comoData(c.valor(1)), inicio);
    QVERIFY(c.valor(2).isNull());

    // A day's range ends before the next day begins, so 23:59:58 is inside.
    db::Comando faixa(*banco_, QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE Cadastro >= :de AND Cadastro < :ate"));
    faixa.bind(QStringLiteral("de"), QDate(2026, 3, 1)).bind(QStringLiteral("ate"), QDate(2026, 3, 1).addDays(1));
    QVERIFY(faixa.primeira());
    QCOMPARE(faixa.valor(0).toInt(), 1);
}

void TestBanco::transacaoDesfeitaAoSair()
{
    {
        db::Transacao t(*banco_);
        banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')"));
    }
    QVERIFY(!banco_->emTransacao());
    QCOMPARE(contar(QStringLiteral("Numero")), 0);
    {
        db::Transacao t(*banco_);
        banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')"));
        t.confirmar();
    }
    QCOMPARE(contar(QStringLiteral("Numero")), 1);
}

void TestBanco::transacoesNaoSeAninham()
{
    db::Transacao t(*banco_);
    QVERIFY_THROWS_EXCEPTION(db::ErroBanco, [&] { db::Transacao segunda(*banco_); }());
    QVERIFY(t.ativa());
}

void TestBanco::erroDentroDaTransacaoDesfazTudo()
{
    try {
        db::Transacao t(*banco_);
        banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')"));
        banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '2')"));
        t.confirmar();
        QFAIL("a chave repetida deveria falhar");
    } catch (const db::ErroBanco &) {
    }
    // The connection is usable again: PostgreSQL needs the rollback first.
    QCOMPARE(contar(QStringLiteral("Numero")), 0);
}

void TestBanco::chaveDuplicadaClassificada()
{
    banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')"));
    try {
        banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '2')"));
        QFAIL("a chave repetida deveria falhar");
    } catch (const db::ErroBanco &e) {
        QCOMPARE(e.tipo(), db::TipoDeErro::ChaveDuplicada);
        QVERIFY(!e.textoDoServidor().isEmpty());
    }
}

void TestBanco::referenciaClassificada()
{
    try {
        banco_->executar(QStringLiteral("INSERT INTO RelacaoDeEntregaMovimento (SerieRelacaoEntrega, NumeroRelacaoEntrega, Controle) "
                                        "VALUES ('ENT', '000001', '000000000019')"));
        QFAIL("a ficha inexistente deveria ser recusada");
    } catch (const db::ErroBanco &e) {
        QCOMPARE(e.tipo(), db::TipoDeErro::Referencia);
    }
}

void TestBanco::esquemaCompletaColunasSemPerderDados()
{
    db::inserir(*banco_, QStringLiteral("LicencaNaMolvaric"),
                {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                 {QStringLiteral("NomeDaEmpresa"), QStringLiteral("CESTAS LTDA")}});
    banco_->executar(QStringLiteral("ALTER TABLE LicencaNaMolvaric DROP COLUMN UltimaNota"));
    QVERIFY(!db::colunasExistentes(*banco_, QStringLiteral("LicencaNaMolvaric")).contains(QStringLiteral("ultimanota")));

    db::aplicarEsquema(*banco_, catalogoDoSistema());
    db::aplicarEsquema(*banco_, catalogoDoSistema());   // a second run changes nothing

    QVERIFY(db::colunasExistentes(*banco_, QStringLiteral("LicencaNaMolvaric")).contains(QStringLiteral("ultimanota")));
    QCOMPARE(ler(QStringLiteral("SELECT NomeDaEmpresa FROM LicencaNaMolvaric")).toString(), QStringLiteral("CESTAS LTDA"));
    for (const db::Tabela &t : catalogoDoSistema().tabelas())
        QCOMPARE(db::colunasExistentes(*banco_, t.nome).size(), t.colunas.size());
}

void TestBanco::mesmoComandoEmUsoDuasVezes()
{
    // A statement is prepared once and reused, but never shared by two live
    // commands: the outer cursor must survive the inner one.
    for (const char *serie : {"A", "B", "C"})
        db::inserir(*banco_, QStringLiteral("Numero"), {{QStringLiteral("Serie"), QString::fromLatin1(serie)},
                                                       {QStringLiteral("Numero"), QStringLiteral("1")}});
    const QString sql = QStringLiteral("SELECT Serie FROM Numero WHERE Serie >= :de ORDER BY Serie");
    QStringList pares;
    for (int vez = 0; vez < 2; ++vez) {
        db::Comando fora(*banco_, sql);
        fora.bind(QStringLiteral("de"), QStringLiteral("A")).executar();
        while (fora.proxima()) {
            db::Comando dentro(*banco_, sql);
            dentro.bind(QStringLiteral("de"), fora.texto(0));
            QVERIFY(dentro.primeira());
            pares << fora.texto(0) + dentro.texto(0);
        }
    }
    QCOMPARE(pares, QStringList({QStringLiteral("AA"), QStringLiteral("BB"), QStringLiteral("CC"), QStringLiteral("AA"),
                                 QStringLiteral("BB"), QStringLiteral("CC")}));
}

void TestBanco::bancoNovoPedeOsDadosDaEmpresa()
{
    teste::DialogosRoteirizados dialogos;
    dialogos.responder(QStringLiteral("11.222.333/0001-82"))   // wrong check digit: asked again
        .responder(QStringLiteral("11.222.333/0001-81"))
        .responder(QStringLiteral("cestas brovanta"));
    prepararBanco(*banco_, dialogos);
    QVERIFY(dialogos.roteiroVazio());
    QVERIFY(dialogos.mostrados.contains(QStringLiteral("CNPJ/CPF inválido")));
    QCOMPARE(ler(QStringLiteral("SELECT CgcCpfDaEmpresaLicenciada FROM LicencaNaMolvaric")).toString(),
             QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(ler(QStringLiteral("SELECT NomeDaEmpresa FROM LicencaNaMolvaric")).toString(), QStringLiteral("CESTAS BROVANTA"));
    QCOMPARE(ler(QStringLiteral("SELECT ImpressaoLaser FROM LicencaNaMolvaric")).toString(), QStringLiteral("NAO"));

    teste::DialogosRoteirizados nenhumaPergunta;
    prepararBanco(*banco_, nenhumaPergunta);
    QCOMPARE(contar(QStringLiteral("LicencaNaMolvaric")), 1);
}

QTEST_GUILESS_MAIN(TestBanco)
#include "tst_banco.moc"
