/*
 * Exercises the rules that put delivery records on a list, singly or by route, and take them off
 * by exclusion or by cancelling the list. `preparar` supplies a company, four records and two
 * vehicles; the tests then build lists in the state they need, call one rule and compare what it
 * left in the link rows, the record's own columns, the event log and the stock ledger. Refusals
 * arrive as exceptions and are compared by their text. Two tests run the same rule from two
 * workstations at once to show that only one takes effect.
 */
#include "deliveries/cabeca_da_relacao.h"
#include "deliveries/lancamento_na_relacao.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/livro_de_estoque.h"

#include <QtTest>

using namespace ktrm;

namespace {
const QString Login = QStringLiteral("ANA");
// Built from `Login`, so it must stay below it: constants of one file are initialised in the order
// they are written.
const Operador Quem{Login, QDate(2026, 12, 17)};
// Expected refusals are put together from these texts instead of being written out, so a change of
// wording in the rules does not break the tests.
const TextosDaRelacao Textos;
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
    void roteiro();
    void roteiroComFichaQueMudouDeRelacao();
    void sairDeRelacaoImpressa_data();
    void sairDeRelacaoImpressa();
    void ligacaoQueSobrouNaoTiraAFichaDaNovaRelacao();
    void excluirDeRelacaoNaoAberta();
    void duasEstacoesCancelam();
    void cancelarBaixada();

private:
    // Filled by `preparar`, not by the constructor. Several tests count whole tables, such as one
    // link row in all, so they depend on starting with these records and no lists.
    teste::EmpresaDeTeste empresa_;
    QStringList fichas_;
    QString placa_, outraPlaca_;

    void preparar() override
    {
        auto d = dados();
        empresa_ = d.empresa();
        // One record for each of four employees, none of them on a list yet.
        fichas_ = d.fichas(empresa_.periodo, d.usuarios(empresa_, 4));
        // Two vehicles are needed because a returned basket is treated differently when the new
        // list goes out on the vehicle that brought it back.
        placa_ = d.veiculo();
        outraPlaca_ = d.veiculo();
    }

    // Gives the refusal as text, or an empty string when the record went in, so accepted and
    // refused cases share one comparison. Only `Recusa` is caught; a database error goes through
    // and fails the test.
    QString lancar(const Relacao &r, const QString &ficha)
    {
        try {
            IncluirFichaNaRelacao(*banco_, Quem, r, ficha);
        } catch (const Recusa &e) {
            return e.mensagem();
        }
        return {};
    }
    // The basket's ledger after its rows: "TIPO quantity" per movement.
    QStringList movimentos()
    {
        QStringList m;
        // Rows without a type are left out, so the expected lists hold only typed movements.
        // Ordering by `Controle` makes the sequence part of the check: "ESTORNO 1" before "SAIDA
        // -1" is not the same as the reverse.
        db::Comando c(*banco_, QStringLiteral("SELECT Tipo, Entrada, Saida FROM ProdutoItem WHERE CodigoDaCesta = :c "
                                              "AND Tipo IS NOT NULL ORDER BY Controle"));
        c.bind(QStringLiteral("c"), empresa_.cesta).executar();
        // One signed number stands for both columns: a row with no `Entrada` shows its `Saida`
        // negated. An exit of 1 reads "SAIDA -1", an entry of 2 reads "ESTORNO 2".
        while (c.proxima())
            m << c.texto(0) + QLatin1Char(' ') + QString::number(c.valor(1).isNull() ? -c.valor(2).toDouble() : c.valor(1).toDouble());
        // Every call also checks that the ledger is consistent, so a test that only compares
        // movements still fails on a broken chain.
        const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, empresa_.cesta);
        if (!falhas.isEmpty())
            QTest::qFail(qPrintable(falhas.join(u',')), __FILE__, __LINE__);
        return m;
    }
    // The list the record itself points to, as "ENT" and the number, whatever the link table says.
    // Null columns come as "-", so a record on no list gives "- -", which is reduced to an empty
    // string.
    QString naLista(const QString &ficha)
    {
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
    // Blanks around the number are dropped and zeros put in front up to twelve digits.
    QTest::newRow("curto") << " 123 " << "000000000123" << false;
    // Twelve zeros are a valid entry with a meaning of its own, reported through the return value
    // and not as a refusal.
    QTest::newRow("doze zeros") << "000000000000" << "000000000000" << true;
    QTest::newRow("letras") << "12A" << "recusa" << false;
    // All digits, yet one too many: it gets the same refusal as letters.
    QTest::newRow("treze digitos") << "1234567890123" << "recusa" << false;
}

void TestLancamentoNaRelacao::entrada()
{
    QFETCH(QString, texto);
    QFETCH(QString, numero);
    QFETCH(bool, zeros);
    QString obtido;
    try {
        // On a refusal the assignment in the handler replaces whatever was in `obtido`, so both
        // outcomes are settled by the last comparison. If an expected refusal does not come, the
        // number obtained differs from "recusa" and the row fails there.
        QCOMPARE(PrepararEntrada(texto, obtido) == Entrada::Zeros, zeros);
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), Textos.naoNumerico);
        obtido = QStringLiteral("recusa");
    }
    QCOMPARE(obtido, numero);
}

// The first column selects the setup in `incluirFicha`, which tests some names by their beginning
// or ending: "retorno impressa" gets both a return and a printed list. A new name must be chosen
// with that in mind.
void TestLancamentoNaRelacao::incluirFicha_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("recusa");        // "%1": the other list's number
    QTest::addColumn<QString>("fichaEstorno");  // link row written
    QTest::addColumn<QStringList>("estoque");   // movements after the builder's
    QTest::newRow("aberta") << "" << "" << "Ficha sem Estorno" << QStringList{};
    QTest::newRow("digito errado") << "digito" << Textos.digitoErrado << "" << QStringList{};
    QTest::newRow("em outra relacao") << "outra" << Textos.emOutraRelacao + "%1" << "" << QStringList{};
    QTest::newRow("nao existe") << "inexistente" << Textos.naoEncontrada << "" << QStringList{};
    QTest::newRow("sem funcionario") << "sem funcionario" << Textos.naoEncontrada << "" << QStringList{};
    // This record is both pending and delivered, and the pending text is the one expected, which
    // fixes the order of the two checks.
    QTest::newRow("pendente ganha de entregue") << "pendente" << Textos.pendente + "SIM" << "" << QStringList{};
    QTest::newRow("entregue") << "entregue" << Textos.baixada + "18/12/2026" << "" << QStringList{};
    QTest::newRow("relacao baixada") << "baixada" << Textos.naoIncluida << "" << QStringList{};
    // On a list whose stock exit was already made, a late record takes its own basket out at once.
    // The open list of the first row moves nothing, since its exit comes with the print.
    QTest::newRow("impressa: saida mesmo abaixo de zero") << "impressa" << "" << "Ficha sem Estorno" << QStringList{"SAIDA -1"};
    QTest::newRow("retorno do mesmo veiculo") << "retorno" << "" << "Ficha Estornada" << QStringList{"ESTORNO 1"};
    // The returned basket first comes back and then goes out again: two rows that cancel out, in
    // this order.
    QTest::newRow("retorno do mesmo veiculo, impressa")
        << "retorno impressa" << "" << "Ficha Estornada" << QStringList{"ESTORNO 1", "SAIDA -1"};
    // The return belongs to the other vehicle, so it stays open and the link row is written as for
    // a record without one.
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
    // Adds one to the last digit, with 9 going to 0, so the digit is different from the right one
    // whatever the record's number.
    if (caso == QLatin1String("digito"))
        ficha = ficha.left(11) + QString::number((ficha.right(1).toInt() + 1) % 10);
    if (caso == QLatin1String("outra"))
        outra = d.relacao(outraPlaca_, {.fichas = {ficha}});
    // The check digit is computed so that it is right; with a wrong one the entry would be refused
    // for the digit before the missing record was noticed.
    if (caso == QLatin1String("inexistente"))
        ficha = QStringLiteral("00000099999") + DigitoControle(QStringLiteral("00000099999"));
    // The record stays and only its employee goes; it must then be refused like a record that does
    // not exist.
    if (caso == QLatin1String("sem funcionario"))
        db::Comando(*banco_, QStringLiteral("DELETE FROM Usuario WHERE Usuario = (SELECT Usuario FROM Movimento WHERE Controle = :c)"))
            .bind(QStringLiteral("c"), ficha)
            .executar();
    // Both cases set the delivery date; only "pendente" adds the pending mark, so the two rows
    // differ in that alone.
    if (caso == QLatin1String("pendente") || caso == QLatin1String("entregue"))
        db::atualizar(*banco_, QStringLiteral("Movimento"),
                      {{QStringLiteral("OcorrenciaPendente"), caso == QLatin1String("pendente") ? QVariant(QStringLiteral("SIM")) : QVariant()},
                       {QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 18), QTime(10, 0))}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    if (caso.startsWith(QLatin1String("retorno"))) {
        // The return is tied to an earlier list, already printed and written off; its vehicle
        // decides whether the return counts as the same vehicle's.
        const QString antiga = d.relacao(caso.endsWith(QLatin1String("outro")) ? outraPlaca_ : placa_,
                                         {.situacao = QStringLiteral("Baixada"), .impresso = true});
        d.retorno(ficha, antiga);
    }
    const bool impressa = caso.endsWith(QLatin1String("impressa"));
    const QString lista = d.relacao(placa_, {.situacao = caso == QLatin1String("baixada") ? QStringLiteral("Baixada")
                                                                                          : QStringLiteral("Aberta"),
                                             .impresso = impressa});
    // Counted after the setup and before the call, so lines written by the builders do not matter.
    const int eventos = contar(QStringLiteral("OcorrenciaFicha"));

    // The number of the other list takes the place of "%1"; texts without it stay as they are, and
    // an accepted record expects an empty string.
    QCOMPARE(lancar({QStringLiteral("ENT"), lista}, ficha), recusa.arg(outra));

    // Filtered by the new list, so in the "outra" case the link row on the other list is not taken
    // for one written here.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT FichaEstorno FROM RelacaoDeEntregaMovimento WHERE NumeroRelacaoEntrega = :n"),
                       {{"n", lista}}),
             fichaEstorno.isEmpty() ? QStringList{} : QStringList{fichaEstorno});
    QCOMPARE(movimentos(), estoque);
    // A refusal must leave the event log as it was; the checks below apply only to accepted
    // records.
    if (!recusa.isEmpty()) {
        QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), eventos);
        return;
    }
    QCOMPARE(naLista(ficha), QStringLiteral("ENT ") + lista);
    // The filter on the start of the text leaves out other events of the record. Columns come one
    // after another in the list, so a single line gives two entries: text and operator.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT HistoricoMovimento, Operador FROM OcorrenciaFicha WHERE Ficha = :f "
                                      "AND HistoricoMovimento LIKE 'Ficha Incluida%'"),
                       {{"f", ficha}}),
             (QStringList{QStringLiteral("Ficha Incluida na Relacao de Entrega Numero %1 (Lancamento por Ficha)").arg(lista),
                          Login}));
    if (caso.startsWith(QLatin1String("retorno"))) {
        // A reversed return carries the operator who reversed it; the other vehicle's return keeps
        // its state and an empty login, shown as "-".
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
    const QStringList listas{d.relacao(placa_), d.relacao(outraPlaca_)};
    QStringList recusas;
    std::mutex m;
    // Each workstation gets a connection of its own, so the two transactions really compete; `e`
    // gives each a different list.
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            try {
                IncluirFichaNaRelacao(banco, Quem, {QStringLiteral("ENT"), listas[e]}, fichas_[0]);
            } catch (const Recusa &r) {
                // Both workstations may get here at the same time, and the list is shared between
                // them.
                std::lock_guard<std::mutex> l(m);
                recusas << r.mensagem();
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 1);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento LIKE 'Ficha Incluida%'")), 1);
    // Either workstation may win, so the winner is read from the record: "ENT " is cut off and the
    // number left. The refusal must then name that very list.
    const QString vencedora = naLista(fichas_[0]).section(u' ', 1);
    QVERIFY(listas.contains(vencedora));
    QCOMPARE(recusas, QStringList{Textos.emOutraRelacao + vencedora});
}

void TestLancamentoNaRelacao::roteiro()
{
    auto d = dados();
    // Thirty new employees with a record each, apart from the four of `preparar`, so the counts of
    // 30 below come from the route alone.
    const QStringList fichas = d.fichas(empresa_.periodo, d.usuarios(empresa_, 30));
    const QString roteiro = d.roteiro(fichas);
    const QString lista = d.relacao(placa_);
    const Relacao r{QStringLiteral("ENT"), lista};
    // Only the last two digits are passed, as typed by hand; the result must carry the full number
    // of the route.
    const RoteiroIncluido incluido = IncluirRoteiroNaRelacao(*banco_, Quem, r, roteiro.right(2));
    QCOMPARE(incluido.roteiro, roteiro);
    QCOMPARE(incluido.incluidas, 30);
    QVERIFY(incluido.puladas.isEmpty());
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = :n"), {{"n", lista}}), 30);
    // Joining a list also marks the record itself, so link rows, record columns and event lines
    // must all reach 30.
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("RelacaoEntrega = :n AND Re = 'SIM'"), {{"n", lista}}), 30);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h"),
                    {{"h", QStringLiteral("Ficha Incluida na Relacao de Entrega Numero %1 Lancamento por Roteiro %2").arg(lista, roteiro)}}),
             30);
    // The list was not printed, so no basket leaves the stock yet.
    QCOMPARE(movimentos(), QStringList{});

    const auto recusaDe = [&](const Relacao &rel) {
        try {
            IncluirRoteiroNaRelacao(*banco_, Quem, rel, roteiro);
        } catch (const Recusa &e) {
            return e.mensagem();
        }
        return QString();
    };
    // The route is used by now, and the next two calls pass it again. They still expect the
    // refusal about the list, so the state of the list is judged before that of the route.
    QCOMPARE(recusaDe(r), Textos.roteiroUtilizado);
    const QString impressa = d.relacao(outraPlaca_, {.impresso = true});
    QCOMPARE(recusaDe({QStringLiteral("ENT"), impressa}), Textos.jaAtualizada);
    // A list that does not exist gets the same text as one that no longer accepts records.
    QCOMPARE(recusaDe({QStringLiteral("ENT"), QStringLiteral("999999")}), Textos.naoIncluida);
    try {
        IncluirRoteiroNaRelacao(*banco_, Quem, r, QStringLiteral("4321"));
        QFAIL("roteiro inexistente incluído");
    } catch (const Recusa &e) {
        QCOMPARE(e.mensagem(), Textos.roteiroNaoCadastrado);
    }
    // The four refusals above added no link row.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 30);
}

// Records that went elsewhere since the route was made are skipped and
// named; the rest join. All skipped: nothing written.
void TestLancamentoNaRelacao::roteiroComFichaQueMudouDeRelacao()
{
    auto d = dados();
    // The route must be made while the four records are still free; the two changes that follow
    // are what has happened to them since.
    const QString roteiro = d.roteiro(fichas_);
    const QString outra = d.relacao(outraPlaca_, {.fichas = {fichas_[1]}});
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("OcorrenciaPendente"), QStringLiteral("SIM")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[2]}});
    const QString lista = d.relacao(placa_);
    const RoteiroIncluido r = IncluirRoteiroNaRelacao(*banco_, Quem, {QStringLiteral("ENT"), lista}, roteiro);
    // Records 0 and 3 are free and join; 1 is on another list and 2 is pending.
    QCOMPARE(r.incluidas, 2);
    // One line per skipped record, with the text a single inclusion would have been refused with,
    // including the other list's number.
    QCOMPARE(TextoDasPuladas(r.puladas),
             QStringLiteral("Ficha %1: %2%3\nFicha %4: %5SIM")
                 .arg(fichas_[1], Textos.emOutraRelacao, outra, fichas_[2], Textos.pendente));
    QCOMPARE(naLista(fichas_[1]), QStringLiteral("ENT ") + outra);
    // Pairs of list and record. `outra` was created first and sorts first; record 2 does not
    // appear at all.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT NumeroRelacaoEntrega, Controle FROM RelacaoDeEntregaMovimento "
                                      "ORDER BY NumeroRelacaoEntrega, Controle")),
             (QStringList{outra, fichas_[1], lista, fichas_[0], lista, fichas_[3]}));

    // The same route on a third list: every record is elsewhere now.
    const QString terceira = d.relacao(placa_);
    const int eventos = contar(QStringLiteral("OcorrenciaFicha"));
    // Clears the mark left by the first inclusion, so that this call gets as far as looking at the
    // records instead of being refused for a used route.
    db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET Re = NULL")).executar();
    const RoteiroIncluido nada = IncluirRoteiroNaRelacao(*banco_, Quem, {QStringLiteral("ENT"), terceira}, roteiro);
    QCOMPARE(nada.incluidas, 0);
    // Records 0 and 3 are on `lista`, 1 is on `outra` and 2 is still pending. With none left to
    // join, the call returns a result of zero and does not throw.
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
    for (bool cancelar : {false, true}) {
        const char *como = cancelar ? "cancelar" : "excluir ficha";
        // Cancelling sums the held records per basket type: two of them here.
        const QString um = cancelar ? QStringLiteral("ESTORNO 2") : QStringLiteral("ESTORNO 1");
        // When record 0 brings nothing back, cancelling still reverses record 1, while exclusion
        // moves no stock and expects an empty ledger.
        const QString soOutra = cancelar ? QStringLiteral("ESTORNO 1") : QString();
        QTest::addRow("%s sem retorno", como) << cancelar << "" << QStringList{um} << "";
        // An open return is closed by leaving the list, and its basket enters the stock once, not
        // once for the return and again for the exit.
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
    // "entregue" travels in the same column but is no return: it sets the delivery date and
    // creates no row in `Retorno`.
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
    // With no row in `Retorno`, `value(0)` gives an empty string, which is what those rows expect.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Situacao FROM Retorno")).value(0), retornoDepois);
    QCOMPARE(naLista(fichas_[0]), QString());
    // Exclusion takes one link row and leaves that of record 1; cancelling removes both.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), cancelar ? 0 : 1);
    // Cancelling writes the same event with a suffix, once for each of the two records.
    const QString evento = QStringLiteral("Ficha Excluida da Relacao de Entrega Numero ") + lista
                           + (cancelar ? QStringLiteral(" - RE Cancelada") : QString());
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = :h"), {{"h", evento}}),
             cancelar ? 2 : 1);
    if (cancelar)
        QCOMPARE(ler(QStringLiteral("SELECT Situacao FROM RelacaoDeEntrega WHERE RelacaoEntrega = :n"), {{"n", lista}}).toString(),
                 QStringLiteral("Cancelada"));
}

// A written-off list keeps the link row of a record that moved on to a new
// list: neither taking it off nor cancelling the old list touches it.
void TestLancamentoNaRelacao::ligacaoQueSobrouNaoTiraAFichaDaNovaRelacao()
{
    auto d = dados();
    // Both lists are marked printed, so a basket wrongly put back would show in the ledger.
    const QString velha = d.relacao(placa_, {.impresso = true, .fichas = {fichas_[0], fichas_[1]}});
    const QString nova = d.relacao(outraPlaca_, {.impresso = true});
    // The record moves on, its old link row stays.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("RelacaoEntrega"), nova}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[0]}});
    // From here record 0 has two link rows, one per list, while its own columns name only the new
    // one. Those columns decide which list holds it.
    db::inserir(*banco_, QStringLiteral("RelacaoDeEntregaMovimento"),
                {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                 {QStringLiteral("NumeroRelacaoEntrega"), nova},
                 {QStringLiteral("Controle"), fichas_[0]}});
    const Relacao r{QStringLiteral("ENT"), velha};
    try {
        ExcluirFichaDaRelacao(*banco_, Quem, r, fichas_[0]);
        QFAIL("ficha de outra relação excluída");
    } catch (const Recusa &e) {
        // Having a link row on the old list is not enough: the record is held by the new one, so
        // the exclusion is refused and moves neither record nor stock.
        QCOMPARE(e.mensagem(), Textos.naoExcluida);
    }
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + nova);
    QCOMPARE(movimentos(), QStringList{});
    QCOMPARE(ContarRelacao(*banco_, r).fichas, 2);   // the history still shows it

    // Of the two link rows only record 1 is still held here, so one record is released and one
    // basket comes back.
    QCOMPARE(CancelarRelacao(*banco_, Quem, r), 1);
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + nova);
    QCOMPARE(movimentos(), QStringList{QStringLiteral("ESTORNO 1")});
    // Record 0 gets no event line, since for it nothing happened.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("Ficha = :f"), {{"f", fichas_[0]}}), 0);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = :n"), {{"n", nova}}), 1);
}

// Exclusion needs an open list, even for a record the list still holds. Cancelling is less strict
// and accepts a written-off one, as `cancelarBaixada` shows.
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
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + lista);
}

// Two workstations cancel one printed list: one cancels, with one reversal
// set; the other is refused.
void TestLancamentoNaRelacao::duasEstacoesCancelam()
{
    auto d = dados();
    const QString lista = d.relacao(placa_, {.impresso = true, .fichas = fichas_.mid(0, 3)});
    QStringList recusas;
    std::mutex m;
    // Both workstations are given the same list, unlike the inclusion test, so they compete for
    // the list and not for a record.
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
    // One row for the three baskets: a second cancellation that got through would add another or
    // raise the quantity.
    QCOMPARE(movimentos(), QStringList{QStringLiteral("ESTORNO 3")});
    // One line per record, written by the workstation that cancelled; the refused one leaves none.
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), 3);
}

// A written-off list may be cancelled: its records still held are freed;
// delivered ones bring no basket back.
void TestLancamentoNaRelacao::cancelarBaixada()
{
    auto d = dados();
    const QString lista = d.relacao(placa_, {.situacao = QStringLiteral("Baixada"), .impresso = true, .fichas = fichas_.mid(0, 2)});
    // Touches every record, including those not on the list; only the two on it matter for the
    // result.
    db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET Entrega = '2026-12-18 08:00:00'")).executar();
    QCOMPARE(CancelarRelacao(*banco_, Quem, {QStringLiteral("ENT"), lista}), 2);
    QCOMPARE(naLista(fichas_[0]), QString());
    // Both were delivered, so although they leave the list their baskets do not return to the
    // stock.
    QCOMPARE(movimentos(), QStringList{});
}

QTEST_GUILESS_MAIN(TestLancamentoNaRelacao)
#include "tst_lancamento_na_relacao.moc"
