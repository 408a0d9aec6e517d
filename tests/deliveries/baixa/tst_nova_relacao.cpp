/*
 * Tests moving leftover records from a printed delivery list to a new one: checking the vehicle,
 * creating the list, then moving the records with or without an occurrence. The functions are
 * called directly on database connections, without a window. lista() builds the old list and fills
 * fichas_, so it must run before conjunto(), which picks the working set from it. Results are
 * compared with what the tables hold afterwards, and estado() condenses a record into one line for
 * that. Refusals, a failure halfway, a list printed during the run and two simultaneous
 * workstations are covered too.
 */
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/baixa/nova_relacao.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "records/gatilho_de_teste.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QtTest>

using namespace ktrm;

namespace {
const QDate Hoje(2026, 12, 17);   // the test session's workstation day
// Built from Hoje, which must stay declared above it: constants in one source file are initialised
// from top to bottom. The login "ANA" is expected again in the list's Login column and as the
// events' operator.
const QuemLanca Quem{QStringLiteral("ANA"), QStringLiteral("ANA MARIA"), Hoje, QDateTime(Hoje, QTime(10, 0))};
const QString NovaPlaca = QStringLiteral("ABC-1234");
// The working set: 5 of the list's 20 records, the operator removed the other 15.
const QList<int> Conjunto{2, 5, 9, 14, 18};

// The values are filled in by position, so their order matters. Only the retain and e-mail answers
// vary between tests; "AUSENTE" comes back at the end of the occurrence event's text.
TipoDeOcorrencia tipo(const QString &reter, const QString &email)
{
    return {QStringLiteral("005"), QStringLiteral("AUSENTE"), reter, QStringLiteral("SIM"), email};
}

// Queries compare the column with this text for equality, so spelling and accents must match to
// the letter. It begins with "Ficha", which keeps it apart from the events searched for with
// 'Ocorrencia Gerada%'.
QString eventoDeInclusao(const QString &nova)
{
    return QStringLiteral("Ficha Incluida na Relacao de Entrega Numero ") + nova
           + QStringLiteral(" (Lancamento Automatico de Ocorrência e Ficha)");
}
}  // namespace

class TestNovaRelacao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    // No session is requested: the functions under test receive the connection, the operator and
    // the day as arguments.
    TestNovaRelacao()
        : CasoDeBanco(QStringLiteral("nova_relacao"))
    {
    }

private Q_SLOTS:
    void verificarVeiculo_data();
    void verificarVeiculo();
    void execucaoAutomatica_data();
    void execucaoAutomatica();
    void individualDepoisGerar();
    void ocorrenciaIndividualRecusada_data();
    void ocorrenciaIndividualRecusada();
    void novaRelacaoRecusadaDevolveONumero();
    void veiculoSemMotoristaEPlacaEmBranco();
    void novaRelacaoImpressaNoMeioParaAExecucao();
    void duasEstacoesMovemAsMesmasFichas();

private:
    // Empty until lista() runs; the indexes in Conjunto refer to positions in this list.
    QStringList fichas_;
    QString placa_;

    // A printed list of 20 records of one vehicle, each with its route mark.
    QString lista(const QString &serie)
    {
        // Creates 20 users with one record each, plus two vehicles: placa_ carries the old list,
        // NovaPlaca is for the new one. Returns the old list's number.
        auto d = dados();
        const auto empresa = d.empresa();
        fichas_ = d.fichas(empresa.periodo, d.usuarios(empresa, 20));
        placa_ = d.veiculo();
        d.veiculo({.placa = NovaPlaca, .motorista = QStringLiteral("JOAO DA SILVA")});
        // The condition "1 = 1" marks the whole table, which at this point holds just these 20
        // records. With the mark set everywhere, a test can tell whether a step keeps or clears
        // it.
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("Re"), QStringLiteral("SIM")}}, QStringLiteral("1 = 1"));
        return d.relacao(placa_, {.serie = serie, .impresso = true, .fichas = fichas_});
    }

    QStringList conjunto() const
    {
        // Keeps the order of Conjunto: position 2 of the result is fichas_[9]. The data rows for
        // failures and deliveries use these positions, not the positions in fichas_.
        QStringList c;
        for (int i : Conjunto)
            c << fichas_[i];
        return c;
    }

    DadosDaNovaRelacao dadosDaNova() const
    {
        // The blanks around the remark are deliberate: the stored list must show "VOLTA AMANHA"
        // without them.
        return {NovaPlaca, QStringLiteral("  VOLTA AMANHA  "), Hoje, Quem.login};
    }

    // List columns, route mark, flags and delivery of a record.
    QString estado(const QString &ficha)
    {
        // Six fields joined by "|", with empty ones keeping their place. ENT|000001|SIM||| is a
        // record on list 000001 with its route mark, no occurrence flag and no delivery. Delivery
        // shows only as "E", so a test that cares about the time must read it separately.
        return teste::lerLinhasUnidas(*banco_,
                                      QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega, Re, OcorrenciaPendente, "
                                                     "OcorrenciaLivre, CASE WHEN Entrega IS NULL THEN '' ELSE 'E' END "
                                                     "FROM Movimento WHERE Controle = :c"),
                                      {{"c", ficha}})
            .value(0);
    }
};

void TestNovaRelacao::verificarVeiculo_data()
{
    QTest::addColumn<QString>("ativo");        // empty: no vehicle
    QTest::addColumn<int>("cnh");              // days from today; 999: empty
    QTest::addColumn<int>("documento");
    QTest::addColumn<bool>("aprovado");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("observacao");   // "-": untouched
    QTest::addColumn<QString>("ativoDepois");
    const QString cnh = QStringLiteral("Faltam %1 dias para o vencimento da carteira de motorista");
    const QString doc = QStringLiteral("Faltam %1 dias para o vencimento do documento do veiculo");
    // A licence near its end gives a warning that also goes into the remark, but the vehicle is
    // still approved.
    QTest::newRow("carteira em 10 dias") << "SIM" << 10 << 999 << true << QStringList{cnh.arg(10)} << cnh.arg(10) << "SIM";
    // The last day of validity still counts as valid: 0 days warns, while -1 in the next row
    // blocks.
    QTest::newRow("carteira vence hoje") << "SIM" << 0 << 999 << true << QStringList{cnh.arg(0)} << cnh.arg(0) << "SIM";
    QTest::newRow("carteira vencida ontem")
        << "SIM" << -1 << 999 << false << QStringList{MensagemCarteiraVencida} << "-" << "NAO";
    // At 200 days the licence gives no warning, so its part of the remark is empty; the " // "
    // separator is written all the same.
    QTest::newRow("documento em 5 dias, carteira valida")
        << "SIM" << 200 << 5 << true << QStringList{doc.arg(5)} << " // " + doc.arg(5) << "SIM";
    // Every step runs after a failure.
    QTest::newRow("bloqueado, carteira vencida, documento a vencer")
        << "NAO" << -1 << 3 << false << QStringList{MensagemVeiculoBloqueado, MensagemCarteiraVencida, doc.arg(3)}
        << " // " + doc.arg(3) << "NAO";
    // Expired papers refuse the vehicle and set it to "NAO", yet the licence warning found earlier
    // still reaches both the messages and the remark.
    QTest::newRow("documento vencido") << "SIM" << 20 << -2 << false
                                       << QStringList{cnh.arg(20), MensagemDocumentoVencido} << cnh.arg(20) << "NAO";
    // Without a vehicle there is nothing to block and no row to read back, hence the empty last
    // column.
    QTest::newRow("placa desconhecida") << "" << 999 << 999 << false << QStringList{MensagemVeiculoNaoLocalizado} << "-"
                                        << "";
}

void TestNovaRelacao::verificarVeiculo()
{
    QFETCH(QString, ativo);
    QFETCH(int, cnh);
    QFETCH(int, documento);
    QFETCH(bool, aprovado);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, observacao);
    QFETCH(QString, ativoDepois);
    // An empty value means the unknown plate, so no vehicle is created and the check must find
    // none.
    if (!ativo.isEmpty()) {
        dados().veiculo({.placa = NovaPlaca, .motorista = QStringLiteral("JOAO DA SILVA"), .ativo = ativo});
        // 999 becomes a NULL date; other values count from Hoje, so -1 gives 16 December 2026.
        db::atualizar(*banco_, QStringLiteral("Veiculo"),
                      {{QStringLiteral("ValidadeCnh"), cnh == 999 ? QVariant() : QVariant(Hoje.addDays(cnh))},
                       {QStringLiteral("ValidadeDocumento"),
                        documento == 999 ? QVariant() : QVariant(Hoje.addDays(documento))}},
                      QStringLiteral("Placa = :p"), {{QStringLiteral("p"), NovaPlaca}});
    }
    // The plate is passed with a trailing blank and must still find the vehicle stored without it.
    const auto v = VerificarVeiculoDaNovaRelacao(*banco_, NovaPlaca + QLatin1Char(' '), Hoje);
    QCOMPARE(v.aprovado, aprovado);
    QStringList textos;
    for (const auto &m : v.mensagens)
        textos << m.texto;
    // Text and order both count: vehicle status first, then licence, then document.
    QCOMPARE(textos, mensagens);
    // "-" stands for a missing value, which differs from an empty remark.
    QCOMPARE(v.observacao.value_or(QStringLiteral("-")), observacao);
    // The driver's name is returned for a refused vehicle too; only an unknown plate leaves it
    // empty.
    QCOMPARE(v.motorista, ativo.isEmpty() ? QString() : QStringLiteral("JOAO DA SILVA"));
    // The block is committed at once: another workstation already sees it.
    const auto outra = base_.conectar();
    QCOMPARE(teste::lerValor(*outra, QStringLiteral("SELECT Ativo FROM Veiculo WHERE Placa = :p"), {{"p", NovaPlaca}})
                 .toString(),
             ativoDepois);
}

void TestNovaRelacao::execucaoAutomatica_data()
{
    QTest::addColumn<QString>("serie");      // of the old list
    QTest::addColumn<QString>("reter");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("falhaNa");        // index in the working set whose link row the server refuses; -1 none
    QTest::addColumn<int>("entregueNa");     // index delivered by another workstation before the run; -1 none
    QTest::addColumn<QList<int>>("movidas");   // indexes in the working set
    QTest::newRow("retendo, 15 retiradas") << "ENT" << "SIM" << "NAO" << -1 << -1 << QList<int>{0, 1, 2, 3, 4};
    // A failure stops the run: positions 0 and 1 stay moved, 3 and 4 are not tried.
    QTest::newRow("falha na terceira") << "ENT" << "SIM" << "NAO" << 2 << -1 << QList<int>{0, 1};
    // A record delivered in the meantime is skipped, and the run goes on with those after it.
    QTest::newRow("entregue no meio fica entregue") << "ENT" << "SIM" << "NAO" << -1 << 1 << QList<int>{0, 2, 3, 4};
    QTest::newRow("tipo livre que avisa") << "ENT" << "NAO" << "SIM" << -1 << -1 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("pre-lista vai para ENT") << "PRE" << "SIM" << "NAO" << -1 << -1 << QList<int>{0, 1, 2, 3, 4};
}

void TestNovaRelacao::execucaoAutomatica()
{
    QFETCH(QString, serie);
    QFETCH(QString, reter);
    QFETCH(QString, email);
    QFETCH(int, falhaNa);
    QFETCH(int, entregueNa);
    QFETCH(QList<int>, movidas);

    // Must come before conjunto(), which reads the records created here.
    const QString antiga = lista(serie);
    const QStringList trabalho = conjunto();
    const QDateTime entrega(Hoje, QTime(11, 15));
    // The delivery is written before the run starts, while the record is still in the working set
    // handed over: the caller's selection is out of date on purpose.
    if (entregueNa >= 0)
        db::atualizar(*banco_, QStringLiteral("Movimento"),
                      {{QStringLiteral("Entrega"), entrega}, {QStringLiteral("TipoDeBaixa"), QStringLiteral("INDIVIDUAL")}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), trabalho[entregueNa]}});
    // The refusal is created only in the failing case and lasts until the test ends. It has to
    // come after lista(), because the old list's own link row for the same record goes into the
    // same table and would be refused as well.
    std::optional<teste::RecusaDeInsercao> falha;
    if (falhaNa >= 0)
        falha.emplace(*banco_, QStringLiteral("NEW.Controle = '%1'").arg(trabalho[falhaNa]),
                      QStringLiteral("RelacaoDeEntregaMovimento"));

    // Collects the progress calls, so that their number can be compared with the records handled.
    QList<int> passos;
    const auto r = GerarNovaRelacao(*banco_, Quem,
                                    {{serie, antiga}, dadosDaNova(), trabalho, OcorrenciaParaTodas{tipo(reter, email), {}}},
                                    [&](int feitas) { passos << feitas; });

    // "PRE" and "ENT" number apart: a pre-list's leftovers get "ENT" 000001.
    const QString nova = serie == QLatin1String("PRE") ? QStringLiteral("000001") : QStringLiteral("000002");
    QCOMPARE(r.numero, nova);
    // Skipped records are not counted as moved: with position 1 delivered, 4 of the 5 are.
    QCOMPARE(r.movidas, movidas.size());
    // A skipped record does not make the run incomplete; only a failure does.
    QCOMPARE(r.concluido, falhaNa < 0);
    // Progress counts handled records, skipped ones included. The delivered case gives 5 steps for
    // 4 moves, and a failure at position 2 gives 2 steps because the failing record reports none.
    const int tratadas = falhaNa < 0 ? trabalho.size() : falhaNa;
    QCOMPARE(passos.size(), tratadas);
    if (falhaNa < 0) {
        QCOMPARE(r.mensagem, TextoDeSucessoDaNovaRelacao(nova));
    } else {
        QCOMPARE(r.fichaComFalha, trabalho[falhaNa]);
        // Only the beginning is fixed: general text, a new line, then the record's number. What
        // follows the colon is the reason for the failure and is left open.
        QVERIFY2(r.mensagem.startsWith(MensagemNovaRelacaoFalhou + QStringLiteral("\nFicha ") + trabalho[falhaNa] + ": "),
                 qPrintable(r.mensagem));
        QVERIFY(!r.mensagem.contains(QStringLiteral("Sucesso")));
    }
    QCOMPARE(r.puladas.size(), entregueNa >= 0 ? 1 : 0);
    if (entregueNa >= 0) {
        QCOMPARE(r.puladas[0].controle, trabalho[entregueNa]);
        QCOMPARE(r.puladas[0].mensagem, MensagemFichaJaEntregue);
    }

    // Holds in the failing case as well: the new list stays, with the records moved before the
    // failure. It starts open and unprinted.
    QCOMPARE(teste::lerLinhasUnidas(*banco_, QStringLiteral("SELECT Placa, Situacao, Impresso, Observacoes, Login "
                                                            "FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = 'ENT' "
                                                            "AND RelacaoEntrega = :n"),
                                    {{"n", nova}})
                 .value(0),
             QStringLiteral("ABC-1234|Aberta|NAO|VOLTA AMANHA|ANA"));

    // Filled in creation order and later compared with sorted query results, so it relies on
    // record numbers rising as records are created.
    QStringList esperadasNaNova;
    const bool retem = reter == QLatin1String("SIM");
    // Goes through all 20 records, so that the 15 outside the working set are shown to be
    // untouched. Record 9 has position 2, while record 3 has none and gives -1.
    for (int i = 0; i < fichas_.size(); ++i) {
        const int noConjunto = Conjunto.indexOf(i);
        if (noConjunto >= 0 && movidas.contains(noConjunto)) {
            esperadasNaNova << fichas_[i];
            // The route mark stays: the record goes straight out again.
            QCOMPARE(estado(fichas_[i]), QStringLiteral("ENT|%1|SIM|%2||").arg(nova, retem ? "SIM" : ""));
        } else {
            // The first condition is needed: a record outside the set has position -1, which would
            // equal entregueNa when no delivery is simulated, and it would then be expected as
            // delivered.
            const bool entregue = noConjunto >= 0 && noConjunto == entregueNa;
            QCOMPARE(estado(fichas_[i]), QStringLiteral("%1|%2|SIM|||%3").arg(serie, antiga, entregue ? "E" : ""));
        }
    }
    // The flag in estado() shows only that a delivery exists; this makes sure that the run left
    // its date and time alone.
    if (entregueNa >= 0)
        QCOMPARE(teste::lerValor(*banco_, QStringLiteral("SELECT Entrega FROM Movimento WHERE Controle = :c"),
                                 {{"c", trabalho[entregueNa]}})
                     .toDateTime(),
                 entrega);

    // The queries have no ORDER BY, so the rows are sorted here before they are compared.
    const auto fichasDe = [&](const QString &sql, const db::Valores &p = {}) {
        QStringList l = lerLinhas(sql, p);
        l.sort();
        return l;
    };
    QCOMPARE(fichasDe(QStringLiteral("SELECT Controle FROM RelacaoDeEntregaMovimento WHERE SerieRelacaoEntrega = 'ENT' "
                                     "AND NumeroRelacaoEntrega = :n AND FichaEstorno = 'Ficha sem Estorno'"),
                      {{"n", nova}}),
             esperadasNaNova);
    // The old list keeps every link row: its write-off still lists them.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"),
                    QStringLiteral("SerieRelacaoEntrega = :s AND NumeroRelacaoEntrega = :n"), {{"s", serie}, {"n", antiga}}),
             20);
    // Equal lists also rule out duplicates: a moved record has exactly one inclusion event, and a
    // skipped or failed one has none.
    QCOMPARE(fichasDe(QStringLiteral("SELECT Ficha FROM OcorrenciaFicha WHERE HistoricoMovimento = :t AND Operador = 'ANA'"),
                      {{"t", eventoDeInclusao(nova)}}),
             esperadasNaNova);
    QCOMPARE(fichasDe(QStringLiteral("SELECT Ficha FROM OcorrenciaFicha WHERE HistoricoMovimento LIKE 'Ocorrencia Gerada%'")),
             esperadasNaNova);
    // A retaining type opens one occurrence per moved record. The counter holds the next number to
    // give: 5 moves leave 000000000006, and 2 moves before a failure leave 000000000003.
    if (retem) {
        QCOMPARE(fichasDe(QStringLiteral("SELECT Controle FROM MovimentoOcorrencia WHERE Situacao = 'Ficha Retida'")),
                 esperadasNaNova);
        // A failed record gives its occurrence number back.
        QCOMPARE(numeroGuardado(QStringLiteral("OCORRENCIA FICHA")),
                 QStringLiteral("%1").arg(movidas.size() + 1, 12, 10, QLatin1Char('0')));
    } else {
        // A type that does not retain opens no occurrence and leaves only the event, whose text
        // ends with the type's name.
        QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia")), 0);
        QCOMPARE(ler(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE HistoricoMovimento LIKE "
                                    "'Ocorrencia Gerada%'"))
                     .toString(),
                 QStringLiteral("Ocorrencia Gerada Automaticamente ->AUSENTE"));
    }
    QCOMPARE(fichasDe(QStringLiteral("SELECT Ficha FROM EnvioEmailOcorrencia")),
             email == QLatin1String("SIM") ? esperadasNaNova : QStringList());
    // The basket returns on the old, printed list.
    QCOMPARE(fichasDe(QStringLiteral("SELECT Controle FROM Retorno WHERE SerieRelacaoDeEntrega = :s AND RelacaoDeEntrega = :n"),
                      {{"s", serie}, {"n", antiga}}),
             esperadasNaNova);
    // Counting without a condition shows that no basket was returned on any other list, the new
    // one included.
    QCOMPARE(contar(QStringLiteral("Retorno")), esperadasNaNova.size());
}

// Occurrences one at a time, then "Gerar" moves the whole working set, the
// records without an occurrence included; a free occurrence's flag is emptied.
void TestNovaRelacao::individualDepoisGerar()
{
    const QString antiga = lista(QStringLiteral("ENT"));
    // Records 2, 5 and 9: one gets a free occurrence, one a retaining occurrence, and the third
    // none.
    const QStringList trabalho = conjunto().mid(0, 3);
    // A free occurrence has no number, so the result is empty.
    QVERIFY(!GerarOcorrenciaIndividual(*banco_, Quem, {QStringLiteral("ENT"), antiga}, trabalho[0],
                                       tipo(QStringLiteral("NAO"), QStringLiteral("NAO")), {QStringLiteral("LINHA")}));
    // The first number is still available, which shows that the free occurrence before it used
    // none.
    QCOMPARE(*GerarOcorrenciaIndividual(*banco_, Quem, {QStringLiteral("ENT"), antiga}, trabalho[1],
                                        tipo(QStringLiteral("SIM"), QStringLiteral("NAO")), {}),
             QStringLiteral("000000000001"));
    // An individual occurrence clears the route mark and, for a free type, sets the last flag to
    // "SIM".
    QCOMPARE(estado(trabalho[0]), QStringLiteral("ENT|%1|||SIM|").arg(antiga));
    QCOMPARE(ler(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE Ficha = :f AND HistoricoMovimento "
                                "LIKE 'Ocorrencia%'"),
                 {{"f", trabalho[0]}})
                 .toString(),
             QStringLiteral("Ocorrencia Gerada Individualmente ->AUSENTE"));

    // Without an occurrence for the whole set, the run only moves the records and keeps what was
    // done one at a time.
    const auto r = GerarNovaRelacao(*banco_, Quem, {{QStringLiteral("ENT"), antiga}, dadosDaNova(), trabalho, std::nullopt});
    QVERIFY(r.concluido);
    QCOMPARE(r.movidas, 3);
    // The three results differ by what came before: the free flag is emptied, the pending flag is
    // kept, and the route mark survives only on the record that had no individual occurrence.
    QCOMPARE(estado(trabalho[0]), QStringLiteral("ENT|%1||||").arg(r.numero));
    QCOMPARE(estado(trabalho[1]), QStringLiteral("ENT|%1||SIM||").arg(r.numero));
    QCOMPARE(estado(trabalho[2]), QStringLiteral("ENT|%1|SIM|||").arg(r.numero));
    // The one retaining occurrence from before; the move itself opened none.
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia")), 1);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :t"),
                    {{"t", eventoDeInclusao(r.numero)}}),
             3);
}

void TestNovaRelacao::ocorrenciaIndividualRecusada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("ficha foi para outra lista") << "outra" << MensagemFichaForaDaRelacao;
    QTest::newRow("ficha entregue no meio") << "entregue" << MensagemFichaEntregue;
}

void TestNovaRelacao::ocorrenciaIndividualRecusada()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    const QString antiga = lista(QStringLiteral("ENT"));
    const QString ficha = fichas_[0];
    // Only the record's own list column changes. Its link row to the old list stays, so the
    // refusal has to come from the record itself.
    if (caso == QLatin1String("outra"))
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("RelacaoEntrega"), QStringLiteral("000099")}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    else
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("Entrega"), QDateTime(Hoje, QTime(9, 0))}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    // Taken before the call, so that only events added by the refused attempt could change it.
    const int eventos = contar(QStringLiteral("OcorrenciaFicha"));
    // A call that returns normally runs into QFAIL. The message expected from the refusal is a
    // general line followed by the reason for this case.
    try {
        GerarOcorrenciaIndividual(*banco_, Quem, {QStringLiteral("ENT"), antiga}, ficha,
                                  tipo(QStringLiteral("SIM"), QStringLiteral("SIM")), {});
        QFAIL("ocorrência gerada");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), MensagemOcorrenciaNaoGerada + QLatin1Char('\n') + motivo);
    }
    // A refusal must leave nothing half done: no event, occurrence, e-mail or returned basket.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), eventos);
    for (const char *tabela : {"MovimentoOcorrencia", "EnvioEmailOcorrencia", "Retorno"})
        QCOMPARE(contar(QString::fromLatin1(tabela)), 0);
    // An empty value means that the counter holds nothing, so the refused attempt has not used up
    // a number.
    QCOMPARE(numeroGuardado(QStringLiteral("OCORRENCIA FICHA")), QString());
}

void TestNovaRelacao::novaRelacaoRecusadaDevolveONumero()
{
    lista(QStringLiteral("ENT"));
    // Read after lista(), whose own list has already taken a number; the refused one must leave
    // the counter at this value.
    const QString guardado = numeroGuardado(QStringLiteral("ENTREGA"));
    try {
        // This plate is not registered, so creation fails and only the old list remains.
        CriarNovaRelacao(*banco_, {QStringLiteral("XYZ-0000"), {}, Hoje, Quem.login});
        QFAIL("relação criada");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), MensagemNovaRelacaoNaoCriada + QLatin1Char('\n') + MensagemVeiculoNaoCadastrado);
    }
    QCOMPARE(numeroGuardado(QStringLiteral("ENTREGA")), guardado);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega")), 1);
}

// The check asks for the vehicle, not its driver: a vehicle without a
// driver's name gets its list; a blank plate is no vehicle.
void TestNovaRelacao::veiculoSemMotoristaEPlacaEmBranco()
{
    lista(QStringLiteral("ENT"));
    // Overwrites the name set in lista() with NULL, leaving the vehicle otherwise valid.
    db::atualizar(*banco_, QStringLiteral("Veiculo"), {{QStringLiteral("MotNome"), QVariant()}},
                  QStringLiteral("Placa = :p"), {{QStringLiteral("p"), NovaPlaca}});
    const auto v = VerificarVeiculoDaNovaRelacao(*banco_, NovaPlaca, Hoje);
    QVERIFY(v.aprovado);
    QCOMPARE(v.motorista, QString());
    const QString numero = CriarNovaRelacao(*banco_, dadosDaNova());
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("RelacaoEntrega = :n AND Placa = :p"),
                    {{"n", numero}, {"p", NovaPlaca}}),
             1);

    // Covers a null string and the empty plate mask, which is three blanks, the hyphen and four
    // blanks. Both must give a single message, the one for a vehicle not found.
    for (const QString &emBranco : {QString(), QStringLiteral("   -    ")}) {
        const auto b = VerificarVeiculoDaNovaRelacao(*banco_, emBranco, Hoje);
        QVERIFY(!b.aprovado);
        QCOMPARE(b.mensagens.size(), 1);
        QCOMPARE(b.mensagens[0].texto, MensagemVeiculoNaoLocalizado);
    }
}

// Printed by another workstation after two records joined it: the rest
// would leave without their stock exit, so the run stops there.
void TestNovaRelacao::novaRelacaoImpressaNoMeioParaAExecucao()
{
    const QString antiga = lista(QStringLiteral("ENT"));
    // Created separately from the move, so that the callback below already knows the number of the
    // list it has to mark as printed.
    const QString nova = CriarNovaRelacao(*banco_, dadosDaNova());
    const auto r = MoverFichasParaNovaRelacao(*banco_, Quem, {QStringLiteral("ENT"), antiga}, nova, conjunto(), std::nullopt,
                                              [&](int feitas) {
                                                  // The callback runs between two records: after the
                                                  // second is done and before the third is tried. The
                                                  // third must therefore notice a change made after
                                                  // the run began.
                                                  if (feitas == 2)
                                                      db::atualizar(*banco_, QStringLiteral("RelacaoDeEntrega"),
                                                                    {{QStringLiteral("Impresso"), QStringLiteral("SIM")}},
                                                                    QStringLiteral("RelacaoEntrega = :n"), {{"n", nova}});
                                              });
    QVERIFY(!r.concluido);
    QCOMPARE(r.movidas, 2);
    // The two records already moved stay on the new list; the third is named as the failure and
    // keeps its old state.
    QCOMPARE(r.fichaComFalha, conjunto()[2]);
    QVERIFY(r.mensagem.endsWith(MensagemNovaRelacaoImpressa));
    QCOMPARE(estado(conjunto()[2]), QStringLiteral("ENT|%1|SIM|||").arg(antiga));
}

// Two workstations move the same working set to two new lists at once:
// each record lands on exactly one of them.
void TestNovaRelacao::duasEstacoesMovemAsMesmasFichas()
{
    const QString antiga = lista(QStringLiteral("ENT"));
    const QStringList novas{CriarNovaRelacao(*banco_, dadosDaNova()), CriarNovaRelacao(*banco_, dadosDaNova())};
    // One slot per workstation, written only by that workstation, so the two do not share an
    // element.
    int movidas[2] = {0, 0};
    // Every workstation opens its own connection; on a shared one their transactions would not
    // compete.
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            const auto r = MoverFichasParaNovaRelacao(banco, Quem, {QStringLiteral("ENT"), antiga}, novas[e], conjunto(),
                                                      OcorrenciaParaTodas{tipo(QStringLiteral("SIM"), QStringLiteral("SIM")),
                                                                          {}});
            // An unfinished run is thrown so that it turns up among the errors checked below.
            // Records already taken by the other workstation must not cause one.
            if (!r.concluido)
                throw std::runtime_error(r.mensagem.toStdString());
            movidas[e] = r.movidas;
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // How the five are divided is left open: 5 and 0 is as valid as 3 and 2.
    QCOMPARE(movidas[0] + movidas[1], 5);
    for (const QString &f : conjunto()) {
        // The old list is excluded because it keeps its link rows; what remains must be a single
        // new list per record.
        QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("Controle = :c AND NumeroRelacaoEntrega <> :n"),
                        {{"c", f}, {"n", antiga}}),
                 1);
        QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia"), QStringLiteral("Controle = :c"), {{"c", f}}), 1);
    }
    // Five different sequence numbers for five records: the two workstations never gave out the
    // same one.
    QCOMPARE(ler(QStringLiteral("SELECT COUNT(DISTINCT Sequencial) FROM EnvioEmailOcorrencia")).toInt(), 5);
}

// Runs without a graphical application, since no widget is created here.
QTEST_GUILESS_MAIN(TestNovaRelacao)
#include "tst_nova_relacao.moc"
