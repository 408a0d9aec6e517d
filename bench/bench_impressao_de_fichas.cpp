// Printing delivery records through ImprimirFichas beside bare prepared
// statements doing the same writes:
// - dot-matrix: each record composed on the pre-printed form, delivered to a
//   capturing destination, then marked and logged; bare: per record one
//   transaction with the event insert and the record update;
// - laser: the sheets drawn to a PDF file, then one transaction marking
//   every record; bare: one transaction with the pairs and the UltimaNota
//   update.
// KTRM_BENCH_N sets the count (2000).

#include "base_bench.h"

#include "platform/db/gravador.h"
#include "platform/print/graphic_printing.h"
#include "platform/print/report_destination.h"
#include "records/fichas/ficha_imprimir.h"
#include "records/fichas/ficha_imprimir_nova.h"
#include "records/fichas/imprimir_fichas.h"

#include <QApplication>
#include <QSqlQuery>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// One company, one period, `n` employees each with an unprinted record,
// written set-based; the firm's settings row with the print mode.
void encher(db::Banco &banco, int n, bool laser)
{
    db::Transacao t(banco);
    db::inserir(banco, QStringLiteral("LicencaNaMolvaric"),
                {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                 {QStringLiteral("NomeDaEmpresa"), QStringLiteral("BENCH")},
                 {QStringLiteral("ImpressaoLaser"), laser ? QStringLiteral("SIM") : QStringLiteral("NAO")},
                 {QStringLiteral("UltimaNota"), QStringLiteral("000100")}});
    db::inserir(banco, QStringLiteral("Empresa"),
                {{QStringLiteral("Empresa"), QStringLiteral("00001")},
                 {QStringLiteral("RazaoSocial"), QStringLiteral("METALURGICA DE BANCADA LTDA")},
                 {QStringLiteral("Cgc"), QStringLiteral("11.222.333/0001-81")}});
    db::inserir(banco, QStringLiteral("EmpresaPeriodo"),
                {{QStringLiteral("CodigoDoPeriodo"), QStringLiteral("00001")},
                 {QStringLiteral("Empresa"), QStringLiteral("00001")},
                 {QStringLiteral("NomeDaCesta"), QStringLiteral("CESTA BASICA")},
                 {QStringLiteral("MesDeReferencia"), QStringLiteral("12/2026")}});
    const QString serie = banco.motor() == db::Motor::SQLite
                              ? QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) ")
                              : QString();
    const QString de = banco.motor() == db::Motor::SQLite ? QStringLiteral("FROM s")
                                                          : QStringLiteral("FROM generate_series(1, %1) AS s(i)");
    const QString numero = banco.motor() == db::Motor::SQLite ? QStringLiteral("substr('00000000' || i, -8, 8)")
                                                              : QStringLiteral("lpad(i::text, 8, '0')");
    banco.executar((serie + QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Registro, Nome, Endereco, Bairro, "
                                           "Cidade, Uf, Cep, Pagina, Fone, Referencia1) SELECT %2, '00001', %2, "
                                           "'FUNCIONARIO ' || %2, 'RUA DAS FLORES, 100', 'CENTRO', 'SAO PAULO', 'SP', "
                                           "'01001000', '123-A-B', '(11) 5555-0000', 'PROXIMO A PADARIA' ")
                    + de)
                       .arg(n)
                       .arg(numero));
    banco.executar((serie + QStringLiteral("INSERT INTO Movimento (Controle, Empresa, Usuario, MesReferencia, Ordem, "
                                           "CodigoDoPeriodo) SELECT '0000' || %2, '00001', %2, '12/2026', '001', '00001' ")
                    + de)
                       .arg(n)
                       .arg(numero));
    t.confirmar();
}

QStringList controles(int n)
{
    QStringList c;
    for (int i = 1; i <= n; ++i)
        c << QStringLiteral("0000%1").arg(i, 8, 10, QLatin1Char('0'));
    return c;
}

void imprimir(db::Banco &banco, int n, print::Printing impressao)
{
    TForm_FichaImprimirNova nova(banco, impressao);
    TForm_FichaImprimir comprovante(banco, impressao);
    const ResultadoDaImpressao r = ImprimirFichas(banco, impressao, QStringLiteral("BENCH"), nova, comprovante,
                                                  {.tipo = TipoDeSelecao::PorFicha, .controles = controles(n)});
    if (r.fim != ResultadoDaImpressao::Fim::Concluida || r.impressas.size() != n)
        qFatal("impressão incompleta: %s", qPrintable(r.erro));
}

struct Puro {
    QSqlQuery inicio, evento, marca, fim;
    explicit Puro(db::Banco &banco)
        : inicio(banco.conexao()), evento(banco.conexao()), marca(banco.conexao()), fim(banco.conexao())
    {
        evento.prepare(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                      "VALUES (?, ?, ?, ?)"));
        marca.prepare(QStringLiteral("UPDATE Movimento SET Impresso = 'SIM', "
                                     "QuantidadeDeImpressao = COALESCE(QuantidadeDeImpressao, 0) + 1 WHERE Controle = ?"));
    }
    void marcar(const QString &controle)
    {
        evento.addBindValue(controle);
        evento.addBindValue(QStringLiteral("10:00:00"));
        evento.addBindValue(QStringLiteral("Ficha Impressa"));
        evento.addBindValue(QStringLiteral("BENCH"));
        evento.exec();
        marca.addBindValue(controle);
        marca.exec();
    }
};

QString comeco(db::Banco &banco)
{
    return banco.motor() == db::Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

}  // namespace

int main(int argc, char **argv)
{
    // Drawing the laser sheets needs fonts, hence a GUI application.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int n = quantidade(2000);

    // Both sides start from the same unprinted records, made untimed.
    const auto comparacao = [n](const char *assunto, bool laser, double meta,
                                std::function<void(db::Banco &)> camada, std::function<void(db::Banco &)> puro) {
        const auto encherBase = [n, laser](db::Banco &banco) { encher(banco, n, laser); };
        Comparacao c;
        c.assunto = QString::fromLatin1(assunto);
        c.unidade = "fichas";
        c.n = n;
        c.meta = meta;
        c.camada = {encherBase, std::move(camada)};
        c.puro = {encherBase, std::move(puro)};
        comparar(c);
    };

    comparacao("impressao_matricial", false, 3.0,
               [n](db::Banco &banco) {
                   print::CapturingDestination destino;
                   imprimir(banco, n, {{}, nullptr, &destino, nullptr});
               },
               [n](db::Banco &banco) {
                   Puro p(banco);
                   for (const QString &c : controles(n)) {
                       p.inicio.exec(comeco(banco));
                       p.marcar(c);
                       p.fim.exec(QStringLiteral("COMMIT"));
                   }
               });

    QTemporaryDir pdfs;
    comparacao("impressao_laser", true, 10.0,
               [n, &pdfs](db::Banco &banco) {
                   print::PdfPrinting pdf(pdfs.path());
                   imprimir(banco, n, {{}, nullptr, nullptr, &pdf});
               },
               [n](db::Banco &banco) {
                   Puro p(banco);
                   p.inicio.exec(comeco(banco));
                   for (const QString &c : controles(n))
                       p.marcar(c);
                   QSqlQuery nota(banco.conexao());
                   nota.prepare(QStringLiteral("UPDATE LicencaNaMolvaric SET UltimaNota = ?"));
                   nota.addBindValue(QString::number(100 + n));
                   nota.exec();
                   p.fim.exec(QStringLiteral("COMMIT"));
               });
    return 0;
}
