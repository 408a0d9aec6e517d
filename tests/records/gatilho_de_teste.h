#pragma once
// A trigger that makes the server refuse some inserts into a table
// (Movimento unless told), so a test can fail a run at a chosen row.
// Dropped by its destructor.

#include "platform/db/banco.h"

namespace ktrm::teste {

class RecusaDeInsercao {
public:
    // `condicao` on the new row, as `NEW.Ordem = '003'`.
    RecusaDeInsercao(db::Banco &banco, const QString &condicao, const QString &tabela = QStringLiteral("Movimento"))
        : banco_(banco)
        , tabela_(tabela)
    {
        largar();
        if (banco_.motor() == db::Motor::SQLite) {
            banco_.executar(QStringLiteral("CREATE TRIGGER recusa_de_teste BEFORE INSERT ON %2 WHEN %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'insercao recusada pelo teste'); END")
                                .arg(condicao, tabela_));
        } else {
            banco_.executar(QStringLiteral("CREATE FUNCTION recusa_de_teste() RETURNS trigger AS $$ BEGIN "
                                           "IF %1 THEN RAISE EXCEPTION 'insercao recusada pelo teste'; END IF; "
                                           "RETURN NEW; END $$ LANGUAGE plpgsql")
                                .arg(condicao));
            banco_.executar(QStringLiteral("CREATE TRIGGER recusa_de_teste BEFORE INSERT ON %1 "
                                           "FOR EACH ROW EXECUTE FUNCTION recusa_de_teste()")
                                .arg(tabela_));
        }
    }
    ~RecusaDeInsercao()
    {
        try {
            largar();
        } catch (...) {
        }
    }

private:
    void largar()
    {
        if (banco_.motor() == db::Motor::SQLite) {
            banco_.executar(QStringLiteral("DROP TRIGGER IF EXISTS recusa_de_teste"));
        } else {
            banco_.executar(QStringLiteral("DROP TRIGGER IF EXISTS recusa_de_teste ON %1").arg(tabela_));
            banco_.executar(QStringLiteral("DROP FUNCTION IF EXISTS recusa_de_teste()"));
        }
    }
    db::Banco &banco_;
    QString tabela_;
};

}  // namespace ktrm::teste
