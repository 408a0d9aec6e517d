/*
 * Checks what launching an occurrence on a delivery record writes: the record's flags, description
 * or history lines, a basket return, an e-mail queue entry and an event line. The type's three
 * flags and the state of the delivery list decide which of these appear, and the table in
 * lancar_data() runs through the combinations. The lancar() helper wraps LancarOcorrencia in a
 * transaction that is confirmed on success, so a refusal must leave nothing behind. Other tests
 * cover the numbering of history and queue, a delivered record and two workstations launching
 * together.
 */
#include "deliveries/ocorrencias/ocorrencia_na_ficha.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QtTest>

using namespace ktrm;

namespace {
const QuemLanca Quem{QStringLiteral("ANA"), QStringLiteral("ANA MARIA"), QDate(2026, 12, 17),
                     QDateTime(QDate(2026, 12, 17), QTime(0, 0))};

// Code and description stay fixed because the expected texts contain "005" and "AUSENTE"; the
// cases differ in the three flags alone.
TipoDeOcorrencia tipo(const QString &reter, const QString &estornar, const QString &email)
{
    return {QStringLiteral("005"), QStringLiteral("AUSENTE"), reter, estornar, email};
}
}  // namespace

class TestOcorrenciaNaFicha : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestOcorrenciaNaFicha()
        : CasoDeBanco(QStringLiteral("ocorrencia_na_ficha"))
    {
    }

private Q_SLOTS:
    void historicoNumeraDepoisDoMaior();
    void filaDeEmail();
    void lancar_data();
    void lancar();
    void segundoRetornoNaMesmaLista();
    void fichaEntregueNaoRecebeOcorrencia();
    void ocorrenciasSimultaneasEmDuasFichas();

private:
    // Kept beyond preparar() because lancar() compares the return's basket and firm with it.
    teste::EmpresaDeTeste empresa_;
    QStringList fichas_;
    QString placa_;

    // Creates the records without a delivery list, since whether there is one, and whether it is
    // printed, is part of what the tests vary.
    void preparar() override
    {
        auto d = dados();
        empresa_ = d.empresa();
        fichas_ = d.fichas(empresa_.periodo, d.usuarios(empresa_, 3));
        placa_ = d.veiculo();
    }

    // Gives the record earlier history, numbered from 001 on a record that has none. With linhas 0
    // the list is empty and no line is written.
    void historico(const QString &ficha, int linhas)
    {
        db::Transacao t(*banco_);
        QStringList l;
        for (int i = 0; i < linhas; ++i)
            l << QStringLiteral("ANTIGA %1").arg(i + 1);
        GravarHistorico(*banco_, ficha, Quem.dataDoServidor, l);
        t.confirmar();
    }

    // If LancarOcorrencia throws, confirmar() is not reached and the transaction ends unconfirmed;
    // fichaEntregueNaoRecebeOcorrencia() depends on that. The result is empty for an occurrence
    // that leaves the record free.
    std::optional<QString> lancar(const PedidoDeOcorrencia &p)
    {
        db::Transacao t(*banco_);
        auto codigo = LancarOcorrencia(*banco_, Quem, p);
        t.confirmar();
        return codigo;
    }

    // Joins Re, OcorrenciaPendente and OcorrenciaLivre in this order, with "-" for null. A held
    // record whose route mark was cleared reads "- SIM -".
    QString movimento(const QString &ficha)
    {
        return lerLinhas(QStringLiteral("SELECT COALESCE(Re, '-'), COALESCE(OcorrenciaPendente, '-'), "
                                        "COALESCE(OcorrenciaLivre, '-') FROM Movimento WHERE Controle = :c"),
                         {{"c", ficha}})
            .join(u' ');
    }
};

void TestOcorrenciaNaFicha::historicoNumeraDepoisDoMaior()
{
    historico(fichas_[0], 0);
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 0);
    db::Transacao t(*banco_);
    // The result is the number of the first line written. Three texts take 001 to 003, the empty
    // one included, so the next call returns 004.
    QCOMPARE(GravarHistorico(*banco_, fichas_[0], Quem.dataDoServidor, {QStringLiteral("A"), QString(), QStringLiteral("C")}),
             QStringLiteral("001"));
    // 120 characters go in and 100 are stored; the longer text is cut, not refused.
    QCOMPARE(GravarHistorico(*banco_, fichas_[0], Quem.dataDoServidor, {QString(QLatin1Char('x')).repeated(120)}),
             QStringLiteral("004"));
    t.confirmar();
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 4);
    // The empty text may be stored as null or as an empty string; COALESCE accepts both.
    QCOMPARE(ler(QStringLiteral("SELECT COALESCE(Historico, '') FROM MovimentoHistorico WHERE Linha = '002'")).toString(),
             QString());
    QCOMPARE(ler(QStringLiteral("SELECT LENGTH(Historico) FROM MovimentoHistorico WHERE Linha = '004'")).toInt(), 100);
}

void TestOcorrenciaNaFicha::filaDeEmail()
{
    QCOMPARE(GravarEnvioEmail(*banco_, fichas_[0], QStringLiteral("005")), QStringLiteral("000000000001"));
    // Puts number 41 in the queue under another record. The next number must be 42, which shows
    // that the sequence follows the highest number of the whole queue, not of one record.
    db::inserir(*banco_, QStringLiteral("EnvioEmailOcorrencia"),
                {{QStringLiteral("Sequencial"), QStringLiteral("000000000041")},
                 {QStringLiteral("Ficha"), fichas_[1]},
                 {QStringLiteral("Ocorrencia"), QStringLiteral("005")}});
    QCOMPARE(GravarEnvioEmail(*banco_, fichas_[0], QStringLiteral("005")), QStringLiteral("000000000042"));
    // A new entry starts as not sent and not written off from the report.
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Enviado, BaixadaDoRelatorio FROM EnvioEmailOcorrencia "
                                      "WHERE Sequencial = '000000000042'")),
             (QStringList{QStringLiteral("NAO"), QStringLiteral("NAO")}));
}

void TestOcorrenciaNaFicha::lancar_data()
{
    QTest::addColumn<QString>("reter");
    QTest::addColumn<QString>("estornar");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("lista");        // "impressa", "aberta" or "nenhuma"
    QTest::addColumn<int>("historicoAntes");
    QTest::addColumn<QStringList>("texto");
    QTest::addColumn<QString>("movimento");    // Re OcorrenciaPendente OcorrenciaLivre
    QTest::addColumn<QStringList>("linhas");   // description lines, or history lines "Linha Historico"
    QTest::addColumn<int>("retornos");
    QTest::addColumn<int>("fila");
    const QStringList texto{QStringLiteral("NAO ESTAVA"), QString(), QStringLiteral("VOLTAR SEGUNDA")};
    QTest::newRow("retem, devolve e avisa em lista impressa")
        << "SIM" << "SIM" << "SIM" << "impressa" << 0 << texto << "- SIM -"
        << QStringList{"000:Lancado por: ANA MARIA", "001:NAO ESTAVA", "002:", "003:VOLTAR SEGUNDA"} << 1 << 1;
    // Asks for the return, but the list isn't printed yet, so none is written.
    QTest::newRow("retem em lista nao impressa")
        << "SIM" << "SIM" << "NAO" << "aberta" << 0 << QStringList() << "- SIM -"
        << QStringList{"000:Lancado por: ANA MARIA"} << 0 << 0;
    // An empty hold flag counts as SIM, whereas empty return and e-mail flags count as NAO.
    QTest::newRow("reter vazio retem, flags vazias nada mais")
        << "" << "" << "" << "impressa" << 0 << QStringList() << "- SIM -"
        << QStringList{"000:Lancado por: ANA MARIA"} << 0 << 0;
    QTest::newRow("sem lista nunca devolve")
        << "SIM" << "SIM" << "NAO" << "nenhuma" << 0 << QStringList() << "- SIM -"
        << QStringList{"000:Lancado por: ANA MARIA"} << 0 << 0;
    // Seven old lines make the block start at 008. A free occurrence writes two heading lines
    // before its text, and %1 stands for the list number, known only when the test runs.
    QTest::newRow("livre depois do historico 007")
        << "NAO" << "SIM" << "NAO" << "impressa" << 7 << QStringList{QStringLiteral("TEXTO")} << "- - SIM"
        << QStringList{"008:Ocorrencia     : 005 AUSENTE", "009:Relacao Entrega: %1  Lancado por: ANA MARIA",
                       "010:TEXTO"}
        << 1 << 0;
    // The e-mail doesn't depend on holding the record: this free occurrence still queues one.
    QTest::newRow("livre sem historico")
        << "NAO" << "NAO" << "SIM" << "aberta" << 0 << QStringList() << "- - SIM"
        << QStringList{"001:Ocorrencia     : 005 AUSENTE", "002:Relacao Entrega: %1  Lancado por: ANA MARIA"} << 0 << 1;
}

void TestOcorrenciaNaFicha::lancar()
{
    QFETCH(QString, reter);
    QFETCH(QString, estornar);
    QFETCH(QString, email);
    QFETCH(QString, lista);
    QFETCH(int, historicoAntes);
    QFETCH(QStringList, texto);
    QFETCH(QString, movimento);
    QFETCH(QStringList, linhas);
    QFETCH(int, retornos);
    QFETCH(int, fila);

    const QString ficha = fichas_[0];
    // Sets the route mark first, so that the "-" expected for Re proves the launch cleared it.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("Re"), QStringLiteral("SIM")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    QString numero;
    // In the "nenhuma" case numero stays empty and the record belongs to no list.
    if (lista != QLatin1String("nenhuma"))
        numero = dados().relacao(placa_, {.impresso = lista == QLatin1String("impressa"), .fichas = {ficha}});
    historico(ficha, historicoAntes);

    PedidoDeOcorrencia p{ficha, tipo(reter, estornar, email), texto};
    const auto codigo = lancar(p);
    // Same rule as the code under test: anything but NAO holds, the empty flag included.
    const bool retem = reter != QLatin1String("NAO");
    QCOMPARE(codigo.has_value(), retem);

    // The fetched column hides the method of the same name, hence this->.
    QCOMPARE(this->movimento(ficha), movimento);
    for (QString &l : linhas)
        l = l.arg(numero);
    if (retem) {
        // The occurrence takes 1 and the stored counter already shows 2, the next number to give
        // out.
        QCOMPARE(*codigo, QStringLiteral("000000000001"));
        QCOMPARE(numeroGuardado(QStringLiteral("OCORRENCIA FICHA")), QStringLiteral("000000000002"));
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Controle, Ocorrencia, Situacao FROM MovimentoOcorrencia")),
                 (QStringList{ficha, QStringLiteral("005"), QStringLiteral("Ficha Retida")}));
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Linha || ':' || COALESCE(Descricao, '') FROM MovimentoOcorrenciaDescricao "
                                          "ORDER BY Linha")),
                 linhas);
        // The text is compared exactly: a holding occurrence has a blank after the arrow, a free
        // one in the branch below has none.
        QCOMPARE(ler(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE HistoricoMovimento LIKE 'Ocorr%'"))
                     .toString(),
                 QStringLiteral("Ocorrencia Gerada -> AUSENTE"));
    } else {
        QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia")), 0);
        // Skips the history written beforehand. The bound is padded to three digits to compare as
        // text: 7 becomes "007", so lines from 008 on are read.
        QCOMPARE(lerLinhas(QStringLiteral("SELECT Linha || ':' || COALESCE(Historico, '') FROM MovimentoHistorico "
                                          "WHERE Linha > :l ORDER BY Linha"),
                           {{"l", QStringLiteral("%1").arg(historicoAntes, 3, 10, QLatin1Char('0'))}}),
                 linhas);
        QCOMPARE(ler(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE HistoricoMovimento LIKE 'Ocorr%'"))
                     .toString(),
                 QStringLiteral("Ocorrencia Gerada ->AUSENTE"));
    }
    QCOMPARE(contar(QStringLiteral("Retorno")), retornos);
    // A free occurrence has no code of its own, so its return carries twelve zeros instead.
    if (retornos)
        QCOMPARE(lerLinhas(QStringLiteral("SELECT R.SerieRelacaoDeEntrega, R.RelacaoDeEntrega, R.Ocorrencia, R.Situacao, "
                                          "R.Login_Ocorrencia, R.CodigoDaCesta, R.Empresa FROM Retorno R")),
                 (QStringList{QStringLiteral("ENT"), numero, codigo.value_or(QStringLiteral("000000000000")),
                              QStringLiteral("Nao Estornado"), QStringLiteral("ANA MARIA"), empresa_.cesta, empresa_.codigo}));
    // Counts this record's entries alone, 1 or 0 according to the e-mail flag.
    QCOMPARE(contar(QStringLiteral("EnvioEmailOcorrencia"), QStringLiteral("Ficha = :f"), {{"f", ficha}}), fila);
}

void TestOcorrenciaNaFicha::segundoRetornoNaMesmaLista()
{
    dados().relacao(placa_, {.impresso = true, .fichas = {fichas_[0]}});
    // Holds the record and writes the first return, under occurrence 000000000001.
    lancar({fichas_[0], tipo(QStringLiteral("SIM"), QStringLiteral("SIM"), QStringLiteral("NAO"))});
    // The write-off's automatic run keeps the route mark.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("Re"), QStringLiteral("SIM")}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[0]}});
    // A free type, no text, its own event text and true as the last value, which leaves Re in
    // place where an ordinary launch clears it.
    lancar({fichas_[0], tipo(QStringLiteral("NAO"), QStringLiteral("SIM"), QStringLiteral("NAO")), {},
            QStringLiteral("Ocorrencia Gerada Automaticamente ->"), true});
    // Re was kept, the pending flag comes from the first launch and the free flag from the second.
    QCOMPARE(movimento(fichas_[0]), QStringLiteral("SIM SIM SIM"));
    // The record already has a return for this list. The second launch adds none and leaves the
    // first one's occurrence code as it was.
    QCOMPARE(contar(QStringLiteral("Retorno")), 1);
    QCOMPARE(ler(QStringLiteral("SELECT Ocorrencia FROM Retorno")).toString(), QStringLiteral("000000000001"));
}

// Delivered between the window's load and the confirmation: refused, and
// the rollback leaves nothing (number, queue, event line).
void TestOcorrenciaNaFicha::fichaEntregueNaoRecebeOcorrencia()
{
    dados().relacao(placa_, {.impresso = true, .fichas = {fichas_[0]}});
    // A filled Entrega is what marks the record as delivered.
    db::atualizar(*banco_, QStringLiteral("Movimento"), {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 12, 16), QTime(10, 0))}},
                  QStringLiteral("Controle = :c"), {{QStringLiteral("c"), fichas_[0]}});
    try {
        // The three flags are SIM on a printed list, so without the refusal each of the tables
        // checked below would get a row.
        lancar({fichas_[0], tipo(QStringLiteral("SIM"), QStringLiteral("SIM"), QStringLiteral("SIM"))});
        QFAIL("lancada em ficha entregue");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), MensagemFichaEntregue);
    }
    for (const char *tabela : {"MovimentoOcorrencia", "EnvioEmailOcorrencia", "Retorno", "OcorrenciaFicha"})
        QCOMPARE(contar(QString::fromLatin1(tabela)), 0);
    // No counter is stored either, so the next occurrence would still get the first number.
    QCOMPARE(numeroGuardado(QStringLiteral("OCORRENCIA FICHA")), QString());
}

void TestOcorrenciaNaFicha::ocorrenciasSimultaneasEmDuasFichas()
{
    // Both records share one printed list, so the two workstations work on the same list as well
    // as on the same number sequences.
    dados().relacao(placa_, {.impresso = true, .fichas = fichas_.mid(0, 2)});
    for (int rodada = 0; rodada < 3; ++rodada) {
        const QStringList erros = teste::emEstacoesSimultaneas(
            2, [&] { return base_.conectar(); },
            [&](int e, db::Banco &banco) {
                db::Transacao t(banco);
                // Workstation 0 launches a holding occurrence on the first record, workstation 1 a
                // free one on the second. Both ask for a return and an e-mail.
                PedidoDeOcorrencia p{fichas_[e], tipo(e ? QStringLiteral("NAO") : QStringLiteral("SIM"), QStringLiteral("SIM"),
                                                      QStringLiteral("SIM")),
                                     {QStringLiteral("TEXTO")}};
                LancarOcorrencia(banco, Quem, p);
                t.confirmar();
            });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    }
    // Two workstations in three rounds queue six e-mails, and no number may be given twice.
    QCOMPARE(ler(QStringLiteral("SELECT COUNT(DISTINCT Sequencial) FROM EnvioEmailOcorrencia")).toInt(), 6);
    // One per round, from workstation 0; free occurrences leave no row here.
    QCOMPARE(contar(QStringLiteral("MovimentoOcorrencia")), 3);
    // Workstation 1 writes two heading lines and one text line per round, 3 x 3 = 9.
    QCOMPARE(contar(QStringLiteral("MovimentoHistorico")), 9);
    // One return per record and list, however many rounds repeat it.
    QCOMPARE(contar(QStringLiteral("Retorno")), 2);
}

QTEST_GUILESS_MAIN(TestOcorrenciaNaFicha)
#include "tst_ocorrencia_na_ficha.moc"
