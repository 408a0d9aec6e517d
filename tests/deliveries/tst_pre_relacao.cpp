#include "deliveries/cabeca_da_relacao.h"
#include "deliveries/lancamento_na_relacao.h"
#include "listas_de_teste.h"
#include "platform/db/banco.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/livro_de_estoque.h"

#include <QtTest>
#include <mutex>

using namespace ktrm;

namespace {
const Operador Quem{QStringLiteral("ANA"), QDate(2026, 12, 17)};
const TextosDaRelacao Lista;
// Made at first use: the event texts it takes are constants of another library.
const TextosDaRelacao &pre()
{
    static const TextosDaRelacao textos = TextosDaPreRelacao();
    return textos;
}
const QString Ent = QStringLiteral("ENT");
const QString PreSerie = QStringLiteral("PRE");

// Every box an add shows, in order; none when it went through.
QStringList recusas(const std::function<void()> &incluir)
{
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

class TestPreRelacao : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestPreRelacao()
        : CasoDeBanco(QStringLiteral("pre_relacao"))
    {
    }

private Q_SLOTS:
    void primeiraPreRelacao();
    void recusas_data();
    void recusas();
    void preEListaDoMesmoNumero();
    void codigoDeBarras_data();
    void codigoDeBarras();
    void duasEstacoesNaListaENaPreDoMesmoNumero();

private:
    teste::EmpresaDeTeste empresa_;
    QStringList fichas_;
    QString placa_, outraPlaca_;

    void preparar() override
    {
        auto d = dados();
        empresa_ = d.empresa();
        fichas_ = d.fichas(empresa_.periodo, d.usuarios(empresa_, 3));
        placa_ = d.veiculo();
        outraPlaca_ = d.veiculo();
    }

    // The basket's ledger: "TIPO quantity description" per movement, checked.
    QStringList movimentos()
    {
        const QStringList falhas = teste::verificarLivroDeEstoque(*banco_, empresa_.cesta);
        if (!falhas.isEmpty())
            QTest::qFail(qPrintable(falhas.join(u',')), __FILE__, __LINE__);
        QStringList m;
        db::Comando c(*banco_, QStringLiteral("SELECT Tipo, Entrada, Saida, Descricao FROM ProdutoItem "
                                              "WHERE CodigoDaCesta = :c AND Tipo IS NOT NULL ORDER BY Controle"));
        c.bind(QStringLiteral("c"), empresa_.cesta).executar();
        while (c.proxima())
            m << QStringLiteral("%1 %2 %3")
                     .arg(c.texto(0))
                     .arg(c.valor(1).isNull() ? -c.valor(2).toDouble() : c.valor(1).toDouble())
                     .arg(c.texto(3));
        return m;
    }
    QString naLista(const QString &ficha)
    {
        return lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega, RelacaoEntrega FROM Movimento WHERE Controle = :c"),
                         {{"c", ficha}})
            .join(u' ');
    }
    QStringList eventos(const QString &ficha)
    {
        return lerLinhas(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE Ficha = :f "
                                        "AND HistoricoMovimento LIKE 'Ficha %' ORDER BY HistoricoMovimento"),
                         {{"f", ficha}});
    }
};

// The pre-lists have their own counter: the first is 000001 whatever the
// lists' counter says, and the counter then holds the next one.
void TestPreRelacao::primeiraPreRelacao()
{
    QCOMPARE(ReservarNumeroDaRelacao(*banco_), QStringLiteral("000001"));
    QCOMPARE(ReservarNumeroDaRelacao(*banco_), QStringLiteral("000002"));
    QCOMPARE(ReservarNumeroDaRelacao(*banco_, PreSerie), QStringLiteral("000001"));
    QCOMPARE(numeroGuardado(QStringLiteral("PRE-ENTREGA")), QStringLiteral("000002"));
}

void TestPreRelacao::recusas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("esperadas");   // "%1": the list the record is on
    QTest::newRow("digito errado") << "digito" << QStringList{pre().digitoErrado};
    QTest::newRow("nao encontrada") << "inexistente" << QStringList{pre().naoEncontrada};
    QTest::newRow("em lista") << "lista" << QStringList{pre().emOutraRelacao + "%1"};
    QTest::newRow("em lista, retorno do mesmo veiculo") << "lista retorno mesmo"
                                                        << QStringList{pre().emOutraRelacao + "%1"};
    QTest::newRow("em lista, retorno de outro veiculo: aviso primeiro")
        << "lista retorno outro" << QStringList{pre().existeEstorno + "%1", pre().emOutraRelacao + "%1"};
    QTest::newRow("pre-lista baixada") << "baixada" << QStringList{pre().naoIncluida};
}

// The pre-list's refusals, in its order and with its texts; nothing written.
void TestPreRelacao::recusas()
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

    QStringList obtidas = ::recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, preLista}, ficha, pre()); });
    for (QString &e : esperadas)
        e.replace(QStringLiteral("%1"), lista);
    QCOMPARE(obtidas, esperadas);
    QCOMPARE(contar(QStringLiteral("OcorrenciaFicha")), eventosAntes);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("SerieRelacaoEntrega = 'PRE'")), 0);
    // The list window asks nothing about returned baskets.
    if (caso == QLatin1String("lista retorno outro"))
        QCOMPARE(::recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, preLista}, ficha, Lista); }),
                 QStringList{Lista.emOutraRelacao + lista});
}

// "ENT" 000003 and "PRE" 000003 are two lists: a record on one is refused by
// the other, and adding to or taking off the printed pre-list writes the
// pre-list's texts and touches nothing of the list.
void TestPreRelacao::preEListaDoMesmoNumero()
{
    auto d = dados();
    const QString numero = QStringLiteral("000003");
    d.relacao(outraPlaca_, {.numero = numero, .impresso = true, .fichas = {fichas_[0]}});
    d.relacao(placa_, {.serie = PreSerie, .numero = numero, .impresso = true, .fichas = {fichas_[1]}});

    QCOMPARE(::recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {Ent, numero}, fichas_[1]); }),
             QStringList{Lista.emOutraRelacao + numero});
    QCOMPARE(::recusas([&] { IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[0], pre()); }),
             QStringList{pre().emOutraRelacao + numero});

    QVERIFY(IncluirFichaNaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[2], pre()).saida);
    QCOMPARE(naLista(fichas_[2]), QStringLiteral("PRE ") + numero);
    ExcluirFichaDaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[2], pre());
    QCOMPARE(eventos(fichas_[2]),
             (QStringList{QStringLiteral("Ficha Excluida da Pre Relacao de Entrega Numero 000003"),
                          QStringLiteral("Ficha Incluida na Pre Relacao de Entrega Numero 000003 (Lancamento por Ficha)")}));
    QCOMPARE(movimentos(),
             (QStringList{QStringLiteral("SAIDA -1 Saida por Lancamento Individual Pre RE NR 000003 - Ficha NR ") + fichas_[2],
                          QStringLiteral("ESTORNO 1 Estorno da Pre RE NR 000003 - Ficha ") + fichas_[2]}));
    // Taking the list's record off "PRE" 000003 is refused: it is not on it.
    QCOMPARE(::recusas([&] { ExcluirFichaDaRelacao(*banco_, Quem, {PreSerie, numero}, fichas_[0], pre()); }),
             QStringList{pre().naoExcluida});
    QCOMPARE(naLista(fichas_[0]), QStringLiteral("ENT ") + numero);
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("SerieRelacaoEntrega = 'ENT'")), 1);
}

void TestPreRelacao::codigoDeBarras_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<int>("incluida");   // index into the records sharing the code, -1 none
    QTest::newRow("a mais antiga livre") << "4567" << "" << 1;
    QTest::newRow("codigo desconhecido") << "999" << pre().naoEncontrada << -1;
}

// Records of one employee share the bar code; the one free is added by it,
// the event says "por Ficha" and the "SAIDA" names the code as typed, padded.
void TestPreRelacao::codigoDeBarras()
{
    QFETCH(QString, digitado);
    QFETCH(QString, recusa);
    QFETCH(int, incluida);
    auto d = dados();
    const QString codigo = QStringLiteral("000000004567");
    for (const QString &f : fichas_)
        teste::alterarFicha(*banco_, f, {{QStringLiteral("CodigoBarra"), codigo}});
    teste::alterarFicha(*banco_, fichas_[0], {{QStringLiteral("Entrega"), QDateTime(QDate(2026, 11, 20), QTime(10, 0))}});
    const QString preLista = d.relacao(placa_, {.serie = PreSerie, .impresso = true});
    QString numero;
    QCOMPARE(PrepararEntrada(digitado, numero, pre()), Entrada::Numero);

    QCOMPARE(::recusas([&] { IncluirCodigoBarraNaRelacao(*banco_, Quem, {PreSerie, preLista}, numero, pre()); }),
             recusa.isEmpty() ? QStringList{} : QStringList{recusa});
    if (incluida < 0) {
        QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 0);
        return;
    }
    const QString ficha = fichas_[incluida];
    QCOMPARE(naLista(ficha), QStringLiteral("PRE ") + preLista);
    QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("RelacaoEntrega IS NOT NULL")), 1);
    QCOMPARE(eventos(ficha), QStringList{pre().eventoDeInclusao + preLista + QStringLiteral(" (Lancamento por Ficha)")});
    QCOMPARE(movimentos(),
             QStringList{QStringLiteral("SAIDA -1 Saida por Lancamento Individual Pre RE NR %1 - Ficha NR %2").arg(preLista, codigo)});
}

// Two workstations add one record at once, one to list 000001 and one to
// pre-list 000001: it ends on one of them, with one link and one event line,
// and the other is told the number.
void TestPreRelacao::duasEstacoesNaListaENaPreDoMesmoNumero()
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
            const QStringList r = ::recusas([&] {
                IncluirFichaNaRelacao(banco, Quem, {e == 0 ? Ent : PreSerie, numero}, fichas_[0], e == 0 ? Lista : pre());
            });
            std::lock_guard<std::mutex> l(m);
            obtidas << r;
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    QCOMPARE(obtidas, QStringList{Lista.emOutraRelacao + numero});
    QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento")), 1);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT SerieRelacaoEntrega FROM RelacaoDeEntregaMovimento")),
             QStringList{naLista(fichas_[0]).section(u' ', 0, 0)});
    QCOMPARE(eventos(fichas_[0]).size(), 1);
}

QTEST_MAIN(TestPreRelacao)
#include "tst_pre_relacao.moc"
