#pragma once
// Base of a database test program: before each test function the schema is
// emptied and a fresh connection opened (and, when asked, a test session
// built on it); after it, a scripted answer left unused fails the test.
// A test class derives from it, names its database, and puts its own
// set-up in `preparar()` and its own tear-down in `encerrar()`:
//
//   class TestEstoque : public teste::CasoDeBanco {
//       Q_OBJECT
//   public:
//       TestEstoque() : CasoDeBanco(QStringLiteral("estoque")) {}
//   ...

#include "banco_de_teste.h"
#include "consultas.h"
#include "dados_de_teste.h"
#include "sessao_de_teste.h"

#include <QObject>
#include <memory>

namespace ktrm::teste {

class CasoDeBanco : public QObject {
    Q_OBJECT

public:
    enum class ComSessao { Nao, Sim };
    // `nome`: unique per test program (it names the test database).
    explicit CasoDeBanco(const QString &nome, ComSessao sessao = ComSessao::Nao);

protected:
    // Run after the fresh start of each test function, and before its end.
    virtual void preparar() {}
    virtual void encerrar() {}

    // The builder of business data on this test's connection (link
    // ktrm_test_dados to use it).
    DadosDeTeste dados() { return DadosDeTeste(*banco_); }

    int contar(const QString &tabela, const QString &condicao = {}, const db::Valores &parametros = {})
    {
        return contarLinhas(*banco_, tabela, condicao, parametros);
    }
    QVariant ler(const QString &sql, const db::Valores &parametros = {}) { return lerValor(*banco_, sql, parametros); }
    QStringList lerLinhas(const QString &sql, const db::Valores &parametros = {})
    {
        return teste::lerLinhas(*banco_, sql, parametros);
    }
    QString numeroGuardado(const QString &serie) { return numeroDaSerie(*banco_, serie); }

    BaseDeTeste base_;
    std::unique_ptr<db::Banco> banco_;
    std::unique_ptr<SessaoDeTeste> s_;   // only with ComSessao::Sim

private Q_SLOTS:
    void init();
    void cleanup();

private:
    const bool comSessao_;
};

}  // namespace ktrm::teste

// Marks a test function as one engine's own, where the engines truly differ
// (a server-only failure, a lock only one of them has): on the other engine
// the case is skipped with the reason. Use in a CasoDeBanco.
#define KTRM_SO_NO_MOTOR(motorDoCaso, motivo)                                                                   \
    do {                                                                                                         \
        if (base_.motor() != ::ktrm::db::Motor::motorDoCaso)                                                     \
            QSKIP(qPrintable(QStringLiteral("só no " #motorDoCaso ": ") + QStringLiteral(motivo)));              \
    } while (0)
