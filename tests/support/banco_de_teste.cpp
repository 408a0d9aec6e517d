/*
 * Prepares the database that a test program runs on and hands out connections to it. The
 * constructor picks the engine from the environment, creates the base and applies the system
 * catalogue's schema; conectar() then opens further connections with the same settings, and
 * limpar() empties the tables between tests.
 */
#include "banco_de_teste.h"

#include "platform/db/catalogo.h"
#include "shell/tabelas.h"

#include <QDir>

namespace ktrm::teste {

// Errors from the database don't leave the constructor: motivo_ keeps the reason and disponivel_
// is set only at the very end.
BaseDeTeste::BaseDeTeste(const QString &nome)
{
    const QString motor = qEnvironmentVariable("KTRM_TEST_MOTOR", QStringLiteral("sqlite")).toLower();
    // Any value other than sqlite, in whatever case, selects PostgreSQL.
    if (motor == QLatin1String("sqlite")) {
        configuracao_.motor = db::Motor::SQLite;
        configuracao_.arquivo = QDir(pasta_.path()).filePath(nome + QStringLiteral(".db"));
    } else {
        configuracao_.motor = db::Motor::PostgreSQL;
        configuracao_.servidor = qEnvironmentVariable("KTRM_PG_HOST");
        configuracao_.porta = qEnvironmentVariable("KTRM_PG_PORT", QStringLiteral("5432")).toInt();
        configuracao_.login = qEnvironmentVariable("KTRM_PG_USER", QStringLiteral("postgres"));
        // Unquoted names are folded to lower case by PostgreSQL, so the name is lowered here to
        // match when connecting.
        configuracao_.baseDeDados = QStringLiteral("ktrm_") + nome.toLower();
        if (configuracao_.servidor.isEmpty()) {
            motivo_ = QStringLiteral("PostgreSQL não configurado (KTRM_PG_HOST)");
            return;
        }
        // A database can't be dropped or created from a connection to itself, so this goes through
        // the postgres one.
        db::ConfiguracaoBanco manutencao = configuracao_;
        manutencao.baseDeDados = QStringLiteral("postgres");
        try {
            db::Banco banco(manutencao);
            banco.abrir();
            banco.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + configuracao_.baseDeDados);
            banco.executar(QStringLiteral("CREATE DATABASE ") + configuracao_.baseDeDados);
        } catch (const db::ErroBanco &e) {
            motivo_ = QStringLiteral("PostgreSQL indisponível: ") + e.textoDoServidor();
            return;
        }
    }
    try {
        auto banco = conectar();
        db::aplicarEsquema(*banco, catalogoDoSistema());
    } catch (const db::ErroBanco &e) {
        motivo_ = e.textoDoServidor();
        return;
    }
    disponivel_ = true;
}

std::unique_ptr<db::Banco> BaseDeTeste::conectar() const
{
    auto banco = std::make_unique<db::Banco>(configuracao_);
    banco->abrir();
    banco->definirCatalogo(&catalogoDoSistema());
    return banco;
}

void BaseDeTeste::limpar()
{
    auto banco = conectar();
    // Relies on the catalogue listing parent tables before their children; the loop runs through
    // it backwards.
    const auto &tabelas = catalogoDoSistema().tabelas();
    // Children first, so foreign keys never refuse.
    for (auto it = tabelas.crbegin(); it != tabelas.crend(); ++it)
        banco->executar(QStringLiteral("DELETE FROM ") + it->nome);
}

}  // namespace ktrm::teste
