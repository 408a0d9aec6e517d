/*
 * Qt Test cases that run the database layer against a live connection, on SQLite or PostgreSQL,
 * and read the stored rows back to judge the result. Writes go through plain statements, the
 * insert helpers or batches, mostly inside a transaction object that rolls back unless it is
 * confirmed. Failures arrive as one exception type whose class and text the tests check. The later
 * cases build the schema from the catalogue, script the company questions of a first start, break
 * the connection on purpose and open one new database from eight stations at once.
 */
#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "platform/db/gravador.h"
#include "platform/db/lote.h"
#include "shell/base_de_dados.h"
#include "shell/tabelas.h"
#include "support/caso_de_banco.h"
#include "support/dialogos_roteirizados.h"

#include "support/estacoes.h"
#include "support/proxy_de_corte.h"
#include "shell/host.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ktrm;

// The connection banco_ and the settings in base_ are inherited. Cases reuse the same keys ('X' in
// Numero, '001' in Vendedor) and count rows from zero, so they depend on starting with empty
// tables, and this holds for each data row too. A slot ending in _data supplies the rows for the
// slot of the same name without that ending.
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
    void loteCortaNaLarguraLinhaALinha();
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
    void respostaVaziaDaEmpresaDizPorQueEncerra_data();
    void respostaVaziaDaEmpresaDizPorQueEncerra();
    void caractereNuloRecusado();
    void conexaoFechadaVoltaNaProximaTransacao();
    void transacaoCustaSoSeusComandos();
    void confirmacaoSemResposta_data();
    void confirmacaoSemResposta();
    void limitesDeEspera();
    void arquivosSoDoDono();
    void oitoEstacoesAbremUmaBaseNova();

};

// NomeDoVendedor holds 50 characters. The rows tell three ways of counting apart: bytes, UTF-16
// units and whole characters. Only the last gives all the expected values.
void TestBanco::textosCortadosNaLargura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("guardado");
    const QString longo = QString(60, QLatin1Char('N'));
    const QString acentos = QString(55, QChar(0x00C7));   // Ç: one character, two bytes
    QTest::newRow("cortado em 50") << longo << longo.left(50);
    // Counting bytes in UTF-8 would keep just 25 of these letters, since 50 bytes hold 25 two-byte
    // characters.
    QTest::newRow("por caracteres, nao bytes") << acentos << acentos.left(50);
    QTest::newRow("brancos do fim saem do texto fixo") << QStringLiteral("JOAO   ") << QStringLiteral("JOAO");
    QTest::newRow("cabe inteiro") << QStringLiteral("MARIA DA SILVA") << QStringLiteral("MARIA DA SILVA");
    // Characters outside the basic plane are two UTF-16 units: never split, counted once.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 49 letters plus the emoji make 50 characters but 51 UTF-16 units. A plain left(50) would
    // keep half of the surrogate pair and store broken text.
    QTest::newRow("emoji no limite fica inteiro")
        << QString(49, QLatin1Char('N')) + emoji + QStringLiteral("XY") << QString(49, QLatin1Char('N')) + emoji;
    // 30 emojis are 60 units, over 50 by unit count yet within the width by character count. In
    // the next row 60 are cut to 50, which is 100 units.
    QTest::newRow("30 emojis cabem em 50") << emoji.repeated(30) << emoji.repeated(30);
    QTest::newRow("60 emojis cortados em 50") << emoji.repeated(60) << emoji.repeated(50);
}

void TestBanco::textosCortadosNaLargura()
{
    QFETCH(QString, texto);
    QFETCH(QString, guardado);
    db::inserir(*banco_, QStringLiteral("Vendedor"),
                {{QStringLiteral("CodigoDoVendedor"), QStringLiteral("001")}, {QStringLiteral("NomeDoVendedor"), texto}});
    QCOMPARE(ler(QStringLiteral("SELECT NomeDoVendedor FROM Vendedor")).toString(), guardado);
}

// The batch path must apply the same cutting and trimming as the single insert, and must not let
// one row's values slip into the next.
void TestBanco::loteCortaNaLarguraLinhaALinha()
{
    // Two full statements and a shorter last one, each value in its own row and column.
    const QString longo = QString(60, QLatin1Char('N'));
    {
        db::Transacao t(*banco_);
        // The last argument sets two rows per statement, so the five rows below go out as 2 + 2 +
        // 1. The odd row shows that a final, partly filled statement is sent as well.
        db::InsercaoEmLote lote(*banco_, QStringLiteral("Vendedor"),
                                {QStringLiteral("CodigoDoVendedor"), QStringLiteral("NomeDoVendedor")}, 2);
        lote.adicionar({QStringLiteral("001"), longo});
        lote.adicionar({QStringLiteral("002"), QStringLiteral("JOAO   ")});
        lote.adicionar({QStringLiteral("003"), QStringLiteral("MARIA")});
        // One value for two columns: the missing name has to become NULL, not an empty string and
        // not the name from a neighbouring row.
        lote.adicionar({QStringLiteral("004")});
        lote.adicionar({QStringLiteral("005"), QStringLiteral("ANA")});
        // Sends the rows still waiting, here the fifth, so it must come before the row count is
        // read and before the transaction is confirmed.
        lote.concluir();
        QCOMPARE(lote.linhasEnviadas(), 5);
        t.confirmar();
    }
    QCOMPARE(ler(QStringLiteral("SELECT NomeDoVendedor FROM Vendedor WHERE CodigoDoVendedor = '001'")).toString(),
             longo.left(50));
    QCOMPARE(ler(QStringLiteral("SELECT NomeDoVendedor FROM Vendedor WHERE CodigoDoVendedor = '002'")).toString(),
             QStringLiteral("JOAO"));
    QCOMPARE(ler(QStringLiteral("SELECT NomeDoVendedor FROM Vendedor WHERE CodigoDoVendedor = '005'")).toString(),
             QStringLiteral("ANA"));
    QVERIFY(ler(QStringLiteral("SELECT NomeDoVendedor FROM Vendedor WHERE CodigoDoVendedor = '004'")).isNull());

    db::Transacao t(*banco_);
    db::InsercaoEmLote lote(*banco_, QStringLiteral("Vendedor"),
                            {QStringLiteral("CodigoDoVendedor"), QStringLiteral("NomeDoVendedor")});
    // Adding the row stands outside the throwing check, so it has to be accepted here; the null
    // character is refused when the batch is sent. This transaction is left unconfirmed, and
    // nothing from it stays.
    lote.adicionar({QStringLiteral("006"), QStringLiteral("ANA") + QChar(0)});
    QVERIFY_THROWS_EXCEPTION(db::ErroBanco, lote.concluir());
}

void TestBanco::textoFixoComparadoSemBrancos()
{
    db::inserir(*banco_, QStringLiteral("Supervisor"),
                {{QStringLiteral("CodigoDoSupervisor"), QStringLiteral("007")},
                 {QStringLiteral("NomeDoSupervisor"), QStringLiteral("ANA")}});
    db::Comando c(*banco_, QStringLiteral("SELECT NomeDoSupervisor FROM Supervisor WHERE CodigoDoSupervisor = :CodigoDoSupervisor"),
                  QStringLiteral("Supervisor"));
    // The key is stored as '007' and searched with two trailing blanks. The row must still be
    // found on both engines, though a plain text comparison would treat the two values as
    // different.
    c.bind(QStringLiteral("CodigoDoSupervisor"), QStringLiteral("007  "));
    QVERIFY(c.primeira());
    QCOMPARE(c.texto(0), QStringLiteral("ANA"));
}

// The inserts name only a few columns, so what is read back from the others comes from the
// defaults in the schema.
void TestBanco::padroesDasColunas()
{
    // Taken from the server's clock before the inserts, because the defaults are compared with
    // that day and the local clock may differ.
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

    // Midnight may pass between reading the date and inserting, so the following day is accepted
    // too. Earlier days are not.
    const auto perto = [&](const QDate &d) { return d == hoje || d == hoje.addDays(1); };
    // The four tables have no join condition. With one row in each, the product is exactly one
    // row, which lets a single query fetch all four dates.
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

// Dates, date-times and NULL must come back as they went in, to the second, whichever way the
// engine stores them.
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
    // For 1 March the limits are >= 2026-03-01 and < 2026-03-02. An upper limit of <= 2026-03-01
    // would mean midnight and lose the row entered at 23:59:58.
    faixa.bind(QStringLiteral("de"), QDate(2026, 3, 1)).bind(QStringLiteral("ate"), QDate(2026, 3, 1).addDays(1));
    QVERIFY(faixa.primeira());
    QCOMPARE(faixa.valor(0).toInt(), 1);
}

// Leaving the block without confirmar() must undo the insert. The second block repeats the same
// key, which would fail as a duplicate if the first row had survived.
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
    // The lambda turns the declaration into an expression the macro can take. The refused second
    // transaction must leave the first one running, so its failure may not roll back or clear the
    // shared connection state.
    QVERIFY_THROWS_EXCEPTION(db::ErroBanco, [&] { db::Transacao segunda(*banco_); }());
    QVERIFY(t.ativa());
}

void TestBanco::erroDentroDaTransacaoDesfazTudo()
{
    try {
        db::Transacao t(*banco_);
        banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')"));
        // Serie alone is the key of Numero, so ('X', '2') collides with ('X', '1') although the
        // numbers differ. The exception skips confirmar(), and the transaction object is destroyed
        // on the way to the handler, which undoes the first insert as well.
        banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '2')"));
        t.confirmar();
        QFAIL("a chave repetida deveria falhar");
    } catch (const db::ErroBanco &) {
    }
    // The connection is usable again: PostgreSQL needs the rollback first.
    QCOMPARE(contar(QStringLiteral("Numero")), 0);
}

// Callers choose their reaction by tipo(), not by the server's wording, which differs between
// engines. The original text must still be kept for display.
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

// Neither the delivery list nor the form named here has been inserted, so the foreign key refuses
// the row. On SQLite this also shows that foreign keys are switched on, since that engine ignores
// them by default.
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

// Simulates an older database by removing a column from a table that holds data. Applying the
// schema must add what is absent without rebuilding the table or touching its rows.
void TestBanco::esquemaCompletaColunasSemPerderDados()
{
    db::inserir(*banco_, QStringLiteral("LicencaNaMolvaric"),
                {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                 {QStringLiteral("NomeDaEmpresa"), QStringLiteral("CESTAS LTDA")}});
    banco_->executar(QStringLiteral("ALTER TABLE LicencaNaMolvaric DROP COLUMN UltimaNota"));
    // Existing names are reported in lower case, so they are compared with 'ultimanota' and not
    // with the spelling used in the statement.
    QVERIFY(!db::colunasExistentes(*banco_, QStringLiteral("LicencaNaMolvaric")).contains(QStringLiteral("ultimanota")));
    // A database made before the planner's statistics were catalogued gets them.
    const bool comEstatisticas = banco_->motor() == db::Motor::PostgreSQL;
    if (comEstatisticas) {
        banco_->executar(QStringLiteral("DROP STATISTICS ST_Movimento_Situacao"));
        QVERIFY(!db::estatisticasExistentes(*banco_).contains(QStringLiteral("st_movimento_situacao")));
    }

    db::aplicarEsquema(*banco_, catalogoDoSistema());
    db::aplicarEsquema(*banco_, catalogoDoSistema());   // a second run changes nothing

    QVERIFY(db::colunasExistentes(*banco_, QStringLiteral("LicencaNaMolvaric")).contains(QStringLiteral("ultimanota")));
    QCOMPARE(ler(QStringLiteral("SELECT NomeDaEmpresa FROM LicencaNaMolvaric")).toString(), QStringLiteral("CESTAS LTDA"));
    // Comparing column counts for every table in the catalogue catches both a column left out and
    // one added twice or under another name.
    for (const db::Tabela &t : catalogoDoSistema().tabelas())
        QCOMPARE(db::colunasExistentes(*banco_, t.nome).size(), t.colunas.size());
    if (comEstatisticas)
        QVERIFY(db::estatisticasExistentes(*banco_).contains(QStringLiteral("st_movimento_situacao")));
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
    // In the first pass the outer loop stands on 'A', 'B', 'C' in turn, and the inner query,
    // starting at that letter, returns the same letter: AA, BB, CC. The second pass repeats this
    // with statements already prepared, so a leftover binding or an unfinished cursor would change
    // the list.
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

// An empty licence table makes prepararBanco ask for the company's number and then its name. All
// three scripted answers must be used up: the first is refused, the second accepted, and the name
// is stored in capitals.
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

    // With the company row in place, a second start has nothing to ask. This script holds no
    // answers, and the row count must stay at one.
    teste::DialogosRoteirizados nenhumaPergunta;
    prepararBanco(*banco_, nenhumaPergunta);
    QCOMPARE(contar(QStringLiteral("LicencaNaMolvaric")), 1);
}

void TestBanco::respostaVaziaDaEmpresaDizPorQueEncerra_data()
{
    QTest::addColumn<bool>("cancelaOCnpj");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("CNPJ cancelado") << true << "CNPJ ou CPF da empresa não informado. O programa será encerrado.";
    QTest::newRow("nome vazio") << false << "Nome da empresa não informado. O programa será encerrado.";
}

// Both ways of giving no answer must end the program through an exception that carries the reason,
// and neither may leave a half-filled company row behind.
void TestBanco::respostaVaziaDaEmpresaDizPorQueEncerra()
{
    QFETCH(bool, cancelaOCnpj);
    QFETCH(QString, motivo);
    teste::DialogosRoteirizados dialogos;
    if (cancelaOCnpj)
        dialogos.cancelar();
    else
        // A firm with a CPF types its eleven digits from the start of the CNPJ layout.
        dialogos.responder(QStringLiteral("52.998.224/725 -  ")).responder(QStringLiteral("   "));
    try {
        prepararBanco(*banco_, dialogos);
        QFAIL("a resposta vazia deveria encerrar");
    } catch (const EncerrarPrograma &e) {
        QCOMPARE(e.motivo(), motivo);
    }
    // This holds for the cancelled case too, where nothing was typed, so the text has to come from
    // the question itself: it shows the operator how to enter a CPF.
    QVERIFY(dialogos.mostrados.first().contains(QStringLiteral("52.998.224/725 -")));
    QVERIFY(!dialogos.mostrados.contains(QStringLiteral("CNPJ/CPF inválido")));
    QCOMPARE(ler(QStringLiteral("SELECT COUNT(*) FROM LicencaNaMolvaric")).toString().toInt(), 0);
}

// The value must be refused as a whole. Storing it up to the null character would silently turn
// the name into 'ANA'.
void TestBanco::caractereNuloRecusado()
{
    const QString comNulo = QStringLiteral("ANA") + QChar(0) + QStringLiteral("MARIA");
    QVERIFY_THROWS_EXCEPTION(db::ErroBanco, db::inserir(*banco_, QStringLiteral("Vendedor"),
                                                        {{QStringLiteral("CodigoDoVendedor"), QStringLiteral("001")},
                                                         {QStringLiteral("NomeDoVendedor"), comNulo}}));
    QCOMPARE(ler(QStringLiteral("SELECT COUNT(*) FROM Vendedor")).toString().toInt(), 0);
}

// A lone write is not repeated by itself, while a new transaction or a read may reopen the
// connection, since neither can apply a change twice.
void TestBanco::conexaoFechadaVoltaNaProximaTransacao()
{
    // A write on a connection that is not open fails as a connection
    // error with a text the operator can read (the driver gives none) ...
    banco_->fechar();
    try {
        banco_->executar(QStringLiteral("DELETE FROM Numero"));
        QFAIL("a conexão fechada deveria falhar");
    } catch (const db::ErroBanco &e) {
        QCOMPARE(e.tipo(), db::TipoDeErro::Conexao);
        QVERIFY(e.textoDoServidor().startsWith(db::SemConexao));
    }
    // The failed write leaves the connection marked as lost; it did not reopen it.
    QVERIFY(banco_->perdida());
    // ... and the next transaction opens it again.
    db::Transacao t(*banco_);
    banco_->executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')"));
    t.confirmar();
    QVERIFY(!banco_->perdida());
    // A read, which changes nothing, simply runs again on a new connection.
    banco_->fechar();
    QCOMPARE(ler(QStringLiteral("SELECT COUNT(*) FROM Numero")).toString().toInt(), 1);
}

// Asking the server how a lost COMMIT ended needs the transaction's id,
// which comes with the BEGIN: no round trip is added, read-only or not.
void TestBanco::transacaoCustaSoSeusComandos()
{
    for (const bool escreve : {true, false}) {
        // Read before the transaction starts so that BEGIN is counted. The expected 3 are BEGIN,
        // the one statement and COMMIT, for the writing and the reading round alike.
        const qint64 antes = banco_->comandosExecutados();
        db::Transacao t(*banco_);
        banco_->executar(escreve ? QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')")
                                 : QStringLiteral("SELECT COUNT(*) FROM Numero"));
        t.confirmar();
        QCOMPARE(banco_->comandosExecutados() - antes, 3);
    }
    QCOMPARE(contar(QStringLiteral("Numero")), 1);
}

// The outcome depends on whether the COMMIT arrived and whether the server returns within the
// wait: 1500 ms away against 8000 ms of asking ends as saved, while staying away past 1000 ms ends
// as uncertain.
void TestBanco::confirmacaoSemResposta_data()
{
    QTest::addColumn<bool>("chegou");     // the server got the COMMIT
    QTest::addColumn<int>("foraMs");      // how long it then seems away
    QTest::addColumn<int>("esperaMs");    // how long the transaction keeps asking
    QTest::addColumn<QString>("desfecho");   // "gravada", "incerta", "desfeita"
    QTest::newRow("servidor de volta") << true << 0 << 8000 << "gravada";
    QTest::newRow("servidor fora por um momento") << true << 1500 << 8000 << "gravada";
    QTest::newRow("servidor fora além da espera")
        << true << teste::ProxyDeCorte::ForaAteReligar << 1000 << "incerta";
    QTest::newRow("commit que não chegou") << false << 0 << 8000 << "desfeita";
}

// The connection drops on a COMMIT: the transaction asks the server, once
// it answers again, how that COMMIT ended, and says so.
void TestBanco::confirmacaoSemResposta()
{
    KTRM_SO_NO_MOTOR(PostgreSQL, "a resposta do COMMIT se perde no caminho do servidor");
    QFETCH(bool, chegou);
    QFETCH(int, foraMs);
    QFETCH(int, esperaMs);
    QFETCH(QString, desfecho);
    teste::ProxyDeCorte proxy(base_.configuracao(), 1, foraMs,
                              chegou ? teste::ProxyDeCorte::Corte::DepoisDoCommit
                                     : teste::ProxyDeCorte::Corte::AntesDoCommit);
    QVERIFY(proxy.iniciado());
    // This station talks to the server through the proxy, which cuts the line either just before
    // or just after the COMMIT is passed on.
    const auto conexao = proxy.conectar(esperaMs);
    db::Banco &estacao = *conexao;

    QString falha;
    bool incerta = false;
    try {
        db::Transacao t(estacao);
        estacao.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('X', '1')"));
        t.confirmar();
    } catch (const db::ErroBanco &e) {
        falha = e.textoDoServidor();
        incerta = e.resultadoIncerto();
        QCOMPARE(e.tipo(), db::TipoDeErro::Conexao);
    }
    QVERIFY(proxy.cortou());
    QVERIFY(!estacao.emTransacao());
    if (desfecho == QLatin1String("gravada")) {
        // No exception at all: once the server confirms that the COMMIT took effect, confirmar()
        // returns as if the reply had never been lost.
        QCOMPARE(falha, QString());
    } else if (desfecho == QLatin1String("incerta")) {
        QVERIFY(incerta);
        QCOMPARE(falha, db::MensagemResultadoIncerto);
        // The proxy keeps the server out of reach until told otherwise, so the line must be
        // restored before the station can be used again below.
        QVERIFY(proxy.religar());
    } else {
        QVERIFY2(falha.startsWith(db::SemConexao), qPrintable(falha));
        QVERIFY(!incerta);
    }
    // The uncertain case also expects one row: the server did get the COMMIT, and only the station
    // could not learn of it. That is why it must not be reported as undone.
    QCOMPARE(contar(QStringLiteral("Numero")), desfecho == QLatin1String("desfeita") ? 0 : 1);
    // The same connection goes on, opened again.
    db::Transacao t(estacao);
    // A different key, because 'X' may already be stored and would fail as a duplicate.
    estacao.executar(QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES ('Y', '1')"));
    t.confirmar();
    QCOMPARE(contar(QStringLiteral("Numero"), QStringLiteral("Serie = 'Y'")), 1);
}

void TestBanco::limitesDeEspera()
{
    if (banco_->motor() == db::Motor::PostgreSQL) {
        // A statement the server cannot finish is cancelled after five minutes.
        QCOMPARE(ler(QStringLiteral("SELECT current_setting('statement_timeout')")).toString(), QStringLiteral("5min"));
    } else {
        // SQLite gives this in milliseconds, so a station waits up to one minute for another's
        // lock before it fails.
        QCOMPARE(ler(QStringLiteral("PRAGMA busy_timeout")).toString().toInt(), 60000);
        QCOMPARE(ler(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    }
}

void TestBanco::arquivosSoDoDono()
{
    // Every local user could read the password hashes in a world-readable file.
    QTemporaryDir pasta;
    db::ConfiguracaoBanco c;
    c.arquivo = pasta.filePath(QStringLiteral("Cesta.db"));
    {
        // A umask of 022 would normally give files that group and others can read, so the check
        // passes only if the code narrows the permissions itself. The mask belongs to the whole
        // process and is put back after the writes that create the files.
        const mode_t antes = ::umask(022);
        db::Banco banco(c);
        banco.abrir();
        banco.executar(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        banco.executar(QStringLiteral("INSERT INTO T VALUES (1)"));
        ::umask(antes);
        // The -wal and -shm files exist while the connection is open, and SQLite normally deletes
        // them on the last close. The check therefore runs before banco goes out of scope. The
        // -wal file holds recent row data and needs the same protection.
        for (const QString &sufixo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            struct stat info {};
            QVERIFY2(::stat(QFile::encodeName(c.arquivo + sufixo).constData(), &info) == 0, qPrintable(sufixo));
            // 077 covers all permission bits of group and others; mode 0600 passes, 0644 does not.
            QVERIFY2((info.st_mode & 077) == 0, qPrintable(c.arquivo + sufixo));
        }
    }
}

void TestBanco::oitoEstacoesAbremUmaBaseNova()
{
    // Eight workstations start at the same moment on a database nobody has
    // opened yet: on SQLite a file that does not exist, on PostgreSQL an
    // empty database. All of them open it and make the schema.
    QTemporaryDir pasta;
    db::ConfiguracaoBanco c = base_.configuracao();
    if (c.motor == db::Motor::SQLite) {
        c.arquivo = pasta.filePath(QStringLiteral("Nova.db"));
    } else {
        banco_->executar(QStringLiteral("DROP SCHEMA public CASCADE"));
        banco_->executar(QStringLiteral("CREATE SCHEMA public"));
    }
    // A race may not show on the first try, so the start is repeated six times. SQLite begins with
    // no file in every round; PostgreSQL is emptied once, so its later rounds open a schema that
    // is already complete.
    for (int rodada = 0; rodada < 6; ++rodada) {
        if (c.motor == db::Motor::SQLite) {
            QFile::remove(c.arquivo);
            // A log left from the previous round belongs to the deleted file and must not be found
            // beside the new one.
            QFile::remove(c.arquivo + QStringLiteral("-wal"));
            QFile::remove(c.arquivo + QStringLiteral("-shm"));
        }
        const QStringList erros = teste::emEstacoesSimultaneas(
            8, [&] { return std::make_unique<db::Banco>(c); },
            [&](int, db::Banco &banco) {
                banco.abrir();
                db::aplicarEsquema(banco, catalogoDoSistema());
            });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    }
    auto banco = std::make_unique<db::Banco>(c);
    banco->abrir();
    // Equal counts show that the competing stations left no table out and created none beyond the
    // catalogue.
    QCOMPARE(db::tabelasExistentes(*banco).size(), catalogoDoSistema().tabelas().size());
}

// Runs without a graphical display, which is enough because the dialogs are scripted. The moc
// include below is needed because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestBanco)
#include "tst_banco.moc"
