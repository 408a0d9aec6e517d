#include "deliveries/relatorios/fichas_por_situacao.h"
#include "massa.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/plano.h"
#include "support/banco_de_teste.h"

#include <QRegularExpression>
#include <QtTest>

using namespace ktrm;

// The records-by-state statements on a small copy of the scale fixture (its
// last month undelivered, half of it on pre-lists). PostgreSQL could not
// estimate "empty" written as COALESCE(TRIM(...)): it expected a handful of
// records awaiting shipment where a month's thousands came, and joined them
// company by company, ten times slower than SQLite. SQLite, with the
// statistics it samples on a large table, looked for the retained records
// through every company's records.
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
    void retidasPeloIndiceDaMarca();

private:
    teste::BaseDeTeste base_;
    bench::Volumes volumes_;
    std::unique_ptr<db::Banco> banco_;
};

Q_DECLARE_METATYPE(SituacaoDaFicha)

namespace {

struct EstatisticaDeIndice {
    const char *tabela;
    const char *indice;
    const char *estatistica;
};

const EstatisticaDeIndice EstatisticasDaMassaInteira[] = {
    {"Empresa", "IX_Empresa_Cesta", "500 10"},
    {"Empresa", "IX_Empresa_Fantasia", "500 1"},
    {"Empresa", "IX_Empresa_Vendedor", "500 500"},
    {"Empresa", "sqlite_autoindex_Empresa_1", "500 1"},
    {"Movimento", "IX_Movimento_Cadastro", "1285470 1001"},
    {"Movimento", "IX_Movimento_CodigoBarra", "2644040 2"},
    {"Movimento", "IX_Movimento_DataEntregaInicial", "1285470 1001"},
    {"Movimento", "IX_Movimento_EmpresaCadastro", "599940 1001 334"},
    {"Movimento", "IX_Movimento_EmpresaPeriodoUsuario", "1219176 1001 334 1"},
    {"Movimento", "IX_Movimento_Entrega", "8251336 1001"},
    {"Movimento", "IX_Movimento_ImpressoEmpresa", "1840644 1001 501"},
    {"Movimento", "IX_Movimento_MesEmpresaRelacao", "709464 1001 334 334 1"},
    {"Movimento", "IX_Movimento_MesReferencia", "1332318 1001"},
    {"Movimento", "IX_Movimento_OcorrenciaPendente", "1303840 1001"},
    {"Movimento", "IX_Movimento_PeriodoMes", "1210638 334 334"},
    {"Movimento", "IX_Movimento_RelacaoEmpresa", "3224000 1001 286 2"},
    {"Movimento", "IX_Movimento_Romaneio", "1290384 1001 1001"},
    {"Movimento", "IX_Movimento_Usuario", "1289540 6 1"},
    {"Movimento", "sqlite_autoindex_Movimento_1", "1323120 1"},
    {"MovimentoOcorrencia", "IX_MovimentoOcorrencia_Controle", "10175 1"},
    {"MovimentoOcorrencia", "IX_MovimentoOcorrencia_Ocorrencia", "10110 1001"},
    {"MovimentoOcorrencia", "sqlite_autoindex_MovimentoOcorrencia_1", "10175 1"},
    {"Usuario", "IX_Usuario_BairroLista", "221520 501 1"},
    {"Usuario", "IX_Usuario_CodigoBarra", "112288 1001"},
    {"Usuario", "IX_Usuario_EmpresaAtivoPagina", "205020 334 334 1 1 1"},
    {"Usuario", "IX_Usuario_EmpresaNome", "181440 334 1"},
    {"Usuario", "IX_Usuario_EmpresaRegistro", "166950 334 1"},
    {"Usuario", "IX_Usuario_EnderecoLista", "200448 7 1"},
    {"Usuario", "IX_Usuario_Nome", "211939 48"},
    {"Usuario", "IX_Usuario_NomeBusca", "211939 48"},
    {"Usuario", "IX_Usuario_PaginaLista", "205320 201 1"},
    {"Usuario", "IX_Usuario_RegistroLista", "201597 334 1"},
    {"Usuario", "sqlite_autoindex_Usuario_1", "205320 1"},
};

}  // namespace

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

void TestPlanosDeFichas::retidasPeloIndiceDaMarca()
{
    banco_->executar(QStringLiteral("UPDATE Movimento SET OcorrenciaPendente = 'SIM' WHERE MesReferencia = '06/2026' "
                                    "AND RelacaoEntrega IS NULL AND SUBSTR(Controle, 9, 1) = '0'"));
    db::atualizarEstatisticas(*banco_);
    if (banco_->motor() == db::Motor::SQLite) {
        // What SQLite sampled (a thousand rows per index) on the full fixture,
        // 1.2 million records: the range on the flag looked like most of the
        // table, and it walked every company's records to find the retained ones.
        for (const char *tabela : {"Movimento", "Usuario", "Empresa", "MovimentoOcorrencia"})
            db::Comando(*banco_, QStringLiteral("DELETE FROM sqlite_stat1 WHERE tbl = :t AND idx <> 'IX_Movimento_Retidas'"))
                .bind(QStringLiteral("t"), QString::fromLatin1(tabela))
                .executar();
        db::Comando amostra(*banco_, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (:t, :i, :s)"));
        for (const auto &[tabela, indice, estatistica] : EstatisticasDaMassaInteira)
            amostra.bind(QStringLiteral("t"), QString::fromLatin1(tabela))
                .bind(QStringLiteral("i"), QString::fromLatin1(indice))
                .bind(QStringLiteral("s"), QString::fromLatin1(estatistica))
                .executar();
        banco_->executar(QStringLiteral("ANALYZE sqlite_schema"));
    }
    SelecaoDeFichas selecao{SituacaoDaFicha::ComOcorrencia};
    QVERIFY(!CarregarFichasPorSituacao(*banco_, selecao).isEmpty());
    const ConsultaDeRelatorio consulta = ConsultaDeFichasPorSituacao(banco_->dialeto(), selecao);
    const QStringList plano = db::plano(*banco_, consulta.sql, consulta.parametros);
    const QString texto = plano.join(QStringLiteral(" | "));
    // The records reached by an index that holds the retained ones, not
    // through every company's or employee's records.
    static const QRegularExpression primeiro(QStringLiteral("(ix_movimento_ocorrenciapendente|ix_movimento_retidas)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(primeiro.match(texto).hasMatch(), qPrintable(texto));
    QVERIFY2(!db::planoUsaIndice(plano, QStringLiteral("IX_Movimento_EmpresaCadastro")), qPrintable(texto));
    QVERIFY2(!db::planoUsaIndice(plano, QStringLiteral("IX_Movimento_Usuario")), qPrintable(texto));
}

QTEST_GUILESS_MAIN(TestPlanosDeFichas)
#include "tst_planos_de_fichas.moc"
