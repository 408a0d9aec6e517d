// The connection drops right after the server got an operation's COMMIT and
// before its reply comes back, for each operation that writes much at once
// (imports, a list's first print, write-off, reversal, a record added, the
// voucher firm's issue): the server comes back at once, after a moment, or
// not within the wait. The operator is told the work was done, or that its
// outcome is unknown, never that it failed; and it is done once.

#include "deliveries/baixa/baixa_da_relacao.h"
#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"
#include "platform/db/banco.h"
#include "records/troca/arquivo_ticket.h"
#include "records/troca/importacao_de_usuarios.h"
#include "shell/recusa.h"
#include "stock/estorno_de_retornos.h"
#include "support/caso_de_banco.h"
#include "support/proxy_de_corte.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace ktrm;

namespace {

// Passed as the operator by the operations that take one and used again by the repeat calls in
// `conferir`, so a repeat differs from the first call only in time and connection.
const QString Login = QStringLiteral("TESTE");
const QDate Hoje(2026, 12, 17);

// A beneficiary line of the voucher firm's file: registration, name, quantity.
QByteArray beneficiario(const QString &matricula, const QString &nome)
{
    // The line starts as blanks of the full width, and each replace swaps as many characters as it
    // puts in, so the later columns do not shift. Positions count from zero: "ANA" fills 21 to 23
    // and the quantity stays at 76. Latin-1 gives one byte per character, so byte columns equal
    // character columns.
    QString l(LarguraDaLinhaTicket, u' ');
    l.replace(10, matricula.size(), matricula).replace(21, nome.size(), nome).replace(76, 1, QStringLiteral("1"));
    return l.toLatin1() + "\r\n";
}

// A line of the "SISTEMA ANTIGO" layout: registration in 1-8, name in 9-48.
QByteArray doLayoutAntigo(const QString &registro, const QString &nome)
{
    // Same technique as above: zero-based 0 and 8 are the columns 1 and 9 of the layout. An
    // eight-digit registration fills its field exactly, right up to the name.
    QString l(340, u' ');
    l.replace(0, 8, registro).replace(8, nome.size(), nome);
    return l.toLatin1() + "\r\n";
}

}  // namespace

class TestConfirmacaoPerdida : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestConfirmacaoPerdida()
        : CasoDeBanco(QStringLiteral("confirmacao_perdida"))
    {
    }

private:
    // One operation: `agir` runs it on a workstation and returns what the
    // operator would be told (empty: it was done as asked); `conferir`
    // checks, on another connection, that it was done exactly once.
    struct Operacao {
        // Counted from the first COMMIT that passes through the proxy. An operation that commits
        // once keeps the 1; one that commits per employee can choose a later one.
        int corte = 1;   // the COMMIT of the operation that loses its reply
        // Gets the proxied connection as its argument and must do all its work on it; a call made
        // on `banco_` here would not meet the cut.
        std::function<QString(db::Banco &)> agir;
        // Runs after the cut, and for most operations also tries the same work again on `banco_`,
        // to show that the rules see it as already done.
        std::function<void()> conferir;
    };

    QString arquivo(const char *nome, const QList<QByteArray> &linhas)
    {
        const QString caminho = pasta_.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            for (const QByteArray &l : linhas)
                f.write(l);
        return caminho;
    }
    int numero(const QString &sql, const db::Valores &parametros = {})
    {
        return ler(sql, parametros).toString().toInt();
    }
    double saldo(const QString &cesta)
    {
        return ler(QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = :c"), {{"c", cesta}}).toDouble();
    }
    // Turns a count into what the operator would be told: nothing when it matches, otherwise for
    // example "entregues: 2, esperado 3". A result rebuilt wrongly after the reconnection thus
    // fails the test even when no exception was thrown.
    static QString diferente(const char *oQue, qint64 visto, qint64 esperado)
    {
        return visto == esperado ? QString() : QStringLiteral("%1: %2, esperado %3").arg(QString::fromUtf8(oQue)).arg(visto).arg(esperado);
    }

    Operacao operacao(const QString &nome);

    // A member rather than a local of `operacao`, because the directory is deleted with its object
    // and the import reads the file only later, when `agir` runs.
    QTemporaryDir pasta_;

private Q_SLOTS:
    void confirmacaoPerdida_data();
    void confirmacaoPerdida();
};

// Prepares the data on `banco_` and hands back the two closures without running them. They capture
// by value because the local numbers and paths are gone once this returns. The names compared here
// must match those in `confirmacaoPerdida_data`; an unknown one leaves `agir` empty, which the
// test checks.
TestConfirmacaoPerdida::Operacao TestConfirmacaoPerdida::operacao(const QString &nome)
{
    auto d = dados();
    // The known opening balance is what the later stock checks count from: 100 - 3 = 97 after a
    // print, 100 + 2 = 102 after a reversal.
    const QString cesta = d.cesta({.saldo = 100});
    const auto empresa = d.empresa({.cesta = cesta});
    Operacao o;
    if (nome == QStringLiteral("importação do arquivo do vale")) {
        // The file replaces the company's active employees: the one missing
        // from it ends inactive.
        d.usuario(empresa, {.registro = QStringLiteral("00000099")});
        const QString caminho = arquivo("vale.txt", {beneficiario(QStringLiteral("1"), QStringLiteral("ANA")),
                                                     beneficiario(QStringLiteral("2"), QStringLiteral("BRUNO")),
                                                     beneficiario(QStringLiteral("3"), QStringLiteral("CARLOS"))});
        o.agir = [=](db::Banco &banco) {
            return diferente("lançados", IncluirUsuarioTicket(banco, empresa.codigo, caminho, Hoje).lancados, 3);
        };
        // Four rows are the three from the file plus the earlier employee, who is kept but no
        // longer active. Rows inserted a second time would raise the first count.
        o.conferir = [=, this] {
            QCOMPARE(contar(QStringLiteral("Usuario")), 4);
            QCOMPARE(contar(QStringLiteral("Usuario"), QStringLiteral("Ativo = 'SIM'")), 3);
        };
    } else if (nome == QStringLiteral("importação por layout")) {
        // The layouts are seeded first so that the loop can pick one by its description; with no
        // match `layout` would stay default-constructed.
        SemearLayouts(*banco_);
        LayoutDeUsuario layout;
        for (const LayoutDeUsuario &l : LerLayouts(*banco_))
            if (l.descricao == LayoutSistemaAntigo)
                layout = l;
        const QString caminho = arquivo("layout.txt", {doLayoutAntigo(QStringLiteral("00000001"), QStringLiteral("ANA")),
                                                       doLayoutAntigo(QStringLiteral("00000002"), QStringLiteral("BRUNO"))});
        o.agir = [=](db::Banco &banco) {
            return diferente("atualizados",
                             ImportarUsuarios(banco, layout, empresa.codigo, caminho, Hoje, {}).atualizados, 2);
        };
        // Comparing the whole ordered list, not just a count, also shows a registration imported
        // twice or cut at the wrong column.
        o.conferir = [this] {
            QCOMPARE(lerLinhas(QStringLiteral("SELECT Registro FROM Usuario ORDER BY Registro")),
                     (QStringList{"00000001", "00000002"}));
        };
    } else if (nome == QStringLiteral("primeira impressão da relação")) {
        const QString relacao = d.relacao(d.veiculo(), {.fichas = d.fichas(empresa.periodo, d.usuarios(empresa, 3))});
        // Anything but `Baixada` counts as a wrong answer. Running the print again after the lost
        // reply would find the stock already taken and answer `JaImpressa`, as the second call in
        // `conferir` does, so the operation has to recognise its own commit.
        o.agir = [=](db::Banco &banco) {
            return BaixarEstoqueNaImpressao(banco, Login, QStringLiteral("ENT"), relacao,
                                            TextosDaImpressaoDaSerie(QStringLiteral("ENT")))
                           == BaixaNaImpressao::Baixada
                       ? QString()
                       : QStringLiteral("já impressa");
        };
        o.conferir = [=, this] {
            QCOMPARE(saldo(cesta), 97.0);
            QCOMPARE(contar(QStringLiteral("ProdutoItem"), QStringLiteral("Tipo = 'RE - SAIDA'")), 1);
            // The next print only prints.
            QCOMPARE(BaixarEstoqueNaImpressao(*banco_, Login, QStringLiteral("ENT"), relacao,
                                              TextosDaImpressaoDaSerie(QStringLiteral("ENT"))),
                     BaixaNaImpressao::JaImpressa);
        };
    } else if (nome == QStringLiteral("baixa da relação")) {
        const QString relacao = d.relacao(d.veiculo(), {.fichas = d.fichas(empresa.periodo, d.usuarios(empresa, 3))});
        o.agir = [=](db::Banco &banco) {
            return diferente("entregues",
                             BaixarRelacaoDeEntrega(banco, {QStringLiteral("ENT"), relacao}, Hoje, Login).entregues, 3);
        };
        // The second write-off must be refused. This is also why the operation cannot simply be
        // repeated after a lost reply: the operator would read a refusal for work that was done.
        o.conferir = [=, this] {
            QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Entrega IS NOT NULL")), 3);
            QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("Situacao = 'Baixada'")), 1);
            QVERIFY_THROWS_EXCEPTION(Recusa, BaixarRelacaoDeEntrega(*banco_, {QStringLiteral("ENT"), relacao}, Hoje, Login));
        };
    } else if (nome == QStringLiteral("estorno dos retornos")) {
        const QStringList fichas = d.fichas(empresa.periodo, d.usuarios(empresa, 2));
        // Returns are reversed on a list that is already printed and written off, so it is built
        // in that state, with one return per record added afterwards.
        const QString relacao = d.relacao(d.veiculo(), {.situacao = QStringLiteral("Baixada"), .impresso = true, .fichas = fichas});
        for (const QString &f : fichas)
            d.retorno(f, relacao);
        o.agir = [=](db::Banco &banco) {
            return diferente("estornadas",
                             EstornarRelacaoDeEntrega(banco, Login, Hoje, QStringLiteral("ENT"), relacao).total(), 2);
        };
        // Both baskets come back in a single ledger row, so one 'ESTORNO' row and a balance of 102
        // go together; a reversal done twice would give 104.
        o.conferir = [=, this] {
            QCOMPARE(saldo(cesta), 102.0);
            QCOMPARE(contar(QStringLiteral("ProdutoItem"), QStringLiteral("Tipo = 'ESTORNO'")), 1);
            QCOMPARE(contar(QStringLiteral("Retorno"), QStringLiteral("Situacao = 'Estornado'")), 2);
            QVERIFY_THROWS_EXCEPTION(Recusa, EstornarRelacaoDeEntrega(*banco_, Login, Hoje, QStringLiteral("ENT"), relacao));
        };
    } else if (nome == QStringLiteral("ficha incluída na relação")) {
        const QString ficha = d.ficha(empresa.periodo, d.usuario(empresa));
        const QString relacao = d.relacao(d.veiculo());
        // There is no count to compare here: a failure can only show as an exception, which the
        // test turns into text.
        o.agir = [=](db::Banco &banco) {
            IncluirFichaNaRelacao(banco, {Login, Hoje}, {QStringLiteral("ENT"), relacao}, ficha);
            return QString();
        };
        o.conferir = [=, this] {
            QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 1);
            QCOMPARE(ler(QStringLiteral("SELECT RelacaoEntrega FROM Movimento")).toString().trimmed(), relacao);
            QVERIFY_THROWS_EXCEPTION(Recusa, IncluirFichaNaRelacao(*banco_, {Login, Hoje},
                                                                   {QStringLiteral("ENT"), relacao}, ficha));
        };
    } else if (nome == QStringLiteral("fichas do arquivo do vale")) {
        // One transaction per employee: the second one's reply is lost.
        d.usuarios(empresa, 3);
        o.corte = 2;
        o.agir = [=](db::Banco &banco) {
            const ResultadoDaGeracao r = GerarFichasTicket(banco, empresa.codigo, empresa.periodo.codigo, Login, Hoje);
            // An interruption text goes before the count, since a run that stopped half way has a
            // count that is short for that very reason.
            return !r.interrupcao.isEmpty() ? r.interrupcao : diferente("fichas lançadas", r.lancadas, 3);
        };
        o.conferir = [=, this] {
            // Going on with "Gerar Fichas" passes over who has records.
            const ResultadoDaGeracao r =
                GerarFichasTicket(*banco_, empresa.codigo, empresa.periodo.codigo, Login, Hoje);
            // The sum holds wherever the first run stopped. If it ended after the second employee,
            // two are passed over and one is issued now; if it went through, all three are passed
            // over. This call writes, so the counts below describe the state after going on.
            QCOMPARE(r.recusadas + r.lancadas, 3);
            QCOMPARE(contar(QStringLiteral("Movimento")), 3);
            // Three records for three different employees: together with the count above, it rules
            // out two records for one and none for another.
            QCOMPARE(numero(QStringLiteral("SELECT COUNT(DISTINCT Usuario) FROM Movimento")), 3);
        };
    }
    return o;
}

void TestConfirmacaoPerdida::confirmacaoPerdida_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("foraMs");   // how long the server seems away after the cut
    // Crossed with the operation names below, this gives 7 x 3 = 21 rows. The last state is a
    // special value, not a duration: the server stays away until the test calls `religar`.
    const QList<std::pair<const char *, int>> servidor{
        {"de volta", 0}, {"fora por um momento", 1500}, {"fora além da espera", teste::ProxyDeCorte::ForaAteReligar}};
    for (const char *nome : {"importação do arquivo do vale", "importação por layout", "primeira impressão da relação",
                             "baixa da relação", "estorno dos retornos", "ficha incluída na relação",
                             "fichas do arquivo do vale"})
        for (const auto &[estado, foraMs] : servidor)
            QTest::addRow("%s, servidor %s", nome, estado) << QString::fromUtf8(nome) << foraMs;
}

void TestConfirmacaoPerdida::confirmacaoPerdida()
{
    KTRM_SO_NO_MOTOR(PostgreSQL, "a resposta do COMMIT se perde no caminho do servidor");
    QFETCH(QString, nome);
    QFETCH(int, foraMs);
    // Must come before the proxy: the data is built over `banco_`, so its own commits are not
    // counted towards `corte`.
    const Operacao o = operacao(nome);
    QVERIFY(o.agir);
    teste::ProxyDeCorte proxy(base_.configuracao(), o.corte, foraMs);
    QVERIFY(proxy.iniciado());
    const bool alemDaEspera = foraMs == teste::ProxyDeCorte::ForaAteReligar;
    // The wait must outlast the 1500 ms absence, hence 8000; when the server will not return, 1000
    // is enough and keeps the row short. `conexao` owns the connection `estacao` refers to and,
    // being declared after `proxy`, is destroyed before it.
    const auto conexao = proxy.conectar(alemDaEspera ? 1000 : 8000);
    db::Banco &estacao = *conexao;

    // Three ways of telling the operator end up here: the text returned by `agir`, a refusal by
    // the rules, and a database error. Any of them would break the expectation of silence below.
    QString dito;
    try {
        dito = o.agir(estacao);
    } catch (const Recusa &r) {
        dito = r.mensagem();
    } catch (const db::ErroBanco &e) {
        dito = e.textoDoServidor();
    }
    // Without this the test could pass having proved nothing: an operation with fewer commits than
    // `corte` would simply succeed.
    QVERIFY(proxy.cortou());
    if (alemDaEspera) {
        // Whatever the operation's own failure text, what the operator reads.
        QCOMPARE(db::TextoVerdadeiro(dito), db::MensagemResultadoIncerto);
        QVERIFY(proxy.religar());
    } else {
        // The server came back within the wait, so the operator must notice nothing: no message,
        // and the counts that `agir` expects.
        QCOMPARE(dito, QString());
    }
    // Runs even when the outcome was reported as unknown, because the server did receive the
    // COMMIT. A failed comparison inside the closure returns only from the closure, so steps added
    // after this call would still run.
    o.conferir();
}

QTEST_GUILESS_MAIN(TestConfirmacaoPerdida)
#include "tst_confirmacao_perdida.moc"
