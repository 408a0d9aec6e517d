/*
 * Checks the purge of old delivery records at the database level, without windows: which rows go,
 * which stay because something still uses them, and what remains after a failure, a cancel, a lost
 * connection or two runs at once. A purge has two calls in fixed order: listarEmpresas fixes the
 * date range and finds the companies, then processar deletes their records in batches of 100 and
 * afterwards each company's leftovers (employees, periods, the company itself). Batches are kept
 * as they finish, so after an interruption a new object lists again and completes the work.
 * Failures are provoked by a database trigger, and most tests end by looking for orphan rows.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/limpeza_do_banco.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/integridade.h"

#include <QtTest>
#include <atomic>
#include <optional>
#include <thread>

using namespace ktrm;
using teste::EmpresaDeTeste;
using teste::PeriodoDeTeste;

namespace {
// The range is open at its start and closed at its end: a record dated `inicio` stays and one
// dated `fim` goes.
const QDate inicio(2020, 1, 1);
const QDate fim(2022, 6, 30);
// A fixed date passed in as today, so results do not depend on the clock. It is 1631 days after
// `fim`, well beyond the 731 the purge asks for.
const QDate hoje(2026, 12, 17);
}  // namespace

class TestLimpezaDoBanco : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestLimpezaDoBanco()
        : CasoDeBanco(QStringLiteral("limpeza_do_banco"))
    {
    }

private Q_SLOTS:
    void guardaDeDoisAnos();
    void limpezaDoCenario();
    void falhaNaKesimaFicha();
    void cancelarDepoisDeUmLote();
    void duasLimpezasAoMesmoTempo();
    void interrompidaAntesDasSobrasTerminaNaSeguinte();
    void quedaDaConexaoNoMeio();

private:
    // A failed check returns from its test at once and can leave the trigger behind, where it
    // would disturb later deletes. Dropping it is harmless when none was created.
    void encerrar() override { removerFalha(); }

    // Without a given employee a new one is created for each record. Tests count on this: eight
    // purged records also mean eight purged employees.
    QString fichaEm(const PeriodoDeTeste &periodo, const QDate &dia, const QString &usuario = {})
    {
        auto d = dados();
        const QString u = usuario.isEmpty() ? d.usuario(EmpresaDeTeste{periodo.empresa, {}, {}, periodo}) : usuario;
        return d.ficha(periodo, u, {.cadastro = dia});
    }
    // Links records and list in both directions: a line per record in the list, and the list's
    // number on the record itself. The list is written first because its lines refer to it by
    // foreign key. A record put in two lists would keep only the last number.
    void relacao(const QString &numero, const QString &situacao, const QStringList &fichas)
    {
        db::inserir(*banco_, QStringLiteral("RelacaoDeEntrega"),
                    {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                     {QStringLiteral("RelacaoEntrega"), numero},
                     {QStringLiteral("Situacao"), situacao}});
        for (const QString &f : fichas) {
            db::inserir(*banco_, QStringLiteral("RelacaoDeEntregaMovimento"),
                        {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                         {QStringLiteral("NumeroRelacaoEntrega"), numero},
                         {QStringLiteral("Controle"), f}});
            db::atualizar(*banco_, QStringLiteral("Movimento"),
                          {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                           {QStringLiteral("RelacaoEntrega"), numero}},
                          QStringLiteral("Controle = :C"), {{QStringLiteral("C"), f}});
        }
    }
    // History, event log, an occurrence with two description lines.
    void pendurar(const QString &ficha, int n)
    {
        for (int l = 1; l <= 2; ++l)
            db::inserir(*banco_, QStringLiteral("MovimentoHistorico"),
                        {{QStringLiteral("Controle"), ficha}, {QStringLiteral("Linha"), QString::number(l)},
                         {QStringLiteral("Historico"), QStringLiteral("LINHA")}});
        db::inserir(*banco_, QStringLiteral("OcorrenciaFicha"),
                    {{QStringLiteral("Ficha"), ficha}, {QStringLiteral("HistoricoMovimento"), QStringLiteral("EMITIDA")}});
        // The code is built from `n`, so each call needs a different number for the description
        // lines to belong to their own occurrence: 2 gives "OC2".
        const QString codigo = QStringLiteral("OC%1").arg(n);
        db::inserir(*banco_, QStringLiteral("MovimentoOcorrencia"),
                    {{QStringLiteral("Codigo"), codigo}, {QStringLiteral("Controle"), ficha},
                     {QStringLiteral("Ocorrencia"), QStringLiteral("001")}});
        for (int l = 1; l <= 2; ++l)
            db::inserir(*banco_, QStringLiteral("MovimentoOcorrenciaDescricao"),
                        {{QStringLiteral("Codigo"), codigo}, {QStringLiteral("Linha"), QString::number(l)},
                         {QStringLiteral("Descricao"), QStringLiteral("DESCRICAO")}});
    }
    // The server refuses deleting the rows of `tabela` that meet `condicao` (on OLD).
    void falharEm(const QString &controle)
    {
        // The number is written into the SQL text because a trigger definition takes no bound
        // values.
        falharAoApagar(QStringLiteral("Movimento"), QStringLiteral("OLD.Controle = '%1'").arg(controle));
    }
    void falharAoApagar(const QString &tabela, const QString &condicao)
    {
        // Must come before the new table name is stored: on PostgreSQL the drop needs the name of
        // the table that holds the old trigger.
        removerFalha();
        tabelaDaFalha_ = tabela;
        if (base_.motor() == db::Motor::SQLite) {
            // SQLite keeps the condition in the trigger itself. RAISE with ABORT makes the delete
            // fail with an error, which the purge then has to report.
            banco_->executar(QStringLiteral("CREATE TRIGGER falha_de_teste BEFORE DELETE ON %1 "
                                            "WHEN %2 BEGIN SELECT RAISE(ABORT, 'falha de teste'); END")
                                 .arg(tabela, condicao));
        } else {
            // PostgreSQL needs a function behind the trigger. RETURN OLD lets other rows be
            // deleted; returning null from a BEFORE trigger would skip them silently. OR REPLACE
            // is needed because removerFalha drops the trigger but leaves the function.
            banco_->executar(QStringLiteral("CREATE OR REPLACE FUNCTION falha_de_teste() RETURNS trigger AS $f$ "
                                            "BEGIN IF %1 THEN RAISE EXCEPTION 'falha de teste'; "
                                            "END IF; RETURN OLD; END $f$ LANGUAGE plpgsql")
                                 .arg(condicao));
            banco_->executar(QStringLiteral("CREATE TRIGGER falha_de_teste BEFORE DELETE ON %1 "
                                            "FOR EACH ROW EXECUTE FUNCTION falha_de_teste()")
                                 .arg(tabela));
        }
    }
    void removerFalha()
    {
        // SQLite finds a trigger by name alone, while PostgreSQL names them per table and needs
        // the ON part. IF EXISTS allows a call when there is nothing to drop.
        if (base_.motor() == db::Motor::SQLite)
            banco_->executar(QStringLiteral("DROP TRIGGER IF EXISTS falha_de_teste"));
        else
            banco_->executar(QStringLiteral("DROP TRIGGER IF EXISTS falha_de_teste ON %1").arg(tabelaDaFalha_));
    }
    // Starts with a real table name so that removerFalha forms a valid statement even before a
    // failure was ever set up.
    QString tabelaDaFalha_ = QStringLiteral("Movimento");
    // One company with `n` employees and one record for each, dated inside the test range. The
    // list is returned in the order in which the purge takes them, so an index tells the batch: 0
    // to 99 is the first, 100 to 199 the second.
    QStringList muitasFichas(int n)
    {
        auto d = dados();
        const auto empresa = d.empresa();
        const QStringList usuarios = d.usuarios(empresa, n);
        return d.fichas(empresa.periodo, usuarios, {.cadastro = QDate(2021, 1, 1)});
    }
};

void TestLimpezaDoBanco::guardaDeDoisAnos()
{
    // The default end date passes; one day later is refused.
    QVERIFY(LimpezaDoBanco::intervaloPermitido(hoje.addDays(-731), hoje));
    QVERIFY(!LimpezaDoBanco::intervaloPermitido(hoje.addDays(-730), hoje));
    // A range listed and then run on a later... or earlier server date is checked again.
    muitasFichas(1);
    LimpezaDoBanco limpeza(*banco_);
    QCOMPARE(limpeza.listarEmpresas(inicio, fim).size(), 1);
    // The listed range ends 730 days before this date, one day short of the limit, so processar
    // must check again for itself and delete nothing. It reports zero records instead of throwing.
    const ContagemDaLimpeza nada = limpeza.processar(fim.addDays(730));
    QCOMPARE(nada.fichas, 0);
    QCOMPARE(contar(QStringLiteral("Movimento")), 1);
    // Lines count from 0, so this is the second line of the question. The dates must appear as
    // day/month/year.
    QCOMPARE(LimpezaDoBanco::confirmacao(inicio, fim).section(QLatin1Char('\n'), 1, 1),
             QStringLiteral("a data de movimentação estiver entre 01/01/2020 e 30/06/2022"));
}

void TestLimpezaDoBanco::limpezaDoCenario()
{
    // Six companies, each showing a different outcome: A disappears whole, B keeps records, C an
    // employee, D an operator link, E a product line and F a confirmation. The counts checked
    // further down follow from these cases.
    auto d = dados();
    const auto a = d.empresa({.razaoSocial = QStringLiteral("A")});
    const auto b = d.empresa({.razaoSocial = QStringLiteral("B")});
    const auto c = d.empresa({.razaoSocial = QStringLiteral("C")});
    const auto dd = d.empresa({.razaoSocial = QStringLiteral("D")});
    const auto e = d.empresa({.razaoSocial = QStringLiteral("E")});
    const auto f = d.empresa({.razaoSocial = QStringLiteral("F")});
    const QString a1 = fichaEm(a.periodo, QDate(2021, 3, 10));
    const QString a2 = fichaEm(a.periodo, fim);                        // the end date: purged
    const QString b1 = fichaEm(b.periodo, inicio);                     // the start date: kept
    const QString b2 = fichaEm(b.periodo, QDate(2021, 5, 1));
    const QString b3 = fichaEm(b.periodo, QDate(2021, 5, 2));
    const QString bNova = fichaEm(b.periodo, QDate(2024, 1, 1));       // newer: kept
    fichaEm(c.periodo, QDate(2021, 1, 1));
    d.usuario(c);                                                      // an employee without records keeps C
    fichaEm(dd.periodo, QDate(2021, 1, 1));
    fichaEm(e.periodo, QDate(2021, 1, 1));
    fichaEm(f.periodo, QDate(2021, 1, 1));
    relacao(QStringLiteral("000001"), QStringLiteral("Fechada"), {a1, a2});          // purged records only: gone
    relacao(QStringLiteral("000002"), QStringLiteral("Fechada"), {b2, bNova});       // shared with a newer record: kept
    relacao(QStringLiteral("000003"), QStringLiteral("Aberta"), {b3});               // open: kept
    pendurar(a1, 1);
    pendurar(b2, 2);
    pendurar(bNova, 3);
    // The link names the company and not its period, so D loses its period but stays as a company.
    db::inserir(*banco_, QStringLiteral("OperadorEmpresas"),
                {{QStringLiteral("LoginDoOperador"), QStringLiteral("OP")}, {QStringLiteral("Empresa"), dd.codigo}});
    // This line belongs to none of the records created here. It names company E, which must
    // therefore stay, though E's period can go.
    db::inserir(*banco_, QStringLiteral("ProdutoItem"),
                {{QStringLiteral("Controle"), QStringLiteral("9999999")}, {QStringLiteral("CodigoDaCesta"), e.cesta},
                 {QStringLiteral("Tipo"), QStringLiteral("RE - SAIDA")}, {QStringLiteral("Empresa"), e.codigo}});
    // This row names the period as well, so F keeps both its period and, through it, the company.
    db::inserir(*banco_, QStringLiteral("ConfirmacaoCesta"),
                {{QStringLiteral("Empresa"), f.codigo}, {QStringLiteral("Periodo"), f.periodo.codigo}});
    // Refers to a record and a list that are both kept, so the purge must leave this row exactly
    // as it is.
    db::inserir(*banco_, QStringLiteral("Retorno"),
                {{QStringLiteral("Controle"), bNova}, {QStringLiteral("SerieRelacaoDeEntrega"), QStringLiteral("ENT")},
                 {QStringLiteral("RelacaoDeEntrega"), QStringLiteral("000002")}, {QStringLiteral("Empresa"), b.codigo}});
    // Copies of both tables taken before the run, to be compared column by column afterwards.
    const QStringList livro = lerLinhas(QStringLiteral("SELECT * FROM ProdutoItem ORDER BY Controle"));
    const QStringList retornos = lerLinhas(QStringLiteral("SELECT * FROM Retorno"));
    // Proves the setup itself is consistent; otherwise an orphan found after the run could not be
    // blamed on the purge.
    QVERIFY(teste::orfaos(*banco_).isEmpty());

    LimpezaDoBanco limpeza(*banco_);
    const QList<EmpresaDaLimpeza> empresas = limpeza.listarEmpresas(inicio, fim);
    QCOMPARE(empresas.size(), 6);
    QCOMPARE(empresas.first().razaoSocial, QStringLiteral("A"));
    QList<ProgressoDaLimpeza> passos;
    // The callback's result decides whether to go on: true continues, false stops after the
    // current batch, as the cancel test shows.
    const ContagemDaLimpeza n = limpeza.processar(hoje, [&](const ProgressoDaLimpeza &p) {
        passos << p;
        return true;
    });
    QVERIFY(!n.cancelada);
    // Ten records were created; b1 lies on the open start of the range and bNova is newer, which
    // leaves eight.
    QCOMPARE(n.fichas, 8);
    QCOMPARE(n.relacoes, 1);
    QCOMPARE(n.relacoesMantidas, 2);
    // Eleven employees existed, one per record and the extra one in C. Those of b1 and bNova and
    // the extra one stay.
    QCOMPARE(n.usuarios, 8);
    QCOMPARE(n.periodos, 4);          // A, C, D, E
    QCOMPARE(n.periodosMantidos, 2);  // B (records left), F (confirmation)
    QCOMPARE(n.empresas, 1);          // A
    // B, C, D, E and F. C and D and E lost their period but are still used by an employee, an
    // operator and a product line.
    QCOMPARE(n.empresasMantidas, 5);
    // Companies are counted from 1 in the progress, so the last step of six shows 6.
    QCOMPARE(passos.last().empresa, 6);
    QCOMPARE(LimpezaDoBanco::textoDasContagens(n).last(),
             QStringLiteral("Mantidos em uso: 2 relações, 2 períodos, 5 empresas"));

    QCOMPARE(lerLinhas(QStringLiteral("SELECT Controle FROM Movimento ORDER BY Controle")),
             QStringList({b1, bNova}));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT RelacaoEntrega FROM RelacaoDeEntrega ORDER BY RelacaoEntrega")),
             QStringList({"000002", "000003"}));
    // List 000002 loses its line for the purged b2 and keeps the one for bNova, so a kept list may
    // end up shorter than it was.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT NumeroRelacaoEntrega, Controle FROM RelacaoDeEntregaMovimento")),
             QStringList({"000002", bNova}));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Empresa FROM Empresa ORDER BY RazaoSocial")),
             QStringList({b.codigo, c.codigo, dd.codigo, e.codigo, f.codigo}));
    // The periods of B and F.
    QCOMPARE(contar(QStringLiteral("EmpresaPeriodo")), 2);
    // Three records had two history lines each; the two left are bNova's. In the same way one
    // event and two description lines remain below.
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 2);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 1);
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrenciaDescricao")), 2);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT * FROM ProdutoItem ORDER BY Controle")), livro);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT * FROM Retorno")), retornos);
    QCOMPARE(teste::orfaos(*banco_), QStringList());

    // Both foreign keys of the list lines still refuse a line of nothing.
    for (const auto &[numero, controle] : {std::pair{QStringLiteral("000002"), QStringLiteral("NADA")},
                                           std::pair{QStringLiteral("777777"), b1}}) {
        // The first pair has a real list and a missing record, the second a real record and a
        // missing list, so each foreign key is tested alone. The insert has to throw, and with the
        // error type for references, not just any error.
        try {
            db::inserir(*banco_, QStringLiteral("RelacaoDeEntregaMovimento"),
                        {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                         {QStringLiteral("NumeroRelacaoEntrega"), numero},
                         {QStringLiteral("Controle"), controle}});
            QFAIL("a line without its record or list was accepted");
        } catch (const db::ErroBanco &erro) {
            QCOMPARE(erro.tipo(), db::TipoDeErro::Referencia);
        }
    }
    // A second run finds nothing left.
    QVERIFY(limpeza.listarEmpresas(inicio, fim).isEmpty());
}

void TestLimpezaDoBanco::falhaNaKesimaFicha()
{
    const QStringList fichas = muitasFichas(250);
    // Index 149 is in the middle of the second of three batches (100, 100 and 50), so there is
    // finished work before it and untouched work after it.
    falharEm(fichas[149]);
    LimpezaDoBanco limpeza(*banco_);
    limpeza.listarEmpresas(inicio, fim);
    try {
        limpeza.processar(hoje);
        QFAIL("the failure was not reported");
    } catch (const FalhaNaLimpeza &falha) {
        QCOMPARE(falha.controle(), fichas[149]);
        QVERIFY2(falha.mensagem().startsWith(QStringLiteral("Processo Interrompido por Divergência nos Dados...\n"
                                                            "CONTROLE -> ")
                                             + fichas[149] + QLatin1Char('\n')),
                 qPrintable(falha.mensagem()));
        QVERIFY(falha.mensagem().contains(QStringLiteral("falha de teste")));
        // Counts the finished batch and not the 49 records that came before the failing one in its
        // own batch.
        QCOMPARE(falha.contagem().fichas, 100);
    }
    // The first batch gone, the failing one whole.
    QCOMPARE(contar(QStringLiteral("Movimento")), 150);
    // Index 100 comes before the failing record in the same batch. Finding it again proves that
    // the batch was rolled back as a unit.
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Controle = :C"), {{"C", fichas[100]}}), 1);
    QCOMPARE(teste::orfaos(*banco_), QStringList());
    removerFalha();
    // A new object lists again from the database, as a user's next run would. With the trigger
    // gone it takes the remaining 150 and then the company.
    LimpezaDoBanco outra(*banco_);
    outra.listarEmpresas(inicio, fim);
    QCOMPARE(outra.processar(hoje).fichas, 150);
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    QCOMPARE(contar(QStringLiteral("Empresa")), 0);
    QCOMPARE(teste::orfaos(*banco_), QStringList());
}

void TestLimpezaDoBanco::cancelarDepoisDeUmLote()
{
    muitasFichas(150);
    LimpezaDoBanco limpeza(*banco_);
    limpeza.listarEmpresas(inicio, fim);
    QList<ProgressoDaLimpeza> passos;
    // False from the very first call: the first batch is already final, the second must not start.
    // The company's leftovers are still handled, so the callback is called again and has to accept
    // that.
    const ContagemDaLimpeza n = limpeza.processar(hoje, [&](const ProgressoDaLimpeza &p) {
        passos << p;
        return false;
    });
    QVERIFY(n.cancelada);
    QCOMPARE(n.fichas, 100);
    // The bars: batch 1 of 2, then the company's leftovers to their end.
    QCOMPARE(passos.first().lote, 1);
    // 150 records in batches of 100 round up to two.
    QCOMPARE(passos.first().lotes, 2);
    QVERIFY(passos.last().totalDeSobras > 100);
    QCOMPARE(passos.last().sobras, passos.last().totalDeSobras);
    QCOMPARE(n.usuarios, 100);   // the employees of the records gone go with them
    QCOMPARE(contar(QStringLiteral("Movimento")), 50);
    QCOMPARE(teste::orfaos(*banco_), QStringList());
    LimpezaDoBanco outra(*banco_);
    outra.listarEmpresas(inicio, fim);
    // The rest needs no special resume step. Only now does the company go, because the cancelled
    // run left 50 records that still used it.
    const ContagemDaLimpeza resto = outra.processar(hoje);
    QCOMPARE(resto.fichas, 50);
    QCOMPARE(resto.empresas, 1);
    QCOMPARE(contar(QStringLiteral("Usuario")), 0);
}

void TestLimpezaDoBanco::duasLimpezasAoMesmoTempo()
{
    auto d = dados();
    for (int i = 0; i < 3; ++i) {
        const auto empresa = d.empresa();
        // 120 employees per company give 120 records, 360 over the three companies. Each company
        // therefore needs two batches, which gives the two runs room to overlap.
        const QStringList fichas = d.fichas(empresa.periodo, d.usuarios(empresa, 120), {.cadastro = QDate(2021, 1, 1)});
        // mid stops at the end of the list, so asking for 150 of 120 simply puts all of the
        // company's records in its delivery list. Once they are purged each list is empty and can
        // go.
        relacao(QStringLiteral("00000%1").arg(i), QStringLiteral("Fechada"), fichas.mid(0, 150));
    }
    std::array<ContagemDaLimpeza, 2> contagens;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int estacao, db::Banco &banco) {
            // Each station works on its own connection and its own purge object, and writes only
            // its own element of `contagens`, so the test needs no lock.
            LimpezaDoBanco limpeza(banco);
            limpeza.listarEmpresas(inicio, fim);
            contagens[estacao] = limpeza.processar(hoje);
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    // How the two runs share the work is left open; the sums are what must hold. A row counted by
    // both would push them above 360 and a skipped one would leave them below.
    QCOMPARE(contagens[0].fichas + contagens[1].fichas, 360);
    QCOMPARE(contagens[0].empresas + contagens[1].empresas, 3);
    QCOMPARE(contagens[0].relacoes + contagens[1].relacoes, 3);
    QCOMPARE(contagens[0].usuarios + contagens[1].usuarios, 360);
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    QCOMPARE(teste::orfaos(*banco_), QStringList());
}

// Records gone, leftovers not: the next run lists the company again and
// finishes it. A company that never had records is no candidate.
void TestLimpezaDoBanco::interrompidaAntesDasSobrasTerminaNaSeguinte()
{
    auto d = dados();
    const auto a = d.empresa({.razaoSocial = QStringLiteral("A")});
    fichaEm(a.periodo, QDate(2021, 3, 10));
    fichaEm(a.periodo, QDate(2021, 3, 11));
    const auto nova = d.empresa({.razaoSocial = QStringLiteral("NOVA")});
    // This company has an employee but never had a record. It must not be listed or touched,
    // however empty it looks.
    d.usuario(nova);
    // The condition is true for each row, so no employee can be deleted. Records go first, which
    // places the failure after them and before the company is finished.
    falharAoApagar(QStringLiteral("Usuario"), QStringLiteral("1 = 1"));
    LimpezaDoBanco limpeza(*banco_);
    QCOMPARE(limpeza.listarEmpresas(inicio, fim).size(), 1);
    try {
        limpeza.processar(hoje);
        QFAIL("the failure was not reported");
    } catch (const FalhaNaLimpeza &falha) {
        // Both records were already deleted for good when the leftovers failed, so they still
        // count.
        QCOMPARE(falha.contagem().fichas, 2);
        QCOMPARE(falha.controle(), QString());
        // No record to name: no "CONTROLE -> " line.
        QVERIFY2(falha.mensagem().startsWith(QStringLiteral("Processo Interrompido por Divergência nos Dados...\n"))
                     && falha.mensagem().contains(QStringLiteral("falha de teste"))
                     && !falha.mensagem().contains(QStringLiteral("CONTROLE")),
                 qPrintable(falha.mensagem()));
    }
    QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    // The period is still there, so the company remains unfinished in a way the next run can
    // continue from.
    QCOMPARE(contar(QStringLiteral("EmpresaPeriodo"), QStringLiteral("Empresa = :e"), {{"e", a.codigo}}), 1);
    removerFalha();

    LimpezaDoBanco outra(*banco_);
    const QList<EmpresaDaLimpeza> empresas = outra.listarEmpresas(inicio, fim);
    QCOMPARE(empresas.size(), 1);
    QCOMPARE(empresas.first().empresa, a.codigo);
    QCOMPARE(empresas.first().razaoSocial, QStringLiteral("A"));
    const ContagemDaLimpeza n = outra.processar(hoje);
    // Nothing is left to do for records, yet the leftovers must be handled all the same: two
    // employees, one period, one company.
    QCOMPARE(n.fichas, 0);
    QCOMPARE(n.usuarios, 2);
    QCOMPARE(n.periodos, 1);
    QCOMPARE(n.empresas, 1);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Empresa FROM Empresa")), QStringList{nova.codigo});
    // The employee and the period that remain are NOVA's.
    QCOMPARE(contar(QStringLiteral("Usuario")), 1);
    QCOMPARE(contar(QStringLiteral("EmpresaPeriodo")), 1);
    QCOMPARE(teste::orfaos(*banco_), QStringList());
    QVERIFY(outra.listarEmpresas(inicio, fim).isEmpty());
}

// The connection is cut while the second batch waits on a record another
// workstation holds: no record is named, the message says the connection was
// lost, and a rerun finishes the company.
void TestLimpezaDoBanco::quedaDaConexaoNoMeio()
{
    KTRM_SO_NO_MOTOR(PostgreSQL, "a conexão cai com o servidor no ar");
    const QStringList fichas = muitasFichas(150);
    // A second connection plays the other workstation. Its transaction must stay open, because the
    // row lock taken by FOR UPDATE lasts just as long as it does.
    auto outra = base_.conectar();
    db::Transacao daOutra(*outra);
    db::Comando(*outra, QStringLiteral("SELECT Controle FROM Movimento WHERE Controle = :c FOR UPDATE"))
        .bind(QStringLiteral("c"), fichas[120])
        .executar();
    // Carries the failure out of the lambda for the checks below; it stays empty if no such
    // failure was caught.
    std::optional<FalhaNaLimpeza> falha;
    const QString erro = teste::derrubadaAoEsperar(*banco_, [&] { return base_.conectar(); }, [&](db::Banco &banco) {
        LimpezaDoBanco limpeza(banco);
        limpeza.listarEmpresas(inicio, fim);
        try {
            limpeza.processar(hoje);
        } catch (const FalhaNaLimpeza &f) {
            falha.emplace(f);
            return;
        }
        // Reached only if processar ends normally, which would mean the cut went unnoticed; the
        // catch above returns before this.
        throw std::runtime_error("a queda não foi percebida");
    });
    // Frees the locked record. The rerun below would otherwise wait for it.
    daOutra.desfazer();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QVERIFY(falha);
    QVERIFY(falha->conexaoPerdida());
    // The purge was stopped by the connection and not by a record, so naming one would mislead the
    // user.
    QCOMPARE(falha->controle(), QString());
    QVERIFY2(falha->mensagem().startsWith(
                 QStringLiteral("Processo Interrompido: a conexão com o banco de dados foi perdida...\n")),
             qPrintable(falha->mensagem()));
    QVERIFY(!falha->mensagem().contains(QStringLiteral("CONTROLE")));
    QCOMPARE(falha->contagem().fichas, 100);
    // The batch that was waiting is whole again: 150 less the 100 of the first one.
    QCOMPARE(contar(QStringLiteral("Movimento")), 50);
    QCOMPARE(teste::orfaos(*banco_), QStringList());

    LimpezaDoBanco seguinte(*banco_);
    QCOMPARE(seguinte.listarEmpresas(inicio, fim).size(), 1);
    const ContagemDaLimpeza resto = seguinte.processar(hoje);
    QCOMPARE(resto.fichas, 50);
    QCOMPARE(resto.empresas, 1);
    QCOMPARE(contar(QStringLiteral("Usuario")), 0);
    // No row may stay behind in this table, not even from the run that was cut off before it could
    // tidy up.
    QCOMPARE(contar(QStringLiteral("TabelaDeApoio")), 0);
}

// No widgets are used, so an application object without a graphical interface is enough and no
// display is needed.
QTEST_GUILESS_MAIN(TestLimpezaDoBanco)
#include "tst_limpeza_do_banco.moc"
