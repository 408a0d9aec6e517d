#pragma once
// A fresh database with the full schema for one benchmark run: SQLite in a
// temporary folder, or PostgreSQL through KTRM_PG_HOST/PORT/USER.

#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "shell/tabelas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace ktrm::bench {

inline int quantidade(int padrao)
{
    return qEnvironmentVariableIntValue("KTRM_BENCH_N") > 0 ? qEnvironmentVariableIntValue("KTRM_BENCH_N") : padrao;
}

inline QTemporaryDir &pasta()
{
    static QTemporaryDir p;
    return p;
}

inline std::unique_ptr<db::Banco> novaBase(db::Motor motor, const QString &nome)
{
    db::ConfiguracaoBanco c;
    c.motor = motor;
    if (motor == db::Motor::SQLite) {
        c.arquivo = QDir(pasta().path()).filePath(nome + QStringLiteral(".db"));
        QFile::remove(c.arquivo);
    } else {
        c.servidor = qEnvironmentVariable("KTRM_PG_HOST");
        c.porta = qEnvironmentVariableIntValue("KTRM_PG_PORT");
        c.login = qEnvironmentVariable("KTRM_PG_USER", QStringLiteral("postgres"));
        db::ConfiguracaoBanco m = c;
        m.baseDeDados = QStringLiteral("postgres");
        db::Banco manutencao(m);
        manutencao.abrir();
        c.baseDeDados = QStringLiteral("ktrm_bench_") + nome;
        manutencao.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + c.baseDeDados);
        manutencao.executar(QStringLiteral("CREATE DATABASE ") + c.baseDeDados);
    }
    auto banco = std::make_unique<db::Banco>(c);
    banco->abrir();
    banco->definirCatalogo(&catalogoDoSistema());
    db::aplicarEsquema(*banco, catalogoDoSistema());
    return banco;
}

}  // namespace ktrm::bench
