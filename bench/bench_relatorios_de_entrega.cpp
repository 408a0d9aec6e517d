// The delivery reports on a month of 100,000 records (the scale fixture with
// 100,000 employees and six monthly periods; the last month undelivered,
// half of it on pre-lists; a tenth of the rest retained by an occurrence):
// per report, "Todas empresas" and analytic, the loader and `compor` into a
// capturing destination beside the bare engine stepping every row (for the
// records-by-state reports the best statement written by hand for the same
// rows, for the others the loader's own); then the pages and the memory
// they hold, and the plans. The records-by-state reports also compare
// PostgreSQL's time with SQLite's on the same data.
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

// A records-by-state report beside the statement a database engineer
// would write by hand for the same rows: only the columns the report
// prints, in the order it needs; the delivery state as the program stores
// it (NULL while empty); each engine steered to the index it serves best.
struct RelatorioDeFichas {
    QString nome;
    SituacaoDaFicha situacao;
    std::function<ConsultaDeRelatorio(db::Motor, const QDate &hoje)> melhor;
};

QList<RelatorioDeFichas> relatoriosDeFichas()
{
    // Undelivered records are few and reached by the index on Entrega; on
    // SQLite "+" keeps the other NULL tests off their own indexes, which
    // its planner would otherwise walk (most records have no occurrence).
    const auto aguardando = [](db::Motor motor) {
        return motor == db::Motor::SQLite
                   ? QStringLiteral("M.Entrega IS NULL AND +M.RelacaoEntrega IS NULL AND +M.OcorrenciaPendente IS NULL")
                   : QStringLiteral("M.Entrega IS NULL AND M.RelacaoEntrega IS NULL AND M.OcorrenciaPendente IS NULL");
    };
    // PostgreSQL's driver builds each date-time value afresh through the
    // system's time zone; as text the dates cost what SQLite's do.
    const auto linha = [](db::Motor motor) {
        return motor == db::Motor::SQLite
                   ? QStringLiteral("SELECT M.Controle, M.MesReferencia, M.Ordem, M.DataEntregaInicial, "
                                    "M.DataEntregaFinal, U.Nome, ")
                   : QStringLiteral("SELECT M.Controle, M.MesReferencia, M.Ordem, "
                                    "to_char(M.DataEntregaInicial, 'YYYY-MM-DD HH24:MI:SS'), "
                                    "to_char(M.DataEntregaFinal, 'YYYY-MM-DD HH24:MI:SS'), U.Nome, ");
    };
    const QString juncao = QStringLiteral(" FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                          "JOIN Empresa E ON E.Empresa = M.Empresa WHERE ");
    const QString porEmpresa = QStringLiteral(" ORDER BY E.RazaoSocial, M.Empresa, U.Nome, M.Controle");
    const QString colunasDoPrazo = QStringLiteral("M.Empresa, E.RazaoSocial, U.Pagina, M.CodigoDoPeriodo, M.Romaneio");
    const auto ate = [](const QDate &dia) {
        return db::Valores{{QStringLiteral("Hoje"), QDateTime(dia, QTime(0, 0))}};
    };
    return {
        {QStringLiteral("aguardando embarque"), SituacaoDaFicha::AguardandoEmbarque,
         [=](db::Motor m, const QDate &) {
             return ConsultaDeRelatorio{linha(m) + colunasDoPrazo + juncao + aguardando(m) + porEmpresa, {}};
         }},
        {QStringLiteral("embarcadas"), SituacaoDaFicha::Embarcada,
         [=](db::Motor m, const QDate &) {
             const QString naLista =
                 m == db::Motor::SQLite
                     ? QStringLiteral("+M.RelacaoEntrega IS NOT NULL AND +M.OcorrenciaPendente IS NULL")
                     : QStringLiteral("M.RelacaoEntrega IS NOT NULL AND M.OcorrenciaPendente IS NULL");
             return ConsultaDeRelatorio{
                 linha(m) + QStringLiteral("M.Empresa, E.RazaoSocial, M.CodigoDoPeriodo, M.RelacaoEntrega") + juncao
                     + QStringLiteral("M.Entrega IS NULL AND ") + naLista + porEmpresa,
                 {}};
         }},
        // The retained records by the index on the flag; each one's latest
        // retaining occurrence through the index on its record.
        {QStringLiteral("com ocorrencia"), SituacaoDaFicha::ComOcorrencia,
         [=](db::Motor m, const QDate &) {
             return ConsultaDeRelatorio{
                 linha(m)
                     + QStringLiteral("M.Empresa, E.RazaoSocial, U.Pagina, (SELECT O.Ocorrencia FROM MovimentoOcorrencia O "
                                      "WHERE O.Controle = M.Controle AND O.Situacao = 'Ficha Retida' "
                                      "ORDER BY O.Codigo DESC LIMIT 1)")
                     + juncao + QStringLiteral("M.OcorrenciaPendente > ''") + porEmpresa,
                 {}};
         }},
        // Every company with records awaiting shipment prints its head, so
        // the forecast reads them all.
        {QStringLiteral("previsao"), SituacaoDaFicha::Previsao,
         [=](db::Motor m, const QDate &) {
             return ConsultaDeRelatorio{linha(m) + colunasDoPrazo + juncao + aguardando(m) + porEmpresa, {}};
         }},
        {QStringLiteral("atrasadas"), SituacaoDaFicha::Atrasada,
         [=](db::Motor m, const QDate &hoje) {
             return ConsultaDeRelatorio{linha(m) + colunasDoPrazo + juncao + aguardando(m)
                                            + QStringLiteral(" AND M.DataEntregaFinal < :Hoje") + porEmpresa,
                                        ate(hoje.addDays(-1))};
         }},
        {QStringLiteral("atrasadas por pagina"), SituacaoDaFicha::AtrasadaPorPagina,
         [=](db::Motor m, const QDate &hoje) {
             return ConsultaDeRelatorio{linha(m) + QStringLiteral("U.Pagina, M.CodigoDoPeriodo, E.Fantasia") + juncao
                                            + aguardando(m) + QStringLiteral(" AND M.DataEntregaFinal < :Hoje")
                                            + QStringLiteral(" ORDER BY U.Pagina, U.Nome, M.Controle"),
                                        ate(hoje)};
         }}};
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

    // Every engine's database filled first: the engines then run in the
    // same interleaved rounds, and PostgreSQL's time is divided by SQLite's
    // from those rounds.
    std::vector<std::unique_ptr<db::Banco>> bancos;
    for (db::Motor motor : motores()) {
        auto banco = novaBase(motor, QStringLiteral("relatorios_de_entrega"));
        const double enchimento = encherBase(*banco, v);
        completarBase(*banco, mes);
        std::printf("relatorios de entrega %s: base de %s enchida em %.1f s; mês %s\n",
                    qPrintable(db::nomeDoMotor(motor)), qPrintable(v.descricao()), enchimento, qPrintable(mes));
        bancos.push_back(std::move(banco));
    }

    for (const RelatorioDeFichas &relatorio : relatoriosDeFichas()) {
        const QString &nome = relatorio.nome;
        const SituacaoDaFicha situacao = relatorio.situacao;
        SelecaoDeFichas selecao{situacao};
        selecao.hoje = hoje;
        CabecalhoDeFichas cab;
        cab.dataDoServidor = cab.hoje = hoje;
        cab.dias = 200;
        cab.firma = QStringLiteral("FIRMA");
        const auto imprimir = [&](db::Banco &banco, bool medir) {
            // As the window prints: each record composed as it is read.
            LeitorDeFichas leitor(banco, selecao);
            return imprimirMedindo(ConfiguracaoDeFichasPorSituacao(situacao), [&](print::TextReport &r) {
                ComporFichasPorSituacao(r, situacao, [&](FichaDoRelatorio &f) { return leitor.proxima(f); }, cab);
            }, medir);
        };
        std::vector<std::unique_ptr<ConsultaPura>> puras;
        std::vector<LadosNaBase> lados;
        qint64 linhas = 0;
        for (const auto &banco : bancos) {
            const ConsultaDeRelatorio consulta = ConsultaDeFichasPorSituacao(banco->dialeto(), selecao);
            puras.push_back(std::make_unique<ConsultaPura>(*banco, relatorio.melhor(banco->motor(), hoje)));
            ConsultaPura &pura = *puras.back();
            linhas = pura.executar();
            if (linhas != executarPuro(*banco, consulta)) {
                std::fprintf(stderr, "%s: a melhor consulta lê outras linhas\n", qPrintable(nome));
                return 1;
            }
            if (qEnvironmentVariableIsSet("KTRM_BENCH_PARTES")) {
                QList<FichaDoRelatorio> fichas;
                const double carga =
                    cronometrarNaBase(*banco, [&] { fichas = CarregarFichasPorSituacao(*banco, selecao); });
                const double composicao = cronometrar([&] {
                    imprimirMedindo(ConfiguracaoDeFichasPorSituacao(situacao),
                                    [&](print::TextReport &r) { ComporFichasPorSituacao(r, situacao, fichas, cab); });
                });
                std::printf("%s %s: carga %.3f s, composição %.3f s\n", qPrintable(nome),
                            qPrintable(db::nomeDoMotor(banco->motor())), carga, composicao);
            }
            lados.push_back({banco.get(), [&imprimir, b = banco.get()] { imprimir(*b, false); },
                             [p = &pura] { p->executar(); }});
        }
        // The same report on the same data: the server may cost at most
        // twice the embedded engine.
        compararNasBases(nome, linhas, "linhas", lados, meta, 2.0);
        for (const auto &banco : bancos) {
            mostrarMedida(nome, db::nomeDoMotor(banco->motor()), imprimir(*banco, true));
            mostrarPlano(nome, *banco, ConsultaDeFichasPorSituacao(banco->dialeto(), selecao));
            mostrarPlano(nome + QStringLiteral(" (melhor)"), *banco, relatorio.melhor(banco->motor(), hoje));
        }
    }

    // A report whose bare side is its loader's own statement, on every engine.
    const auto medirComOProprio = [&](const QString &nome, const ConsultaDeRelatorio &consulta,
                                      const std::function<MedidaDoRelatorio(db::Banco &, bool medir)> &imprimir) {
        std::vector<LadosNaBase> lados;
        for (const auto &banco : bancos)
            lados.push_back({banco.get(), [&imprimir, b = banco.get()] { imprimir(*b, false); },
                             [&consulta, b = banco.get()] { executarPuro(*b, consulta); }});
        const ResultadoDosMotores r =
            compararNasBases(nome, executarPuro(*bancos.front(), consulta), "linhas", lados, meta);
        for (const auto &banco : bancos) {
            mostrarMedida(nome, db::nomeDoMotor(banco->motor()), imprimir(*banco, true));
            mostrarPlano(nome, *banco, consulta);
        }
        return r;
    };
    medirComOProprio(QStringLiteral("emitidas sintetico"), ConsultaDePeriodosDoMes(mes, std::nullopt),
                     [&](db::Banco &banco, bool medir) {
                         const QList<PeriodoEmitido> periodos = CarregarPeriodosDoMes(banco, mes, std::nullopt);
                         return imprimirMedindo(ConfiguracaoDeFichasEmitidas(), [&](print::TextReport &r) {
                             ComporFichasEmitidasSintetico(r, periodos, mes, hoje);
                         }, medir);
                     });
    {
        // Every period of the fixture holds as many records; the first company's is taken.
        const QString periodo = a.periodo(1, v.periodosPorEmpresa - 1);
        medirComOProprio(QStringLiteral("emitidas analitico"), ConsultaDeFichasDoPeriodo(periodo, OrdemDasFichas::Nome),
                         [&](db::Banco &banco, bool medir) {
                             const QList<FichaEmitida> fichas =
                                 CarregarFichasDoPeriodo(banco, periodo, OrdemDasFichas::Nome);
                             CabecalhoDoPeriodo cab;
                             cab.dataDoServidor = hoje;
                             std::tie(cab.primeira, cab.ultima) = PrimeiraEUltimaFicha(fichas);
                             return imprimirMedindo(ConfiguracaoDeFichasEmitidas(), [&](print::TextReport &r) {
                                 ComporFichasEmitidasAnalitico(r, fichas, cab);
                             }, medir);
                         });
    }
    for (const QString &mesDasListas : {mes, a.mesDeReferencia(0)}) {
        const QString nome = QStringLiteral("fichas em RE ") + mesDasListas;
        const ResultadoDosMotores r = medirComOProprio(
            nome, ConsultaDeFichasEmRelacoes(mesDasListas, std::nullopt), [&](db::Banco &banco, bool medir) {
                // As the window prints: each list composed as it is read.
                LeitorDeRelacoes leitor(banco, mesDasListas, std::nullopt);
                return imprimirMedindo(ConfiguracaoDeFichasEmRelacoes(), [&](print::TextReport &r) {
                    ComporFichasEmRelacoes(r, [&](RelacaoDaEmpresa &relacao) { return leitor.proxima(relacao); }, hoje);
                }, medir);
            });
        // The operator waits for the whole month's report.
        for (size_t i = 0; i < r.motores.size(); ++i)
            std::printf("%s %s: camada mediana %.3f s, meta ≤ 3 s: %s\n", qPrintable(nome),
                        qPrintable(db::nomeDoMotor(r.motores[i])), r.camada[i].mediana(),
                        conferir(r.camada[i].mediana(), 3.0));
    }
    return 0;
}
