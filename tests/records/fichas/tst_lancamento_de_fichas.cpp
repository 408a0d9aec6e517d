/*
 * Runs the issuing of records against a real database and compares what each call returns with the
 * rows it leaves behind. preparar stores a test company in empresa_, and the small helpers read it
 * to create employees, build orders, start a run and query the tables. The tests go through three
 * entry points: LancarFichasIndividuais for one employee, GerarFichasAutomaticas for a whole
 * company, and ContinuarFichasAutomaticas, which takes the result of a stopped run and finishes
 * it. Failures are provoked from outside the code under test, by refused insertions, a second
 * connection that changes or locks rows, or a connection that is cut.
 */
#include "records/gatilho_de_teste.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "records/fichas/emissao_de_fichas.h"
#include "records/fichas/gerar_fichas_automaticas.h"
#include "records/fichas/lancar_fichas_individuais.h"
#include "shell/funcoes.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "shell/tabelas.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/proxy_de_corte.h"

#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

using namespace ktrm;

namespace {
// Fixed, so expected dates do not depend on the machine's clock. Cadastro is compared with it, and
// the period 11/2026 counts as last month because of it.
const QDate Hoje(2026, 12, 17);
// The operator who issues, expected in Movimento.Login and OcorrenciaFicha.Operador. Employees
// named ANA in the tests are separate rows and have nothing to do with it.
const QString Login = QStringLiteral("ANA");
}

class TestLancamentoDeFichas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestLancamentoDeFichas()
        : CasoDeBanco(QStringLiteral("lancamento_de_fichas"))
    {
    }

private Q_SLOTS:
    // Qt Test runs private slots as tests and pairs a slot ending in _data with the one of the
    // same name, so renaming one without the other leaves the test with no rows to fetch.
    void individual_data();
    void individual();
    void primeiraFichaDeUmaSerieVazia();
    void falhaNaTerceiraNaoDeixaNada();
    void duasEstacoesMesmoUsuario();
    void semPeriodoAtivo_data();
    void semPeriodoAtivo();
    void automatica_data();
    void automatica();
    void automaticaRecusaCadastroNaoConfirmado();
    void automaticaUsuarioRecusadoNoMeio();
    void automaticaReleOUsuarioEmSuaTransacao();
    void automaticaParaQuandoOPeriodoSeEncerra();
    void automaticaParaNaPerdaDaConexao();
    void automaticaInterrompidaContinua();
    void automaticaRespostaDoCommitPerdida_data();
    void automaticaRespostaDoCommitPerdida();
    void automaticaNaoDeixaOLogCrescer();

private:
    // The helpers below read its codigo and periodo, so none of them is useful before preparar has
    // run.
    teste::EmpresaDeTeste empresa_;

    void preparar() override { empresa_ = dados().empresa(); }
    // Returns the key that queries match against the Usuario column, not the name. A count of 0 is
    // a valid state: an automatic run still issues one record for such an employee.
    QString usuario(int fichas, const QString &nome = {}, const QString &ativo = QStringLiteral("SIM"))
    {
        return dados().usuario(empresa_, {.nome = nome, .ativo = ativo, .quantidadeDeFichas = fichas});
    }
    // quantidade is the count typed for this issue and is independent of the count stored on the
    // employee. The order names the company's own period; tests that need another one change the
    // returned copy.
    PedidoDeFichas pedido(const QString &usuario, int quantidade)
    {
        return {empresa_.codigo, usuario, empresa_.periodo.codigo, quantidade, Login, Hoje};
    }
    // toInt also turns a null into 0, so a result of 0 says that nothing is asked for, not that a
    // zero was written.
    int fichasPedidas(const QString &usuario)
    {
        return ler(QStringLiteral("SELECT QuantidadeDeFichas FROM Usuario WHERE Usuario = :u"), {{"u", usuario}}).toInt();
    }
    // Usuario and Ordem of every record, in number order.
    QStringList fichasEmitidas()
    {
        // The list is flat, two entries per record, which is why expected lists alternate employee
        // and order. Controle is zero-padded to a fixed width, so sorting it as text gives number
        // order.
        return lerLinhas(QStringLiteral("SELECT Usuario, Ordem FROM Movimento ORDER BY Controle"));
    }
    // Matches on the event text for all employees together, so individual and automatic issues are
    // counted apart.
    int eventos(const QString &texto)
    {
        return contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h"), {{"h", texto}});
    }
    // FichaImpressa starts at NAO, so a later SIM can only come from the run under test.
    void confirmacao(const QString &confirmado)
    {
        db::inserir(*banco_, QStringLiteral("ConfirmacaoCesta"),
                    {{QStringLiteral("Empresa"), empresa_.codigo},
                     {QStringLiteral("CadastroConfirmado"), confirmado},
                     {QStringLiteral("FichaImpressa"), QStringLiteral("NAO")}});
    }
    // Comes back empty when the company has no confirmation row, which automatica relies on to
    // tell "no row" from NAO.
    QString fichaImpressa()
    {
        return ler(QStringLiteral("SELECT FichaImpressa FROM ConfirmacaoCesta WHERE Empresa = :e"),
                   {{"e", empresa_.codigo}})
            .toString();
    }
    // Runs on banco_, the test's own connection. Tests that need the run on another connection
    // call GerarFichasAutomaticas directly.
    ResultadoDaGeracao gerar(const ProgressoDaGeracao &progresso = {})
    {
        return GerarFichasAutomaticas(*banco_, empresa_.codigo, empresa_.periodo.codigo, Login, Hoje, progresso);
    }
};

void TestLancamentoDeFichas::individual_data()
{
    QTest::addColumn<int>("pedidas");      // the employee's QuantidadeDeFichas
    QTest::addColumn<int>("anteriores");   // records the employee already has this month
    QTest::addColumn<int>("mesAnterior");  // records the employee has in last month's period
    QTest::addColumn<int>("quantidade");   // the count field
    QTest::addColumn<QStringList>("ordens");
    QTest::newRow("tres pedidas") << 3 << 0 << 0 << 3 << QStringList{"001", "002", "003"};
    // The stored count does not limit an individual issue: with 0 asked for, the count field of 1
    // still yields 001.
    QTest::newRow("nenhuma pedida") << 0 << 0 << 0 << 1 << QStringList{"001"};
    QTest::newRow("depois de 001 e 002") << 0 << 2 << 0 << 1 << QStringList{"003"};
    // Orders restart with each period, so two records in November do not push December's first one
    // to 003.
    QTest::newRow("001 e 002 no mes anterior") << 0 << 0 << 2 << 1 << QStringList{"001"};
    // A count field of 0 is raised to one record instead of issuing nothing.
    QTest::newRow("contador abaixo de um") << 0 << 0 << 0 << 0 << QStringList{"001"};
}

void TestLancamentoDeFichas::individual()
{
    QFETCH(int, pedidas);
    QFETCH(int, anteriores);
    QFETCH(int, mesAnterior);
    QFETCH(int, quantidade);
    QFETCH(QStringList, ordens);
    const QString u = usuario(pedidas);
    for (int i = 0; i < anteriores; ++i)
        dados().ficha(empresa_.periodo, u);
    if (mesAnterior > 0) {
        // Created as inactive, so that November cannot be taken for the period in which records
        // may be issued.
        const auto novembro = dados().periodo(empresa_, {.mesDeReferencia = QStringLiteral("11/2026"),
                                                          .entregaInicial = QDate(2026, 11, 1),
                                                          .entregaFinal = QDate(2026, 11, 20),
                                                          .ativo = QStringLiteral("NAO")});
        for (int i = 0; i < mesAnterior; ++i)
            dados().ficha(novembro, u);
    }

    const QStringList controles = LancarFichasIndividuais(*banco_, pedido(u, quantidade));

    QCOMPARE(controles.size(), ordens.size());
    for (int i = 0; i < controles.size(); ++i) {
        // A record number has 12 digits: 11 for the sequence and a last one computed from them.
        // Sequence 00000000001 gets the digit 9, giving 000000000019.
        const QString numero = controles.at(i).left(11);
        QCOMPARE(controles.at(i), numero + DigitoControle(numero));
        // Only the first 11 digits are consecutive, so the check digit is cut off before adding i.
        // The first number is taken as found, since earlier records move the starting point.
        QCOMPARE(numero, IncrementaComZeros(controles.first().left(11), i, 11));
        const QStringList linha = lerLinhas(
            QStringLiteral("SELECT Empresa, Usuario, MesReferencia, Ordem, Login, CodigoDoPeriodo, Impresso, Entrega "
                           "FROM Movimento WHERE Controle = :c"),
            {{"c", controles.at(i)}});
        QCOMPARE(linha, (QStringList{empresa_.codigo, u, "12/2026", ordens.at(i), Login, empresa_.periodo.codigo, "-", "-"}));
        // Dates are read one by one through comoData so that they compare as dates, not as
        // whatever text the engine gives for them.
        QCOMPARE(db::comoData(ler(QStringLiteral("SELECT Cadastro FROM Movimento WHERE Controle = :c"), {{"c", controles.at(i)}})),
                 Hoje);
        QCOMPARE(db::comoData(ler(QStringLiteral("SELECT DataEntregaFinal FROM Movimento WHERE Controle = :c"),
                                  {{"c", controles.at(i)}})),
                 empresa_.periodo.entregaFinal);
        // Exactly one event for each record, found by the full 12-digit number. A count of 0 would
        // mean a missing event, 2 a repeated one.
        QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("Ficha = :f AND HistoricoMovimento = :h AND Operador = :o"),
                        {{"f", controles.at(i)}, {"h", evento::InclusaoIndividual}, {"o", Login}}),
                 1);
    }
    // Issuing uses up the stored count. The row that starts at 3 is the one that proves it, as the
    // others start at 0 already.
    QCOMPARE(fichasPedidas(u), 0);
}

void TestLancamentoDeFichas::primeiraFichaDeUmaSerieVazia()
{
    // An unused series reads as empty, so the first issue must start it by itself.
    QCOMPARE(numeroGuardado(QStringLiteral("CONTROLE")), QString());
    QCOMPARE(LancarFichasIndividuais(*banco_, pedido(usuario(0), 1)), QStringList{"000000000019"});
    // The series keeps the next number to hand out, without its check digit: after 1 is issued it
    // holds 2.
    QCOMPARE(numeroGuardado(QStringLiteral("CONTROLE")), QStringLiteral("00000000002"));
}

void TestLancamentoDeFichas::falhaNaTerceiraNaoDeixaNada()
{
    const QString u = usuario(3);
    dados().ficha(empresa_.periodo, usuario(0));   // the series holds a number already
    // Taken after the record above was created, so the later comparison shows the series going
    // back to a real earlier value and not merely to empty.
    const QString serie = numeroGuardado(QStringLiteral("CONTROLE"));
    const int movimentos = contar(QStringLiteral("Movimento"));
    // Orders 001 and 002 are accepted and only the third insertion is refused, so there is partial
    // work to undo when the failure comes.
    teste::RecusaDeInsercao gatilho(*banco_, QStringLiteral("NEW.Ordem = '003'"));
    try {
        LancarFichasIndividuais(*banco_, pedido(u, 3));
        QFAIL("a emissão deveria falhar");
    } catch (const Recusa &r) {
        // The message has two parts: the fixed text on its first line, then the database's own
        // reason, which here is the text raised by the trigger.
        QVERIFY2(r.mensagem().startsWith(MensagemFichaNaoIncluida + QLatin1Char('\n')), qPrintable(r.mensagem()));
        QVERIFY2(r.mensagem().contains(QLatin1String("insercao recusada pelo teste")), qPrintable(r.mensagem()));
    }
    QCOMPARE(contar(QStringLiteral("Movimento")), movimentos);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 0);
    // Numbers 2 to 4 were on their way out when the issue failed. The series must step back with
    // the records, or the numbering would have a gap.
    QCOMPARE(numeroGuardado(QStringLiteral("CONTROLE")), serie);
    QCOMPARE(fichasPedidas(u), 3);
    // A transaction left open here would swallow the next work done on this connection.
    QVERIFY(!banco_->emTransacao());
}

void TestLancamentoDeFichas::duasEstacoesMesmoUsuario()
{
    // Each workstation chose the employee (and saw order 001) before either saved.
    const QString u = usuario(0);
    std::mutex trava;
    QStringList controles;
    // Each station gets its own connection. Two threads on a shared one would not compete for the
    // employee and the series as two workstations do.
    const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); }, [&](int, db::Banco &banco) {
        const QStringList meus = LancarFichasIndividuais(banco, pedido(u, 2));
        // Guards only the shared list. The issue above stays outside the lock, otherwise the
        // stations would take turns and the race would never be tried.
        std::lock_guard<std::mutex> l(trava);
        controles << meus;
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    // Two stations with two records each must give four different numbers; a repeated one would
    // shrink the set.
    QCOMPARE(QSet<QString>(controles.begin(), controles.end()).size(), 4);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Ordem FROM Movimento ORDER BY Ordem")),
             (QStringList{"001", "002", "003", "004"}));
    // Sorting by number shows that order and number advance together. If one station took orders
    // 001 and 002 but the later numbers, this would read 003, 004, 001, 002.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Ordem FROM Movimento ORDER BY Controle")),
             (QStringList{"001", "002", "003", "004"}));
}

void TestLancamentoDeFichas::semPeriodoAtivo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("periodo inativo") << "inativo";
    QTest::newRow("desativado por outra estacao antes de salvar") << "desativado";
    QTest::newRow("empresa sem periodo") << "vazio";
    QTest::newRow("periodo de outra empresa") << "outra";
}

void TestLancamentoDeFichas::semPeriodoAtivo()
{
    QFETCH(QString, caso);
    const QString u = usuario(3);
    PedidoDeFichas p = pedido(u, 3);
    if (caso == QLatin1String("inativo")) {
        p.periodo = dados().periodo(empresa_, {.mesDeReferencia = "01/2027", .ativo = "NAO"}).codigo;
    } else if (caso == QLatin1String("desativado")) {
        // The order p was built while the period was active and is not touched here. The refusal
        // therefore depends on reading the period again when saving.
        auto outra = base_.conectar();
        db::atualizar(*outra, QStringLiteral("EmpresaPeriodo"), {{QStringLiteral("PeriodoAtivo"), QStringLiteral("NAO")}},
                      QStringLiteral("CodigoDoPeriodo = :p"), {{QStringLiteral("p"), p.periodo}});
    } else if (caso == QLatin1String("vazio")) {
        p.periodo.clear();
    } else {
        // This period exists, but under a second company, while p.empresa stays the first one.
        // Finding the period by its code alone would not be enough to refuse it.
        p.periodo = dados().empresa().periodo.codigo;
    }
    // Both kinds of issue must refuse with the same message. Neither may write anything, so one
    // set of checks after the loop covers both.
    for (int automatica = 0; automatica < 2; ++automatica) {
        try {
            if (automatica)
                GerarFichasAutomaticas(*banco_, p.empresa, p.periodo, Login, Hoje);
            else
                LancarFichasIndividuais(*banco_, p);
            QFAIL("a emissão deveria ser recusada");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), MensagemEmpresaSemPeriodoAtivo);
        }
    }
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 0);
    QCOMPARE(fichasPedidas(u), 3);
}

void TestLancamentoDeFichas::automatica_data()
{
    QTest::addColumn<QString>("confirmado");   // "-": no confirmation row
    QTest::addColumn<int>("anteriores");       // records BRUNO already has this month
    QTest::newRow("cadastro confirmado") << "SIM" << 0;
    QTest::newRow("sem linha de confirmacao") << "-" << 0;
    // The run starts every employee at 001, whatever the month holds.
    QTest::newRow("ja com ficha no mes") << "SIM" << 2;
}

void TestLancamentoDeFichas::automatica()
{
    QFETCH(QString, confirmado);
    QFETCH(int, anteriores);
    if (confirmado != QLatin1String("-"))
        confirmacao(confirmado);
    // Created in another order than the pages ask for.
    const QString carlos = usuario(0, QStringLiteral("CARLOS"));
    const QString ana = usuario(1, QStringLiteral("ANA"));
    const QString bruno = usuario(3, QStringLiteral("BRUNO"));
    // Has a first page, a name that sorts first and a count of 2, so it would show up at once in
    // the forecast, the progress or the records if inactive employees were included.
    const QString inativo = usuario(2, QStringLiteral("AARAO"), QStringLiteral("NAO"));
    // The first element spells out std::pair because the type of the list is deduced from it; the
    // bare braces after it could not be deduced alone. CARLOS is created first but sits on page
    // 002, so he must come last.
    for (const auto &[u, pagina] : {std::pair{carlos, "002"}, {ana, "001"}, {bruno, "001"}, {inativo, "001"}})
        db::atualizar(*banco_, QStringLiteral("Usuario"), {{QStringLiteral("Pagina"), QString::fromLatin1(pagina)}},
                      QStringLiteral("Usuario = :u"), {{QStringLiteral("u"), u}});
    QStringList emitidas;
    for (int i = 0; i < anteriores; ++i) {
        dados().ficha(empresa_.periodo, bruno);
        // Records from before the run have lower numbers and so open the expected list: i = 0
        // gives 001, i = 1 gives 002.
        emitidas << bruno << QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    }

    // ANA 1, BRUNO 3 and CARLOS 1 make 5: a stored count of 0 is forecast as one record, just as
    // it is issued.
    QCOMPARE(PrevisaoDeFichas(*banco_, empresa_.codigo), 5);
    QList<QPair<int, int>> passos;
    const ResultadoDaGeracao r = gerar([&](int feitos, int total) { passos << qMakePair(feitos, total); });

    QCOMPARE(r.lancadas, 5);
    QCOMPARE(r.recusadas, 0);
    QCOMPARE(r.interrupcao, QString());
    // Progress counts employees, not records: three steps for five records, with the total known
    // from the first call.
    QCOMPARE(passos, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    emitidas << QStringList{ana, "001", bruno, "001", bruno, "002", bruno, "003", carlos, "001"};
    QCOMPARE(fichasEmitidas(), emitidas);
    QCOMPARE(eventos(evento::InclusaoAutomatica), 5);
    for (const QString &u : {carlos, ana, bruno})
        QCOMPARE(fichasPedidas(u), 0);
    QCOMPARE(fichasPedidas(inativo), 2);
    // Finishing a run marks an existing confirmation row but does not create one for a company
    // that has none.
    QCOMPARE(fichaImpressa(), confirmado == QLatin1String("-") ? QString() : QStringLiteral("SIM"));
}

void TestLancamentoDeFichas::automaticaRecusaCadastroNaoConfirmado()
{
    // A row saying NAO blocks the run, whereas a missing row lets it through, as automatica shows.
    // The refusal is thrown before the first employee and not reported in the result.
    confirmacao(QStringLiteral("NAO"));
    const QString u = usuario(2);
    try {
        gerar();
        QFAIL("a geração deveria ser recusada");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), MensagemCadastroNaoConfirmado);
    }
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    QCOMPARE(fichasPedidas(u), 2);
    QCOMPARE(fichaImpressa(), QStringLiteral("NAO"));
}

void TestLancamentoDeFichas::automaticaUsuarioRecusadoNoMeio()
{
    confirmacao(QStringLiteral("SIM"));
    const QStringList u{usuario(1, "ANA"), usuario(3, "BRUNO"), usuario(0, "CARLOS")};
    // Only BRUNO's insertions are refused, so the employees before and after him show whether the
    // run carries on.
    teste::RecusaDeInsercao gatilho(*banco_, QStringLiteral("NEW.Usuario = '%1'").arg(u[1]));
    const ResultadoDaGeracao r = gerar();
    // The two counters have different units: lancadas counts records (ANA 1, CARLOS 1), while
    // recusadas counts employees, so BRUNO's three missing records add 1.
    QCOMPARE(r.lancadas, 2);
    QCOMPARE(r.recusadas, 1);
    QCOMPARE(r.interrupcao, QString());
    QCOMPARE(fichasEmitidas(), (QStringList{u[0], "001", u[2], "001"}));
    // His count stays at 3 because his whole transaction was undone, so the request is still there
    // to be issued later.
    QCOMPARE(fichasPedidas(u[1]), 3);
    QCOMPARE(eventos(evento::InclusaoAutomatica), 2);
    // A refused employee does not keep the run from being marked as finished; only an interruption
    // does.
    QCOMPARE(fichaImpressa(), QStringLiteral("SIM"));
}

void TestLancamentoDeFichas::automaticaReleOUsuarioEmSuaTransacao()
{
    // The count asked for the last employee changes while the run is on the first.
    const QStringList u{usuario(1, "ANA"), usuario(1, "BRUNO")};
    // feitos is 1 once ANA is done and before BRUNO is read. His count was 1 when the run began,
    // so the two records expected for him prove that it is read again at his turn.
    gerar([&](int feitos, int) {
        if (feitos == 1)
            db::atualizar(*banco_, QStringLiteral("Usuario"), {{QStringLiteral("QuantidadeDeFichas"), 2}},
                          QStringLiteral("Usuario = :u"), {{QStringLiteral("u"), u[1]}});
    });
    QCOMPARE(fichasEmitidas(), (QStringList{u[0], "001", u[1], "001", u[1], "002"}));
    QCOMPARE(fichasPedidas(u[1]), 0);
}

void TestLancamentoDeFichas::automaticaParaQuandoOPeriodoSeEncerra()
{
    confirmacao(QStringLiteral("SIM"));
    const QStringList u{usuario(1, "ANA"), usuario(1, "BRUNO")};
    const ResultadoDaGeracao r = gerar([&](int feitos, int) {
        if (feitos == 1) {
            auto outra = base_.conectar();
            db::atualizar(*outra, QStringLiteral("EmpresaPeriodo"), {{QStringLiteral("PeriodoAtivo"), QStringLiteral("NAO")}},
                          QStringLiteral("CodigoDoPeriodo = :p"), {{QStringLiteral("p"), empresa_.periodo.codigo}});
        }
    });
    // The period is checked for each employee, not just at the start. ANA's record was committed
    // and stays; the refusal stops the run and is returned in interrupcao instead of being thrown,
    // and BRUNO is not counted as refused.
    QCOMPARE(r.lancadas, 1);
    QCOMPARE(r.recusadas, 0);
    QCOMPARE(r.interrupcao, MensagemEmpresaSemPeriodoAtivo);
    QCOMPARE(fichasEmitidas(), (QStringList{u[0], "001"}));
    QCOMPARE(fichasPedidas(u[1]), 1);
    QCOMPARE(fichaImpressa(), QStringLiteral("NAO"));
}

void TestLancamentoDeFichas::automaticaParaNaPerdaDaConexao()
{
    KTRM_SO_NO_MOTOR(PostgreSQL, "a conexão cai com o servidor no ar");
    confirmacao(QStringLiteral("SIM"));
    const QStringList u{usuario(1, "ANA"), usuario(1, "BRUNO"), usuario(1, "CARLOS")};
    // Another workstation holds the second employee, so the run waits there,
    // inside that employee's transaction, when its connection is cut.
    auto outra = base_.conectar();
    // Must stay open while the run is blocked, since the row lock lasts only as long as this
    // transaction.
    db::Transacao daOutra(*outra);
    db::Comando(*outra, QStringLiteral("SELECT Usuario FROM Usuario WHERE Usuario = :u FOR UPDATE"))
        .bind(QStringLiteral("u"), u[1])
        .executar();
    ResultadoDaGeracao r;
    const QString erro = teste::derrubadaAoEsperar(*banco_, [&] { return base_.conectar(); }, [&](db::Banco &banco) {
        r = GerarFichasAutomaticas(banco, empresa_.codigo, empresa_.periodo.codigo, Login, Hoje);
    });
    // Lets go of the employee's row before any check can leave the test early.
    daOutra.desfazer();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QCOMPARE(r.lancadas, 1);
    QCOMPARE(r.recusadas, 0);
    // The text depends on how the connection was lost, so only its presence is checked.
    QVERIFY(!r.interrupcao.isEmpty());
    // The employee whose transaction was cut comes first among the pending ones: nothing was
    // committed for BRUNO, so he has to be done again.
    QCOMPARE(r.pendentes, (QStringList{u[1], u[2]}));
    QCOMPARE(fichasEmitidas(), (QStringList{u[0], "001"}));
    QCOMPARE(fichasPedidas(u[2]), 1);
    QCOMPARE(fichaImpressa(), QStringLiteral("NAO"));
}

// A run stopped at its second employee goes on from the third, in the same
// order, and nobody gets records twice. An employee without a page comes
// first on both engines.
void TestLancamentoDeFichas::automaticaInterrompidaContinua()
{
    confirmacao(QStringLiteral("SIM"));
    // The name sorts last, so coming first can only be due to the missing page. PostgreSQL puts
    // nulls last in ascending order and SQLite puts them first, so the run cannot rely on the
    // engine's default.
    const QString semPagina = usuario(0, QStringLiteral("ZECA"));
    const QString ana = usuario(0, QStringLiteral("ANA"));
    const QString bruno = usuario(2, QStringLiteral("BRUNO"));
    const QString carlos = usuario(0, QStringLiteral("CARLOS"));
    for (const auto &[u, pagina] : {std::pair{semPagina, QVariant()}, {ana, QVariant("001")}, {bruno, QVariant("001")},
                                    {carlos, QVariant("002")}})
        db::atualizar(*banco_, QStringLiteral("Usuario"), {{QStringLiteral("Pagina"), pagina}},
                      QStringLiteral("Usuario = :u"), {{QStringLiteral("u"), u}});
    // Uses its own short-lived connection, so the change reaches the run as a committed change
    // from another workstation.
    const auto periodoAtivo = [&](const char *ativo) {
        auto outra = base_.conectar();
        db::atualizar(*outra, QStringLiteral("EmpresaPeriodo"), {{QStringLiteral("PeriodoAtivo"), QString::fromLatin1(ativo)}},
                      QStringLiteral("CodigoDoPeriodo = :p"), {{QStringLiteral("p"), empresa_.periodo.codigo}});
    };
    const ResultadoDaGeracao parada = gerar([&](int feitos, int) {
        if (feitos == 2)
            periodoAtivo("NAO");
    });
    QCOMPARE(parada.lancadas, 2);
    QCOMPARE(parada.interrupcao, MensagemEmpresaSemPeriodoAtivo);
    // The run had finished ZECA and ANA when the period closed, so BRUNO is where it stopped and
    // CARLOS was never reached.
    QCOMPARE(parada.pendentes, (QStringList{bruno, carlos}));
    QCOMPARE(fichaImpressa(), QStringLiteral("NAO"));

    periodoAtivo("SIM");
    // The stopped run's result is the only link between the two calls: it carries the employees
    // still to do, so it must be passed on unchanged.
    const ResultadoDaGeracao resto =
        ContinuarFichasAutomaticas(*banco_, empresa_.codigo, empresa_.periodo.codigo, parada, Login, Hoje);
    // Counts only what this call issued, BRUNO 2 and CARLOS 1. The two records from before the
    // stop are not added in.
    QCOMPARE(resto.lancadas, 3);
    QCOMPARE(resto.recusadas, 0);
    QCOMPARE(resto.interrupcao, QString());
    QVERIFY(resto.pendentes.isEmpty());
    QCOMPARE(fichasEmitidas(),
             (QStringList{semPagina, "001", ana, "001", bruno, "001", bruno, "002", carlos, "001"}));
    QCOMPARE(fichaImpressa(), QStringLiteral("SIM"));
}

void TestLancamentoDeFichas::automaticaRespostaDoCommitPerdida_data()
{
    QTest::addColumn<int>("corte");          // the employee whose COMMIT's reply is lost, from 1
    QTest::addColumn<int>("foraMs");         // how long the server then seems away
    QTest::addColumn<int>("esperaMs");       // how long the COMMIT's outcome is asked for
    QTest::addColumn<int>("lancadas");       // what the run says it issued
    QTest::addColumn<int>("pendentes");      // employees it offers to go on with
    // The server answers again in time: that COMMIT is known done, and the
    // run goes on to its end.
    QTest::newRow("servidor de volta") << 3 << 0 << 8000 << 5 << 0;
    // The server is away for 1500 ms, well within the 8000 ms allowed for asking, so the run
    // should get its answer and lose nothing.
    QTest::newRow("servidor fora por um momento") << 3 << 1500 << 8000 << 5 << 0;
    QTest::newRow("no último funcionário") << 5 << 0 << 8000 << 5 << 0;
    // Still away: the run stops with that employee's records in doubt, and
    // going on finds them inside its transaction and issues nothing more.
    QTest::newRow("servidor fora além da espera") << 3 << teste::ProxyDeCorte::ForaAteReligar << 1000 << 2 << 3;
}

// The connection drops after a COMMIT reached the server and before its
// reply came back: the run counts what was done, nobody gets records twice
// however it goes on, and a deliberate second run still issues again for
// everyone.
void TestLancamentoDeFichas::automaticaRespostaDoCommitPerdida()
{
    KTRM_SO_NO_MOTOR(PostgreSQL, "a resposta do COMMIT se perde no caminho do servidor");
    QFETCH(int, corte);
    QFETCH(int, foraMs);
    QFETCH(int, esperaMs);
    QFETCH(int, lancadas);
    QFETCH(int, pendentes);
    confirmacao(QStringLiteral("SIM"));
    QStringList u;
    // One record each, so records and employees can be compared as the same number, and corte
    // picks an employee by position: 3 is CARLOS.
    for (const char *nome : {"ANA", "BRUNO", "CARLOS", "DORA", "EDU"})
        u << usuario(1, QString::fromLatin1(nome));
    teste::ProxyDeCorte proxy(base_.configuracao(), corte, foraMs);
    QVERIFY(proxy.iniciado());
    // conexao owns the connection and estacao only refers to it, so conexao has to live until the
    // resumed run is over.
    const auto conexao = proxy.conectar(esperaMs);
    db::Banco &estacao = *conexao;

    const ResultadoDaGeracao parada =
        GerarFichasAutomaticas(estacao, empresa_.codigo, empresa_.periodo.codigo, Login, Hoje);
    // Without this check, the rows that expect a full run would also pass if the connection had
    // never been cut.
    QVERIFY(proxy.cortou());
    QCOMPARE(parada.lancadas, lancadas);
    QCOMPARE(parada.recusadas, 0);
    // With 3 pending, mid(2) gives CARLOS, DORA and EDU, the one in doubt first. With 0 pending,
    // mid(5) gives an empty list.
    QCOMPARE(parada.pendentes, u.mid(u.size() - pendentes));
    QCOMPARE(parada.interrupcao, pendentes == 0 ? QString() : db::MensagemResultadoIncerto);
    QCOMPARE(parada.incertas.size(), pendentes == 0 ? 0 : 1);
    QCOMPARE(fichaImpressa(), pendentes == 0 ? QStringLiteral("SIM") : QStringLiteral("NAO"));
    // In this row the server stays away until told otherwise, so it has to be back before the run
    // can go on.
    if (foraMs == teste::ProxyDeCorte::ForaAteReligar)
        QVERIFY(proxy.religar());
    if (pendentes > 0) {
        const ResultadoDaGeracao resto =
            ContinuarFichasAutomaticas(estacao, empresa_.codigo, empresa_.periodo.codigo, parada, Login, Hoje);
        // 2 from the first run and 3 from this one make 5. CARLOS's record, already stored by the
        // COMMIT in doubt, is counted here without being issued again.
        QCOMPARE(resto.lancadas + parada.lancadas, u.size());
        QCOMPARE(resto.interrupcao, QString());
        QCOMPARE(fichaImpressa(), QStringLiteral("SIM"));
    }
    QStringList umaCada;
    for (const QString &usuario : u)
        umaCada << usuario << QStringLiteral("001");
    // Holds for every row of the table: whichever way the run ended, each employee has a single
    // record, in the original order.
    QCOMPARE(fichasEmitidas(), umaCada);
    QCOMPARE(eventos(evento::InclusaoAutomatica), u.size());

    // Runs on the direct connection, with no earlier result passed in. Existing records must not
    // be mistaken for a COMMIT in doubt, so everyone gets a second record and the table ends with
    // 10.
    QCOMPARE(gerar().lancadas, u.size());
    QCOMPARE(contar(QStringLiteral("Movimento")), 2 * u.size());
}

// Each employee's COMMIT lets SQLite fold its log back into the database
// (every page, here), so the log holds about one employee's pages at the
// end (some 20); a read left open across the commits would hold the log
// from being folded and restarted, and it would grow with the run (800).
void TestLancamentoDeFichas::automaticaNaoDeixaOLogCrescer()
{
    KTRM_SO_NO_MOTOR(SQLite, "o log de escrita adiantada é do SQLite");
    dados().usuarios(empresa_, 40);
    // The setting belongs to the connection, so it is made on the one gerar uses. SQLite's default
    // threshold of 1000 pages lies above the growth to be detected and would hide it.
    banco_->executar(QStringLiteral("PRAGMA wal_autocheckpoint=1"));
    QCOMPARE(gerar().lancadas, 40);
    // PASSIVE waits for no one and does not shorten the log, so the size it reports is still the
    // one the run left.
    db::Comando c(*banco_, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    QVERIFY(c.primeira());
    const int quadrosNoLog = c.valor(1).toInt();
    // SQLite reports -1 when the database has no write-ahead log, so the lower bound keeps the
    // test from passing without one. The limit of 100 leaves room above the usual 20 and stays far
    // from 800.
    QVERIFY2(quadrosNoLog >= 0 && quadrosNoLog < 100, qPrintable(QStringLiteral("%1 quadros no log").arg(quadrosNoLog)));
}

// Provides main with a QCoreApplication, so no display is needed. The include after it brings in
// the code moc generates for a Q_OBJECT class declared in a .cpp; without it the test would not
// link.
QTEST_GUILESS_MAIN(TestLancamentoDeFichas)
#include "tst_lancamento_de_fichas.moc"
