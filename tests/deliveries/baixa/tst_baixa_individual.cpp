/*
 * Exercises, against a real database, the write-off of a single delivery record, its reversal, and
 * the reactivation of a written-off list with a choice of which deliveries to undo. The fixture
 * builds one company with a written-off list; a test then sets columns directly, calls one
 * operation and reads the tables back as short strings that are compared whole. Refusals arrive as
 * a thrown Recusa, which a helper turns into its message, so an empty string stands for success.
 * Several checks count whole tables, so they depend on a database holding only what the fixture
 * and the test itself wrote. The last two tests run two connections at once to prove that only one
 * side wins.
 */
#include "deliveries/baixa/ativacao_da_relacao.h"
#include "deliveries/baixa/baixa_individual.h"
#include "deliveries/listas_de_teste.h"
#include "platform/db/banco.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QtTest>

using namespace ktrm;

namespace {
// The first text is the login, which the event lines carry ("... ANA"); the second is the name,
// which the history lines carry ("... por: ANA MARIA"). They differ so that a mix-up of the two
// shows.
const QuemLanca Quem{QStringLiteral("ANA"), QStringLiteral("ANA MARIA"), QDate(2026, 12, 18),
                     QDateTime(QDate(2026, 12, 18), QTime(8, 15, 30))};
// Odd minutes and seconds make a dropped or rounded time visible: 14:05:09 must come back to the
// second.
const QDateTime Entrega(QDate(2026, 12, 18), QTime(14, 5, 9));
// One empty line, not an empty list: it is stored as a blank history line, the "002:" in the
// expected values.
const QStringList MemoVazio{QString()};

// Gives the message of the refusal, or an empty string when the action went through. Exceptions of
// other types are not caught and pass on to the caller.
QString recusa(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const Recusa &r) {
        return r.mensagem();
    }
    return {};
}
}  // namespace

// Records 0-3 of one company; list "ENT" `lista_` holds records 0-2, each
// test puts them in the state it is about.
class TestBaixaIndividual : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestBaixaIndividual()
        : CasoDeBanco(QStringLiteral("baixa_individual"))
    {
    }

private Q_SLOTS:
    // Qt Test runs a slot once for each row of the slot with the same name plus _data. A new pair
    // must keep that naming, or the rows are not found.
    void baixar_data();
    void baixar();
    void baixaRecusada_data();
    void baixaRecusada();
    void semFichaNadaGrava();
    void estornar_data();
    void estornar();
    void estornoDeFichaNaoEntregue();
    void ativar_data();
    void ativar();
    void ativacaoRecusada_data();
    void ativacaoRecusada();
    void duasEstacoes_data();
    void duasEstacoes();
    void baixaContraOcorrenciaRetida();

private:
    // The index matters to the tests: 0 to 2 are on the list, 3 is on none unless a test puts it
    // there.
    QStringList fichas_;
    // The number alone, without the series: a "PRE" list may bear the same number, so queries on
    // one list add the series.
    QString lista_;
    QString placa_;

    // The list starts as "Baixada", so that a write-off or reversal which reopens it leaves a
    // visible change to "Aberta".
    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        fichas_ = d.fichas(empresa.periodo, d.usuarios(empresa, 4));
        placa_ = d.veiculo();
        lista_ = d.relacao(placa_, {.situacao = QStringLiteral("Baixada"), .impresso = true, .fichas = fichas_.mid(0, 3)});
    }

    // Sets the delivered state straight on the record instead of calling the write-off. No event
    // or history line results, so the counts that follow belong to the operation under test alone.
    // Re is set to "SIM" for both types, which gives the reversal a value to clear.
    void entregar(const QString &ficha, const QString &tipo)
    {
        teste::alterarFicha(*banco_, ficha,
                            {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 17), QTime(16, 0))},
                             {QStringLiteral("TipoDeBaixa"), tipo},
                             {QStringLiteral("Re"), QStringLiteral("SIM")}});
    }
    // Both key columns are needed: ativar() keeps an "ENT" and a "PRE" list under one number and
    // expects different answers for them.
    QString situacao(const QString &serie, const QString &numero)
    {
        return ler(QStringLiteral("SELECT Situacao FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = :s "
                                  "AND RelacaoEntrega = :n"),
                   {{"s", serie}, {"n", numero}})
            .toString();
    }
    // Entrega (dd/MM/yyyy HH:mm:ss or "-"), TipoDeBaixa and Re.
    QString movimento(const QString &ficha)
    {
        // A null date becomes a single "-", so an undelivered record reads "- - -", while a
        // written-off one reads "18/12/2026 14:05:09 INDIVIDUAL -".
        const QDateTime e = db::comoDataHora(ler(QStringLiteral("SELECT Entrega FROM Movimento WHERE Controle = :c"),
                                                 {{"c", ficha}}));
        return (e.isNull() ? QStringLiteral("-") : e.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))) + u' '
               + lerLinhas(QStringLiteral("SELECT COALESCE(TipoDeBaixa, '-'), COALESCE(Re, '-') FROM Movimento "
                                          "WHERE Controle = :c"),
                           {{"c", ficha}})
                     .join(u' ');
    }
    QStringList historico(const QString &ficha)
    {
        // COALESCE is needed because joining a null text with || gives null, and the line number
        // would be lost with it.
        return lerLinhas(QStringLiteral("SELECT Linha || ':' || COALESCE(Historico, '') FROM MovimentoHistorico "
                                        "WHERE Controle = :c ORDER BY Linha"),
                         {{"c", ficha}});
    }
    QStringList eventos()
    {
        // Reads the whole table without a filter, so an event written for a wrong record also
        // breaks the comparison.
        return lerLinhas(QStringLiteral("SELECT Ficha || ' ' || HistoricoMovimento || ' ' || Operador FROM OcorrenciaFicha "
                                        "ORDER BY Ficha"));
    }
    void historicoAntigo(const QString &ficha, int linhas)
    {
        // GravarHistorico is called inside a transaction opened and confirmed here, whereas the
        // write-off, the reversal and the activation are called without one.
        db::Transacao t(*banco_);
        QStringList l;
        for (int i = 0; i < linhas; ++i)
            l << QStringLiteral("ANTIGA");
        // With zero lines the list is empty and nothing is stored, so the history of the test then
        // begins at 001.
        GravarHistorico(*banco_, ficha, Quem.dataDoServidor, l);
        t.confirmar();
    }
    // Nothing of a write-off or a reversal was written.
    void nadaGravado()
    {
        // Holds only for tests that wrote no earlier history and left the list as "Baixada". The
        // record itself is not looked at; a caller that needs this compares movimento() before and
        // after.
        QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 0);
        QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 0);
        QCOMPARE(situacao(QStringLiteral("ENT"), lista_), QStringLiteral("Baixada"));
    }
};

void TestBaixaIndividual::baixar_data()
{
    QTest::addColumn<QString>("onde");       // "lista" (written off) or "fora" (on no list)
    QTest::addColumn<QString>("livre");      // OcorrenciaLivre
    QTest::addColumn<int>("historicoAntes");
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QStringList>("historico");
    const QString autor = QStringLiteral("Baixa Individual efetuada por: ANA MARIA");
    QTest::newRow("lista baixada volta a aberta, memo como abre")
        << "lista" << "" << 0 << MemoVazio << QStringList{"001:" + autor, "002:"};
    // A free occurrence does not block the write-off, unlike a pending one. Numbering goes on from
    // the three old lines: the author gets 004 and the memo 005 to 007. The blank memo line in the
    // middle keeps its number, and the 120 characters of the last are cut to 100.
    QTest::newRow("ocorrencia livre nao impede, historico continua")
        << "lista" << "SIM" << 3 << QStringList{QStringLiteral("ENTREGUE NA PORTARIA"), QString(), QString(120, u'x')}
        << QStringList{"001:ANTIGA", "002:ANTIGA", "003:ANTIGA", "004:" + autor, "005:ENTREGUE NA PORTARIA", "006:",
                       "007:" + QString(100, u'x')};
    // Record 3 belongs to no list, so the write-off has none to reopen and the fixture's list must
    // stay "Baixada".
    QTest::newRow("fora de lista") << "fora" << "" << 0 << MemoVazio << QStringList{"001:" + autor, "002:"};
}

void TestBaixaIndividual::baixar()
{
    QFETCH(QString, onde);
    QFETCH(QString, livre);
    QFETCH(int, historicoAntes);
    QFETCH(QStringList, memo);
    QFETCH(QStringList, historico);
    const QString ficha = onde == QLatin1String("lista") ? fichas_[0] : fichas_[3];
    if (!livre.isEmpty())
        teste::alterarFicha(*banco_, ficha, {{QStringLiteral("OcorrenciaLivre"), livre}});
    // Has to come before the write-off, which continues the numbering it finds.
    historicoAntigo(ficha, historicoAntes);

    BaixarFichaIndividual(*banco_, Quem, ficha, Entrega, memo);

    // The trailing "-" is Re: an individual write-off leaves it null.
    QCOMPARE(movimento(ficha), QStringLiteral("18/12/2026 14:05:09 INDIVIDUAL -"));
    // The fetched column hides the method of the same name, hence this->.
    QCOMPARE(this->historico(ficha), historico);
    QCOMPARE(eventos(), QStringList{ficha + QStringLiteral(" Ficha Baixada (Individual) ANA")});
    QCOMPARE(situacao(QStringLiteral("ENT"), lista_),
             onde == QLatin1String("lista") ? QStringLiteral("Aberta") : QStringLiteral("Baixada"));
}

void TestBaixaIndividual::baixaRecusada_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QDateTime>("entrega");
    QTest::addColumn<QString>("mensagem");
    // The record was issued at 10:00 on the 17th.
    QTest::newRow("um segundo antes da emissao")
        << "" << QDateTime(QDate(2026, 12, 17), QTime(9, 59, 59)) << MensagemDataInvalida;
    // The time of day, 18:00, is later than the 10:00 of issue, so a comparison of times alone
    // would let this row through.
    QTest::newRow("dia anterior") << "" << QDateTime(QDate(2026, 12, 16), QTime(18, 0)) << MensagemDataInvalida;
    QTest::newRow("ja baixada") << "entregue" << Entrega << MensagemFichaJaBaixada;
    QTest::newRow("ocorrencia pendente") << "retida" << Entrega << MensagemFichaComOcorrenciaPendente;
    QTest::newRow("ficha inexistente") << "inexistente" << Entrega << QStringLiteral("Ficha não Encontrada");
}

void TestBaixaIndividual::baixaRecusada()
{
    QFETCH(QString, estado);
    QFETCH(QDateTime, entrega);
    QFETCH(QString, mensagem);
    // A copy, because the last case replaces it with a number that does not exist.
    QString ficha = fichas_[0];
    // Fixes the moment of issue that the date rows are measured against. It is set before the
    // number can be swapped, so it lands on a real record.
    teste::alterarFicha(*banco_, ficha, {{QStringLiteral("Cadastro"), QDateTime(QDate(2026, 12, 17), QTime(10, 0))}});
    if (estado == QLatin1String("entregue"))
        entregar(ficha, TipoDeBaixaNaRelacao);
    if (estado == QLatin1String("retida"))
        teste::alterarFicha(*banco_, ficha, {{QStringLiteral("OcorrenciaPendente"), QStringLiteral("SIM")}});
    if (estado == QLatin1String("inexistente"))
        ficha = QStringLiteral("999999999999");
    // Taken after the state is set up, so that the comparison shows only what the refused call
    // changed.
    const QString antes = movimento(ficha);

    QCOMPARE(recusa([&] { BaixarFichaIndividual(*banco_, Quem, ficha, entrega, MemoVazio); }), mensagem);
    QCOMPARE(movimento(ficha), antes);
    nadaGravado();

    // At the very moment of issue the write-off goes through.
    if (estado.isEmpty()) {
        // The limit is inclusive: 09:59:59 is refused and 10:00:00 accepted. Only the rows with an
        // empty state get here, and their refused attempt must have left the record free for this
        // second one.
        BaixarFichaIndividual(*banco_, Quem, ficha, QDateTime(QDate(2026, 12, 17), QTime(10, 0)), MemoVazio);
        QCOMPARE(movimento(ficha), QStringLiteral("17/12/2026 10:00:00 INDIVIDUAL -"));
    }
}

// Confirming with no record loaded.
void TestBaixaIndividual::semFichaNadaGrava()
{
    // An empty number and one made of blanks both count as no record. The calls return quietly
    // instead of refusing; a Recusa thrown here would fail the test.
    BaixarFichaIndividual(*banco_, Quem, QString(), Entrega, MemoVazio);
    EstornarEntrega(*banco_, Quem, QStringLiteral("            "), MemoVazio);
    nadaGravado();
}

// Both types of write-off can be reversed this way. Whether a list reopens depends on the record
// being on one, not on the type.
void TestBaixaIndividual::estornar_data()
{
    QTest::addColumn<int>("ficha");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("baixada na RE reabre a lista") << 0 << "NA R.E";
    QTest::newRow("individual reabre a lista") << 1 << "INDIVIDUAL";
    QTest::newRow("fora de lista nao mexe em lista") << 3 << "INDIVIDUAL";
}

void TestBaixaIndividual::estornar()
{
    QFETCH(int, ficha);
    QFETCH(QString, tipo);
    const QString controle = fichas_[ficha];
    entregar(controle, tipo);

    EstornarEntrega(*banco_, Quem, controle, {QStringLiteral("ENTREGUE POR ENGANO")});

    // All three columns go back to null, including the Re that entregar() had set.
    QCOMPARE(movimento(controle), QStringLiteral("- - -"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(historico(controle), (QStringList{QStringLiteral("001:Estornado a Data de Entrega por: ANA MARIA"),
                                               QStringLiteral("002:ENTREGUE POR ENGANO")}));
    QCOMPARE(eventos(), QStringList{controle + QStringLiteral(" Data de Entrega Estornada Individualmente ANA")});
    QCOMPARE(situacao(QStringLiteral("ENT"), lista_), ficha == 3 ? QStringLiteral("Baixada") : QStringLiteral("Aberta"));
}

void TestBaixaIndividual::estornoDeFichaNaoEntregue()
{
    // The fixture leaves its records undelivered, so there is no delivery date to take back.
    QCOMPARE(recusa([&] { EstornarEntrega(*banco_, Quem, fichas_[0], MemoVazio); }), MensagemEstornoDeEntregaNaoEfetuado);
    nadaGravado();
}

// List `lista_` written off: record 0 "NA R.E", record 1 "INDIVIDUAL",
// record 2 undelivered, record 3 taken off it by the write-off (link row
// kept, delivered elsewhere later). A "PRE" list of the same number holds
// a delivered record of its own.
void TestBaixaIndividual::ativar_data()
{
    QTest::addColumn<int>("escolha");
    // Record 2 was never delivered and record 3 no longer points to the list, so both keep their
    // value under every choice. Only records 0 and 1 can be reversed, which limits the returned
    // count to 2.
    QTest::addColumn<QStringList>("tipos");   // TipoDeBaixa of records 0-3 afterwards
    QTest::addColumn<int>("estornadas");
    QTest::newRow("tudo") << int(EstornoNaAtivacao::Tudo) << QStringList{"-", "-", "-", "INDIVIDUAL"} << 2;
    QTest::newRow("individuais") << int(EstornoNaAtivacao::Individual)
                                 << QStringList{"NA R.E", "-", "-", "INDIVIDUAL"} << 1;
    QTest::newRow("baixadas na RE") << int(EstornoNaAtivacao::BaixadasNaRE)
                                    << QStringList{"-", "INDIVIDUAL", "-", "INDIVIDUAL"} << 1;
    QTest::newRow("sem estorno") << int(EstornoNaAtivacao::SemEstorno)
                                 << QStringList{"NA R.E", "INDIVIDUAL", "-", "INDIVIDUAL"} << 0;
}

void TestBaixaIndividual::ativar()
{
    QFETCH(int, escolha);
    QFETCH(QStringList, tipos);
    QFETCH(int, estornadas);
    // The test row carries the choice as an int, so it is turned back into the enum here.
    const auto e = static_cast<EstornoNaAtivacao>(escolha);
    entregar(fichas_[0], TipoDeBaixaNaRelacao);
    entregar(fichas_[1], TipoDeBaixaIndividual);
    teste::porNaLista(*banco_, QStringLiteral("ENT"), lista_, {fichas_[3]});
    // Clearing both columns after the link is made leaves record 3 with its link row but no longer
    // pointing to the list. Its delivery must therefore survive even a full reversal.
    teste::alterarFicha(*banco_, fichas_[3], {{QStringLiteral("SerieRelacaoEntrega"), QVariant()},
                                              {QStringLiteral("RelacaoEntrega"), QVariant()}});
    entregar(fichas_[3], TipoDeBaixaIndividual);
    auto d = dados();
    const auto outra = d.empresa();
    const QString daPre = d.ficha(outra.periodo, d.usuario(outra));
    // Same number as the fixture's list but another series: an activation that searched by number
    // alone would reopen this one too and undo its delivery.
    d.relacao(placa_, {.serie = QStringLiteral("PRE"), .numero = lista_, .situacao = QStringLiteral("Baixada"),
                       .fichas = {daPre}});
    entregar(daPre, TipoDeBaixaNaRelacao);

    QCOMPARE(AtivarRelacao(*banco_, QStringLiteral("ANA"), lista_, e), estornadas);

    QCOMPARE(situacao(QStringLiteral("ENT"), lista_), QStringLiteral("Aberta"));
    QCOMPARE(situacao(QStringLiteral("PRE"), lista_), QStringLiteral("Baixada"));
    QStringList depois;
    for (const QString &f : fichas_) {
        const QString tipo = ler(QStringLiteral("SELECT COALESCE(TipoDeBaixa, '-') FROM Movimento WHERE Controle = :c"),
                                 {{"c", f}})
                                 .toString();
        const bool entregue = !ler(QStringLiteral("SELECT Entrega FROM Movimento WHERE Controle = :c"), {{"c", f}}).isNull();
        // The date and the type must be cleared or kept together; a record with one and not the
        // other is wrong under any choice.
        QCOMPARE(entregue, tipo != QLatin1String("-"));
        depois << tipo;
    }
    QCOMPARE(depois, tipos);
    // Skips the date and the time: "17/12/2026 16:00:00 NA R.E SIM" gives "NA R.E SIM". Had the
    // date been cleared, the words would shift and the comparison fail.
    QCOMPARE(movimento(daPre).section(u' ', 2), QStringLiteral("NA R.E SIM"));
    QStringList esperados;
    // All four records get an event, whatever the choice: also the undelivered record 2, and
    // record 3, which is tied to the list by its link row alone. The events are therefore not a
    // count of the reversals.
    for (const QString &f : fichas_)
        esperados << f + u' ' + EventoDaAtivacao(e) + lista_ + QStringLiteral(" ANA");
    esperados.sort();
    QCOMPARE(eventos(), esperados);
    // One activation stamps all its events with the same time.
    QCOMPARE(ler(QStringLiteral("SELECT COUNT(DISTINCT HoraMovimento) FROM OcorrenciaFicha")).toInt(), 1);
}

void TestBaixaIndividual::ativacaoRecusada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("lista aberta") << "aberta";
    QTest::newRow("lista cancelada") << "cancelada";
    QTest::newRow("so a pre-relacao baixada") << "pre";
    QTest::newRow("numero inexistente") << "inexistente";
}

void TestBaixaIndividual::ativacaoRecusada()
{
    QFETCH(QString, caso);
    QString numero = lista_;
    entregar(fichas_[0], TipoDeBaixaNaRelacao);
    // Filtering by number alone is enough here, since the fixture's list is still the only one.
    if (caso == QLatin1String("aberta") || caso == QLatin1String("cancelada"))
        db::atualizar(*banco_, QStringLiteral("RelacaoDeEntrega"),
                      {{QStringLiteral("Situacao"), caso == QLatin1String("aberta") ? QStringLiteral("Aberta")
                                                                                    : QStringLiteral("Cancelada")}},
                      QStringLiteral("RelacaoEntrega = :n"), {{QStringLiteral("n"), lista_}});
    // Reads every list, so a change to a list other than the requested one is noticed as well.
    const auto situacoes = [&] {
        return lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega, Situacao FROM RelacaoDeEntrega "
                                        "ORDER BY SerieRelacaoEntrega, RelacaoEntrega"));
    };
    // Only the "PRE" series holds this number, so its "Baixada" state must not be enough for an
    // activation.
    if (caso == QLatin1String("pre"))
        numero = dados().relacao(placa_, {.serie = QStringLiteral("PRE"), .numero = QStringLiteral("000777"),
                                          .situacao = QStringLiteral("Baixada")});
    if (caso == QLatin1String("inexistente"))
        numero = QStringLiteral("000999");
    const QStringList antes = situacoes();

    QCOMPARE(recusa([&] { AtivarRelacao(*banco_, QStringLiteral("ANA"), numero, EstornoNaAtivacao::Tudo); }),
             MensagemRelacaoNaoAtivada);
    QCOMPARE(situacoes(), antes);
    // The call asks for a full reversal, so a delivery still in place shows that the refusal undid
    // nothing.
    QCOMPARE(movimento(fichas_[0]).section(u' ', 2), QStringLiteral("NA R.E SIM"));
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 0);
}

// Two workstations do the same at once: one does it, the other is refused
// and writes nothing (one event line, one history block).
void TestBaixaIndividual::duasEstacoes_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<int>("eventos");
    QTest::addColumn<int>("historico");
    // Two history lines make one block: the author's line and the blank memo line.
    QTest::newRow("baixa individual") << "baixa" << MensagemFichaJaBaixada << 1 << 2;
    QTest::newRow("estorno") << "estorno" << MensagemEstornoDeEntregaNaoEfetuado << 1 << 2;
    // The activation writes one event for each of the three records on the list and no history.
    QTest::newRow("ativacao") << "ativacao" << MensagemRelacaoNaoAtivada << 3 << 0;
}

void TestBaixaIndividual::duasEstacoes()
{
    QFETCH(QString, operacao);
    QFETCH(QString, recusa);
    QFETCH(int, eventos);
    QFETCH(int, historico);
    const QString ficha = fichas_[0];
    // A reversal or an activation needs a delivery to undo, while the write-off needs the record
    // undelivered.
    if (operacao != QLatin1String("baixa"))
        entregar(ficha, TipoDeBaixaNaRelacao);
    QStringList recusas;
    std::mutex trava;
    // Each station works on its own connection. Refusals are caught inside the action, so what
    // comes back here are other errors, and any of them fails the test.
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            // The logins differ so that the events tell who won; a single distinct Operador then
            // proves that the loser left none.
            const QuemLanca quem{e ? QStringLiteral("BETO") : QStringLiteral("ANA"), QStringLiteral("X"), Quem.hoje,
                                 Quem.dataDoServidor};
            // The leading :: reaches the function, since the fetched column of the same name hides
            // it.
            const QString r = ::recusa([&] {
                if (operacao == QLatin1String("baixa"))
                    BaixarFichaIndividual(banco, quem, ficha, Entrega.addSecs(e * 3600), MemoVazio);
                else if (operacao == QLatin1String("estorno"))
                    EstornarEntrega(banco, quem, ficha, MemoVazio);
                else
                    AtivarRelacao(banco, quem.login, lista_, EstornoNaAtivacao::Tudo);
            });
            // Both threads append to the same list, so the lock must cover it.
            std::lock_guard<std::mutex> l(trava);
            recusas << r;
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // Either station may finish first. Sorting puts the winner's empty string ahead of the loser's
    // message.
    recusas.sort();
    QCOMPARE(recusas, (QStringList{QString(), recusa}));
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), eventos);
    QCOMPARE(ler(QStringLiteral("SELECT COUNT(DISTINCT Operador) FROM OcorrenciaFicha")).toInt(), 1);
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), historico);
    QCOMPARE(situacao(QStringLiteral("ENT"), lista_), QStringLiteral("Aberta"));
    if (operacao == QLatin1String("baixa")) {
        // The date is the winner's, never overwritten by the other.
        const QString operador = ler(QStringLiteral("SELECT Operador FROM OcorrenciaFicha")).toString();
        // The stations ask for 14:05:09 and 15:05:09, so the stored time must match the operator
        // in the event. The first 19 characters are the date and time.
        QCOMPARE(movimento(ficha).left(19), Entrega.addSecs(operador == QLatin1String("BETO") ? 3600 : 0)
                                                .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }
}

// A retaining occurrence recorded at the same moment as the write-off: the
// record ends either retained or delivered, never both.
void TestBaixaIndividual::baixaContraOcorrenciaRetida()
{
    const TipoDeOcorrencia retem{QStringLiteral("005"), QStringLiteral("AUSENTE"), QStringLiteral("SIM"),
                                 QStringLiteral("NAO"), QStringLiteral("NAO")};
    // Replaces the fixture's "Baixada", so both operations meet an open list from the first round.
    db::atualizar(*banco_, QStringLiteral("RelacaoDeEntrega"), {{QStringLiteral("Situacao"), QStringLiteral("Aberta")}},
                  QStringLiteral("RelacaoEntrega = :n"), {{QStringLiteral("n"), lista_}});
    // Each round takes a fresh record of the list, because a record that ended delivered or
    // retained cannot be raced again.
    for (int rodada = 0; rodada < 3; ++rodada) {
        const QString ficha = fichas_[rodada];
        QStringList recusas;
        std::mutex trava;
        const QStringList erros = teste::emEstacoesSimultaneas(
            2, [&] { return base_.conectar(); },
            [&](int e, db::Banco &banco) {
                const QString r = recusa([&] {
                    if (e == 0) {
                        BaixarFichaIndividual(banco, Quem, ficha, Entrega, MemoVazio);
                    } else {
                        // LancarOcorrencia runs inside the caller's transaction. When it refuses,
                        // the exception skips the confirmation.
                        db::Transacao t(banco);
                        LancarOcorrencia(banco, Quem, {ficha, retem});
                        t.confirmar();
                    }
                });
                std::lock_guard<std::mutex> l(trava);
                recusas << r;
            });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        const bool entregue = !ler(QStringLiteral("SELECT Entrega FROM Movimento WHERE Controle = :c"), {{"c", ficha}}).isNull();
        const bool retida = !ler(QStringLiteral("SELECT OcorrenciaPendente FROM Movimento WHERE Controle = :c"),
                                 {{"c", ficha}})
                                 .isNull();
        QVERIFY(entregue != retida);
        // Exactly one message must be left: none would mean that both went through, two that both
        // were refused.
        recusas.removeAll(QString());
        // The message must fit the outcome: if the record ended delivered, it was the occurrence
        // that was refused, otherwise the write-off.
        QCOMPARE(recusas, QStringList{entregue ? MensagemFichaEntregue : MensagemFichaComOcorrenciaPendente});
        // Counted for this record only, since earlier rounds may have left occurrences of their
        // own.
        QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia"), QStringLiteral("Controle = :c"), {{"c", ficha}}), retida ? 1 : 0);
    }
}

// Runs the tests without a graphical interface. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestBaixaIndividual)
#include "tst_baixa_individual.moc"
