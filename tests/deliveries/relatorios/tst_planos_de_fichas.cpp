#include "deliveries/relatorios/fichas_por_situacao.h"
#include "massa.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/plano.h"
#include "support/banco_de_teste.h"

#include <QRegularExpression>
#include <QtTest>

using namespace ktrm;

// The statements of the records awaiting shipment on a small copy of the
// scale fixture (its last month undelivered, half of it on pre-lists).
// PostgreSQL could not estimate "empty" written as COALESCE(TRIM(...)):
// it expected a handful of rows where a month's thousands came, and joined
// them company by company, ten times slower than SQLite.
class TestPlanosDeFichas : public QObject {
    Q_OBJECT

public:
    TestPlanosDeFichas()
        : base_(QStringLiteral("planos_de_fichas"))
    {
        volumes_.empresas = 20;
        volumes_.funcionarios = 4000;
        volumes_.fichas = 24000;
        volumes_.linhasDeOcorrencia = 100;
        volumes_.cestas = 5;
        volumes_.movimentosDeEstoque = 100;
    }

private Q_SLOTS:
    void initTestCase();
    void aguardandoEstimadasPeloQueVem_data();
    void aguardandoEstimadasPeloQueVem();

private:
    teste::BaseDeTeste base_;
    bench::Volumes volumes_;
    std::unique_ptr<db::Banco> banco_;
};

Q_DECLARE_METATYPE(SituacaoDaFicha)

void TestPlanosDeFichas::initTestCase()
{
    KTRM_EXIGE_BASE(base_);
    banco_ = base_.recomecar();
    bench::encherBase(*banco_, volumes_);   // ends by gathering statistics
}

void TestPlanosDeFichas::aguardandoEstimadasPeloQueVem_data()
{
    QTest::addColumn<SituacaoDaFicha>("situacao");
    QTest::newRow("aguardando embarque") << SituacaoDaFicha::AguardandoEmbarque;
    QTest::newRow("previsao") << SituacaoDaFicha::Previsao;
    QTest::newRow("atrasadas") << SituacaoDaFicha::Atrasada;
    QTest::newRow("atrasadas por pagina") << SituacaoDaFicha::AtrasadaPorPagina;
}

void TestPlanosDeFichas::aguardandoEstimadasPeloQueVem()
{
    QFETCH(SituacaoDaFicha, situacao);
    SelecaoDeFichas selecao{situacao};
    selecao.hoje = QDate(2027, 1, 1);   // after every delivery window: all awaiting ones are late
    const qsizetype lidas = CarregarFichasPorSituacao(*banco_, selecao).size();
    QCOMPARE(lidas, qsizetype(volumes_.fichas / volumes_.periodosPorEmpresa / 2));

    const ConsultaDeRelatorio consulta = ConsultaDeFichasPorSituacao(banco_->dialeto(), selecao);
    const QStringList plano = db::plano(*banco_, consulta.sql, consulta.parametros);
    const QString texto = plano.join(QStringLiteral(" | "));
    if (banco_->motor() == db::Motor::SQLite) {
        QVERIFY2(db::planoUsaIndice(plano, QStringLiteral("IX_Movimento_Entrega")), qPrintable(texto));
        return;
    }
    // The records' scan expects at least a quarter of what comes (a
    // parallel scan shows each process's share).
    static const QRegularExpression varredura(QStringLiteral("on movimento m .*rows=(\\d+)"));
    qsizetype esperadas = -1;
    for (const QString &linha : plano)
        if (const QRegularExpressionMatch m = varredura.match(linha); m.hasMatch()) {
            esperadas = m.captured(1).toLongLong();
            break;
        }
    QVERIFY2(esperadas >= 0, qPrintable(texto));
    QVERIFY2(esperadas * 4 >= lidas, qPrintable(texto));
}

QTEST_GUILESS_MAIN(TestPlanosDeFichas)
#include "tst_planos_de_fichas.moc"
