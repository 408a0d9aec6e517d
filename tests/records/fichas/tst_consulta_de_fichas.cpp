/*
 * Runs the employee and ficha queries against a real test database and compares rows, order and
 * query plans with known data. preparar() fills two companies with three employees each, and the
 * tests build on those codes, names and registrations, adding fichas, periods and occurrences
 * through dados() or direct inserts. Paged queries are read through lista() or a ModeloPaginado,
 * while the Carregar functions fill a ModeloDeLinhas that the test then inspects. Changing a name
 * or registration in preparar() can change the expected lists in several tests at once.
 */
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/db/modelo_paginado.h"
#include "platform/db/plano.h"
#include "records/fichas/consulta_de_fichas.h"
#include "records/fichas/ficha.h"
#include "records/fichas/ocorrencia_da_ficha.h"
#include "records/fichas/usuarios_da_ficha.h"
#include "support/caso_de_banco.h"

#include <QtTest>

using namespace ktrm;

// The reads behind the issue window's searches and the record inquiry.
class TestConsultaDeFichas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestConsultaDeFichas()
        : CasoDeBanco(QStringLiteral("consulta_de_fichas"))
    {
    }

private Q_SLOTS:
    void usuariosDaFicha_data();
    void usuariosDaFicha();
    void usuarioEscolhidoSoNaEmpresa();
    void usuariosDaConsultaPorRegistro();
    void fichasPorNumeroCodigoBarraEUsuario();
    void fichaSemUsuarioEmpresaEPeriodoAindaEAchada();
    void oQueAConsultaMostraDaFicha();
    void ocorrenciaParaImprimir();
    void buscasUsamIndice_data();
    void buscasUsamIndice();

private:
    // Set in preparar(); the tests take the company code and its first period from here instead of
    // repeating them.
    teste::EmpresaDeTeste padaria_, mercado_;

    // Two companies, three employees each with known names, addresses and
    // registration numbers.
    void preparar() override
    {
        // Codes 000001xx belong to padaria_ and 000002xx to mercado_, so an expected list shows at
        // a glance which company each row came from.
        auto d = dados();
        padaria_ = d.empresa({.fantasia = "PADARIA REAL"});
        mercado_ = d.empresa({.fantasia = "MERCADO BOM"});
        d.usuario(padaria_, {.codigo = "00000101", .nome = "ANA SOUZA", .registro = "00000077"});
        d.usuario(padaria_, {.codigo = "00000102", .nome = "ANTONIO LIMA", .registro = "00000078"});
        d.usuario(padaria_, {.codigo = "00000103", .nome = "BRUNO ALVES", .registro = "A100"});
        // Shares registration 00000077 with ANA SOUZA of the other company, which lets the tests
        // tell a search inside one company from a search over both.
        d.usuario(mercado_, {.codigo = "00000201", .nome = "ANA PAULA", .registro = "00000077"});
        d.usuario(mercado_, {.codigo = "00000202", .nome = "CARLA DIAS", .registro = "00000090"});
        // The one employee created as inactive. Its name starts with AN, so the name search shows
        // whether inactive employees are listed.
        d.usuario(mercado_, {.codigo = "00000203", .nome = "ANDRE COSTA", .registro = "00000091", .ativo = "NAO"});
        // One employee of each company gets the same address, so the address search has to order
        // the two by code.
        db::atualizar(*banco_, QStringLiteral("Usuario"), {{QStringLiteral("Endereco"), QStringLiteral("AVENIDA BRASIL, 10")}},
                      QStringLiteral("Usuario IN ('00000102', '00000202')"), {});
    }

    // Opens the query in a paged model and returns the employee codes in row order. No further
    // page is asked for here, which is enough for the six employees of preparar(); a test with
    // many more rows would need its own reading.
    QStringList lista(const db::ConsultaPaginada &consulta)
    {
        db::ModeloPaginado modelo(*banco_, consulta);
        modelo.abrir();
        QStringList usuarios;
        for (int i = 0; i < modelo.rowCount(); ++i)
            usuarios << modelo.valor(i, QStringLiteral("Usuario")).toString();
        return usuarios;
    }
};

void TestConsultaDeFichas::usuariosDaFicha_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("usuarios");
    // Every company, inactive employees too; by the searched column, then code.
    QTest::newRow("por nome") << int(ConsultaDeUsuario::PorNome) << " an "
                              << QStringList{"00000201", "00000101", "00000203", "00000102"};
    // A search that matches nothing gives an empty list, not an error.
    QTest::newRow("por nome, nada") << int(ConsultaDeUsuario::PorNome) << "ZE" << QStringList{};
    QTest::newRow("por endereco") << int(ConsultaDeUsuario::PorEndereco) << "AVENIDA"
                                  << QStringList{"00000102", "00000202"};
    // The partial registration 0000007 matches 00000077 twice and 00000078 once. The two equal
    // registrations come first, ordered by code (00000101, 00000201), then 00000102.
    QTest::newRow("por registro") << int(ConsultaDeUsuario::PorRegistro) << "0000007"
                                  << QStringList{"00000101", "00000201", "00000102"};
    QTest::newRow("por codigo") << int(ConsultaDeUsuario::PorCodigo) << "00000103" << QStringList{"00000103"};
    // Companies by trade name, their employees by name.
    QTest::newRow("por empresa") << int(ConsultaDeUsuario::PorEmpresa) << "MERC"
                                 << QStringList{"00000201", "00000203", "00000202"};
    // The percent sign has to count as an ordinary character. No name contains one, so the list is
    // empty; taken as a LIKE wildcard it would bring back every employee.
    QTest::newRow("por nome com curinga") << int(ConsultaDeUsuario::PorNome) << "%" << QStringList{};
}

void TestConsultaDeFichas::usuariosDaFicha()
{
    // The mode travels through the data table as an int, so the enum needs no metatype
    // declaration; it is cast back for the call.
    QFETCH(int, modo);
    QFETCH(QString, texto);
    QFETCH(QStringList, usuarios);
    QCOMPARE(lista(ConsultaDeUsuariosDaFicha(banco_->dialeto(), static_cast<ConsultaDeUsuario>(modo), texto)), usuarios);
}

void TestConsultaDeFichas::usuarioEscolhidoSoNaEmpresa()
{
    // Keeps only the first column of each row, the employee code, so the comparisons below don't
    // depend on names and addresses.
    const auto codigos = [](const QList<QVariantList> &linhas) {
        QStringList l;
        for (const QVariantList &r : linhas)
            l << r.at(0).toString();
        return l;
    };
    // Registration 00000077 exists in both companies.
    QCOMPARE(codigos(UsuariosDaEmpresaDaFicha(*banco_, padaria_.codigo, AcessoAoUsuario::PorRegistro, "00000077")),
             QStringList{"00000101"});
    // 00000201 exists, but in mercado_: even an exact code finds nothing when the company is
    // another one.
    QCOMPARE(codigos(UsuariosDaEmpresaDaFicha(*banco_, padaria_.codigo, AcessoAoUsuario::PorCodigo, "00000201")),
             QStringList{});
    // ANA PAULA and ANDRE COSTA also match AN but belong to mercado_, so just the two employees of
    // padaria_ remain.
    QCOMPARE(codigos(UsuariosDaEmpresaDaFicha(*banco_, padaria_.codigo, AcessoAoUsuario::PorNome, "AN")),
             (QStringList{"00000101", "00000102"}));
    // Checks the whole row once, which fixes the column order as code, name, address. value(0)
    // gives an empty list when there is no row, so a missing employee fails the comparison instead
    // of reading out of range.
    const QList<QVariantList> linhas = UsuariosDaEmpresaDaFicha(*banco_, padaria_.codigo, AcessoAoUsuario::PorNome, "BRU");
    QCOMPARE(linhas.value(0), (QVariantList{"00000103", "BRUNO ALVES", "RUA DAS FLORES, 103"}));
}

void TestConsultaDeFichas::usuariosDaConsultaPorRegistro()
{
    // By name, then company; the first 8 characters typed count.
    QCOMPARE(lista(ConsultaDeUsuariosDaConsulta(banco_->dialeto(), ListaDeUsuarios::PorRegistro, "00000077999")),
             (QStringList{"00000201", "00000101"}));
    // The registration is stored as A100; typing it in lower case has to find it too.
    QCOMPARE(lista(ConsultaDeUsuariosDaConsulta(banco_->dialeto(), ListaDeUsuarios::PorRegistro, "a100")),
             QStringList{"00000103"});
    db::ModeloPaginado modelo(*banco_, ConsultaDeUsuariosDaConsulta(banco_->dialeto(), ListaDeUsuarios::PorNome, "CAR"));
    modelo.abrir();
    QCOMPARE(modelo.total(), 1);
    // The company's registered name comes with the employee row; CARLA DIAS works for mercado_, so
    // its code must end the text.
    QCOMPARE(modelo.valor(0, QStringLiteral("RazaoSocial")).toString(), QStringLiteral("RAZAO SOCIAL ") + mercado_.codigo);
}

void TestConsultaDeFichas::fichasPorNumeroCodigoBarraEUsuario()
{
    auto d = dados();
    // A second period for the same company, later than the one that came with it, so that one
    // employee can have fichas in two periods.
    const auto janeiro = d.periodo(padaria_, {.mesDeReferencia = "01/2027", .entregaInicial = {2027, 1, 1},
                                              .entregaFinal = {2027, 1, 20}});
    const QString antiga = d.ficha(padaria_.periodo, "00000101");
    const QString nova = d.ficha(janeiro, "00000101");
    const QString outra = d.ficha(padaria_.periodo, "00000102");
    // The bar code is written to one ficha only, so finding it by that code can't be confused with
    // finding it by number.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("CodigoBarra"), QStringLiteral("000012345678")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), outra}});
    // One model serves all the loads below, so the row counts also show that a load replaces the
    // earlier rows instead of adding to them.
    db::ModeloDeLinhas m(ColunasDaFicha());

    QVERIFY(CarregarFichaPeloControle(*banco_, nova, m));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.valor(0, QStringLiteral("Nome")).toString(), QStringLiteral("ANA SOUZA"));
    QCOMPARE(m.valor(0, QStringLiteral("Pagina")).toString(), QStringLiteral("123-A-B"));
    QVERIFY(!CarregarFichaPeloControle(*banco_, QStringLiteral("000000000000"), m));

    QVERIFY(CarregarFichaPeloCodigoBarra(*banco_, QStringLiteral("000012345678"), m));
    QCOMPARE(m.valor(0, QStringLiteral("Controle")).toString(), outra);
    QVERIFY(!CarregarFichaPeloCodigoBarra(*banco_, QStringLiteral("000012345679"), m));

    // Newest period first; another company's employee code never mixes in.
    QVERIFY(CarregarFichasDoUsuario(*banco_, padaria_.codigo, QStringLiteral("00000101"), m));
    // The ficha of 00000102 is in the same company and period as antiga and must stay out: two
    // rows, not three.
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.valor(0, QStringLiteral("Controle")).toString(), nova);
    QCOMPARE(m.valor(1, QStringLiteral("Controle")).toString(), antiga);
    QVERIFY(!CarregarFichasDoUsuario(*banco_, mercado_.codigo, QStringLiteral("00000101"), m));
}

void TestConsultaDeFichas::fichaSemUsuarioEmpresaEPeriodoAindaEAchada()
{
    // The ficha is created while its employee, company and period are all in place; the links are
    // broken afterwards.
    const QString ficha = dados().ficha(padaria_.periodo, QStringLiteral("00000103"));
    banco_->executar(QStringLiteral("DELETE FROM Usuario WHERE Usuario = '00000103'"));
    // 99999 is a code that nothing in this test creates, so the company and period of the ficha
    // lead nowhere, like its deleted employee.
    db::atualizar(*banco_, QStringLiteral("Movimento"),
                  {{QStringLiteral("Empresa"), QStringLiteral("99999")}, {QStringLiteral("CodigoDoPeriodo"), QStringLiteral("99999")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    db::ModeloDeLinhas m(ColunasDaFicha());
    QVERIFY(CarregarFichaPeloControle(*banco_, ficha, m));
    // The ficha is still found, with no value at all for the name. A query that required the
    // matching employee row would lose the ficha here.
    QCOMPARE(m.valor(0, QStringLiteral("Nome")), QVariant());
    QVERIFY(LerFicha(*banco_, ficha).has_value());
}

void TestConsultaDeFichas::oQueAConsultaMostraDaFicha()
{
    const QString ficha = dados().ficha(padaria_.periodo, QStringLiteral("00000101"));
    auto d = dados();
    d.relacao(d.veiculo(), {.numero = "000042", .fichas = {ficha}});
    for (const char *linha : {"002", "001"})
        db::inserir(*banco_, QStringLiteral("MovimentoHistorico"),
                    {{QStringLiteral("Controle"), ficha},
                     {QStringLiteral("Linha"), QString::fromLatin1(linha)},
                     {QStringLiteral("Historico"), QStringLiteral("LINHA ") + QString::fromLatin1(linha)}});
    db::inserir(*banco_, QStringLiteral("OcorrenciaFicha"),
                {{QStringLiteral("Ficha"), ficha}, {QStringLiteral("DataMovimento"), QDateTime(QDate(2026, 12, 1), QTime(8, 0))},
                 {QStringLiteral("HoraMovimento"), QStringLiteral("08:00:00")}, {QStringLiteral("Operador"), QStringLiteral("ANA")},
                 {QStringLiteral("HistoricoMovimento"), QStringLiteral("PRIMEIRA")}});
    // Both events have the same time of day, so the date alone decides that SEGUNDA, inserted last
    // and a day later, is shown first.
    db::inserir(*banco_, QStringLiteral("OcorrenciaFicha"),
                {{QStringLiteral("Ficha"), ficha}, {QStringLiteral("DataMovimento"), QDateTime(QDate(2026, 12, 2), QTime(8, 0))},
                 {QStringLiteral("HoraMovimento"), QStringLiteral("08:00:00")}, {QStringLiteral("Operador"), QStringLiteral("ANA")},
                 {QStringLiteral("HistoricoMovimento"), QStringLiteral("SEGUNDA")}});
    db::inserir(*banco_, QStringLiteral("UsuarioAlterado"),
                {{QStringLiteral("Usuario"), QStringLiteral("00000101")}, {QStringLiteral("Nome"), QStringLiteral("ANA S")},
                 {QStringLiteral("DataAlteracao"), QDateTime(QDate(2026, 10, 1), QTime(9, 0))},
                 {QStringLiteral("Operacao"), QStringLiteral("ALTERACAO")}});
    // The later of two changes to the same employee; newest first puts ANA SOUZA in row 0 and ANA
    // S after it.
    db::inserir(*banco_, QStringLiteral("UsuarioAlterado"),
                {{QStringLiteral("Usuario"), QStringLiteral("00000101")}, {QStringLiteral("Nome"), QStringLiteral("ANA SOUZA")},
                 {QStringLiteral("DataAlteracao"), QDateTime(QDate(2026, 11, 1), QTime(9, 0))},
                 {QStringLiteral("Operacao"), QStringLiteral("ALTERACAO")}});

    // Passed as the owner of the four models below, so the test deletes none of them itself, even
    // when a failed check returns early.
    QObject dono;
    db::ModeloDeLinhas *relacoes = NovoModeloDeRelacoes(&dono);
    CarregarRelacoesDaFicha(*banco_, ficha, *relacoes);
    QCOMPARE(relacoes->rowCount(), 1);
    QCOMPARE(relacoes->valor(0, QStringLiteral("RelacaoEntrega")).toString(), QStringLiteral("000042"));
    QCOMPARE(relacoes->valor(0, QStringLiteral("MotNome")).toString(), QStringLiteral("MOTORISTA DE TESTE"));
    db::ModeloDeLinhas *historico = NovoModeloDeHistorico(&dono);
    CarregarHistoricoDaFicha(*banco_, ficha, *historico);
    QCOMPARE(historico->valor(0, QStringLiteral("Historico")).toString(), QStringLiteral("LINHA 001"));
    db::ModeloDeLinhas *eventos = NovoModeloDeEventos(&dono);
    CarregarEventosDaFicha(*banco_, ficha, *eventos);
    QCOMPARE(eventos->rowCount(), 2);
    QCOMPARE(eventos->valor(0, QStringLiteral("HistoricoMovimento")).toString(), QStringLiteral("SEGUNDA"));
    db::ModeloDeLinhas *alteracoes = NovoModeloDeAlteracoes(&dono);
    CarregarAlteracoesDoUsuario(*banco_, QStringLiteral("00000101"), *alteracoes);
    QCOMPARE(alteracoes->rowCount(), 2);
    QCOMPARE(alteracoes->valor(0, QStringLiteral("Nome")).toString(), QStringLiteral("ANA SOUZA"));
}

void TestConsultaDeFichas::ocorrenciaParaImprimir()
{
    const QString ficha = dados().ficha(padaria_.periodo, QStringLiteral("00000101"));
    // The occurrence type must exist in its own table, because the description AUSENTE is looked
    // up through type 007 and is not stored with the ficha's occurrence.
    db::inserir(*banco_, QStringLiteral("Ocorrencia"),
                {{QStringLiteral("Ocorrencia"), QStringLiteral("007")}, {QStringLiteral("Descricao"), QStringLiteral("AUSENTE")}});
    dados().ocorrenciaNaFicha(ficha, {.codigo = "000000000005", .tipo = "007",
                                      .data = QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9)),
                                      .linhas = {"PRIMEIRA", "  SEGUNDA"}});
    const auto o = LerOcorrenciaDaFicha(*banco_, QStringLiteral("000000000005"));
    // The result is dereferenced below, so an occurrence that was not found has to stop the test
    // here.
    QVERIFY(o);
    QCOMPARE(o->descricao, QStringLiteral("AUSENTE"));
    // The leading spaces of the second line must survive the round trip, and the lines must keep
    // their order.
    QCOMPARE(o->linhas, (QStringList{"PRIMEIRA", "  SEGUNDA"}));
    QCOMPARE(o->controle, ficha);
    QCOMPARE(o->nome, QStringLiteral("ANA SOUZA"));
    QCOMPARE(o->fantasia, QStringLiteral("PADARIA REAL"));
    QCOMPARE(o->entregaFinal, QDate(2026, 12, 20));
    QCOMPARE(o->data, QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9)));
    // A number with no occurrence gives an empty result.
    QVERIFY(!LerOcorrenciaDaFicha(*banco_, QStringLiteral("000000000006")));
}

void TestConsultaDeFichas::buscasUsamIndice_data()
{
    // Each row pairs a search mode with the index its condition has to use; renaming an index in
    // the schema means changing it here too.
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("indice");
    QTest::newRow("registro") << int(ConsultaDeUsuario::PorRegistro) << "IX_Usuario_RegistroLista";
    QTest::newRow("endereco") << int(ConsultaDeUsuario::PorEndereco) << "IX_Usuario_EnderecoLista";
    QTest::newRow("nome") << int(ConsultaDeUsuario::PorNome) << "IX_Usuario_NomeBusca";
}

void TestConsultaDeFichas::buscasUsamIndice()
{
    QFETCH(int, modo);
    QFETCH(QString, indice);
    // With so few rows PostgreSQL would read the whole table whatever indexes exist. Discouraging
    // sequential scans makes the plan show whether the condition can use the index; the setting
    // belongs to the session, so it outlives this row.
    if (banco_->motor() == db::Motor::PostgreSQL)
        banco_->executar(QStringLiteral("SET enable_seqscan = off"));
    const db::ConsultaPaginada c = ConsultaDeUsuariosDaFicha(banco_->dialeto(), static_cast<ConsultaDeUsuario>(modo), "A");
    // The employees alone: with a handful of rows the planner would rather join by another index.
    const QString sql = QStringLiteral("SELECT U.Usuario FROM Usuario U WHERE ") + c.condicao;
    const QStringList plano = db::plano(*banco_, sql, {{QStringLiteral("t"), QStringLiteral("A")}});
    // On failure the plan steps are printed on one line, which shows what was chosen instead of
    // the expected index.
    QVERIFY2(db::planoUsaIndice(plano, indice), qPrintable(plano.join(QStringLiteral(" | "))));
}

// The test class has Q_OBJECT inside a .cpp file, so the moc output has to be included after it or
// the program won't link.
QTEST_MAIN(TestConsultaDeFichas)
#include "tst_consulta_de_fichas.moc"
