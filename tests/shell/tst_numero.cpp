#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/tabelas.h"
#include "platform/db/catalogo.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

using namespace ktrm;

class TestNumero : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestNumero()
        : CasoDeBanco(QStringLiteral("numero"))
    {
    }

private Q_SLOTS:
    void primeiraFicha();
    void primeirosNumerosDeCadaSerie();
    void serieQueCresceDeLargura();
    void textoCurtoGuardadoAMao();
    void rollbackDevolveONumero();
    void numeroForaDeTransacaoFicaUsado();
    void numeroInvalidoDesfazOChamador();
    void acertarNumeracao();
    void acertarNumeracaoSemLinhaCriaALinha();
    void conexoesSimultaneasNuncaRepetem();
    void segundaEstacaoEsperaASerie();
    void umaTransacaoLeEGravaCadaSerieUmaVez();
    void vinteMilNumerosCustamOQueDezMil();
    void numeroEHoraNumSoComando();

    void eventoGuardadoInteiro();
    void eventoGuardaHoraDoServidorEOperador();
    void eventoDesfeitoComOChamador();
    void eventoComAHoraLidaPeloLote();

private:
    void guardar(db::Banco &banco, const QString &serie, const QString &numero)
    {
        db::inserir(banco, QStringLiteral("Numero"), {{QStringLiteral("Serie"), serie}, {QStringLiteral("Numero"), numero}});
    }
};

void TestNumero::primeiraFicha()
{
    const QString numero = ProximoNumero(*banco_, series::Controle);
    QCOMPARE(numero, QStringLiteral("00000000001"));
    QCOMPARE(numero + DigitoControle(numero), QStringLiteral("000000000019"));
    QCOMPARE(numeroGuardado(QStringLiteral("CONTROLE")), QStringLiteral("00000000002"));
    QCOMPARE(ProximoNumero(*banco_, series::Controle), QStringLiteral("00000000002"));
}

void TestNumero::primeirosNumerosDeCadaSerie()
{
    for (const Serie &serie : series::todas()) {
        const QString primeiro = ProximoNumero(*banco_, serie);
        QCOMPARE(primeiro, serie.primeiro);
        QCOMPARE(primeiro.size(), serie.largura);
        QCOMPARE(numeroGuardado(serie.nome), IncrementaComZeros(serie.primeiro, 1, serie.largura));
    }
    QCOMPARE(series::UsuarioImportar.primeiro, QStringLiteral("00004"));
}

void TestNumero::serieQueCresceDeLargura()
{
    guardar(*banco_, QStringLiteral("PRODUTO"), QStringLiteral("99999"));
    QCOMPARE(ProximoNumero(*banco_, series::Produto), QStringLiteral("99999"));
    QCOMPARE(numeroGuardado(QStringLiteral("PRODUTO")), QStringLiteral("100000"));
    QCOMPARE(ProximoNumero(*banco_, series::Produto), QStringLiteral("100000"));
}

void TestNumero::textoCurtoGuardadoAMao()
{
    guardar(*banco_, QStringLiteral("OCORRENCIA"), QStringLiteral("7"));
    QCOMPARE(ProximoNumero(*banco_, series::Ocorrencia), QStringLiteral("7"));
    QCOMPARE(ProximoNumero(*banco_, series::Ocorrencia), QStringLiteral("008"));
}

void TestNumero::rollbackDevolveONumero()
{
    {
        db::Transacao t(*banco_);
        QCOMPARE(ProximoNumero(*banco_, series::Empresa), QStringLiteral("00001"));
        QCOMPARE(ProximoNumero(*banco_, series::Empresa), QStringLiteral("00002"));
    }
    QCOMPARE(ProximoNumero(*banco_, series::Empresa), QStringLiteral("00001"));
}

void TestNumero::numeroForaDeTransacaoFicaUsado()
{
    QCOMPARE(ProximoNumero(*banco_, series::Romaneio), QStringLiteral("000001"));
    // The operator cancels the new route: the number stays used.
    QCOMPARE(ProximoNumero(*banco_, series::Romaneio), QStringLiteral("000002"));
}

void TestNumero::numeroInvalidoDesfazOChamador()
{
    guardar(*banco_, QStringLiteral("VENDEDOR"), QStringLiteral("A1"));
    {
        db::Transacao t(*banco_);
        QVERIFY_THROWS_EXCEPTION(ErroDeConversao, ProximoNumero(*banco_, series::Vendedor));
    }
    QCOMPARE(numeroGuardado(QStringLiteral("VENDEDOR")), QStringLiteral("A1"));
}

void TestNumero::acertarNumeracao()
{
    guardar(*banco_, QStringLiteral("USUARIO"), QStringLiteral("00000002"));
    for (const char *codigo : {"00000007", "00000123", "00000045"})
        db::inserir(*banco_, QStringLiteral("Usuario"),
                    {{QStringLiteral("Usuario"), QString::fromLatin1(codigo)}, {QStringLiteral("Empresa"), QStringLiteral("00001")}});
    QCOMPARE(AcertarNumeracaoDeUsuario(*banco_), QStringLiteral("00000124"));
    QCOMPARE(ProximoNumero(*banco_, series::Usuario), QStringLiteral("00000124"));
}

void TestNumero::acertarNumeracaoSemLinhaCriaALinha()
{
    QCOMPARE(AcertarNumeracaoDeUsuario(*banco_), QStringLiteral("00000001"));
    QCOMPARE(numeroGuardado(QStringLiteral("USUARIO")), QStringLiteral("00000001"));
    db::inserir(*banco_, QStringLiteral("Usuario"), {{QStringLiteral("Usuario"), QStringLiteral("00000009")}});
    QCOMPARE(AcertarNumeracaoDeUsuario(*banco_), QStringLiteral("00000010"));
    QCOMPARE(numeroGuardado(QStringLiteral("USUARIO")), QStringLiteral("00000010"));
}

void TestNumero::conexoesSimultaneasNuncaRepetem()
{
    // Several workstations start on an empty table, so they also race to
    // create the series row. Half of them take numbers inside a transaction
    // that also writes a row, as the issue of a record does.
    constexpr int estacoes = 6;
    constexpr int porEstacao = 40;
    std::mutex trava;
    QStringList tomados;
    const QStringList erros = teste::emEstacoesSimultaneas(estacoes, [&] { return base_.conectar(); }, [&](int e, db::Banco &banco) {
        for (int i = 0; i < porEstacao; ++i) {
            QString numero;
            if (e % 2 == 0) {
                numero = ProximoNumero(banco, series::Controle);
            } else {
                db::Transacao t(banco);
                numero = ProximoNumero(banco, series::Controle);
                RegistrarOcorrenciaFicha(banco, numero + DigitoControle(numero), evento::InclusaoIndividual,
                                         QStringLiteral("E%1").arg(e));
                t.confirmar();
            }
            std::lock_guard<std::mutex> l(trava);
            tomados << numero;
        }
    });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    QCOMPARE(tomados.size(), estacoes * porEstacao);
    QCOMPARE(QSet<QString>(tomados.begin(), tomados.end()).size(), estacoes * porEstacao);
    QCOMPARE(numeroGuardado(QStringLiteral("CONTROLE")), ZerosAEsquerda(estacoes * porEstacao + 1, 11));
}

void TestNumero::segundaEstacaoEsperaASerie()
{
    // A holds the series row inside its transaction; B asks for the next
    // number meanwhile, waits for A to commit, and gets A's number + 1.
    const QString primeiro = ProximoNumero(*banco_, series::Controle);
    db::Transacao deA(*banco_);
    const QString numeroDeA = ProximoNumero(*banco_, series::Controle);
    std::atomic<bool> conectada{false}, tomou{false};
    QString numeroDeB, erroDeB;
    std::thread b([&] {
        try {
            auto banco = base_.conectar();   // a connection lives in the thread that made it
            conectada = true;
            numeroDeB = ProximoNumero(*banco, series::Controle);
        } catch (const std::exception &e) {
            erroDeB = QString::fromUtf8(e.what());
        }
        conectada = true;
        tomou = true;
    });
    while (!conectada)
        QThread::msleep(5);
    QThread::msleep(400);
    const bool esperou = !tomou;
    deA.confirmar();
    b.join();
    QVERIFY2(erroDeB.isEmpty(), qPrintable(erroDeB));
    QVERIFY(esperou);
    QCOMPARE(numeroDeA, IncrementaComZeros(primeiro, 1, primeiro.size()));
    QCOMPARE(numeroDeB, IncrementaComZeros(numeroDeA, 1, numeroDeA.size()));
}

void TestNumero::umaTransacaoLeEGravaCadaSerieUmaVez()
{
    guardar(*banco_, QStringLiteral("EMPRESA"), QStringLiteral("00041"));
    const qint64 antes = banco_->comandosExecutados();
    {
        db::Transacao t(*banco_);
        BloquearSerie(*banco_, series::ProdutoItem);   // locked and read here, taken below without reading again
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ProximoNumero(*banco_, series::Empresa), ZerosAEsquerda(41 + i, 5));
            QCOMPARE(ProximoNumero(*banco_, series::ProdutoItem), ZerosAEsquerda(1 + i, 10));
        }
        // Only the first number was written, by the statement that took it;
        // the rest are written once, at the commit.
        QCOMPARE(numeroGuardado(QStringLiteral("EMPRESA")), QStringLiteral("00042"));
        t.confirmar();
    }
    // BEGIN; PRODUTOITEM read, created and read again; EMPRESA taken; the
    // check above; one write per series; COMMIT.
    QCOMPARE(banco_->comandosExecutados() - antes, 1 + 3 + 1 + 1 + 2 + 1);
    QCOMPARE(numeroGuardado(QStringLiteral("EMPRESA")), QStringLiteral("00044"));
    QCOMPARE(numeroGuardado(QStringLiteral("PRODUTOITEM")), QStringLiteral("0000000004"));
    QCOMPARE(ProximoNumero(*banco_, series::Empresa), QStringLiteral("00044"));

    // A transaction that only locks writes nothing back.
    {
        db::Transacao t(*banco_);
        BloquearSerie(*banco_, series::Empresa);
        t.confirmar();
    }
    QCOMPARE(numeroGuardado(QStringLiteral("EMPRESA")), QStringLiteral("00045"));
}

void TestNumero::vinteMilNumerosCustamOQueDezMil()
{
    // Taking a run of numbers in one transaction used to update the series
    // row once per number, and PostgreSQL reaches the row of a transaction's
    // n-th update through the n-1 before it: 20,000 numbers took 2.8 times
    // 10,000. The run now costs the same statements whatever its length,
    // so only the counting in memory grows, linearly.
    guardar(*banco_, QStringLiteral("CONTROLE"), QStringLiteral("00000000001"));
    const auto rodada = [&](int quantos) {
        const qint64 antes = banco_->comandosExecutados();
        db::Transacao t(*banco_);
        QString ultimo;
        for (int i = 0; i < quantos; ++i)
            ultimo = ProximoNumero(*banco_, series::Controle);
        t.confirmar();
        return std::pair{banco_->comandosExecutados() - antes, ultimo};
    };
    const auto [dezMil, ultimoDosDezMil] = rodada(10000);
    const auto [vinteMil, ultimoDosVinteMil] = rodada(20000);
    QCOMPARE(ultimoDosDezMil, ZerosAEsquerda(10000, 11));
    QCOMPARE(ultimoDosVinteMil, ZerosAEsquerda(30000, 11));
    QCOMPARE(numeroGuardado(QStringLiteral("CONTROLE")), ZerosAEsquerda(30001, 11));
    QCOMPARE(dezMil, 4);   // BEGIN, the first number taken, the last one written, COMMIT
    QCOMPARE(vinteMil, 4);
}

static QStringList linhasDoLog(db::Banco &banco, const QString &ficha)
{
    db::Comando c(banco, QStringLiteral("SELECT HistoricoMovimento, HoraMovimento, Operador, DataMovimento "
                                        "FROM OcorrenciaFicha WHERE Ficha = :Ficha"));
    c.bind(QStringLiteral("Ficha"), ficha).executar();
    QStringList linhas;
    while (c.proxima())
        linhas << c.texto(0) + QLatin1Char('|') + c.texto(1) + QLatin1Char('|') + c.texto(2) + QLatin1Char('|')
                      + db::comoData(c.valor(3)).toString(Qt::ISODate);
    return linhas;
}

void TestNumero::numeroEHoraNumSoComando()
{
    // A number and its event line, as a record's issue writes them: the
    // statement that takes the number also locks the row and tells the
    // server's time, so nothing is read before and nothing written after.
    guardar(*banco_, QStringLiteral("CONTROLE"), QStringLiteral("00000000041"));
    qint64 antes = banco_->comandosExecutados();
    db::Transacao t(*banco_);
    const auto [numero, hora] = ProximoNumeroComHora(*banco_, series::Controle);
    RegistrarOcorrenciaFicha(*banco_, numero + DigitoControle(numero), evento::InclusaoIndividual,
                             QStringLiteral("ANA"), hora);
    t.confirmar();
    QCOMPARE(banco_->comandosExecutados() - antes, 4);   // BEGIN, the number, the event line, COMMIT
    QCOMPARE(numero, QStringLiteral("00000000041"));
    QCOMPARE(numeroGuardado(QStringLiteral("CONTROLE")), QStringLiteral("00000000042"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(hora).hasMatch(), qPrintable(hora));
    QCOMPARE(linhasDoLog(*banco_, numero + DigitoControle(numero)).value(0).section(QLatin1Char('|'), 1, 1), hora);

    // Outside a transaction: the short one of its own and the statement.
    antes = banco_->comandosExecutados();
    QCOMPARE(ProximoNumero(*banco_, series::Controle), QStringLiteral("00000000042"));
    QCOMPARE(banco_->comandosExecutados() - antes, 3);
}

// The longest event texts (a leftover list's, a pre-list's by route) keep
// their ends, also on a database made when the column held 80 characters.
void TestNumero::eventoGuardadoInteiro()
{
    const QString sobras = evento::IncluidaNaRelacao + QStringLiteral("000123") + evento::LancamentoAutomaticoDeOcorrencia;
    const QString preRota =
        evento::IncluidaNaPreRelacao + QStringLiteral("000045") + evento::LancamentoPorRoteiro + QStringLiteral("000007");
    QCOMPARE(sobras.size(), 96);
    QCOMPARE(preRota.size(), 84);
    if (banco_->motor() == db::Motor::PostgreSQL) {
        banco_->executar(QStringLiteral("ALTER TABLE OcorrenciaFicha ALTER COLUMN HistoricoMovimento TYPE VARCHAR(80)"));
        db::aplicarEsquema(*banco_, catalogoDoSistema());
    }
    RegistrarOcorrenciaFicha(*banco_, QStringLiteral("000000000019"), sobras, QStringLiteral("ANA"));
    RegistrarOcorrenciaFicha(*banco_, QStringLiteral("000000000027"), preRota, QStringLiteral("ANA"));
    QCOMPARE(linhasDoLog(*banco_, QStringLiteral("000000000019")).value(0).section(QLatin1Char('|'), 0, 0), sobras);
    QCOMPARE(linhasDoLog(*banco_, QStringLiteral("000000000027")).value(0).section(QLatin1Char('|'), 0, 0), preRota);
}

void TestNumero::eventoGuardaHoraDoServidorEOperador()
{
    const QDate hoje = banco_->dataServidor();
    RegistrarOcorrenciaFicha(*banco_, QStringLiteral("000000000019"), evento::FichaImpressa, QStringLiteral("JOAO"));
    RegistrarOcorrenciaFicha(*banco_, QStringLiteral("000000000019"), evento::FichaImpressa, QStringLiteral("JOAO"));
    const QStringList linhas = linhasDoLog(*banco_, QStringLiteral("000000000019"));
    QCOMPARE(linhas.size(), 2);
    for (const QString &linha : linhas) {
        const QStringList campos = linha.split(QLatin1Char('|'));
        QCOMPARE(campos[0], QStringLiteral("Ficha Impressa"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(campos[1]).hasMatch(), qPrintable(campos[1]));
        QCOMPARE(campos[2], QStringLiteral("JOAO"));
        QVERIFY(campos[3] == hoje.toString(Qt::ISODate) || campos[3] == hoje.addDays(1).toString(Qt::ISODate));
    }
}

void TestNumero::eventoDesfeitoComOChamador()
{
    {
        db::Transacao t(*banco_);
        RegistrarOcorrenciaFicha(*banco_, QStringLiteral("000000000019"), evento::FichaExcluida, QStringLiteral("ANA"));
    }
    QVERIFY(linhasDoLog(*banco_, QStringLiteral("000000000019")).isEmpty());
}

void TestNumero::eventoComAHoraLidaPeloLote()
{
    const QString hora = banco_->horaServidor();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(hora).hasMatch(), qPrintable(hora));
    const qint64 antes = banco_->comandosExecutados();
    db::Transacao t(*banco_);
    for (const char *ficha : {"000000000019", "000000000027"})
        RegistrarOcorrenciaFicha(*banco_, QString::fromLatin1(ficha), evento::FichaImpressa, QStringLiteral("ANA"),
                                 QStringLiteral("07:08:09"));
    t.confirmar();
    QCOMPARE(banco_->comandosExecutados() - antes, 4);   // two lines and the transaction: the time is not read again
    for (const char *ficha : {"000000000019", "000000000027"})
        QCOMPARE(linhasDoLog(*banco_, QString::fromLatin1(ficha)).value(0).section(QLatin1Char('|'), 1, 2),
                 QStringLiteral("07:08:09|ANA"));
}

QTEST_GUILESS_MAIN(TestNumero)
#include "tst_numero.moc"
