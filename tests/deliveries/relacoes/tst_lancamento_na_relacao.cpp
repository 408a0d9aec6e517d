/*
 * Checks how records join and leave delivery lists and pre-lists: one at a time, by bar code, by
 * whole route, and by cancelling the list. Each test builds lists around four records of one
 * company, calls the function under test and compares four traces: the list the record says it is
 * on, the link rows, the event lines and the basket's ledger. Refusals arrive as exceptions and
 * are compared by text. Where two stations compete, both run on their own connections, and the
 * test expects one winner, or one change that waits for the other.
 */
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"
#include "deliveries/listas_de_teste.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/livro_de_estoque.h"

#include <QtTest>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>

using namespace ktrm;

namespace {
const QString Login = QStringLiteral("ANA");
// The operator's login is compared with the one stored in events and returns. The date is fixed,
// so the results do not depend on the day of the run.
const Operador Quem{Login, QDate(2026, 12, 17)};
const TextosDaRelacao Textos;
// Another name for the same object, used where the texts of the list stand beside those of the
// pre-list.
const TextosDaRelacao &Lista = Textos;
const QString Ent = QStringLiteral("ENT");
const QString PreSerie = QStringLiteral("PRE");

// Made at first use: the event texts it takes are constants of another library.
const TextosDaRelacao &pre()
{
    // A static inside a function is set up once, on the first call, even if two threads arrive
    // together. The stations may therefore call this without a lock.
    static const TextosDaRelacao textos = TextosDaPreRelacao();
    return textos;
}

// Every box an add shows, in order; none when it went through.
QStringList recusas(const std::function<void()> &incluir)
{
    // The refusal with a warning is caught first, because the handler below would return its
    // message and lose the warning. Anything that is not a refusal passes through, so a database
    // error is not mistaken for one.
    try {
        incluir();
    } catch (const RecusaComAviso &r) {
        return {r.aviso(), r.mensagem()};
    } catch (const Recusa &r) {
        return {r.mensagem()};
    }
    return {};
}
}  // namespace

class TestLancamentoNaRelacao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestLancamentoNaRelacao()
        : CasoDeBanco(QStringLiteral("lancamento_na_relacao"))
    {
    }

private Q_SLOTS:
    void entrada_data();
    void entrada();
    void incluirFicha_data();
    void incluirFicha();
    void duasEstacoesIncluemAMesmaFicha();
    void incluirEsperaACabecaDeOutraEstacao_data();
    void incluirEsperaACabecaDeOutraEstacao();
    void roteiro();
    void roteiroComFichaQueMudouDeRelacao();
    void sairDeRelacaoImpressa_data();
    void sairDeRelacaoImpressa();
    void ligacaoQueSobrouNaoTiraAFichaDaNovaRelacao();
    void excluirDeRelacaoNaoAberta();
    void excluirFichaQueOutraEstacaoJaRetirou();
    void duasEstacoesCancelam();
    void cancelarBaixada();
    void primeiraPreRelacao();
    void recusasDaPreRelacao_data();
    void recusasDaPreRelacao();
    void preEListaDoMesmoNumero();
    void codigoDeBarras_data();
    void codigoDeBarras();
    void duasEstacoesNaListaENaPreDoMesmoNumero();

private:
    // Filled by preparar and read by the tests without further set-up. The records share one
    // company and period, and so one basket, which is why a single ledger shows every movement a
    // test causes.
    teste::EmpresaDeTeste empresa_;
    QStringList fichas_;
    QString placa_, outraPlaca_;

    // The two vehicles matter for returned baskets: a return counts as reversed only when the
    // record goes out again with the vehicle it came back on, so tests need a second one to show
    // the opposite.
    void preparar() override
    {
        auto d = dados();
        empresa_ = d.empresa();
        fichas_ = d.fichas(empresa_.periodo, d.usuarios(empresa_, 4));
        placa_ = d.veiculo();
        outraPlaca_ = d.veiculo();
    }

    // Gives the refusal's text, or an empty string when the record was added, so one comparison
    // covers both outcomes. It uses the test's own connection, so the simultaneous tests call the
    // function directly.
    QString lancar(const Relacao &r, const QString &ficha)
    {
        try {
            IncluirFichaNaRelacao(*banco_, Quem, r, ficha);
        } catch (const Recusa &e) {
            return e.mensagem();
        }
        return {};
    }
    // The basket's ledger after its rows: "TIPO quantity" per movement, and
    // its description when asked.
    QStringList movimentos(bool comDescricao = false)
    {
        QStringList m;
        // Rows without a type are left out, so the list holds just the movements made after the
        // opening stock. The order is that of writing, which tests rely on when a reversal and an
        // exit come from one call.
        db::Comando c(*banco_, QStringLiteral("SELECT Tipo, Entrada, Saida, Descricao FROM ProdutoItem WHERE CodigoDaCesta = :c "
                                              "AND Tipo IS NOT NULL ORDER BY Controle"));
        c.bind(QStringLiteral("c"), empresa_.cesta).executar();
        // An empty Entrada marks an exit, whose quantity is shown as negative: Saida 1 reads
        // "SAIDA -1" and Entrada 2 reads "ESTORNO 2".
        while (c.proxima())
            m << c.texto(0) + QLatin1Char(' ') + QString::number(c.valor(1).isNull() ? -c.valor(2).toDouble() : c.valor(1).toDouble())
                     + (comDescricao ? QLatin1Char(' ') + c.texto(3) : QString());
        // Every call also checks the ledger itself, so a test that compares movements gets that
        // check without asking. The failure is raised with qFail because QVERIFY returns without a
        // value, which a function returning a list does not allow.
        const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, empresa_.cesta);
        if (!falhas.isEmpty())
            QTest::qFail(qPrintable(falhas.join(u',')), __FILE__, __LINE__);
        return m;
    }
    QStringList eventos(const QString &ficha)
    {
        // The filter keeps the lines about joining and leaving a list. They are sorted by text,
        // not by time, so "Ficha Excluida" comes before "Ficha Incluida" although the record was
        // added first.
        return lerLinhas(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE Ficha = :f "
                                        "AND HistoricoMovimento LIKE 'Ficha %' ORDER BY HistoricoMovimento"),
                         {{"f", ficha}});
    }
    QString naLista(const QString &ficha)
    {
        // Gives series and number as one text, such as "ENT 000003". Two "-" values join to "- -",
        // lose their dashes and are trimmed to an empty string, which is how a record on no list
        // reads.
        return lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega FROM Movimento WHERE Controle = :c"),
                         {{"c", ficha}})
            .join(u' ')
            .remove(QStringLiteral("-"))
            .trimmed();
    }
};

void TestLancamentoNaRelacao::entrada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("numero");   // "recusa": not a number
    QTest::addColumn<bool>("zeros");
    // Blanks around the number are dropped and zeros put in front until there are 12 digits.
    QTest::newRow("curto") << " 123 " << "000000000123" << false;
    // Twelve zeros are a valid number in form, but are told apart by the return value, so the
    // caller can treat them differently from a record number.
    QTest::newRow("doze zeros") << "000000000000" << "000000000000" << true;
    QTest::newRow("letras") << "12A" << "recusa" << false;
    // One digit more than the 12 allowed is refused with the same text as letters, rather than cut
    // to fit.
    QTest::newRow("treze digitos") << "1234567890123" << "recusa" << false;
}

void TestLancamentoNaRelacao::entrada()
{
    QFETCH(QString, texto);
    QFETCH(QString, numero);
    QFETCH(bool, zeros);
    QString obtido;
    // A refusal leaves by the exception, so the number is replaced by the word the data rows use.
    // The zeros column is not looked at in that case, as no value was returned.
    try {
        QCOMPARE(PrepararEntrada(texto, obtido) == Entrada::Zeros, zeros);
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), Textos.naoNumerico);
        obtido = QStringLiteral("recusa");
    }
    QCOMPARE(obtido, numero);
}

void TestLancamentoNaRelacao::incluirFicha_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("recusa");        // "%1": the other list's number
    QTest::addColumn<QString>("fichaEstorno");  // link row written
    QTest::addColumn<QStringList>("estoque");   // movements after the builder's
    QTest::newRow("aberta") << "" << "" << "Ficha sem Estorno" << QStringList{};
    QTest::newRow("digito errado") << "digito" << Textos.digitoErrado << "" << QStringList{};
    // The "%1" is filled in when the test runs, because the number of the other list is not known
    // until the builder has made it.
    QTest::newRow("em outra relacao") << "outra" << Textos.emOutraRelacao + "%1" << "" << QStringList{};
    QTest::newRow("nao existe") << "inexistente" << Textos.naoEncontrada << "" << QStringList{};
    QTest::newRow("sem funcionario") << "sem funcionario" << Textos.naoEncontrada << "" << QStringList{};
    // The record is set up as both pending and delivered, so the row fixes the order of the
    // checks: the pending refusal comes before the delivered one. The stored value is put after
    // the text.
    QTest::newRow("pendente ganha de entregue") << "pendente" << Textos.pendente + "SIM" << "" << QStringList{};
    QTest::newRow("entregue") << "entregue" << Textos.baixada + "18/12/2026" << "" << QStringList{};
    QTest::newRow("relacao baixada") << "baixada" << Textos.naoIncluida << "" << QStringList{};
    // The printing has already taken the stock for this list, so a record added later needs its
    // own exit. It is written even when the balance does not cover it; this is the one case where
    // the stock may go below zero.
    QTest::newRow("impressa: saida mesmo abaixo de zero") << "impressa" << "" << "Ficha sem Estorno" << QStringList{"SAIDA -1"};
    // The basket that came back on this vehicle goes out again on it, so its return is reversed:
    // stock gets 1 back. On a printed list the exit follows at once, and the two cancel out.
    QTest::newRow("retorno do mesmo veiculo") << "retorno" << "" << "Ficha Estornada" << QStringList{"ESTORNO 1"};
    QTest::newRow("retorno do mesmo veiculo, impressa")
        << "retorno impressa" << "" << "Ficha Estornada" << QStringList{"ESTORNO 1", "SAIDA -1"};
    // Another vehicle's return is left open, so there is no movement and the link row is written
    // as for a record without one.
    QTest::newRow("retorno de outro veiculo") << "retorno outro" << "" << "Ficha sem Estorno" << QStringList{};
}

void TestLancamentoNaRelacao::incluirFicha()
{
    QFETCH(QString, caso);
    QFETCH(QString, recusa);
    QFETCH(QString, fichaEstorno);
    QFETCH(QStringList, estoque);
    auto d = dados();
    QString ficha = fichas_[0];
    QString outra;
    // Adding 1 modulo 10 gives a different last digit in every case, 9 becoming 0, so the check
    // digit is certain to be wrong.
    if (caso == QLatin1String("digito"))
        ficha = ficha.left(11) + QString::number((ficha.right(1).toInt() + 1) % 10);
    if (caso == QLatin1String("outra"))
        outra = d.relacao(outraPlaca_, {.fichas = {ficha}});
    // The check digit is worked out properly, so the record passes that test and is refused
    // because it does not exist.
    if (caso == QLatin1String("inexistente"))
        ficha = QStringLiteral("00000099999") + DigitoControle(QStringLiteral("00000099999"));
    if (caso == QLatin1String("sem funcionario"))
        db::Comando(*banco_, QStringLiteral("DELETE FROM Usuario WHERE Usuario = (SELECT Usuario FROM Movimento WHERE Controle = :c)"))
            .bind(QStringLiteral("c"), ficha)
            .executar();
    if (caso == QLatin1String("pendente") || caso == QLatin1String("entregue"))
        db::atualizar(*banco_, QStringLiteral("Movimento"),
                      {{QStringLiteral("OcorrenciaPendente"), caso == QLatin1String("pendente") ? QVariant(QStringLiteral("SIM")) : QVariant()},
                       {QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 18), QTime(10, 0))}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    if (caso.startsWith(QLatin1String("retorno"))) {
        const QString antiga = d.relacao(caso.endsWith(QLatin1String("outro")) ? outraPlaca_ : placa_,
                                         {.situacao = QStringLiteral("Baixada"), .impresso = true});
        d.retorno(ficha, antiga);
    }
    // Matches both "impressa" and "retorno impressa", so a single flag makes the printed list for
    // the plain case and for the returned basket.
    const bool impressa = caso.endsWith(QLatin1String("impressa"));
    const QString lista = d.relacao(placa_, {.situacao = caso == QLatin1String("baixada") ? QStringLiteral("Baixada")
                                                                                          : QStringLiteral("Aberta"),
                                             .impresso = impressa});
    // Counted after the set-up, so event lines the builders may have written do not matter. A
    // refused add must leave this number unchanged.
    const int eventos = contar(QStringLiteral("OcorrenciaFicha"));

    // The number of the other list goes in where the text has a "%1". In the other cases there is
    // none, and the text comes back as it was.
    QCOMPARE(lancar({QStringLiteral("ENT"), lista}, ficha), recusa.arg(outra));

    QCOMPARE(lerLinhas(QStringLiteral("SELECT FichaEstorno FROM RelacaoDeEntregaMovimento WHERE NumeroRelacaoEntrega = :n"),
                       {{"n", lista}}),
             fichaEstorno.isEmpty() ? QStringList{} : QStringList{fichaEstorno});
    QCOMPARE(movimentos(), estoque);
    if (!recusa.isEmpty()) {
        QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), eventos);
        return;
    }
    QCOMPARE(naLista(ficha), QStringLiteral("ENT ") + lista);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT HistoricoMovimento, Operador FROM OcorrenciaFicha WHERE Ficha = :f "
                                      "AND HistoricoMovimento LIKE 'Ficha Incluida%'"),
                       {{"f", ficha}}),
             (QStringList{QStringLiteral("Ficha Incluida na Relacao de Entrega Numero %1 (Lancamento por Ficha)").arg(lista),
                          Login}));
    if (caso.startsWith(QLatin1String("retorno"))) {
        // Reversing a return also records who did it. The return of the other vehicle must keep
        // its status, with no login against it.
        const QStringList esperado = caso.endsWith(QLatin1String("outro"))
                                         ? QStringList{QStringLiteral("Nao Estornado"), QStringLiteral("-")}
                                         : QStringList{QStringLiteral("Estornado"), Login};
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Situacao, Login_Estorno FROM Retorno")), esperado);
    }
}

// Two workstations add one record to two lists at once: one link, one event
// line, and the other is told where the record went.
void TestLancamentoNaRelacao::duasEstacoesIncluemAMesmaFicha()
{
    auto d = dados();
    // Two lists on two vehicles, so neither the head of a list nor the vehicle brings the stations
    // together. The record is what they share, and one of them has to lose on it.
    const QStringList listas{d.relacao(placa_), d.relacao(outraPlaca_)};
    QStringList recusas;
    std::mutex m;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            try {
                IncluirFichaNaRelacao(banco, Quem, {QStringLiteral("ENT"), listas[e]}, fichas_[0]);
            } catch (const Recusa &r) {
                std::lock_guard<std::mutex> l(m);
                recusas << r.mensagem();
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 1);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento LIKE 'Ficha Incluida%'")), 1);
    // The winner changes from run to run, so it is read from the record: "ENT 000002" gives
    // "000002". The loser's refusal must name that number, which proves it saw the committed state
    // and not the one before.
    const QString vencedora = naLista(fichas_[0]).section(u' ', 1);
    QVERIFY(listas.contains(vencedora));
    QCOMPARE(recusas, QStringList{Textos.emOutraRelacao + vencedora});
}

void TestLancamentoNaRelacao::incluirEsperaACabecaDeOutraEstacao_data()
{
    QTest::addColumn<QString>("mudanca");   // what the other workstation writes on the head
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QStringList>("estoque");
    QTest::newRow("baixada") << "Situacao = 'Baixada'" << Textos.naoIncluida << QStringList{};
    QTest::newRow("impressa") << "Impresso = 'SIM'" << QString() << QStringList{"SAIDA -1"};
}

// Another workstation has changed the list's head and not committed yet: the
// add waits for it and then acts on what it committed.
void TestLancamentoNaRelacao::incluirEsperaACabecaDeOutraEstacao()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, recusa);
    QFETCH(QStringList, estoque);
    const QString lista = dados().relacao(placa_);
    // Holds the second station back until the head has been changed but not committed. Without it
    // the add could run before the update, and the test would pass without any waiting.
    std::latch mudou(1);
    QStringList obtidas;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            if (e == 1) {
                mudou.wait();
                obtidas = recusas([&] { IncluirFichaNaRelacao(banco, Quem, {Ent, lista}, fichas_[0]); });
                return;
            }
            // The latch is counted down exactly once. If the update fails, the handler must still
            // release the other station, which would otherwise wait for ever; a second count on a
            // latch at zero is not allowed.
            bool avisou = false;
            try {
                db::Transacao t(banco);
                db::Comando(banco, QStringLiteral("UPDATE RelacaoDeEntrega SET %1 WHERE SerieRelacaoEntrega = 'ENT' "
                                                  "AND RelacaoEntrega = :n").arg(mudanca))
                    .bind(QStringLiteral("n"), lista)
                    .executar();
                mudou.count_down();
                avisou = true;
                // Long enough for an add that does not wait to finish first.
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                t.confirmar();
            } catch (...) {
                if (!avisou)
                    mudou.count_down();
                throw;
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // The outcome follows the committed change. A written-off head refuses the record and leaves
    // no link, while a printed one accepts it with its own exit. An add that had read the old head
    // would show neither.
    QCOMPARE(obtidas, recusa.isEmpty() ? QStringList{} : QStringList{recusa});
    QCOMPARE(naLista(fichas_[0]), recusa.isEmpty() ? QStringLiteral("ENT ") + lista : QString());
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), recusa.isEmpty() ? 1 : 0);
    QCOMPARE(movimentos(), estoque);
}

void TestLancamentoNaRelacao::roteiro()
{
    auto d = dados();
    const QStringList fichas = d.fichas(empresa_.periodo, d.usuarios(empresa_, 30));
    const QString roteiro = d.roteiro(fichas);
    const QString lista = d.relacao(placa_);
    const Relacao r{QStringLiteral("ENT"), lista};
    // The last two digits are enough to find the route. The result gives the full number, which is
    // also the one that goes into the event lines.
    const RoteiroIncluido incluido = IncluirRoteiroNaRelacao(*banco_, Quem, r, roteiro.right(2));
    QCOMPARE(incluido.roteiro, roteiro);
    QCOMPARE(incluido.incluidas, 30);
    QVERIFY(incluido.puladas.isEmpty());
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = :n"), {{"n", lista}}), 30);
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("RelacaoEntrega = :n AND Re = 'SIM'"), {{"n", lista}}), 30);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h"),
                    {{"h", QStringLiteral("Ficha Incluida na Relacao de Entrega Numero %1 Lancamento por Roteiro %2").arg(lista, roteiro)}}),
             30);
    // The list is still open and unprinted, so 30 records join without a single stock movement.
    // Their baskets go out when the list is printed.
    QCOMPARE(movimentos(), QStringList{});

    const auto recusaDe = [&](const Relacao &rel) {
        try {
            IncluirRoteiroNaRelacao(*banco_, Quem, rel, roteiro);
        } catch (const Recusa &e) {
            return e.mensagem();
        }
        return QString();
    };
    // The first call marked the records as used, so the same route is refused on the second.
    QCOMPARE(recusaDe(r), Textos.roteiroUtilizado);
    // The route is already used here too, yet the refusal is about the list. The head is therefore
    // checked before the route, and the same goes for the number that does not exist.
    const QString impressa = d.relacao(outraPlaca_, {.impresso = true});
    QCOMPARE(recusaDe({QStringLiteral("ENT"), impressa}), Textos.jaAtualizada);
    QCOMPARE(recusaDe({QStringLiteral("ENT"), QStringLiteral("999999")}), Textos.naoIncluida);
    try {
        IncluirRoteiroNaRelacao(*banco_, Quem, r, QStringLiteral("4321"));
        QFAIL("roteiro inexistente incluído");
    } catch (const Recusa &e) {
        QCOMPARE(e.mensagem(), Textos.roteiroNaoCadastrado);
    }
    // None of the four refusals may leave links behind, so the count is still that of the one
    // route that joined.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 30);
}

// Records that went elsewhere since the route was made are skipped and
// named; the rest join. All skipped: nothing written.
void TestLancamentoNaRelacao::roteiroComFichaQueMudouDeRelacao()
{
    auto d = dados();
    const QString roteiro = d.roteiro(fichas_);
    // Of the four records, the second is now on another list and the third, marked below, is
    // pending. The first and last are free, so 2 join and 2 are named with the same refusal texts
    // a single add would give.
    const QString outra = d.relacao(outraPlaca_, {.fichas = {fichas_[1]}});
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("OcorrenciaPendente"), QStringLiteral("SIM")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[2]}});
    const QString lista = d.relacao(placa_);
    const RoteiroIncluido r = IncluirRoteiroNaRelacao(*banco_, Quem, {QStringLiteral("ENT"), lista}, roteiro);
    QCOMPARE(r.incluidas, 2);
    QCOMPARE(TextoDasPuladas(r.puladas),
             QStringLiteral("Ficha %1: %2%3\nFicha %4: %5SIM")
                 .arg(fichas_[1], Textos.emOutraRelacao, outra, fichas_[2], Textos.pendente));
    QCOMPARE(naLista(fichas_[1]), QStringLiteral("ENT ") + outra);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT NumeroRelacaoEntrega, Controle FROM RelacaoDeEntregaMovimento "
                                      "ORDER BY NumeroRelacaoEntrega, Controle")),
             (QStringList{outra, fichas_[1], lista, fichas_[0], lista, fichas_[3]}));

    // The same route on a third list: every record is elsewhere now.
    const QString terceira = d.relacao(placa_);
    const int eventos = contar(QStringLiteral("OcorrenciaFicha"));
    // Clears the mark that would have the route refused as used, so the call gets as far as
    // looking at each record. The first and last are now on the second list, the second on the
    // other one, and the third is still pending: 4 skipped.
    db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET Re = NULL")).executar();
    const RoteiroIncluido nada = IncluirRoteiroNaRelacao(*banco_, Quem, {QStringLiteral("ENT"), terceira}, roteiro);
    QCOMPARE(nada.incluidas, 0);
    QCOMPARE(nada.puladas.size(), 4);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), eventos);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = :n"), {{"n", terceira}}), 0);
}

void TestLancamentoNaRelacao::sairDeRelacaoImpressa_data()
{
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<QString>("retorno");   // "", "Nao Estornado", "Estornado", "entregue"
    QTest::addColumn<QStringList>("estoque");
    QTest::addColumn<QString>("retornoDepois");
    // Runs each case twice, once taking off one record and once cancelling the whole list. The
    // state under test belongs to the first record; the second is an ordinary one that still holds
    // its basket.
    for (bool cancelar : {false, true}) {
        const char *como = cancelar ? "cancelar" : "excluir ficha";
        // Cancelling sums the held records per basket type: two of them here.
        const QString um = cancelar ? QStringLiteral("ESTORNO 2") : QStringLiteral("ESTORNO 1");
        // When the first record brings no basket back, taking it off writes nothing. Cancelling
        // still returns the second record's basket, hence 1 there instead of 2.
        const QString soOutra = cancelar ? QStringLiteral("ESTORNO 1") : QString();
        QTest::addRow("%s sem retorno", como) << cancelar << "" << QStringList{um} << "";
        QTest::addRow("%s a retornar", como) << cancelar << "Nao Estornado" << QStringList{um} << "Estornado";
        QTest::addRow("%s ja retornada", como) << cancelar << "Estornado"
                                               << (soOutra.isEmpty() ? QStringList{} : QStringList{soOutra}) << "Estornado";
        QTest::addRow("%s entregue", como) << cancelar << "entregue"
                                           << (soOutra.isEmpty() ? QStringList{} : QStringList{soOutra}) << "";
    }
}

// Leaving a printed list puts a basket back only when it is neither
// delivered nor already back.
void TestLancamentoNaRelacao::sairDeRelacaoImpressa()
{
    QFETCH(bool, cancelar);
    QFETCH(QString, retorno);
    QFETCH(QStringList, estoque);
    QFETCH(QString, retornoDepois);
    auto d = dados();
    const QString lista = d.relacao(placa_, {.impresso = true, .fichas = {fichas_[0], fichas_[1]}});
    if (retorno == QLatin1String("entregue"))
        db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 18), QTime(8, 0))}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[0]}});
    else if (!retorno.isEmpty())
        d.retorno(fichas_[0], lista, {.situacao = retorno});
    const Relacao r{QStringLiteral("ENT"), lista};
    if (cancelar)
        QCOMPARE(CancelarRelacao(*banco_, Quem, r), 2);
    else
        ExcluirFichaDaRelacao(*banco_, Quem, r, fichas_[0]);
    QCOMPARE(movimentos(), estoque);
    // value(0) gives an empty string when there is no return row, so the cases without a return
    // compare as "". An open return ends as reversed, because its basket is back in stock by this
    // call and must not be put back again later.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Situacao FROM Retorno")).value(0), retornoDepois);
    QCOMPARE(naLista(fichas_[0]), QString());
    // Cancelling removes both links, whereas taking one record off leaves the other's. The event
    // count follows the same split, 2 against 1, and the cancel adds its own ending to the text.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), cancelar ? 0 : 1);
    const QString evento = QStringLiteral("Ficha Excluida da Relacao de Entrega Numero ") + lista
                           + (cancelar ? QStringLiteral(" - RE Cancelada") : QString());
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h"), {{"h", evento}}),
             cancelar ? 2 : 1);
    if (cancelar)
        QCOMPARE(ler(QStringLiteral("SELECT Situacao FROM RelacaoDeEntrega WHERE RelacaoEntrega = :n"), {{"n", lista}}).toString(),
                 QStringLiteral("Cancelada"));
}

// The old list keeps the link row of a record that moved on to a new list:
// neither taking it off nor cancelling the old list moves it back, the open
// list no longer counts it, and the cancel still tells its history there.
void TestLancamentoNaRelacao::ligacaoQueSobrouNaoTiraAFichaDaNovaRelacao()
{
    auto d = dados();
    const QString velha = d.relacao(placa_, {.impresso = true, .fichas = {fichas_[0], fichas_[1]}});
    const QString nova = d.relacao(outraPlaca_, {.impresso = true});
    // The record moves on, its old link row stays.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("RelacaoEntrega"), nova}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[0]}});
    db::inserir(*banco_, QStringLiteral("RelacaoDeEntregaMovimento"),
                {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                 {QStringLiteral("NumeroRelacaoEntrega"), nova},
                 {QStringLiteral("Controle"), fichas_[0]}});
    const Relacao r{QStringLiteral("ENT"), velha};
    try {
        ExcluirFichaDaRelacao(*banco_, Quem, r, fichas_[0]);
        QFAIL("ficha de outra relação excluída");
    } catch (const Recusa &e) {
        // Two parts on two lines: that the record was not taken off, and why, with the number of
        // the list that holds it now. The link row on the old list is not enough to allow it.
        QCOMPARE(e.mensagem(), Textos.naoExcluida + QLatin1Char('\n') + Textos.emOutraRelacao + nova);
    }
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + nova);
    QCOMPARE(movimentos(), QStringList{});
    // Two links but one held record. The counters and the open list's records both leave out the
    // one that moved on.
    QCOMPARE(ContarRelacao(*banco_, r).fichas, 1);
    QCOMPARE(FichasDaRelacao(*banco_, r, false).size(), 1);

    // Only the record still held is freed and counted, and only its basket comes back, so 1 and
    // "ESTORNO 1". The moved one keeps its new list and link, but gets an event line about the
    // cancelled list it had been on.
    QCOMPARE(CancelarRelacao(*banco_, Quem, r), 1);
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + nova);
    QCOMPARE(movimentos(), QStringList{QStringLiteral("ESTORNO 1")});
    QCOMPARE(eventos(fichas_[0]),
             QStringList{QStringLiteral("Ficha Excluida da Relacao de Entrega Numero ") + velha + evento::ReCancelada});
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = :n"), {{"n", nova}}), 1);
}

void TestLancamentoNaRelacao::excluirDeRelacaoNaoAberta()
{
    auto d = dados();
    const QString lista = d.relacao(placa_, {.situacao = QStringLiteral("Baixada"), .fichas = {fichas_[0]}});
    try {
        ExcluirFichaDaRelacao(*banco_, Quem, {QStringLiteral("ENT"), lista}, fichas_[0]);
        QFAIL("excluída de relação baixada");
    } catch (const Recusa &e) {
        QCOMPARE(e.mensagem(), Textos.naoExcluida);
    }
    // The refusal must come before anything is written: the record is still on the written-off
    // list.
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + lista);
}

// The operator still sees a record another workstation already took off:
// the refusal says so, and its basket goes back once.
void TestLancamentoNaRelacao::excluirFichaQueOutraEstacaoJaRetirou()
{
    auto d = dados();
    const Relacao r{QStringLiteral("ENT"), d.relacao(placa_, {.impresso = true, .fichas = {fichas_[0], fichas_[1]}})};
    // Stands for the other station. The second call then meets a record that is on no list at all,
    // which gets a different reason from one that has moved to another list.
    ExcluirFichaDaRelacao(*banco_, Quem, r, fichas_[0]);
    try {
        ExcluirFichaDaRelacao(*banco_, Quem, r, fichas_[0]);
        QFAIL("ficha excluída duas vezes");
    } catch (const Recusa &e) {
        QCOMPARE(e.mensagem(), Textos.naoExcluida + QLatin1Char('\n') + Textos.jaRetirada);
    }
    // A single reversal after two attempts. Putting the basket back a second time would leave the
    // stock one too high.
    QCOMPARE(movimentos(), QStringList{QStringLiteral("ESTORNO 1")});
    QCOMPARE(naLista(fichas_[0]), QString());
}

// Two workstations cancel one printed list: one cancels, with one reversal
// set; the other is refused.
void TestLancamentoNaRelacao::duasEstacoesCancelam()
{
    auto d = dados();
    // Three of the four records, so one reversal of 3 is expected. Two rows of 3 would mean that
    // both stations found the list still open to cancelling.
    const QString lista = d.relacao(placa_, {.impresso = true, .fichas = fichas_.mid(0, 3)});
    QStringList recusas;
    std::mutex m;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int, db::Banco &banco) {
            try {
                CancelarRelacao(banco, Quem, {QStringLiteral("ENT"), lista});
            } catch (const Recusa &r) {
                std::lock_guard<std::mutex> l(m);
                recusas << r.mensagem();
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    QCOMPARE(recusas, QStringList{Textos.naoCancelada});
    QCOMPARE(movimentos(), QStringList{QStringLiteral("ESTORNO 3")});
    // One event per record from the station that won. The refused one must not leave any, even
    // though it was working on the same three.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 3);
}

// A written-off list may be cancelled: its records still held are freed;
// delivered ones bring no basket back.
void TestLancamentoNaRelacao::cancelarBaixada()
{
    auto d = dados();
    const QString lista = d.relacao(placa_, {.situacao = QStringLiteral("Baixada"), .impresso = true, .fichas = fichas_.mid(0, 2)});
    // Marks every record as delivered, including the one given a return below. That return still
    // counts as one to come back, yet the cancel writes no movement, because delivery is what
    // decides.
    db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET Entrega = '2026-12-18 08:00:00'")).executar();
    d.retorno(fichas_[0], lista);
    const Relacao r{QStringLiteral("ENT"), lista};
    QCOMPARE(ContarRelacao(*banco_, r).aRetornar, 1);
    QCOMPARE(CancelarRelacao(*banco_, Quem, r), 2);
    QCOMPARE(naLista(fichas_[0]), QString());
    QCOMPARE(movimentos(), QStringList{});
    // Without records the counters read 0, its returned basket included.
    const ContadoresDaRelacao c = ContarRelacao(*banco_, r);
    QCOMPARE(QList<int>({c.fichas, c.retornos, c.aRetornar}), QList<int>({0, 0, 0}));
}

// The pre-lists have their own counter: the first is 000001 whatever the
// lists' counter says, and the counter then holds the next one.
void TestLancamentoNaRelacao::primeiraPreRelacao()
{
    QCOMPARE(ReservarNumeroDaRelacao(*banco_), QStringLiteral("000001"));
    QCOMPARE(ReservarNumeroDaRelacao(*banco_), QStringLiteral("000002"));
    // The list counter has been used twice by now, and the first pre-list is still 000001.
    // Reserving gives out the current number and stores the next, so the stored value reads
    // 000002.
    QCOMPARE(ReservarNumeroDaRelacao(*banco_, PreSerie), QStringLiteral("000001"));
    QCOMPARE(numeroGuardado(QStringLiteral("PRE-ENTREGA")), QStringLiteral("000002"));
}

void TestLancamentoNaRelacao::recusasDaPreRelacao_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("esperadas");   // "%1": the list the record is on
    QTest::newRow("digito errado") << "digito" << QStringList{pre().digitoErrado};
    QTest::newRow("nao encontrada") << "inexistente" << QStringList{pre().naoEncontrada};
    QTest::newRow("em lista") << "lista" << QStringList{pre().emOutraRelacao + "%1"};
    QTest::newRow("em lista, retorno do mesmo veiculo") << "lista retorno mesmo"
                                                        << QStringList{pre().emOutraRelacao + "%1"};
    // The one case with two boxes: first the warning about the open return, then the refusal
    // itself. Both end with the number of the list the record is on.
    QTest::newRow("em lista, retorno de outro veiculo: aviso primeiro")
        << "lista retorno outro" << QStringList{pre().existeEstorno + "%1", pre().emOutraRelacao + "%1"};
    QTest::newRow("pre-lista baixada") << "baixada" << QStringList{pre().naoIncluida};
}

// The pre-list's refusals, in its order and with its texts; nothing written.
void TestLancamentoNaRelacao::recusasDaPreRelacao()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, esperadas);
    auto d = dados();
    QString ficha = fichas_[0];
    QString lista;
    if (caso == QLatin1String("digito"))
        ficha = ficha.left(11) + QString::number((ficha.right(1).toInt() + 1) % 10);
    if (caso == QLatin1String("inexistente"))
        ficha = QStringLiteral("00000099999") + DigitoControle(QStringLiteral("00000099999"));
    // The number is fixed, so it can be told from the one the pre-list gets from the builder. The
    // record is put on this list first and given an open return from an older one afterwards.
    if (caso.startsWith(QLatin1String("lista")))
        lista = d.relacao(outraPlaca_, {.numero = QStringLiteral("000045"), .fichas = {ficha}});
    if (caso.startsWith(QLatin1String("lista retorno"))) {
        const QString antiga = d.relacao(caso.endsWith(QLatin1String("outro")) ? outraPlaca_ : placa_,
                                         {.situacao = QStringLiteral("Baixada"), .impresso = true});
        d.retorno(ficha, antiga);
    }
    const QString preLista = d.relacao(placa_, {.serie = PreSerie,
                                           .situacao = caso == QLatin1String("baixada") ? QStringLiteral("Baixada")
                                                                                        : QStringLiteral("Aberta")});
    const int eventosAntes = contar(QStringLiteral("OcorrenciaFicha"));

    QStringList obtidas = recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, preLista}, ficha, pre()); });
    // Changes the expected texts in place, since the list number is part of the set-up. Texts
    // without a "%1" are left as they are.
    for (QString &e : esperadas)
        e.replace(QStringLiteral("%1"), lista);
    QCOMPARE(obtidas, esperadas);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), eventosAntes);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("SerieRelacaoEntrega = 'PRE'")), 0);
    // The list window asks nothing about returned baskets.
    if (caso == QLatin1String("lista retorno outro"))
        QCOMPARE(recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, preLista}, ficha, Lista); }),
                 QStringList{Lista.emOutraRelacao + lista});
}

// "ENT" 000003 and "PRE" 000003 are two lists: a record on one is refused by
// the other, and adding to or taking off the printed pre-list writes the
// pre-list's texts and touches nothing of the list.
void TestLancamentoNaRelacao::preEListaDoMesmoNumero()
{
    auto d = dados();
    const QString numero = QStringLiteral("000003");
    d.relacao(outraPlaca_, {.numero = numero, .impresso = true, .fichas = {fichas_[0]}});
    d.relacao(placa_, {.serie = PreSerie, .numero = numero, .impresso = true, .fichas = {fichas_[1]}});

    // The number is the same on both sides, so a check that compared numbers alone would take the
    // record as already here or as free. It is refused as being on another list, each time with
    // the texts of the side that asked.
    QCOMPARE(recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {Ent, numero}, fichas_[1]); }),
             QStringList{Lista.emOutraRelacao + numero});
    QCOMPARE(recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[0], pre()); }),
             QStringList{pre().emOutraRelacao + numero});

    // The pre-list is printed, so the add reports that it took a basket out at once. Taking the
    // record off again brings that basket back, and the ledger below shows both movements in that
    // order.
    QVERIFY(IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[2], pre()).saida);
    QCOMPARE(naLista(fichas_[2]), QStringLiteral("PRE ") + numero);
    ExcluirFichaDaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[2], pre());
    QCOMPARE(eventos(fichas_[2]),
             (QStringList{QStringLiteral("Ficha Excluida da Pre Relacao de Entrega Numero 000003"),
                          QStringLiteral("Ficha Incluida na Pre Relacao de Entrega Numero 000003 (Lancamento por Ficha)")}));
    QCOMPARE(movimentos(true),
             (QStringList{QStringLiteral("SAIDA -1 Saida por Lancamento Individual Pre RE NR 000003 - Ficha NR ") + fichas_[2],
                          QStringLiteral("ESTORNO 1 Estorno da Pre RE NR 000003 - Ficha ") + fichas_[2]}));
    // Taking the list's record off "PRE" 000003 is refused: it is not on it.
    QCOMPARE(recusas([&] { ExcluirFichaDaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[0], pre()); }),
             QStringList{pre().naoExcluida + QLatin1Char('\n') + pre().emOutraRelacao + numero});
    // After the refusals the list still has its record and its one link, so nothing meant for the
    // pre-list reached it by way of the shared number.
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + numero);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("SerieRelacaoEntrega = 'ENT'")), 1);
}

void TestLancamentoNaRelacao::codigoDeBarras_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<int>("incluida");   // index into the records sharing the code, -1 none
    // The first of the four is delivered in the test, so the search has to pass over it and take
    // the next. Two more are free after that, but one call adds one record.
    QTest::newRow("a mais antiga livre") << "4567" << "" << 1;
    QTest::newRow("codigo desconhecido") << "999" << pre().naoEncontrada << -1;
}

// Records of one employee share the bar code; the one free is added by it,
// the event says "por Ficha" and the "SAIDA" names the code as typed, padded.
void TestLancamentoNaRelacao::codigoDeBarras()
{
    QFETCH(QString, digitado);
    QFETCH(QString, recusa);
    QFETCH(int, incluida);
    auto d = dados();
    const QString codigo = QStringLiteral("000000004567");
    for (const QString &f : fichas_)
        teste::alterarFicha(*banco_, f, {{QStringLiteral("CodigoBarra"), codigo}});
    // Delivered in an earlier month, so it still has the code but can no longer go out.
    teste::alterarFicha(*banco_, fichas_[0], {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 11, 20), QTime(10, 0))}});
    const QString preLista = d.relacao(placa_, {.serie = PreSerie, .impresso = true});
    QString numero;
    // Typed as 4567 and padded to 000000004567, the form stored in the records. Without the
    // padding the search would not find the code.
    QCOMPARE(PrepararEntrada(digitado, numero, pre()), Entrada::Numero);

    QCOMPARE(recusas([&] { IncluirCodigoBarraNaRelacao(*banco_, Quem, {PreSerie, preLista}, numero, pre()); }),
             recusa.isEmpty() ? QStringList{} : QStringList{recusa});
    if (incluida < 0) {
        QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 0);
        return;
    }
    const QString ficha = fichas_[incluida];
    QCOMPARE(naLista(ficha), QStringLiteral("PRE ") + preLista);
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("RelacaoEntrega IS NOT NULL")), 1);
    QCOMPARE(eventos(ficha), QStringList{pre().eventoDeInclusao + preLista + QStringLiteral(" (Lancamento por Ficha)")});
    // The event is written for the record, but the ledger text carries the bar code. With a single
    // add by record number, the record's own number stands in that place.
    QCOMPARE(movimentos(true),
             QStringList{QStringLiteral("SAIDA -1 Saida por Lancamento Individual Pre RE NR %1 - Ficha NR %2").arg(preLista, codigo)});
}

// Two workstations add one record at once, one to list 000001 and one to
// pre-list 000001: it ends on one of them, with one link and one event line,
// and the other is told the number.
void TestLancamentoNaRelacao::duasEstacoesNaListaENaPreDoMesmoNumero()
{
    auto d = dados();
    const QString numero = QStringLiteral("000001");
    d.relacao(placa_, {.numero = numero});
    d.relacao(outraPlaca_, {.serie = PreSerie, .numero = numero});
    QStringList obtidas;
    std::mutex m;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            const QStringList r = recusas([&] {
                IncluirFichaNaRelacao(banco, Quem, {e == 0 ? Ent : PreSerie, numero}, fichas_[0], e == 0 ? Lista : pre());
            });
            std::lock_guard<std::mutex> l(m);
            // An add that went through gives an empty list, and appending that changes nothing, so
            // what remains is the loser's refusal.
            obtidas << r;
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // Either side may lose, and each uses its own texts, so this comparison also needs both sets
    // to word this refusal the same way. The number is the same for both lists.
    QCOMPARE(obtidas, QStringList{Lista.emOutraRelacao + numero});
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 1);
    // The link must be in the series the record itself names. A link on one side with the record
    // pointing to the other would show that the two adds had mixed.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega FROM RelacaoDeEntregaMovimento")),
             QStringList{naLista(fichas_[0]).section(u' ', 0, 0)});
    QCOMPARE(eventos(fichas_[0]).size(), 1);
}

// No window is opened in these tests, so the core application is enough and no display is needed.
// The moc output follows because the class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLancamentoNaRelacao)
#include "tst_lancamento_na_relacao.moc"
