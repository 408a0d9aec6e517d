#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "platform/db/gravador.h"
#include "support/banco_de_teste.h"

#include <QtTest>

using namespace ktrm;

// The row reader behind Comando::valor(nome) against the driver's own
// by-name read, for every column type of the catalogue.
class TestLeitor : public QObject {
    Q_OBJECT

public:
    TestLeitor()
        : base_(QStringLiteral("leitor"))
    {
    }

private Q_SLOTS:
    void init();
    void mesmosValoresQueALeituraDoDriver();
    void ordemDasColunasDeCadaComando();
    void datasHorasRepetidas();
    void colunaAusenteEhErroComONome();
    void outraOrdemNasLinhasSeguintes();

private:
    teste::BaseDeTeste base_;
    std::unique_ptr<db::Banco> banco_;
    db::Catalogo catalogo_;
};

void TestLeitor::init()
{
    KTRM_EXIGE_BASE(base_);
    banco_.reset();
    banco_ = base_.recomecar();
    if (catalogo_.tabelas().isEmpty()) {
        using db::TipoColuna;
        catalogo_.adicionar({QStringLiteral("TiposDeColuna"),
                             {{QStringLiteral("Chave"), TipoColuna::Inteiro},
                              {QStringLiteral("Texto"), TipoColuna::Texto, 20},
                              {QStringLiteral("Fixo"), TipoColuna::TextoFixo, 5},
                              {QStringLiteral("Dia"), TipoColuna::Data},
                              {QStringLiteral("Momento"), TipoColuna::DataHora},
                              {QStringLiteral("Quantia"), TipoColuna::Real},
                              {QStringLiteral("Binario"), TipoColuna::Binario}},
                             {QStringLiteral("Chave")}});
    }
    db::aplicarEsquema(*banco_, catalogo_);
    banco_->executar(QStringLiteral("DELETE FROM TiposDeColuna"));
}

void TestLeitor::mesmosValoresQueALeituraDoDriver()
{
    db::inserir(*banco_, QStringLiteral("TiposDeColuna"),
                {{QStringLiteral("Chave"), 1},
                 {QStringLiteral("Texto"), QStringLiteral("ÇÃO  com brancos  ")},
                 {QStringLiteral("Fixo"), QStringLiteral("AB")},
                 {QStringLiteral("Dia"), QDate(2026, 2, 28)},
                 {QStringLiteral("Momento"), QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58))},
                 {QStringLiteral("Quantia"), 1234.125},
                 {QStringLiteral("Binario"), QByteArray("\x00\x01\xff", 3)}});
    db::inserir(*banco_, QStringLiteral("TiposDeColuna"), {{QStringLiteral("Chave"), 2}});   // every other column NULL

    const QStringList colunas{"Chave", "Texto", "Fixo", "Dia", "Momento", "Quantia", "Binario"};
    db::Comando c(*banco_, QStringLiteral("SELECT * FROM TiposDeColuna ORDER BY Chave"));
    c.executar();
    int linhas = 0;
    while (c.proxima()) {
        ++linhas;
        for (const QString &coluna : colunas) {
            const QVariant esperado = c.query().value(coluna);   // the driver's record lookup
            // Names as code writes them, and in another case.
            for (const QString &nome : {coluna, coluna.toUpper(), coluna.toLower()}) {
                QCOMPARE(c.valor(nome), esperado);
                QCOMPARE(c.texto(nome), esperado.isNull() ? QString() : esperado.toString().trimmed());
            }
        }
    }
    QCOMPARE(linhas, 2);

    // And the values read by name are the ones written.
    QVERIFY(c.primeira());
    QCOMPARE(c.texto(QStringLiteral("Texto")), QStringLiteral("ÇÃO  com brancos"));
    QCOMPARE(db::comoData(c.valor(QStringLiteral("Dia"))), QDate(2026, 2, 28));
    QCOMPARE(db::comoDataHora(c.valor(QStringLiteral("Momento"))), QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58)));
    QCOMPARE(c.valor(QStringLiteral("Quantia")).toDouble(), 1234.125);
    QCOMPARE(c.valor(QStringLiteral("Binario")).toByteArray(), QByteArray("\x00\x01\xff", 3));
}

// Texts read again give their own value, also after more distinct texts
// than the reader keeps came between.
void TestLeitor::datasHorasRepetidas()
{
    QList<QDateTime> esperadas;
    for (int i = 0; i < 6; ++i)
        esperadas << QDateTime(QDate(2026, 1, 1).addDays(i * 40), QTime(i, 30, i));
    for (int volta = 0; volta < 3; ++volta)
        for (int i = 0; i < esperadas.size(); i += volta + 1) {
            const QString texto = esperadas.at(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QCOMPARE(db::comoDataHora(texto), esperadas.at(i));
            QCOMPARE(db::comoDataHora(texto), esperadas.at(i));
        }
    QVERIFY(!db::comoDataHora(QStringLiteral("2026-02-30 10:00:00")).isValid());
    QVERIFY(!db::comoDataHora(QStringLiteral("2026-02-30 10:00:00")).isValid());
}

void TestLeitor::ordemDasColunasDeCadaComando()
{
    db::inserir(*banco_, QStringLiteral("TiposDeColuna"),
                {{QStringLiteral("Chave"), 7}, {QStringLiteral("Texto"), QStringLiteral("SETE")}, {QStringLiteral("Fixo"), QStringLiteral("F")}});
    // The same names at other positions, in two statements and in one
    // statement run again: each run reads its own columns.
    for (int vez = 0; vez < 2; ++vez) {
        db::Comando a(*banco_, QStringLiteral("SELECT Texto, Fixo, Chave FROM TiposDeColuna"));
        QVERIFY(a.primeira());
        db::Comando b(*banco_, QStringLiteral("SELECT Chave, Fixo, Texto FROM TiposDeColuna"));
        QVERIFY(b.primeira());
        QCOMPARE(a.texto(QStringLiteral("Texto")), QStringLiteral("SETE"));
        QCOMPARE(b.texto(QStringLiteral("Texto")), QStringLiteral("SETE"));
        QCOMPARE(a.valor(QStringLiteral("Chave")).toInt(), 7);
        QCOMPARE(b.valor(QStringLiteral("Chave")).toInt(), 7);
        QCOMPARE(b.texto(QStringLiteral("Fixo")), QStringLiteral("F"));
    }
}

void TestLeitor::colunaAusenteEhErroComONome()
{
    db::inserir(*banco_, QStringLiteral("TiposDeColuna"), {{QStringLiteral("Chave"), 1}});
    db::Comando c(*banco_, QStringLiteral("SELECT Chave, Texto FROM TiposDeColuna"));
    QVERIFY(c.primeira());
    for (int vez = 0; vez < 2; ++vez) {   // also once the other names are known
        try {
            c.valor(QStringLiteral("Quantia"));
            QFAIL("uma coluna fora do comando deveria ser recusada");
        } catch (const db::ErroBanco &e) {
            QVERIFY2(e.textoDoServidor().contains(QLatin1String("Quantia")), qPrintable(e.textoDoServidor()));
        }
        QCOMPARE(c.valor(QStringLiteral("Chave")).toInt(), 1);
    }
}

void TestLeitor::outraOrdemNasLinhasSeguintes()
{
    for (int chave = 1; chave <= 3; ++chave)
        db::inserir(*banco_, QStringLiteral("TiposDeColuna"),
                    {{QStringLiteral("Chave"), chave},
                     {QStringLiteral("Texto"), QStringLiteral("T%1").arg(chave)},
                     {QStringLiteral("Fixo"), QStringLiteral("F%1").arg(chave)}});
    db::Comando c(*banco_, QStringLiteral("SELECT Chave, Texto, Fixo FROM TiposDeColuna ORDER BY Chave"));
    c.executar();
    // The reader learns the order of the first row; later rows skip, reorder
    // and change the case of the names, and a name asked again by a new
    // string of the same text, or by the same string changed in place.
    const QList<QStringList> ordens{{"Chave", "Texto", "Fixo"}, {"Chave", "Fixo"}, {"Fixo", "Chave", "Texto"},
                                    {"TEXTO", "chave", "Fixo", "fixo"}, {"Texto", "Texto", "Chave"}};
    int linha = 0;
    while (c.proxima()) {
        ++linha;
        if (linha == 1) {
            // The first name the reader keeps is the caller's string, which
            // the caller then changes in place to the name that follows.
            QString nome = QStringLiteral("Chave");
            nome.detach();
            QCOMPARE(c.texto(nome), QStringLiteral("1"));
            QCOMPARE(c.texto(QStringLiteral("Texto")), QStringLiteral("T1"));
            const QString seguinte = QStringLiteral("Texto");
            std::copy(seguinte.begin(), seguinte.end(), nome.begin());
            QCOMPARE(c.texto(nome), QStringLiteral("T1"));
        }
        for (const QStringList &ordem : ordens)
            for (const QString &nome : ordem) {
                const QString esperado = nome.compare(QLatin1String("Chave"), Qt::CaseInsensitive) == 0
                                             ? QString::number(linha)
                                             : nome.left(1).toUpper() + QString::number(linha);
                QCOMPARE(c.texto(nome), esperado);
                QCOMPARE(c.texto(QString(nome.constData(), nome.size())), esperado);
            }
        try {   // a missing name, between known ones, still throws and leaves the order usable
            c.valor(QStringLiteral("Quantia"));
            QFAIL("uma coluna fora do comando deveria ser recusada");
        } catch (const db::ErroBanco &e) {
            QVERIFY2(e.textoDoServidor().contains(QLatin1String("Quantia")), qPrintable(e.textoDoServidor()));
        }
        QCOMPARE(c.texto(QStringLiteral("Fixo")), QStringLiteral("F%1").arg(linha));
    }
    QCOMPARE(linha, 3);
}

QTEST_GUILESS_MAIN(TestLeitor)
#include "tst_leitor.moc"
