// The reconciliation of pickups and the driver returns report on a year:
// the scale fixture with 400 companies and a period a month (a tenth with
// two), 60,000 employees, 700,000 records on about 12,000 lists, and here
// 40,000 pickups, 50 vehicles and 25,000 returned baskets. For one month:
// loader and `compor` into a capturing destination beside the bare engine
// running the same statement and stepping every row.
// Sizes: KTRM_MASSA_ESCALA and KTRM_MASSA_* (massa.h).

#include "massa.h"
#include "relatorio_bench.h"
#include "stock/acerto_com_motorista.h"
#include "stock/conciliacao_de_coletas.h"
#include "stock/consiliacao.h"
#include "stock/ocorrencia_acerto_motorista.h"

#include <QApplication>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// Extends a database that encherBase has already filled. The INSERT ... SELECT statements derive
// their rows from the companies, periods, employees and records found there, so on an empty
// database only the vehicles and the occurrence type would appear.
void completarBase(db::Banco &banco)
{
    // Nothing is committed until confirmar, so the additions become visible together. A copied
    // period keeps its code except for the first character: with 12 periods per company, company
    // 10's first period 00109 becomes X0109, which cannot collide with a code made only of digits.
    db::Transacao t(banco);
    // A second period for every tenth company, each month.
    banco.executar(QStringLiteral("INSERT INTO EmpresaPeriodo (CodigoDoPeriodo, Empresa, NomeDaCesta, MesDeReferencia, "
                                  "DataEntregaInicial, DataEntregaFinal, PeriodoAtivo, CodigoDaCesta, PeriodoImpresso) "
                                  "SELECT 'X' || SUBSTR(CodigoDoPeriodo, 2), Empresa, NomeDaCesta, MesDeReferencia, "
                                  "DataEntregaInicial, DataEntregaFinal, 'NAO', CodigoDaCesta, 'NAO' FROM EmpresaPeriodo "
                                  "WHERE CAST(Empresa AS INTEGER) % 10 = 0"));
    // Two pickups for every three employees, spread over the months.
    db::Comando coletas(banco, QStringLiteral(
        "INSERT INTO ProdutoItem (Controle, CodigoDaCesta, Movimento, Tipo, Documento, Descricao, Entrada, Saldo, Login, "
        "Empresa, MesReferencia, Faturado) "
        "SELECT 'C' || U.Usuario, E.CodigoDaCesta, :Dia, 'ENTRADA DE COLETA', 'NF ' || U.Usuario, 'COLETA', 10, 1000, "
        "'BENCH', U.Empresa, CASE WHEN M < 10 THEN '0' ELSE '' END || CAST(M AS TEXT) || '/2026', "
        "CASE WHEN CAST(U.Usuario AS INTEGER) % 2 = 0 THEN 'SIM' ELSE 'NAO' END "
        "FROM (SELECT Usuario, Empresa, 1 + CAST(Usuario AS INTEGER) % 12 AS M FROM Usuario "
        "WHERE CAST(Usuario AS INTEGER) % 3 <> 0) U JOIN Empresa E ON E.Empresa = U.Empresa"));
    // All pickups share this one Movimento instant. Controle is 'C' plus the employee number, so
    // an employee has at most one pickup and the all-digit keys that encherBase writes to
    // ProdutoItem are never met.
    coletas.bind(QStringLiteral("Dia"), QDateTime(QDate(2026, 4, 10), QTime(10, 0))).executar();
    // Fifty vehicles share the lists.
    for (int n = 0; n < 50; ++n) {
        // Plates run from VEI-1000 to VEI-1049, but the driver comes from n % 40: vehicles 40 to
        // 49 repeat drivers 0 to 9, so ten drivers have two vehicles each.
        db::Comando v(banco, QStringLiteral("INSERT INTO Veiculo (Placa, MotCpf, MotNome, MotFone, Ativo) "
                                            "VALUES (:Placa, :Cpf, :Nome, '(11) 9999-0000', 'SIM')"));
        v.bind(QStringLiteral("Placa"), QStringLiteral("VEI-%1").arg(1000 + n))
            .bind(QStringLiteral("Cpf"), QStringLiteral("%1").arg(n % 40, 11, 10, QLatin1Char('0')))
            .bind(QStringLiteral("Nome"), QStringLiteral("MOTORISTA %1").arg(n % 40))
            .executar();
    }
    // Replaces the single plate encherBase gave every list. The base 1000 and the modulus 50 must
    // match the loop above, or lists would name vehicles that do not exist: list 000123 gets 123 %
    // 50 = 23, hence VEI-1023.
    banco.executar(QStringLiteral("UPDATE RelacaoDeEntrega SET Placa = 'VEI-' || CAST(1000 + CAST(RelacaoEntrega AS INTEGER) % 50 AS TEXT)"));
    // The returns inserted next carry this code in TipoDeOcorrencia. They are chosen by the record
    // number without its check digit: 000000000264 is tested as 26, and is taken if it was
    // delivered.
    banco.executar(QStringLiteral("INSERT INTO Ocorrencia (Ocorrencia, Descricao, PagaEntrega, ReterFicha, Estornar) "
                                  "VALUES ('001', 'CLIENTE AUSENTE', 'NAO', 'NAO', 'SIM')"));
    // About one delivered record in 26 came back.
    banco.executar(QStringLiteral(
        "INSERT INTO Retorno (Controle, SerieRelacaoDeEntrega, RelacaoDeEntrega, TipoDeOcorrencia, Situacao, "
        "CodigoDaCesta, CodigoDoPeriodo, Empresa) "
        "SELECT M.Controle, M.SerieRelacaoEntrega, M.RelacaoEntrega, '001', 'Nao Estornado', E.CodigoDaCesta, "
        "M.CodigoDoPeriodo, M.Empresa FROM Movimento M JOIN Empresa E ON E.Empresa = M.Empresa "
        "WHERE M.Entrega IS NOT NULL AND CAST(SUBSTR(M.Controle, 1, 11) AS INTEGER) % 26 = 0"));
    t.confirmar();
    // encherBase gathered statistics before these rows and plates existed; the planner needs them
    // again to judge the tables as they are now.
    db::atualizarEstatisticas(banco);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Volumes v = Volumes::doAmbiente();
    // Replaces a volume only when neither its own variable nor the scale is set. With
    // KTRM_MASSA_FICHAS=5000 alone, the records stay at 5,000 while companies and employees take
    // 400 and 60,000; with a scale set, all three keep what doAmbiente computed.
    const auto padrao = [](const char *variavel, int &volume, int valor) {
        if (qEnvironmentVariableIsEmpty(variavel) && qEnvironmentVariableIsEmpty("KTRM_MASSA_ESCALA"))
            volume = valor;
    };
    padrao("KTRM_MASSA_EMPRESAS", v.empresas, 400);
    padrao("KTRM_MASSA_FUNCIONARIOS", v.funcionarios, 60000);
    padrao("KTRM_MASSA_FICHAS", v.fichas, 700000);
    // Both values must be set before encherBase reads them. 700,000 records over 60,000 employees
    // make eleven full cycles and part of a twelfth, so the last period is only partly filled.
    v.periodosPorEmpresa = 12;
    v.fichasPorRelacao = 58;
    // The fourth month: records written off on 11/04 of the fixture's year.
    const QString mes = QStringLiteral("04/2026");
    // The fixture labels its months with 2026 but counts record dates from 1 January 2025. Period
    // index 3 is 04/2026, and its deliveries fall 3 * 30 + 10 = 100 days on, at 11 April 2025. A
    // fixed hoje keeps the reports the same on any day they run.
    const QDate inicio(2025, 4, 1), fim(2025, 4, 30), hoje(2026, 12, 17);
    const double meta = 3.0;

    // Every engine's database filled first: the engines then run in the
    // same interleaved rounds.
    std::vector<std::unique_ptr<db::Banco>> bancos;
    for (db::Motor motor : motores()) {
        auto banco = novaBase(motor, QStringLiteral("relatorios_de_estoque"));
        // Only this fill is in the printed time; completarBase runs after it and is not counted.
        const double enchimento = encherBase(*banco, v);
        completarBase(*banco);
        std::printf("relatorios de estoque %s: base de %s enchida em %.1f s\n", qPrintable(db::nomeDoMotor(motor)),
                    qPrintable(v.descricao()), enchimento);
        bancos.push_back(std::move(banco));
    }
    {
        // The entries hold raw pointers into bancos and references to locals of main, so they must
        // not outlive this block.
        std::vector<RelatorioNaBase> bases;
        for (const auto &banco : bancos)
            bases.push_back({banco.get(), ConsultaDaConciliacao(mes), [b = banco.get(), &mes, &hoje] {
                                 // Loading happens inside the callable, so each call reads the
                                 // database again instead of composing from rows kept from an
                                 // earlier one.
                                 const QList<BlocoDaConciliacao> blocos = CarregarConciliacao(*b, mes);
                                 return imprimirMedindo(TForm_Consiliacao::configuracao(), [&](print::TextReport &r) {
                                     TForm_Consiliacao::compor(r, blocos, hoje);
                                 });
                             }});
        medirRelatorio(QStringLiteral("conciliacao ") + mes, bases, meta);
    }
    {
        // The lambdas below capture this header by reference, so it is declared before bases and
        // lives until the measurement ends.
        const TForm_OcorrenciaAcertoMotorista::Cabecalho cab{hoje, inicio, fim, true};
        std::vector<RelatorioNaBase> bases;
        for (const auto &banco : bancos)
            bases.push_back({banco.get(), ConsultaDoAcertoComMotorista(inicio, fim, std::nullopt),
                             [b = banco.get(), &inicio, &fim, &cab] {
                                 // Same dates and same empty option as the statement given to the
                                 // bare engine; changing one without the other would compare
                                 // different queries.
                                 const QList<RelacaoComRetorno> relacoes =
                                     CarregarAcertoComMotorista(*b, inicio, fim, std::nullopt);
                                 return imprimirMedindo(TForm_OcorrenciaAcertoMotorista::configuracao(),
                                                        [&](print::TextReport &r) {
                                                            TForm_OcorrenciaAcertoMotorista::compor(r, relacoes, cab);
                                                        });
                             }});
        medirRelatorio(QStringLiteral("acerto com motorista abril"), bases, meta);
    }
    return 0;
}
