// The delivery reports on a month of 100,000 records (the scale fixture with
// 100,000 employees and six monthly periods; the last month undelivered,
// half of it on pre-lists; a tenth of it retained by an occurrence): per
// report, "Todas empresas" and analytic, the loader and `compor` into a
// capturing destination beside the bare engine running the same statement
// and stepping every row; then the pages and the memory they hold.
// Sizes: KTRM_MASSA_ESCALA and KTRM_MASSA_* (massa.h), here fichas = 6 x funcionarios.

#include "deliveries/relatorios/fichas_em_relacoes.h"
#include "deliveries/relatorios/fichas_emitidas.h"
#include "deliveries/relatorios/fichas_por_situacao.h"
#include "deliveries/relatorios/relatorio_de_fichas.h"
#include "deliveries/relatorios/relatorio_de_fichas_em_relacoes.h"
#include "deliveries/relatorios/relatorio_de_fichas_emitidas.h"
#include "massa.h"
#include "relatorio_bench.h"

#include <QApplication>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// What the fixture lacks for these reports: a vehicle for its lists and
// retained records with their occurrence rows.
void completarBase(db::Banco &banco, const QString &mes)
{
    db::Transacao t(banco);
    banco.executar(QStringLiteral("INSERT INTO Veiculo (Placa, MotCpf, MotNome, MotFone, Ativo) "
                                  "VALUES ('ABC1234', '111.444.777-35', 'MOTORISTA DA MASSA', '(11) 9999-0000', 'SIM')"));
    db::Comando pendentes(banco, QStringLiteral("UPDATE Movimento SET OcorrenciaPendente = 'SIM' WHERE MesReferencia = :Mes "
                                                "AND RelacaoEntrega IS NULL AND SUBSTR(Controle, 9, 1) = '0'"));
    pendentes.bind(QStringLiteral("Mes"), mes).executar();
    banco.executar(QStringLiteral("INSERT INTO MovimentoOcorrencia (Codigo, Controle, Ocorrencia, Situacao) "
                                  "SELECT Controle, Controle, '001', 'Ficha Retida' FROM Movimento "
                                  "WHERE OcorrenciaPendente = 'SIM'"));
    t.confirmar();
    db::atualizarEstatisticas(banco);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);   // the print frame reaches Qt Widgets
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Volumes v = Volumes::doAmbiente();
    if (qEnvironmentVariableIsEmpty("KTRM_MASSA_FUNCIONARIOS") && qEnvironmentVariableIsEmpty("KTRM_MASSA_ESCALA"))
        v.funcionarios = 100000;
    if (qEnvironmentVariableIsEmpty("KTRM_MASSA_FICHAS"))
        v.fichas = v.funcionarios * v.periodosPorEmpresa;
    const Amostra a(v);
    const QString mes = a.mesDeReferencia(v.periodosPorEmpresa - 1);
    const QDate hoje(2026, 12, 17);
    // Batch paths: the layer within 1.5 times the bare statement.
    const double meta = 1.5;

    for (db::Motor motor : motores()) {
        auto banco = novaBase(motor, QStringLiteral("relatorios_de_entrega"));
        const double enchimento = encherBase(*banco, v);
        completarBase(*banco, mes);
        const QString m = db::nomeDoMotor(motor);
        std::printf("relatorios de entrega %s: base de %s enchida em %.1f s; mês %s\n", qPrintable(m),
                    qPrintable(v.descricao()), enchimento, qPrintable(mes));

        const QList<std::pair<QString, SituacaoDaFicha>> situacoes{
            {QStringLiteral("aguardando embarque"), SituacaoDaFicha::AguardandoEmbarque},
            {QStringLiteral("embarcadas"), SituacaoDaFicha::Embarcada},
            {QStringLiteral("com ocorrencia"), SituacaoDaFicha::ComOcorrencia},
            {QStringLiteral("previsao"), SituacaoDaFicha::Previsao},
            {QStringLiteral("atrasadas"), SituacaoDaFicha::Atrasada},
            {QStringLiteral("atrasadas por pagina"), SituacaoDaFicha::AtrasadaPorPagina}};
        for (const auto &[nome, situacao] : situacoes) {
            SelecaoDeFichas selecao{situacao};
            selecao.hoje = hoje;
            CabecalhoDeFichas cab;
            cab.dataDoServidor = cab.hoje = hoje;
            cab.dias = 200;
            cab.firma = QStringLiteral("FIRMA");
            const auto imprimir = [&](bool medir) {
                // As the window prints: each record composed as it is read.
                LeitorDeFichas leitor(*banco, selecao);
                return imprimirMedindo(ConfiguracaoDeFichasPorSituacao(situacao), [&](print::TextReport &r) {
                    ComporFichasPorSituacao(r, situacao, [&](FichaDoRelatorio &f) { return leitor.proxima(f); }, cab);
                }, medir);
            };
            const ConsultaDeRelatorio consulta = ConsultaDeFichasPorSituacao(selecao);
            const qint64 linhas = executarPuro(*banco, consulta);
            if (qEnvironmentVariableIsSet("KTRM_BENCH_PARTES")) {
                QList<FichaDoRelatorio> fichas;
                const double carga = cronometrar([&] { fichas = CarregarFichasPorSituacao(*banco, selecao); });
                const double composicao = cronometrar([&] {
                    imprimirMedindo(ConfiguracaoDeFichasPorSituacao(situacao),
                                    [&](print::TextReport &r) { ComporFichasPorSituacao(r, situacao, fichas, cab); });
                });
                std::printf("%s %s: carga %.3f s, composição %.3f s\n", qPrintable(nome), qPrintable(m), carga, composicao);
            }
            compararNaBase(nome, *banco, linhas, [&] { imprimir(false); }, [&] { executarPuro(*banco, consulta); }, meta);
            mostrarMedida(nome, m, imprimir(true));
            mostrarPlano(nome, *banco, consulta);
        }

        {
            const auto imprimir = [&](bool medir) {
                const QList<PeriodoEmitido> periodos = CarregarPeriodosDoMes(*banco, mes, std::nullopt);
                return imprimirMedindo(ConfiguracaoDeFichasEmitidas(), [&](print::TextReport &r) {
                    ComporFichasEmitidasSintetico(r, periodos, mes, hoje);
                }, medir);
            };
            const ConsultaDeRelatorio consulta = ConsultaDePeriodosDoMes(mes, std::nullopt);
            const QString nome = QStringLiteral("emitidas sintetico");
            compararNaBase(nome, *banco, executarPuro(*banco, consulta), [&] { imprimir(false); },
                           [&] { executarPuro(*banco, consulta); }, meta);
            mostrarMedida(nome, m, imprimir(true));
            mostrarPlano(nome, *banco, consulta);
        }
        {
            // Every period of the fixture holds as many records; the first company's is taken.
            const QString periodo = a.periodo(1, v.periodosPorEmpresa - 1);
            const auto imprimir = [&](bool medir) {
                const QList<FichaEmitida> fichas = CarregarFichasDoPeriodo(*banco, periodo, OrdemDasFichas::Nome);
                CabecalhoDoPeriodo cab;
                cab.dataDoServidor = hoje;
                std::tie(cab.primeira, cab.ultima) = PrimeiraEUltimaFicha(fichas);
                return imprimirMedindo(ConfiguracaoDeFichasEmitidas(), [&](print::TextReport &r) {
                    ComporFichasEmitidasAnalitico(r, fichas, cab);
                }, medir);
            };
            const ConsultaDeRelatorio consulta = ConsultaDeFichasDoPeriodo(periodo, OrdemDasFichas::Nome);
            const QString nome = QStringLiteral("emitidas analitico");
            compararNaBase(nome, *banco, executarPuro(*banco, consulta), [&] { imprimir(false); },
                           [&] { executarPuro(*banco, consulta); }, meta);
            mostrarMedida(nome, m, imprimir(true));
            mostrarPlano(nome, *banco, consulta);
        }
        for (const QString &mesDasListas : {mes, a.mesDeReferencia(0)}) {
            const auto imprimir = [&](bool medir) {
                // As the window prints: each list composed as it is read.
                LeitorDeRelacoes leitor(*banco, mesDasListas, std::nullopt);
                return imprimirMedindo(ConfiguracaoDeFichasEmRelacoes(), [&](print::TextReport &r) {
                    ComporFichasEmRelacoes(r, [&](RelacaoDaEmpresa &relacao) { return leitor.proxima(relacao); }, hoje);
                }, medir);
            };
            const ConsultaDeRelatorio consulta = ConsultaDeFichasEmRelacoes(mesDasListas, std::nullopt);
            const QString nome = QStringLiteral("fichas em RE ") + mesDasListas;
            const double segundos = compararNaBase(nome, *banco, executarPuro(*banco, consulta),
                                                   [&] { imprimir(false); }, [&] { executarPuro(*banco, consulta); }, meta);
            // The operator waits for the whole month's report.
            std::printf("%s %s: camada mediana %.3f s, meta ≤ 3 s: %s\n", qPrintable(nome), qPrintable(m), segundos,
                        conferir(segundos, 3.0));
            mostrarMedida(nome, m, imprimir(true));
            mostrarPlano(nome, *banco, consulta);
        }
    }
    return 0;
}
