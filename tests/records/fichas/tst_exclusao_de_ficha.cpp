/*
 * Checks ExcluirFicha against a real database: what goes with a deleted record, what stays, when
 * deletion is refused and what happens to the stock. preparar lays out three records, two of them
 * on an open delivery list, and excluir runs a table of cases over them, some with a second
 * connection changing the same record at that moment. excluirDeRelacaoImpressa builds its own
 * printed list, where the basket has already left the stock. Most checks compare table contents
 * taken before and after the call.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "records/fichas/excluir_ficha.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/livro_de_estoque.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace ktrm;

namespace {
const QString Login = QStringLiteral("ANA");
// Passed in as the day of the deletion, so no case depends on the machine's clock.
const QDate Hoje(2026, 12, 18);
}

class TestExclusaoDeFicha : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestExclusaoDeFicha()
        : CasoDeBanco(QStringLiteral("exclusao_de_ficha"))
    {
    }

private Q_SLOTS:
    void excluir_data();
    void excluir();
    void excluirDeRelacaoImpressa_data();
    void excluirDeRelacaoImpressa();

private:
    QString naLista_, outraNaLista_, foraDaLista_;

    // Two records on an open delivery list ("ENT" 000001), one on none; the
    // first and the third with history lines and an issue event.
    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        // One record for each of three employees, all in the same period.
        const QStringList f = d.fichas(empresa.periodo, d.usuarios(empresa, 3));
        naLista_ = f[0];
        outraNaLista_ = f[1];
        foraDaLista_ = f[2];
        db::inserir(*banco_, QStringLiteral("RelacaoDeEntrega"),
                    {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                     {QStringLiteral("RelacaoEntrega"), QStringLiteral("000001")},
                     {QStringLiteral("Situacao"), QStringLiteral("ABERTA")},
                     {QStringLiteral("Login"), Login}});
        for (const QString &c : {naLista_, outraNaLista_}) {
            // Membership of a list is stored twice, as a link row here and as series and number on
            // the record itself. Both are written so that the fixture agrees with itself.
            db::inserir(*banco_, QStringLiteral("RelacaoDeEntregaMovimento"),
                        {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                         {QStringLiteral("NumeroRelacaoEntrega"), QStringLiteral("000001")},
                         {QStringLiteral("Controle"), c}});
            db::atualizar(*banco_, QStringLiteral("Movimento"),
                          {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                           {QStringLiteral("RelacaoEntrega"), QStringLiteral("000001")}},
                          QStringLiteral("Controle = :c"), {{QStringLiteral("c"), c}});
        }
        for (const QString &c : {naLista_, foraDaLista_}) {
            // Two lines for each of two records make four in all; excluir counts on this when it
            // expects two to remain.
            for (const char *linha : {"001", "002"})
                db::inserir(*banco_, QStringLiteral("MovimentoHistorico"),
                            {{QStringLiteral("Controle"), c},
                             {QStringLiteral("Linha"), QString::fromLatin1(linha)},
                             {QStringLiteral("Historico"), QStringLiteral("LINHA DE HISTORICO")}});
            // The record with index 1 gets neither history nor event, so it must not be used as
            // the target of a case that checks them.
            RegistrarOcorrenciaFicha(*banco_, c, evento::InclusaoIndividual, Login);
        }
    }

    // Another workstation changes the record in a transaction it holds; this
    // one deletes meanwhile and waits for it. Returns the refusal, if any.
    QString excluirEnquantoOutraAltera(const QString &controle, ModoDeExclusao modo, const QStringList &alteracoes)
    {
        // A connection of its own makes this a separate database session; on a shared one the
        // deletion would not have to wait for the open transaction.
        auto outra = base_.conectar();
        db::Transacao t(*outra);
        for (const QString &sql : alteracoes) {
            db::Comando c(*outra, sql);
            c.bind(QStringLiteral("c"), controle).executar();
        }
        // Read while the thread is still running, hence atomic. recusa needs no such care, as it
        // is read only after join.
        std::atomic<bool> terminou{false};
        QString recusa;
        std::thread estacao([&] {
            // Exceptions must end inside the thread, because one leaving its function would
            // terminate the whole test program. Any error other than a refusal is returned as text
            // too, so the comparison in excluir fails and shows it.
            try {
                auto banco = base_.conectar();
                ExcluirFicha(*banco, controle, Login, Hoje, modo);
            } catch (const Recusa &r) {
                recusa = r.mensagem();
            } catch (const std::exception &e) {
                recusa = QString::fromUtf8(e.what());
            }
            terminou = true;
        });
        // Gives the deletion time to reach the record and block there while the changes are still
        // uncommitted.
        QThread::msleep(400);
        // Must be read before the commit below, which is what releases the deletion; afterwards it
        // would no longer tell whether it had waited.
        const bool esperou = !terminou;
        t.confirmar();
        // The join comes after the commit: the other way round, this thread would wait for a
        // deletion that is itself waiting for the transaction held here.
        estacao.join();
        if (!esperou)
            recusa += QStringLiteral(" [não esperou a outra estação]");
        // A deletion that did not wait carries the extra text, which matches no expected message,
        // so the case fails even if the refusal itself was right.
        return recusa;
    }
};

void TestExclusaoDeFicha::excluir_data()
{
    QTest::addColumn<QString>("ficha");   // "lista", "fora"
    QTest::addColumn<bool>("janelaDaFicha");
    // "entregue antes" is done beforehand on the same connection; "entrega" and "exclui" run
    // through excluirEnquantoOutraAltera and overlap with the deletion.
    QTest::addColumn<QString>("outraEstacao");   // what another workstation does meanwhile
    QTest::addColumn<QString>("recusa");         // empty: deleted
    QTest::newRow("na relacao aberta") << "lista" << false << "" << "";
    QTest::newRow("fora de relacao") << "fora" << false << "" << "";
    QTest::newRow("entregue") << "fora" << false << "entregue antes" << MensagemFichaJaEntregue;
    QTest::newRow("entregue por outra estacao") << "lista" << false << "entrega" << MensagemFichaJaEntregue;
    QTest::newRow("excluida por outra estacao") << "fora" << false << "exclui" << MensagemFichaNaoEncontrada;
    // The same listed record is deleted in the first row and refused here; only the mode differs.
    QTest::newRow("janela da ficha, na relacao") << "lista" << true << "" << MensagemFichaComMovimento;
    QTest::newRow("janela da ficha, fora de relacao") << "fora" << true << "" << "";
    QTest::newRow("janela da ficha, entregue") << "fora" << true << "entregue antes" << MensagemFichaJaEntregue;
}

void TestExclusaoDeFicha::excluir()
{
    QFETCH(QString, ficha);
    QFETCH(bool, janelaDaFicha);
    QFETCH(QString, outraEstacao);
    QFETCH(QString, recusa);
    const QString alvo = ficha == QLatin1String("lista") ? naLista_ : foraDaLista_;
    const ModoDeExclusao modo = janelaDaFicha ? ModoDeExclusao::RecusarSeEmRelacao : ModoDeExclusao::TirarDaRelacao;
    const QString entregar = QStringLiteral("UPDATE Movimento SET Entrega = '2026-12-18' WHERE Controle = :c");
    if (outraEstacao == QLatin1String("entregue antes"))
        db::Comando(*banco_, entregar).bind(QStringLiteral("c"), alvo).executar();
    // lerLinhas returns the columns of all rows as one flat list, so the query needs a fixed order
    // for two readings to compare equal.
    const QStringList historicoAntes =
        lerLinhas(QStringLiteral("SELECT Controle, Linha FROM MovimentoHistorico ORDER BY Controle, Linha"));
    const QStringList linksAntes = lerLinhas(QStringLiteral("SELECT Controle FROM RelacaoDeEntregaMovimento ORDER BY Controle"));
    // Takes both the balances and the types of the stock movements, so a movement and its reversal
    // that cancel each other out would still show up.
    const auto estoque = [&] {
        return lerLinhas(QStringLiteral("SELECT CodigoDaCesta, Saldo FROM Produto ORDER BY CodigoDaCesta"))
               + lerLinhas(QStringLiteral("SELECT Tipo FROM ProdutoItem ORDER BY Tipo"));
    };
    const QStringList estoqueAntes = estoque();

    QString recusada;
    if (outraEstacao == QLatin1String("entrega")) {
        recusada = excluirEnquantoOutraAltera(alvo, modo, {entregar});
    } else if (outraEstacao == QLatin1String("exclui")) {
        recusada = excluirEnquantoOutraAltera(alvo, modo,
                                              {QStringLiteral("DELETE FROM MovimentoHistorico WHERE Controle = :c"),
                                               QStringLiteral("DELETE FROM Movimento WHERE Controle = :c")});
    } else {
        // Only a refusal is an expected outcome here; any other exception escapes and fails the
        // test.
        try {
            ExcluirFicha(*banco_, alvo, Login, Hoje, modo);
        } catch (const Recusa &r) {
            recusada = r.mensagem();
        }
    }
    QCOMPARE(recusada, recusa);

    const int excluidas = contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("Ficha = :f AND HistoricoMovimento = :h"),
                                 {{"f", alvo}, {"h", evento::FichaExcluida}});
    if (!recusa.isEmpty()) {
        // A refused deletion must leave no trace in the event log either.
        QCOMPARE(excluidas, 0);
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Controle FROM RelacaoDeEntregaMovimento ORDER BY Controle")), linksAntes);
        // In the "exclui" case the other connection has itself removed the record and its history,
        // so there is nothing left to find unchanged.
        if (outraEstacao != QLatin1String("exclui")) {
            QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Controle = :c"), {{"c", alvo}}), 1);
            QCOMPARE(lerLinhas(QStringLiteral("SELECT Controle, Linha FROM MovimentoHistorico ORDER BY Controle, Linha")),
                     historicoAntes);
        }
        return;
    }
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Controle = :c"), {{"c", alvo}}), 0);
    // Three records were set up and one is gone.
    QCOMPARE(contar(QStringLiteral("Movimento")), 2);
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico"), QStringLiteral("Controle = :c"), {{"c", alvo}}), 0);
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 2);   // the other record's lines stay
    // The list keeps its other record.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Controle FROM RelacaoDeEntregaMovimento ORDER BY Controle")),
             ficha == QLatin1String("lista") ? QStringList{outraNaLista_} : linksAntes);
    // The event log outlives the record: its issue line and then the deletion.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT HistoricoMovimento, Operador FROM OcorrenciaFicha WHERE Ficha = :f "
                                      "ORDER BY DataMovimento, HistoricoMovimento DESC"),
                       {{"f", alvo}}),
             (QStringList{evento::InclusaoIndividual, Login, evento::FichaExcluida, Login}));
    // An open list's basket never left the stock, nor did one of no list:
    // nothing comes back, no "ESTORNO" and the same balance.
    QCOMPARE(estoque(), estoqueAntes);
}

void TestExclusaoDeFicha::excluirDeRelacaoImpressa_data()
{
    QTest::addColumn<QString>("retorno");     // the record's returned basket on the list, if any
    QTest::addColumn<bool>("volta");           // its basket comes back into stock
    // The returned basket is still to be reversed, and the deletion does that: stock goes from 0
    // to 1 and the return ends up as "Estornado".
    QTest::newRow("sem retorno") << "" << true;
    QTest::newRow("retorno a estornar") << "Nao Estornado" << true;
    // This basket was already given back, so a second reversal would count it twice; the balance
    // stays as it was.
    QTest::newRow("retorno ja estornado") << "Estornado" << false;
}

// A record deleted from a printed list gives its basket back as the take-off
// from the list does, in the same transaction.
void TestExclusaoDeFicha::excluirDeRelacaoImpressa()
{
    QFETCH(QString, retorno);
    QFETCH(bool, volta);
    auto d = dados();
    // Uses up 000001 in the series so that the printed list created next takes another number and
    // does not collide with the one from preparar.
    ProximoNumero(*banco_, series::Entrega);   // the fixture's own list holds 000001
    const teste::RelacaoImpressaDeTeste r = d.relacaoImpressa(2);
    const QString alvo = r.fichas[0];
    if (!retorno.isEmpty())
        d.retorno(alvo, r.numero, {.situacao = retorno});
    const auto saldo = [&] {
        return ler(QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = :c"), {{"c", r.empresa.cesta}})
            .toDouble();
    };
    // The starting point of all three rows, which lets the later balance be read directly as the
    // number of baskets given back.
    QCOMPARE(saldo(), 0.0);

    ExcluirFicha(*banco_, alvo, Login, Hoje, ModoDeExclusao::TirarDaRelacao);

    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Controle = :c"), {{"c", alvo}}), 0);
    // The check returns a list of discrepancies, so an empty list means that the movements and the
    // balance agree.
    QCOMPARE(teste::verificarLivroDeEstoque(*banco_, r.empresa.cesta), QStringList{});
    QCOMPARE(saldo(), volta ? 1.0 : 0.0);
    // The reversal must name the list and the record it came from. An entry of exactly 1 is part
    // of the filter, so a wrong quantity would show as a missing row.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Documento, Descricao FROM ProdutoItem "
                                      "WHERE CodigoDaCesta = :c AND Tipo = 'ESTORNO' AND Entrada = 1"),
                       {{"c", r.empresa.cesta}}),
             (volta ? QStringList{QStringLiteral("RE ") + r.numero,
                                  QStringLiteral("Estorno da RE NR ") + r.numero + QStringLiteral(" - Ficha ") + alvo}
                    : QStringList{}));
    // Counts over the whole table, without the basket filter, to catch a reversal booked to some
    // other basket.
    QCOMPARE(contar(QStringLiteral("ProdutoItem"), QStringLiteral("Tipo = 'ESTORNO'")), volta ? 1 : 0);
    if (!retorno.isEmpty())
        QCOMPARE(ler(QStringLiteral("SELECT Situacao FROM Retorno WHERE Controle = :c"), {{"c", alvo}}).toString(),
                 QStringLiteral("Estornado"));
    // The list's other record keeps its basket out.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = :n"),
                    {{"n", r.numero}}),
             1);
}

// No window is built here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestExclusaoDeFicha)
#include "tst_exclusao_de_ficha.moc"
