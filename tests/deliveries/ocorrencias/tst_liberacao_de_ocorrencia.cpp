/*
 * Checks how occurrences that hold a delivery record are released or deleted, working on a test
 * database. preparar() puts one record on a printed list, reter() adds a committed holding
 * occurrence, and the small readers compare the pending flag, the history and the event lines
 * afterwards. The pending flag must clear with the last holding occurrence and not before.
 * Repeating a finished release or deletion must be refused and write nothing more, also when two
 * connections compete for one occurrence.
 */
#include "deliveries/ocorrencias/liberacao_de_ocorrencia.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QtTest>
#include <atomic>

using namespace ktrm;

namespace {
const QuemLanca Quem{QStringLiteral("ANA"), QStringLiteral("ANA MARIA"), QDate(2026, 12, 17),
                     QDateTime(QDate(2026, 12, 17), QTime(0, 0))};
// Holds the record and asks for the basket's return, without e-mail. Since the list in preparar()
// is printed, launching this type also writes a Retorno row, which excluir() counts.
const TipoDeOcorrencia Retem{QStringLiteral("005"), QStringLiteral("AUSENTE"), QStringLiteral("SIM"),
                             QStringLiteral("SIM"), QStringLiteral("NAO")};
}  // namespace

class TestLiberacaoDeOcorrencia : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestLiberacaoDeOcorrencia()
        : CasoDeBanco(QStringLiteral("liberacao_de_ocorrencia"))
    {
    }

private Q_SLOTS:
    void liberarDuasRetidas();
    void excluir();
    void duasEstacoesLiberamAMesma();

private:
    QString ficha_;

    void preparar() override
    {
        auto d = dados();
        const auto empresa = d.empresa();
        ficha_ = d.ficha(empresa.periodo, d.usuario(empresa));
        d.relacao(d.veiculo(), {.impresso = true, .fichas = {ficha_}});
    }

    // Commits before returning, so the other connections in the two-workstation test can see the
    // occurrence. value() throws if the launch gave no code, which would mean the type did not
    // hold the record.
    QString reter()
    {
        db::Transacao t(*banco_);
        const auto codigo = LancarOcorrencia(*banco_, Quem, {ficha_, Retem});
        t.confirmar();
        return codigo.value();
    }

    // A null flag reads as "-", so a cleared flag can't be mistaken for an empty text.
    QString pendente()
    {
        return ler(QStringLiteral("SELECT COALESCE(OcorrenciaPendente, '-') FROM Movimento WHERE Controle = :c"),
                   {{"c", ficha_}})
            .toString();
    }
    QString situacao(const QString &codigo)
    {
        return ler(QStringLiteral("SELECT Situacao FROM MovimentoOcorrencia WHERE Codigo = :k"), {{"k", codigo}}).toString();
    }
    // Linha is text with three digits, so comparing it with '004' follows the numeric order. The
    // four lines written at the start of liberarDuasRetidas() are left out.
    QStringList historico()
    {
        return lerLinhas(QStringLiteral("SELECT Linha || ':' || COALESCE(Historico, '') FROM MovimentoHistorico "
                                        "WHERE Controle = :c AND Linha > '004' ORDER BY Linha"),
                         {{"c", ficha_}});
    }
    int eventos(const QString &texto)
    {
        return contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("Ficha = :f AND HistoricoMovimento = :t"),
                      {{"f", ficha_}, {"t", texto}});
    }
    // Gives the refusal's message, or an empty string if f went through, so a comparison with an
    // expected message also fails when nothing was refused. Other exceptions pass on to the test.
    template <typename F> QString recusa(F &&f)
    {
        try {
            f();
        } catch (const Recusa &r) {
            return r.mensagem();
        }
        return {};
    }
};

// The flag stays while another occurrence still holds the record; the
// history carries on from the record's last line, read under its lock.
void TestLiberacaoDeOcorrencia::liberarDuasRetidas()
{
    {
        db::Transacao t(*banco_);
        GravarHistorico(*banco_, ficha_, Quem.dataDoServidor,
                        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        t.confirmar();
    }
    const QString primeira = reter();
    const QString segunda = reter();
    QCOMPARE(pendente(), QStringLiteral("SIM"));

    // One heading line and three text lines give 005 to 008. The empty middle text keeps its own
    // line, 007.
    LiberarOcorrencia(*banco_, Quem, ficha_, primeira, {QStringLiteral("VOLTOU"), QString(), QStringLiteral("OK")});
    QCOMPARE(situacao(primeira), SituacaoFichaLiberada);
    QCOMPARE(situacao(segunda), SituacaoFichaRetida);
    QCOMPARE(pendente(), QStringLiteral("SIM"));
    QCOMPARE(historico(), (QStringList{"005:Liberado por: ANA MARIA", "006:VOLTOU", "007:", "008:OK"}));

    // Without text a release writes just its heading, here 009, and with no holder left the flag
    // goes back to null.
    LiberarOcorrencia(*banco_, Quem, ficha_, segunda, {});
    QCOMPARE(pendente(), QStringLiteral("-"));
    QCOMPARE(historico().last(), QStringLiteral("009:Liberado por: ANA MARIA"));
    QCOMPARE(eventos(evento::FichaLiberada), 2);

    // Released already, also with trailing blanks kept by an older database.
    db::Comando blancos(*banco_, QStringLiteral("UPDATE MovimentoOcorrencia SET Situacao = 'Ficha Liberada   ' "
                                                "WHERE Codigo = :k"));
    blancos.bind(QStringLiteral("k"), primeira).executar();
    for (const QString &codigo : {primeira, segunda})
        QCOMPARE(recusa([&] { LiberarOcorrencia(*banco_, Quem, ficha_, codigo, {QStringLiteral("X")}); }),
                 MensagemFichaJaLiberada);
    // A code that doesn't exist gets a different message from one that was released before.
    QCOMPARE(recusa([&] { LiberarOcorrencia(*banco_, Quem, ficha_, QStringLiteral("000000000099"), {}); }),
             MensagemSemOcorrenciaParaLiberar);
    QCOMPARE(historico().size(), 5);
    QCOMPARE(eventos(evento::FichaLiberada), 2);
}

void TestLiberacaoDeOcorrencia::excluir()
{
    const QString primeira = reter();
    const QString segunda = reter();
    // An occurrence launched without text has one description line, its heading, so two
    // occurrences give two.
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrenciaDescricao")), 2);

    ExcluirOcorrencia(*banco_, Quem, ficha_, primeira);
    // The second occurrence still holds the record.
    QCOMPARE(pendente(), QStringLiteral("SIM"));
    ExcluirOcorrencia(*banco_, Quem, ficha_, segunda);
    QCOMPARE(pendente(), QStringLiteral("-"));
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia")), 0);
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrenciaDescricao")), 0);
    // Numbering starts at 001 because holding occurrences keep their text in the description table
    // and not in the history.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Linha || ':' || Historico FROM MovimentoHistorico ORDER BY Linha")),
             (QStringList{"001:Ocorrencia Excluida pelo Usuario ANA MARIA",
                          "002:Ocorrencia Excluida pelo Usuario ANA MARIA"}));
    QCOMPARE(eventos(evento::OcorrenciaExcluida), 2);
    // The returned basket stays for the reversal into stock.
    QCOMPARE(contar(QStringLiteral("Retorno")), 1);

    // Gone already (another workstation deleted it): nothing more is written.
    QCOMPARE(recusa([&] { ExcluirOcorrencia(*banco_, Quem, ficha_, segunda); }), MensagemSemOcorrenciaParaExcluir);
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 2);
    QCOMPARE(eventos(evento::OcorrenciaExcluida), 2);
}

void TestLiberacaoDeOcorrencia::duasEstacoesLiberamAMesma()
{
    for (int rodada = 0; rodada < 3; ++rodada) {
        // The previous round released its occurrence, so each round needs a new one to compete
        // for.
        const QString codigo = reter();
        std::atomic<int> recusadas = 0;
        const QStringList erros = teste::emEstacoesSimultaneas(
            2, [&] { return base_.conectar(); },
            [&](int, db::Banco &banco) {
                try {
                    LiberarOcorrencia(banco, Quem, ficha_, codigo, {QStringLiteral("TEXTO")});
                } catch (const Recusa &r) {
                    // Losing the race is the one refusal expected here; another message is thrown
                    // on instead of being counted.
                    if (r.mensagem() != MensagemFichaJaLiberada)
                        throw;
                    // Both workstations run at the same time, hence the atomic counter.
                    ++recusadas;
                }
            });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
        // Exactly one of the two must lose: 0 would mean a double release, 2 that nobody released
        // it.
        QCOMPARE(recusadas.load(), 1);
    }
    // One history block (two lines) and one event line per release.
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 6);
    QCOMPARE(eventos(evento::FichaLiberada), 3);
    QCOMPARE(pendente(), QStringLiteral("-"));
}

QTEST_GUILESS_MAIN(TestLiberacaoDeOcorrencia)
#include "tst_liberacao_de_ocorrencia.moc"
