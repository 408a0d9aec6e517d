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
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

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
    // A freshly filled PostgreSQL database is vacuumed by the server in the
    // background for minutes, and a worker that ends while a report is
    // timed would count as that report's server time: done here, before.
    if (banco.motor() == db::Motor::PostgreSQL)
        banco.executar(QStringLiteral("VACUUM"));
}

// The bare side reads under the settings the layer's report read takes on
// PostgreSQL (the sort's memory, no parallel workers), as an engineer
// giving a month's report its best would: in a transaction of its own.
template <class F>
void comAjustesDoRelatorio(db::Banco &banco, F &&ler)
{
    const QString ajustes = ajustesDaLeituraDoRelatorio(banco.motor());
    if (ajustes.isEmpty()) {
        ler();
        return;
    }
    QSqlQuery q(banco.conexao());
    if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(ajustes)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
    ler();
    q.exec(QStringLiteral("COMMIT"));
}

// A records-by-state report beside the statement a database engineer
// would write by hand for the same rows: only the columns the report
// prints, in the order it needs; the delivery state as the program stores
// it (NULL while empty); each engine steered to the index it serves best.
struct RelatorioDeFichas {
    QString nome;
    SituacaoDaFicha situacao;
    std::function<ConsultaDeRelatorio(db::Motor, const QDate &hoje, int dias)> melhor;
    // The forecast's window: from `hoje` (when set, in place of the bench's
    // day) to `hoje` plus `dias`.
    std::optional<QDate> hoje;
    int dias = 0;
};

// `prazoDoMes`: the last delivery day of the month's records.
QList<RelatorioDeFichas> relatoriosDeFichas(const QDate &prazoDoMes)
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
    // The forecast's records through the index of the records awaiting
    // shipment by company and deadline, whose condition it states.
    const QString aguardandoPeloPrazo =
        QStringLiteral("M.Entrega IS NULL AND TRIM(COALESCE(M.RelacaoEntrega, '')) = '' "
                       "AND TRIM(COALESCE(M.OcorrenciaPendente, '')) = ''");
    const auto previsao = [=](db::Motor m, const QDate &de, int dias) {
        const QString naJanela = QStringLiteral(" AND M.DataEntregaFinal >= :%1 AND M.DataEntregaFinal < :%2");
        const QString daEmpresa = QStringLiteral("(SELECT 1 FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                                 "WHERE M.Empresa = E.Empresa AND ")
                                  + aguardandoPeloPrazo;
        const QDateTime inicio(de, QTime(0, 0)), fim(de.addDays(dias + 1), QTime(0, 0));
        return ConsultaDeRelatorio{
            linha(m) + QStringLiteral("M.Empresa AS Empresa, E.RazaoSocial AS RazaoSocial, U.Pagina, M.CodigoDoPeriodo, "
                                      "M.Romaneio")
                + juncao + aguardandoPeloPrazo + naJanela.arg(QStringLiteral("De"), QStringLiteral("Ate"))
                + QStringLiteral(" UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, NULL, E.Empresa, E.RazaoSocial, NULL, "
                                 "NULL, NULL FROM Empresa E WHERE ")
                + daEmpresa + QStringLiteral(" LIMIT 1) IS NOT NULL AND ") + daEmpresa
                + naJanela.arg(QStringLiteral("De2"), QStringLiteral("Ate2"))
                + QStringLiteral(" LIMIT 1) IS NULL ORDER BY 8, 7, 6, 1"),
            {{QStringLiteral("De"), inicio}, {QStringLiteral("Ate"), fim}, {QStringLiteral("De2"), inicio},
             {QStringLiteral("Ate2"), fim}}};
    };
    return {
        {QStringLiteral("aguardando embarque"), SituacaoDaFicha::AguardandoEmbarque,
         [=](db::Motor m, const QDate &, int) {
             return ConsultaDeRelatorio{linha(m) + colunasDoPrazo + juncao + aguardando(m) + porEmpresa, {}};
         }},
        {QStringLiteral("embarcadas"), SituacaoDaFicha::Embarcada,
         [=](db::Motor m, const QDate &, int) {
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
         [=](db::Motor m, const QDate &, int) {
             return ConsultaDeRelatorio{
                 linha(m)
                     + QStringLiteral("M.Empresa, E.RazaoSocial, U.Pagina, (SELECT O.Ocorrencia FROM MovimentoOcorrencia O "
                                      "WHERE O.Controle = M.Controle AND O.Situacao = 'Ficha Retida' "
                                      "ORDER BY O.Codigo DESC LIMIT 1)")
                     + juncao + QStringLiteral("M.OcorrenciaPendente > ''") + porEmpresa,
                 {}};
         }},
        // The forecast: the records due in the window, and the head of
        // every company with records awaiting shipment none of which is due;
        // each company probed through the index of its undelivered records
        // by deadline. The month's records are all due on one day: the
        // bench's day finds none (500 heads), the day before finds them all.
        {QStringLiteral("previsao"), SituacaoDaFicha::Previsao, previsao, std::nullopt, 200},
        {QStringLiteral("previsao do mes"), SituacaoDaFicha::Previsao, previsao, prazoDoMes.addDays(-1), 1},
        {QStringLiteral("atrasadas"), SituacaoDaFicha::Atrasada,
         [=](db::Motor m, const QDate &hoje, int) {
             return ConsultaDeRelatorio{linha(m) + colunasDoPrazo + juncao + aguardando(m)
                                            + QStringLiteral(" AND M.DataEntregaFinal < :Hoje") + porEmpresa,
                                        ate(hoje.addDays(-1))};
         }},
        {QStringLiteral("atrasadas por pagina"), SituacaoDaFicha::AtrasadaPorPagina,
         [=](db::Motor m, const QDate &hoje, int) {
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

    // The last delivery day of the month's records, the same on every engine.
    db::Comando prazo(*bancos.front(), QStringLiteral("SELECT MIN(DataEntregaFinal) FROM Movimento WHERE Entrega IS NULL"));
    const QDate prazoDoMes = prazo.primeira() ? db::comoDataHora(prazo.valor(0)).date() : hoje;
    for (const RelatorioDeFichas &relatorio : relatoriosDeFichas(prazoDoMes)) {
        const QString &nome = relatorio.nome;
        const SituacaoDaFicha situacao = relatorio.situacao;
        SelecaoDeFichas selecao{situacao};
        // As the windows read them: the forecast's window set.
        selecao.hoje = relatorio.hoje.value_or(hoje);
        if (situacao == SituacaoDaFicha::Previsao)
            selecao.dias = relatorio.dias;
        CabecalhoDeFichas cab;
        cab.dataDoServidor = hoje;
        cab.hoje = selecao.hoje;
        cab.dias = relatorio.dias;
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
            puras.push_back(
                std::make_unique<ConsultaPura>(*banco, relatorio.melhor(banco->motor(), selecao.hoje, relatorio.dias)));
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
                             [p = &pura, b = banco.get()] { comAjustesDoRelatorio(*b, [p] { p->executar(); }); }});
        }
        // The same report on the same data: the server may cost at most
        // twice the embedded engine.
        compararNasBases(nome, linhas, "linhas", lados, meta, 2.0);
        for (const auto &banco : bancos) {
            mostrarMedida(nome, db::nomeDoMotor(banco->motor()), imprimir(*banco, true));
            // Planned as they run: under the report read's settings.
            comAjustesDoRelatorio(*banco, [&] {
                mostrarPlano(nome, *banco, ConsultaDeFichasPorSituacao(banco->dialeto(), selecao));
                mostrarPlano(nome + QStringLiteral(" (melhor)"), *banco,
                             relatorio.melhor(banco->motor(), selecao.hoje, relatorio.dias));
            });
        }
    }

    // A report whose bare side is its loader's own statement, prepared once,
    // on every engine.
    const auto medirComOProprio = [&](const QString &nome, const ConsultaDeRelatorio &consulta,
                                      const std::function<MedidaDoRelatorio(db::Banco &, bool medir)> &imprimir) {
        std::vector<std::unique_ptr<ConsultaPura>> puras;
        std::vector<LadosNaBase> lados;
        for (const auto &banco : bancos) {
            puras.push_back(std::make_unique<ConsultaPura>(*banco, consulta));
            lados.push_back({banco.get(), [&imprimir, b = banco.get()] { imprimir(*b, false); },
                             [p = puras.back().get(), b = banco.get()] {
                                 comAjustesDoRelatorio(*b, [p] { p->executar(); });
                             }});
        }
        const ResultadoDosMotores r = compararNasBases(nome, puras.front()->executar(), "linhas", lados, meta);
        for (const auto &banco : bancos) {
            mostrarMedida(nome, db::nomeDoMotor(banco->motor()), imprimir(*banco, true));
            comAjustesDoRelatorio(*banco, [&] { mostrarPlano(nome, *banco, consulta); });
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
        // The operator waits for the whole month's report: by the wall
        // clock, nine runs in ten.
        for (size_t i = 0; i < r.motores.size(); ++i) {
            db::Banco &banco = *bancos.at(i);
            std::vector<double> relogio;
            for (int k = 0; k < std::max(10, rodadas()); ++k) {
                QElapsedTimer t;
                t.start();
                LeitorDeRelacoes leitor(banco, mesDasListas, std::nullopt);
                imprimirMedindo(ConfiguracaoDeFichasEmRelacoes(), [&](print::TextReport &rel) {
                    ComporFichasEmRelacoes(rel, [&](RelacaoDaEmpresa &relacao) { return leitor.proxima(relacao); }, hoje);
                }, false);
                relogio.push_back(t.nsecsElapsed() / 1e9);
            }
            std::sort(relogio.begin(), relogio.end());
            const double p90 = relogio.at(size_t(std::ceil(0.9 * double(relogio.size()))) - 1);
            std::printf("%s %s: camada mediana %.3f s; relógio: percentil 90 %.3f s (máximo %.3f), meta ≤ 3 s: %s\n",
                        qPrintable(nome), qPrintable(db::nomeDoMotor(r.motores[i])), r.camada[i].mediana(), p90,
                        relogio.back(), conferir(p90, 3.0));
        }
    }
    return 0;
}
