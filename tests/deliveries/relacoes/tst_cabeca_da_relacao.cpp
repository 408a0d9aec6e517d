/*
 * Checks the head of a delivery list: the release code of the day, the vehicle and plate checks
 * made before saving, the searches, and saving a new or changed head. A change is saved with two
 * heads, the edited one and the one first read, and goes through if the stored head still matches
 * the latter. Several tests therefore read a head, alter the table over another path and then try
 * to save. A new list is refused when its vehicle has another open one, unless it was released.
 */
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/senha_de_liberacao.h"
#include "deliveries/relacoes/verificacao_de_veiculo.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QProcess>
#include <QtTest>

using namespace ktrm;

namespace {
// 64 hexadecimal digits. codigoDoDia() shortens or spoils this text to get keys that must be
// refused.
const QString Segredo = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
const QDate Hoje(2026, 12, 17);   // the test session's workstation day
}  // namespace

class TestCabecaDaRelacao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    // Asks for a session as well as the database: senha() needs s_ for the settings and for
    // ConferirPlaca.
    TestCabecaDaRelacao()
        : CasoDeBanco(QStringLiteral("cabeca_da_relacao"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void codigoDoDia();
    void scriptDoSupervisor();
    void veiculo_data();
    void veiculo();
    void senha_data();
    void senha();
    void buscas();
    void duasEstacoesCriamRelacaoDoMesmoVeiculo();
    void alteracaoDepoisDaBaixa();
    void alteracaoDeOutraEstacao_data();
    void alteracaoDeOutraEstacao();
    void cabecaComoFoiLidaAindaSeGrava_data();
    void cabecaComoFoiLidaAindaSeGrava();
    void veiculoSemMotorista();

private:
    // Takes the number first, then saves the head with the plate filled in, and returns the
    // number. With liberada false the save throws OutraRelacaoDoVeiculo if the vehicle has another
    // open list; with true it goes through.
    QString gravarNova(db::Banco &banco, const QString &placa, bool liberada)
    {
        const CabecaDaRelacao c = NovaCabeca(QStringLiteral("ENT"), ReservarNumeroDaRelacao(banco), Hoje, QStringLiteral("ANA"));
        CabecaDaRelacao comPlaca = c;
        comPlaca.placa = placa;
        GravarNovaRelacao(banco, comPlaca, liberada);
        return c.numero;
    }
};

// Known answer: the same key and date always give the same 8 digits, another
// date another code; a bad key gives none.
void TestCabecaDaRelacao::codigoDoDia()
{
    const auto codigo = CodigoDoDia(Segredo, QDate(2026, 12, 17));
    QVERIFY(codigo);
    QCOMPARE(codigo->size(), 8);
    QCOMPARE(CodigoDoDia(Segredo, QDate(2026, 12, 17)), codigo);
    QVERIFY(CodigoDoDia(Segredo, QDate(2026, 12, 18)) != codigo);
    // Three bad keys: empty, two digits short, and the right length with a last character that
    // isn't hexadecimal.
    QVERIFY(!CodigoDoDia(QString(), Hoje));
    QVERIFY(!CodigoDoDia(Segredo.left(62), Hoje));
    QVERIFY(!CodigoDoDia(Segredo.left(63) + QLatin1Char('g'), Hoje));
    QVERIFY(SenhaDeLiberacaoConfere(Segredo, Hoje, *codigo));
    // The first seven digits of the right code are not enough.
    QVERIFY(!SenhaDeLiberacaoConfere(Segredo, Hoje, codigo->left(7)));
}

// The supervisors' script gives the program's code, from the key in KTRM.Ini.
void TestCabecaDaRelacao::scriptDoSupervisor()
{
    QTemporaryDir pasta;
    QFile ini(pasta.filePath(QStringLiteral("KTRM.Ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Instalacao]\nSegredoDaSenhaDeLiberacao=" + Segredo.toLatin1() + "\n");
    // Closing writes the buffered text to disk, which has to happen before the script reads the
    // file.
    ini.close();
    QProcess p;
    // The date is passed as an argument, so the expected code doesn't depend on the day the test
    // runs.
    p.start(QStringLiteral("bash"), {QStringLiteral(KTRM_SCRIPTS_DIR "/senha_do_dia.sh"), QStringLiteral("2026-12-17"),
                                     ini.fileName()});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    // trimmed() drops the line end that follows the code in the script's output.
    QCOMPARE(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), *CodigoDoDia(Segredo, QDate(2026, 12, 17)));
}

void TestCabecaDaRelacao::veiculo_data()
{
    QTest::addColumn<QString>("ativo");
    QTest::addColumn<int>("cnh");         // days from today; 999: empty
    QTest::addColumn<int>("documento");
    QTest::addColumn<bool>("abandona");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("observacoes");   // "-": untouched
    QTest::addColumn<QString>("ativoDepois");
    const QString cnh = QStringLiteral("Faltam %1 dias para o vencimento da carteira de motorista");
    const QString doc = QStringLiteral("Faltam %1 dias para o vencimento do documento do veiculo");
    // On the day of expiry the licence still counts: 0 days left gives a warning and the vehicle
    // stays active.
    QTest::newRow("vence hoje") << "SIM" << 0 << 999 << false << QStringList{cnh.arg(0)} << cnh.arg(0) << "SIM";
    // One day past expiry the vehicle is given up and made inactive. The check stops there, so the
    // document with 20 days left isn't mentioned.
    QTest::newRow("venceu ontem") << "SIM" << -1 << 20 << true << QStringList{MensagemCarteiraVencida} << "-" << "NAO";
    // Two warnings are joined by " // " in the observations but stay separate messages.
    QTest::newRow("dez e vinte") << "SIM" << 10 << 20 << false << QStringList{cnh.arg(10), doc.arg(20)}
                                 << cnh.arg(10) + " // " + doc.arg(20) << "SIM";
    // The separator is written even when no licence warning comes before it.
    QTest::newRow("so documento") << "SIM" << 999 << 20 << false << QStringList{doc.arg(20)} << " // " + doc.arg(20) << "SIM";
    // The licence is checked first, so its warning is already in messages and observations when
    // the expired document ends the check. The expiry itself doesn't go into the observations.
    QTest::newRow("documento vencido") << "SIM" << 5 << -3 << true << QStringList{cnh.arg(5), MensagemDocumentoVencido}
                                       << cnh.arg(5) << "NAO";
    // The limit is inclusive: 30 days still warn, 31 in the next row don't.
    QTest::newRow("trinta") << "SIM" << 30 << 30 << false << QStringList{cnh.arg(30), doc.arg(30)}
                            << cnh.arg(30) + " // " + doc.arg(30) << "SIM";
    QTest::newRow("trinta e um") << "SIM" << 31 << 31 << false << QStringList{} << "-" << "SIM";
    // A vehicle that is already inactive gets the blocking message and nothing about its dates.
    QTest::newRow("bloqueado") << "NAO" << 31 << 31 << true << QStringList{MensagemVeiculoBloqueado} << "-" << "NAO";
}

void TestCabecaDaRelacao::veiculo()
{
    QFETCH(QString, ativo);
    QFETCH(int, cnh);
    QFETCH(int, documento);
    QFETCH(bool, abandona);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, observacoes);
    QFETCH(QString, ativoDepois);
    auto d = dados();
    // Dates count from Hoje, the same day passed to VerificarVeiculo, so the rows don't depend on
    // the real date.
    const QString placa = d.veiculo({.ativo = ativo,
                                     .validadeCnh = Hoje.addDays(cnh),
                                     .validadeDocumento = Hoje.addDays(documento)});
    // Replaces the placeholder date by null. One column is emptied per run, which suffices because
    // no row has 999 in both.
    if (cnh == 999 || documento == 999)
        db::atualizar(*banco_, QStringLiteral("Veiculo"),
                      {{cnh == 999 ? QStringLiteral("ValidadeCnh") : QStringLiteral("ValidadeDocumento"), QVariant()}},
                      QStringLiteral("Placa = :p"), {{QStringLiteral("p"), placa}});
    const VerificacaoDoVeiculo v = VerificarVeiculo(*banco_, placa, Hoje);
    QCOMPARE(v.abandonar, abandona);
    QStringList textos;
    for (const auto &m : v.mensagens)
        textos << m.texto;
    QCOMPARE(textos, mensagens);
    // "-" stands for no value at all: the check left the observations alone.
    QCOMPARE(v.observacoes.value_or(QStringLiteral("-")), observacoes);
    // Read from the table again because the check itself writes NAO when a licence or document has
    // expired.
    QCOMPARE(ler(QStringLiteral("SELECT Ativo FROM Veiculo WHERE Placa = :p"), {{"p", placa}}).toString(), ativoDepois);
    if (ativo == QLatin1String("NAO"))
        QVERIFY(v.mensagens.value(0).atencao);
}

void TestCabecaDaRelacao::senha_data()
{
    QTest::addColumn<QString>("digitada");   // "hoje", "ontem" or the text
    QTest::addColumn<bool>("comChave");
    QTest::addColumn<bool>("isencao");       // firm's CNPJ configured
    QTest::addColumn<bool>("outraAberta");
    QTest::addColumn<int>("desfecho");
    QTest::addColumn<bool>("perguntou");
    // The outcomes travel through the test table as int and are compared as int in senha().
    const int abandonar = int(DesfechoDaPlaca::Abandonar), gravar = int(DesfechoDaPlaca::Gravar),
              continuar = int(DesfechoDaPlaca::Continuar);
    // The vehicle's own list doesn't count as another, so the checks go on without asking for a
    // code.
    QTest::newRow("sem outra aberta") << "" << true << false << false << continuar << false;
    QTest::newRow("senha de hoje") << "hoje" << true << false << true << gravar << true;
    // The code is valid for one day; yesterday's is treated like a wrong one.
    QTest::newRow("senha de ontem") << "ontem" << true << false << true << abandonar << true;
    QTest::newRow("vazia") << "" << true << false << true << abandonar << true;
    QTest::newRow("errada") << "12345678" << true << false << true << abandonar << true;
    // The right code for today is typed, but without a configured key nothing can match it.
    QTest::newRow("sem chave") << "hoje" << false << false << true << abandonar << true;
    // The exemption saves at once, without asking, although another list is open.
    QTest::newRow("isenta pelo cnpj") << "" << true << true << true << gravar << false;
}

void TestCabecaDaRelacao::senha()
{
    QFETCH(QString, digitada);
    QFETCH(bool, comChave);
    QFETCH(bool, isencao);
    QFETCH(bool, outraAberta);
    QFETCH(int, desfecho);
    QFETCH(bool, perguntou);
    auto d = dados();
    const QString placa = d.veiculo();
    // An open pre-list counts as much as a list.
    if (outraAberta)
        d.relacao(placa, {.serie = QStringLiteral("PRE")});
    // The list being edited. It is passed to ConferirPlaca, which must leave it out when looking
    // for other open lists.
    const QString propria = d.relacao(placa);
    if (comChave)
        s_->configuracao.definir(ChaveSegredoDaSenha, Segredo);
    if (isencao) {
        // The licence row has trailing blanks that the configured number lacks; the two must still
        // match.
        db::inserir(*banco_, QStringLiteral("LicencaNaMolvaric"),
                    {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81  ")},
                     {QStringLiteral("NomeDaEmpresa"), QStringLiteral("FIRMA DE TESTE")}});
        s_->configuracao.definir(ChaveCnpjConfigurado, QStringLiteral("11.222.333/0001-81"));
    }
    // ConferirPlaca goes by the database server's date, not by Hoje, so the typed code has to be
    // made for that date.
    const QDate servidor = banco_->dataServidor();
    // Turns the words "hoje" and "ontem" into real codes; other texts are typed as they stand.
    if (digitada == QLatin1String("hoje") || digitada == QLatin1String("ontem"))
        digitada = *CodigoDoDia(Segredo, digitada == QLatin1String("hoje") ? servidor : servidor.addDays(-1));
    // Set inside the callback, so the test sees whether the code was asked for, not just the
    // outcome.
    bool pediu = false;
    const ResultadoDaPlaca r = ConferirPlaca(s_->sessao, placa, {QStringLiteral("ENT"), propria}, true, [&] {
        pediu = true;
        return digitada;
    });
    QCOMPARE(int(r.desfecho), desfecho);
    QCOMPARE(pediu, perguntou);
    // An empty, wrong or outdated code and a missing key share one message.
    if (desfecho == int(DesfechoDaPlaca::Abandonar))
        QCOMPARE(r.mensagens.value(0).texto, MensagemSenhaIncorreta);
    // The exemption is the main window's only.
    if (isencao)
        QCOMPARE(int(ConferirPlaca(s_->sessao, placa, {QStringLiteral("PRE"), QStringLiteral("999999")}, false,
                                   [] { return QString(); })
                         .desfecho),
                 int(DesfechoDaPlaca::Abandonar));
}

void TestCabecaDaRelacao::buscas()
{
    auto d = dados();
    const QString placa = d.veiculo();
    // The same number exists in both series, so the number search must choose between them.
    const QString ent = d.relacao(placa, {.numero = QStringLiteral("000012")});
    d.relacao(placa, {.serie = QStringLiteral("PRE"), .numero = QStringLiteral("000012")});
    // No vehicle is registered under this plate.
    const QString semVeiculo = d.relacao(QStringLiteral("ZZZ-9999"));
    // The typed "12" finds 000012, and the ENT list alone is returned, not the PRE one.
    const auto porNumero = BuscarRelacaoPorNumero(*banco_, QStringLiteral("12"));
    QCOMPARE(porNumero.size(), 1);
    QCOMPARE(porNumero[0].serie, QStringLiteral("ENT"));
    // The driver's name comes from the vehicle's registration.
    QCOMPARE(porNumero[0].motorista, QStringLiteral("MOTORISTA DE TESTE"));
    QCOMPARE(BuscarRelacaoPorData(*banco_, Hoje).size(), 2);   // both series, not the one without vehicle
    QVERIFY(BuscarRelacaoPorData(*banco_, Hoje.addDays(1)).isEmpty());
    // Like the date search, the number search leaves out a list whose vehicle isn't registered.
    QVERIFY(BuscarRelacaoPorNumero(*banco_, semVeiculo).isEmpty());
    QCOMPARE(ent, QStringLiteral("000012"));
}

// Two workstations create a list for one vehicle at once: one is saved, the
// other must go through the plate checks again.
void TestCabecaDaRelacao::duasEstacoesCriamRelacaoDoMesmoVeiculo()
{
    const QString placa = dados().veiculo();
    QStringList recusas;
    std::mutex m;
    // Each workstation opens its own connection, so the two saves meet in the database and not
    // inside one connection.
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int, db::Banco &banco) {
            try {
                gravarNova(banco, placa, false);
            } catch (const OutraRelacaoDoVeiculo &r) {
                // The callbacks run at the same time and share the list, so adding to it needs the
                // lock.
                std::lock_guard<std::mutex> l(m);
                recusas << QStringLiteral("outra aberta");
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // One refusal exactly: none would mean two open lists, two that neither was saved.
    QCOMPARE(recusas, QStringList{QStringLiteral("outra aberta")});
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega")), 1);
    // Released by the code, the second one goes in.
    gravarNova(*banco_, placa, true);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("Situacao = 'Aberta'")), 2);
}

void TestCabecaDaRelacao::alteracaoDepoisDaBaixa()
{
    auto d = dados();
    const QString placa = d.veiculo();
    const QString numero = d.relacao(placa);
    // lida stays as it was read, because the save compares it with the stored head; changes go
    // into the copy.
    const auto lida = *LerCabecaDaRelacao(*banco_, {QStringLiteral("ENT"), numero});
    auto cabeca = lida;
    // Written off by another workstation after this one read it.
    db::Comando(*banco_, QStringLiteral("UPDATE RelacaoDeEntrega SET Situacao = 'Baixada'")).executar();
    cabeca.saida = QDateTime(Hoje.addDays(1), QTime(0, 0));
    try {
        GravarAlteracaoDaRelacao(*banco_, cabeca, lida, false);
        QFAIL("alterada depois da baixa");
    } catch (const Recusa &r) {
        // The head differs from the one read, yet the message is that of the write-off and not
        // that of a change at another workstation.
        QCOMPARE(r.mensagem(), MensagemRelacaoJaBaixada);
    }
    const auto depois = *LerCabecaDaRelacao(*banco_, {QStringLiteral("ENT"), numero});
    QCOMPARE(depois.situacao, QStringLiteral("Baixada"));
    // The exit date is still the one the list was created with.
    QCOMPARE(depois.saida.date(), Hoje);
}

// Workstation B changes a list head that A is showing; A, still showing the
// old head, saves its observations: refused in the program's words, nothing
// of A's written, B's change kept. Read again, A's save goes through.
void TestCabecaDaRelacao::alteracaoDeOutraEstacao_data()
{
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("mudanca");   // what B changes
    QTest::newRow("ENT, saída") << "ENT" << "saida";
    QTest::newRow("PRE, saída") << "PRE" << "saida";
    QTest::newRow("ENT, observações") << "ENT" << "observacoes";
    QTest::newRow("PRE, placa") << "PRE" << "placa";
}

void TestCabecaDaRelacao::alteracaoDeOutraEstacao()
{
    QFETCH(QString, serie);
    QFETCH(QString, mudanca);
    auto d = dados();
    const QString placa = d.veiculo();
    const QString outraPlaca = d.veiculo();
    const QString numero = d.relacao(placa, {.serie = serie});
    const Relacao relacao{serie, numero};

    const auto lidaPorA = *LerCabecaDaRelacao(*banco_, relacao);
    // A second connection plays workstation B. Both read the head before either one writes.
    auto outra = base_.conectar();
    const auto lidaPorB = *LerCabecaDaRelacao(*outra, relacao);
    auto deB = lidaPorB;
    if (mudanca == QLatin1String("saida"))
        deB.saida = QDateTime(Hoje.addDays(2), QTime(0, 0));
    else if (mudanca == QLatin1String("observacoes"))
        deB.observacoes = QStringLiteral("LEVAR NOTA");
    else
        deB.placa = outraPlaca;
    // B's save is accepted, since the stored head is still the one B read.
    GravarAlteracaoDaRelacao(*outra, deB, lidaPorB, false);

    // A changes the observations while B, in most rows, changed another field. A is refused all
    // the same: the whole head is compared, not just the edited field.
    auto deA = lidaPorA;
    deA.observacoes = QStringLiteral("PORTARIA 2");
    try {
        GravarAlteracaoDaRelacao(*banco_, deA, lidaPorA, false);
        QFAIL("gravou por cima da outra estação");
    } catch (const AlteradaEmOutraEstacao &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("A Relação de Entrega %1 foi alterada em outra estação.").arg(numero));
    }
    const auto guardada = *LerCabecaDaRelacao(*banco_, relacao);
    // The three fields must hold B's values, those B left alone included.
    QCOMPARE(guardada.saida, deB.saida);
    QCOMPARE(guardada.observacoes, deB.observacoes);
    QCOMPARE(guardada.placa, deB.placa);

    // Starting from the head just read, the same edit is accepted and keeps B's exit date and
    // plate.
    auto deNovo = guardada;
    deNovo.observacoes = QStringLiteral("PORTARIA 2");
    GravarAlteracaoDaRelacao(*banco_, deNovo, guardada, false);
    const auto depois = *LerCabecaDaRelacao(*banco_, relacao);
    QCOMPARE(depois.observacoes, QStringLiteral("PORTARIA 2"));
    QCOMPARE(depois.saida, deB.saida);
    QCOMPARE(depois.placa, deB.placa);
}

// Heads stored in shapes a read gives back otherwise (no observations, empty
// or blank ones, blanks around them, no exit date, a day without its time)
// are the heads as read: a save nobody else got in the way of goes through.
void TestCabecaDaRelacao::cabecaComoFoiLidaAindaSeGrava_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("guardado");
    QTest::newRow("observações nulas") << "Observacoes" << QVariant();
    QTest::newRow("observações vazias") << "Observacoes" << QVariant("");
    QTest::newRow("observações em branco") << "Observacoes" << QVariant("   ");
    // A read gives the text without the outer blanks, so it differs from the stored one although
    // nobody changed it.
    QTest::newRow("brancos em volta") << "Observacoes" << QVariant("  LEVAR NOTA  ");
    QTest::newRow("saída nula") << "Saida" << QVariant();
    // The day is stored as bare text, while the program handles the exit as date and time.
    QTest::newRow("saída sem hora") << "Saida" << QVariant("2026-12-18");
}

void TestCabecaDaRelacao::cabecaComoFoiLidaAindaSeGrava()
{
    QFETCH(QString, coluna);
    // A null is bound below as a null string, since the row's QVariant carries no type of its own.
    QFETCH(QVariant, guardado);
    auto d = dados();
    const QString numero = d.relacao(d.veiculo());
    const Relacao relacao{QStringLiteral("ENT"), numero};
    // Straight into the table, as a path that keeps what it was given would.
    db::Comando(*banco_, QStringLiteral("UPDATE RelacaoDeEntrega SET %1 = :v").arg(coluna))
        .bind(QStringLiteral("v"), guardado.isNull() ? QVariant(QMetaType::fromType<QString>()) : guardado)
        .executar();
    const auto lida = *LerCabecaDaRelacao(*banco_, relacao);
    auto cabeca = lida;
    cabeca.login.clear();   // not written by a change
    // Edits the column that isn't under test. The odd value is then carried along as read, and a
    // comparison with the raw stored value would wrongly report a change.
    if (coluna == QLatin1String("Saida"))
        cabeca.observacoes = QStringLiteral("PORTARIA 2");
    else
        cabeca.saida = QDateTime(Hoje.addDays(3), QTime(0, 0));
    GravarAlteracaoDaRelacao(*banco_, cabeca, lida, false);
    const auto depois = *LerCabecaDaRelacao(*banco_, relacao);
    // Observations come back trimmed, so the expected text is trimmed as well.
    QCOMPARE(depois.observacoes, cabeca.observacoes.trimmed());
    QCOMPARE(depois.saida, cabeca.saida);
}

void TestCabecaDaRelacao::veiculoSemMotorista()
{
    auto d = dados();
    // Registered, but with an empty driver's name.
    const QString semMotorista = d.veiculo({.motorista = QString()});
    const QString numero = d.relacao(d.veiculo());
    // The second plate isn't registered at all; both cases must give the same message.
    for (const QString &placa : {semMotorista, QStringLiteral("ABC-0000")}) {
        try {
            gravarNova(*banco_, placa, false);
            QFAIL("gravada sem motorista");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), MensagemVeiculoNaoCadastrado);
        }
        // Saving a change to an existing list goes through the same vehicle check as creating one.
        const auto lida = *LerCabecaDaRelacao(*banco_, {QStringLiteral("ENT"), numero});
        auto cabeca = lida;
        cabeca.placa = placa;
        try {
            GravarAlteracaoDaRelacao(*banco_, cabeca, lida, false);
            QFAIL("alterada para placa sem motorista");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), MensagemVeiculoNaoCadastrado);
        }
    }
    // Just the list created at the start remains: neither refused plate left a list behind.
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntrega")), 1);
}

QTEST_MAIN(TestCabecaDaRelacao)
#include "tst_cabeca_da_relacao.moc"
