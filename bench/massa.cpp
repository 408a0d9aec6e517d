/*
 * Fills a database with a synthetic year of companies, periods, employees, delivery records and
 * stock movements, and predicts the keys of those rows. Volumes takes the sizes from the
 * environment, and encherBase turns them into set-based INSERT ... SELECT statements, with the Sql
 * helper writing each expression for SQLite or PostgreSQL. Rows depend only on their index, so
 * nothing is random and equal sizes give equal data. Amostra repeats the same arithmetic in C++ to
 * name a row without querying; a formula changed in one place must be changed in the other. The
 * lists are grouped from the records, so they have to be inserted after them.
 */
#include "massa.h"

#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "shell/funcoes.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cmath>

namespace ktrm::bench {

namespace {

// A positive value in the volume's own variable wins and is not scaled. Unset, unreadable, zero or
// negative values fall back to the default times the scale, rounded and never below 1: 400 at a
// scale of 0.001 rounds to 0 and becomes 1. The later divisions and modulos rely on that minimum.
int escalado(const char *variavel, int padrao, double escala)
{
    const int proprio = qEnvironmentVariableIntValue(variavel);
    if (proprio > 0)
        return proprio;
    return std::max(1, int(std::lround(padrao * escala)));
}

// SQL pieces that differ between the engines.
struct Sql {
    // Chooses the dialect in every helper: true writes SQLite's SQL, false PostgreSQL's.
    bool sqlite;

    // Rows 1..n as column g.i.
    QString serie(qint64 n) const
    {
        // The recursion starts at 1 and adds rows while i < n. For n = 0 it would still yield one
        // row where generate_series yields none; the volumes' minimum of 1 keeps the engines
        // alike.
        if (sqlite)
            return QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                                  "SELECT i FROM s) AS g")
                .arg(n);
        return QStringLiteral("generate_series(1, %1) AS g(i)").arg(n);
    }
    // Pads a number to a fixed width: 42 at width 5 becomes 00042. The value must fit, because the
    // engines cut differently: from 123456 SQLite keeps 23456 and PostgreSQL 12345. Expressions
    // passed to these helpers need a space after a modulo sign, since QString::arg would take a
    // percent sign followed by a digit for a placeholder.
    QString zeros(const QString &e, int largura) const
    {
        if (sqlite)
            return QStringLiteral("substr('%1' || (%2), -%3)").arg(QString(largura, QLatin1Char('0')), e).arg(largura);
        return QStringLiteral("lpad(CAST((%1) AS TEXT), %2, '0')").arg(e).arg(largura);
    }
    QString texto(const QString &e) const { return QStringLiteral("CAST((%1) AS TEXT)").arg(e); }
    // A date and time that many days or minutes after 1 January 2025.
    QString dias(const QString &e) const
    {
        // The plus sign is fixed text, so the expression must not be negative. The parentheses let
        // callers pass sums such as p * 30 + 10.
        if (sqlite)
            return QStringLiteral("datetime('2025-01-01', '+' || (%1) || ' days')").arg(e);
        return QStringLiteral("(TIMESTAMP '2025-01-01' + (%1) * INTERVAL '1 day')").arg(e);
    }
    QString minutos(const QString &e) const
    {
        if (sqlite)
            return QStringLiteral("datetime('2025-01-01', '+' || (%1) || ' minutes')").arg(e);
        return QStringLiteral("(TIMESTAMP '2025-01-01' + (%1) * INTERVAL '1 minute')").arg(e);
    }
    // PostgreSQL's plain integers have 32 bits and a product beyond them is an error; SQLite
    // already computes in 64.
    QString bigint(const QString &e) const { return sqlite ? e : QStringLiteral("CAST((%1) AS BIGINT)").arg(e); }
    // The record number: eleven digits and their check digit (DigitoControle).
    QString controle(const QString &e) const
    {
        // Weights of the eleven digits from left to right. They must give the digit DigitoControle
        // gives, or Amostra::controle would name records that are not in the table.
        static const int pesos[11] = {7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
        QStringList termos;
        qint64 potencia = 1;
        // Goes from the units digit (k = 10) to the leftmost, with potencia isolating one digit at
        // a time; prepend keeps the terms in reading order.
        for (int k = 10; k >= 0; --k) {
            termos.prepend(QStringLiteral("((%1) / %2 % 10) * %3").arg(bigint(e)).arg(potencia).arg(pesos[k]));
            potencia *= 10;
        }
        const QString soma = QStringLiteral("(") + termos.join(QStringLiteral(" + ")) + QStringLiteral(") % 11");
        // A remainder of 10 would need two characters, so it becomes 1. Record 5 gives 5 * 9 = 45,
        // remainder 1, and record 6 gives 54, remainder 10: they end as 000000000051 and
        // 000000000061.
        return zeros(e, 11) + QStringLiteral(" || ") + texto(QStringLiteral("CASE WHEN %1 = 10 THEN 1 ELSE %1 END").arg(soma));
    }
    // One of the texts, chosen by e modulo their count.
    static QString umDe(const QString &e, const QStringList &textos)
    {
        // The texts go between quotes unescaped, so they must not contain an apostrophe. The
        // expression must not be negative: a negative remainder matches no WHEN and gives null.
        QString caso = QStringLiteral("CASE (%1) % %2").arg(e).arg(textos.size());
        for (int i = 0; i < textos.size(); ++i)
            caso += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(textos.at(i));
        return caso + QStringLiteral(" END");
    }
};

// Sixteen first names and sixteen surnames: the employee insert picks with g.i, g.i / 16 and g.i /
// 256, so a full name repeats only after 16 * 16 * 16 = 4,096 employees. A list of another length
// needs other divisors.
const QStringList prenomes{"MARIA", "JOSE", "ANA", "JOAO", "ANTONIO", "FRANCISCO", "CARLOS", "PAULO",
                           "PEDRO", "LUCAS", "LUIZ", "MARCOS", "LUIS", "GABRIEL", "RAFAEL", "MARCIA"};
const QStringList sobrenomes{"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA",
                             "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES"};
const QStringList prefixosDeEmpresa{"SUPERMERCADO", "SUPER", "INDUSTRIA", "INDUSTRIAS", "COMERCIO", "COMERCIAL",
                                    "TRANSPORTES", "METALURGICA"};

}  // namespace

Volumes Volumes::doAmbiente()
{
    const QString e = qEnvironmentVariable("KTRM_MASSA_ESCALA");
    // Unset means full size. Text that is not a number converts to 0, which brings every scaled
    // volume down to 1.
    const double escala = e.isEmpty() ? 1.0 : e.toDouble();
    Volumes padrao;
    Volumes v;
    v.empresas = escalado("KTRM_MASSA_EMPRESAS", padrao.empresas, escala);
    v.funcionarios = escalado("KTRM_MASSA_FUNCIONARIOS", padrao.funcionarios, escala);
    v.fichas = escalado("KTRM_MASSA_FICHAS", padrao.fichas, escala);
    v.linhasDeOcorrencia = escalado("KTRM_MASSA_OCORRENCIAS", padrao.linhasDeOcorrencia, escala);
    // Basket types ignore the scale and change only through their own variable. Periods per
    // company and records per list are not read from the environment at all; they keep their
    // defaults unless the caller sets them.
    v.cestas = escalado("KTRM_MASSA_CESTAS", padrao.cestas, 1.0);
    v.movimentosDeEstoque = escalado("KTRM_MASSA_ESTOQUE", padrao.movimentosDeEstoque, escala);
    return v;
}

QString Volumes::descricao() const
{
    return QStringLiteral("%1 empresas x %2 períodos, %3 funcionários, %4 fichas, %5 linhas de ocorrência, "
                          "%6 cestas, %7 movimentos de estoque")
        .arg(empresas)
        .arg(periodosPorEmpresa)
        .arg(funcionarios)
        .arg(fichas)
        .arg(linhasDeOcorrencia)
        .arg(cestas)
        .arg(movimentosDeEstoque);
}

// Expects the schema to be in place and these tables to be empty, since the keys start at 1 on
// each call. Returns the seconds spent, statistics included.
double encherBase(db::Banco &banco, const Volumes &v)
{
    QElapsedTimer relogio;
    relogio.start();
    const Sql q{banco.motor() == db::Motor::SQLite};
    const int E = v.empresas, P = v.periodosPorEmpresa, F = v.funcionarios, R = v.fichas, C = v.cestas;

    // Rows go into many indexes at random places: SQLite's default page
    // cache (2 MB) would read the same pages again and again.
    if (q.sqlite)
        banco.executar(QStringLiteral("PRAGMA cache_size=-262144"));

    // Each statement commits on its own, so a failure midway leaves the earlier tables filled.
    const auto executar = [&](const QString &sql) {
        db::Transacao t(banco);
        banco.executar(sql);
        t.confirmar();
    };

    executar(QStringLiteral("INSERT INTO Produto (CodigoDaCesta, Descricao, Ativo, Saldo) "
                            "SELECT %1, 'CESTA BASICA ' || %2, 'SIM', 1000 FROM %3")
                 .arg(q.zeros(QStringLiteral("g.i"), 5), q.texto(QStringLiteral("g.i")), q.serie(C)));

    // The basket is 1 + g.i % C, which stays within 1..C and so names a row of Produto. The period
    // insert repeats this formula to give a period its company's basket.
    executar(QStringLiteral("INSERT INTO Empresa (Empresa, Cgc, Fantasia, RazaoSocial, Endereco, Cidade, Uf, Cep, "
                            "CodigoDaCesta, CodigoDoVendedor) "
                            "SELECT %1, %2, %3 || ' ' || %1, %3 || ' ' || %1 || ' LTDA', 'AV PAULISTA ' || %4, "
                            "'SAO PAULO', 'SP', '01310100', %5, '001' FROM %6")
                 .arg(q.zeros(QStringLiteral("g.i"), 5), q.zeros(QStringLiteral("g.i"), 14),
                      Sql::umDe(QStringLiteral("g.i"), prefixosDeEmpresa), q.texto(QStringLiteral("g.i")),
                      q.zeros(QStringLiteral("1 + g.i % ") + QString::number(C), 5), q.serie(E)));

    // Row k is split into company e and zero-based period p. With 12 periods, k = 40 gives company
    // 4 and p = 3: month 04/2026, deliveries from 1 to 21 April 2026. Only the last period is
    // active. The chained arg calls fill the lowest placeholder left, so their order must follow
    // the numbering.
    executar(QStringLiteral("INSERT INTO EmpresaPeriodo (CodigoDoPeriodo, Empresa, NomeDaCesta, MesDeReferencia, "
                            "DataEntregaInicial, DataEntregaFinal, PeriodoAtivo, CodigoDaCesta, PeriodoImpresso) "
                            "SELECT %1, %2, 'CESTA BASICA', %3 || '/2026', %4, %5, "
                            "CASE WHEN p = %6 THEN 'SIM' ELSE 'NAO' END, %7, 'NAO' "
                            "FROM (SELECT g.i AS k, 1 + (g.i - 1) / %8 AS e, (g.i - 1) % %8 AS p FROM %9) AS x")
                 .arg(q.zeros(QStringLiteral("k"), 5), q.zeros(QStringLiteral("e"), 5), q.zeros(QStringLiteral("p + 1"), 2),
                      q.sqlite ? QStringLiteral("date('2026-01-01', '+' || (p * 30) || ' days')")
                               : QStringLiteral("(DATE '2026-01-01' + p * 30)"),
                      q.sqlite ? QStringLiteral("date('2026-01-01', '+' || (p * 30 + 20) || ' days')")
                               : QStringLiteral("(DATE '2026-01-01' + p * 30 + 20)"))
                 .arg(P - 1)
                 .arg(q.zeros(QStringLiteral("1 + e % ") + QString::number(C), 5))
                 .arg(P)
                 .arg(q.serie(qint64(E) * P)));

    // Employees are dealt to the companies in turn, and the registration counts the rounds, so it
    // is unique within a company. With 400 companies, employee 401 is in company 1 with
    // registration 2. Every tenth employee is inactive.
    executar(QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Registro, Cadastro, Nome, Endereco, Bairro, Cidade, "
                            "Uf, Cep, PessoaAutorizada, Ativo, Pagina, Fone, Referencia1, QuantidadeDeFichas) "
                            "SELECT %1, %2, %3, %4, %5 || ' ' || %6 || ' ' || %7, 'RUA ' || %6 || ' ' || %8, "
                            "'BAIRRO ' || %9, 'SAO PAULO', 'SP', %10, %5, "
                            "CASE WHEN g.i % 10 = 0 THEN 'NAO' ELSE 'SIM' END, %11, '11 5555 ' || %12, "
                            "'PROXIMO AO MERCADO', 0 FROM %13")
                 .arg(q.zeros(QStringLiteral("g.i"), 8), q.zeros(QStringLiteral("1 + (g.i - 1) % ") + QString::number(E), 5),
                      q.zeros(QStringLiteral("1 + (g.i - 1) / ") + QString::number(E), 8), q.dias(QStringLiteral("g.i % 700")),
                      Sql::umDe(QStringLiteral("g.i"), prenomes), Sql::umDe(QStringLiteral("g.i / 16"), sobrenomes),
                      Sql::umDe(QStringLiteral("g.i / 256"), sobrenomes), q.texto(QStringLiteral("g.i % 2000")),
                      q.texto(QStringLiteral("g.i % 300")))
                 .arg(q.zeros(QStringLiteral("1000000 + g.i % 90000"), 8), q.zeros(QStringLiteral("g.i % 999"), 3) + QStringLiteral(" || '-A'"),
                      q.zeros(QStringLiteral("g.i % 10000"), 4), q.serie(F)));

    // Records: record i belongs to employee 1 + (i-1) % F, in that employee's
    // period (i-1) / F; the older periods are printed, delivered and on
    // delivery lists, the current one partly on pre-lists.
    const QString ultimo = QString::number(P - 1);
    // The selects are nested because e is computed from u, and an alias cannot be used at the
    // level that defines it. With 60,000 employees, 400 companies and 12 periods, record 180401
    // has u = 401, ciclo = 3, p = 3 and e = 1, hence period 00004. Ordem grows only when ciclo
    // passes P, keeping a second record in the same period apart. In the current period odd
    // records stay off any list, and only every fourth record has a bar code.
    executar(QStringLiteral("INSERT INTO Movimento (Controle, Cadastro, Empresa, Usuario, MesReferencia, Ordem, Login, "
                            "DataEntregaInicial, DataEntregaFinal, CodigoDoPeriodo, Impresso, QuantidadeDeImpressao, "
                            "CodigoBarra, SerieRelacaoEntrega, RelacaoEntrega, Entrega, TipoDeBaixa) "
                            "SELECT %1, %2, %3, %4, %5 || '/2026', %6, 'BENCH', %2, %7, %8, "
                            "CASE WHEN p < %9 THEN 'SIM' END, CASE WHEN p < %9 THEN 1 ELSE 0 END, "
                            "CASE WHEN i % 4 = 0 THEN %10 END, "
                            "CASE WHEN p < %9 THEN 'ENT' WHEN i % 2 = 0 THEN 'PRE' END, "
                            "CASE WHEN p < %9 OR i % 2 = 0 THEN %11 END, "
                            "CASE WHEN p < %9 THEN %12 END, CASE WHEN p < %9 THEN 'ENTREGUE' END "
                            "FROM (SELECT y.*, 1 + (u - 1) % %13 AS e FROM "
                            "(SELECT g.i AS i, 1 + (g.i - 1) % %14 AS u, ((g.i - 1) / %14) % %15 AS p, "
                            "(g.i - 1) / %14 AS ciclo FROM %16) AS y) AS x")
                 .arg(q.controle(QStringLiteral("i")), q.dias(QStringLiteral("p * 30")), q.zeros(QStringLiteral("e"), 5),
                      q.zeros(QStringLiteral("u"), 8), q.zeros(QStringLiteral("p + 1"), 2),
                      q.zeros(QStringLiteral("1 + ciclo / ") + QString::number(P), 3), q.dias(QStringLiteral("p * 30 + 20")),
                      q.zeros(QStringLiteral("(e - 1) * %1 + p + 1").arg(P), 5), ultimo)
                 .arg(q.zeros(QStringLiteral("900000000000 + i"), 12),
                      q.zeros(QStringLiteral("1 + (i - 1) / ") + QString::number(v.fichasPorRelacao), 6),
                      q.dias(QStringLiteral("p * 30 + 10")))
                 .arg(E)
                 .arg(F)
                 .arg(P)
                 .arg(q.serie(R)));

    // Built from the records themselves, so each list has at least one record and each record's
    // list exists. Numbers run across both series, so the list where delivered records give way to
    // current ones can exist as ENT and as PRE. The earliest Cadastro becomes the issue date.
    executar(QStringLiteral("INSERT INTO RelacaoDeEntrega (SerieRelacaoEntrega, RelacaoEntrega, Placa, Emissao, Situacao, "
                            "Login, Impresso) "
                            "SELECT SerieRelacaoEntrega, RelacaoEntrega, 'ABC1234', MIN(Cadastro), "
                            "CASE WHEN SerieRelacaoEntrega = 'ENT' THEN 'BAIXADA' ELSE 'ABERTA' END, 'BENCH', 'SIM' "
                            "FROM Movimento WHERE SerieRelacaoEntrega IS NOT NULL "
                            "GROUP BY SerieRelacaoEntrega, RelacaoEntrega"));

    executar(QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, DataMovimento, HoraMovimento, HistoricoMovimento, Operador) "
                            "SELECT %1, %2, '08:00:00', "
                            "CASE WHEN g.i <= %3 THEN 'Inclusao da Ficha - Automatico' ELSE 'Ficha Impressa' END, "
                            "'BENCH' FROM %4")
                 .arg(q.controle(QStringLiteral("1 + (g.i - 1) % ") + QString::number(R)), q.dias(QStringLiteral("g.i % 700")))
                 .arg(R)
                 .arg(q.serie(v.linhasDeOcorrencia)));

    // The ledger spreads its rows over two years, every basket type alike.
    const qint64 minutos = 730LL * 1440;
    // Multiplying before dividing spreads the rows evenly; (g.i - 1) / total alone would be 0 for
    // every row. The product needs 64 bits: with 1,051,200 minutes in two years, it passes the
    // 32-bit limit at row 2,044. Every third row is an issue of 5, the others are receipts of 10.
    executar(QStringLiteral("INSERT INTO ProdutoItem (Controle, CodigoDaCesta, Movimento, Tipo, Documento, Descricao, "
                            "Entrada, Saida, Saldo, Login) "
                            "SELECT %1, %2, %3, CASE WHEN g.i % 3 = 0 THEN 'SAIDA' ELSE 'ENTRADA DE COLETA' END, "
                            "'DOC', 'MOVIMENTO ' || %4, CASE WHEN g.i % 3 = 0 THEN NULL ELSE 10 END, "
                            "CASE WHEN g.i % 3 = 0 THEN 5 END, 1000, 'BENCH' FROM %5")
                 .arg(q.zeros(QStringLiteral("g.i"), 10), q.zeros(QStringLiteral("1 + (g.i - 1) % ") + QString::number(C), 5),
                      q.minutos(QStringLiteral("%1 * %2 / %3").arg(q.bigint(QStringLiteral("g.i - 1"))).arg(minutos).arg(v.movimentosDeEstoque)),
                      q.texto(QStringLiteral("g.i")), q.serie(v.movimentosDeEstoque)));

    // The series continue after the rows above.
    {
        db::Transacao t(banco);
        // Each value lies above the highest number inserted, in the same width as its column.
        // CONTROLE has eleven digits because the check digit is not part of the count. The lists
        // add 2 since they number from 1 and the division rounds down: 700,000 / 58 gives 12,068,
        // the last list is 12,069 and the series starts at 12,070.
        const QList<std::pair<QString, QString>> series{
            {QStringLiteral("CONTROLE"), ZerosAEsquerda(R + 1, 11)},
            {QStringLiteral("PRODUTOITEM"), ZerosAEsquerda(v.movimentosDeEstoque + 1, 10)},
            {QStringLiteral("USUARIO"), ZerosAEsquerda(F + 1, 8)},
            {QStringLiteral("EMPRESA"), ZerosAEsquerda(E + 1, 5)},
            {QStringLiteral("EMPRESAPERIODO"), ZerosAEsquerda(qint64(E) * P + 1, 5)},
            {QStringLiteral("PRODUTO"), ZerosAEsquerda(C + 1, 5)},
            {QStringLiteral("ENTREGA"), ZerosAEsquerda(R / v.fichasPorRelacao + 2, 6)},
            {QStringLiteral("PRE-ENTREGA"), ZerosAEsquerda(R / v.fichasPorRelacao + 2, 6)},
            {QStringLiteral("OCORRENCIA FICHA"), ZerosAEsquerda(v.linhasDeOcorrencia + 1, 12)}};
        for (const auto &[serie, numero] : series) {
            db::Comando c(banco, QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES (:Serie, :Numero)"));
            c.bind(QStringLiteral("Serie"), serie).bind(QStringLiteral("Numero"), numero).executar();
        }
        t.confirmar();
    }

    // Left to the end so that the planner sees full tables; its time is part of the returned
    // total.
    db::atualizarEstatisticas(banco);
    return relogio.nsecsElapsed() / 1e9;
}

// Record numbers i count from 1, as in the insert. For i = 6 the result is 000000000061.
QString Amostra::controle(int i) const
{
    const QString onze = ZerosAEsquerda(i, 11);
    return onze + DigitoControle(onze);
}

// Only records divisible by four have a bar code, so i is rounded down to one that does: 10 gives
// 900000000008. Below 4 it rounds to 0, which no record has.
QString Amostra::codigoBarra(int i) const { return ZerosAEsquerda(900000000000LL + (i / 4) * 4, 12); }
QString Amostra::usuario(int f) const { return ZerosAEsquerda(f, 8); }
// Same turn-taking as the employee insert; registro on the next line is its quotient, so the two
// together identify employee f.
QString Amostra::empresaDoFuncionario(int f) const { return ZerosAEsquerda(1 + (f - 1) % volumes.empresas, 5); }
QString Amostra::registro(int f) const { return ZerosAEsquerda(1 + (f - 1) / volumes.empresas, 8); }
QString Amostra::empresa(int e) const { return ZerosAEsquerda(e, 5); }
// Companies count from 1 but periods from 0: with 12 periods, company 2 and p = 0 give 00013.
QString Amostra::periodo(int e, int p) const { return ZerosAEsquerda((e - 1) * volumes.periodosPorEmpresa + p + 1, 5); }
QString Amostra::mesDeReferencia(int p) const { return ZerosAEsquerda(p + 1, 2) + QStringLiteral("/2026"); }
QString Amostra::cesta(int c) const { return ZerosAEsquerda(c, 5); }
int Amostra::funcionarioDaFicha(int i) const { return 1 + (i - 1) % volumes.funcionarios; }
// The outer modulo brings records beyond employees times periods back to the first period, as the
// insert does.
int Amostra::periodoDaFicha(int i) const { return ((i - 1) / volumes.funcionarios) % volumes.periodosPorEmpresa; }

}  // namespace ktrm::bench
