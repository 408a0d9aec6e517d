#pragma once
// A trigger that makes the server refuse some inserts into Movimento, so a
// test can fail an issue at a chosen record. Dropped by its destructor.

#include "platform/db/banco.h"

namespace ktrm::teste {

class RecusaDeInsercao {
public:
    // `condicao` on the new row, as `NEW.Ordem = '003'`.
    RecusaDeInsercao(db::Banco &banco, const QString &condicao)
        : banco_(banco)
    {
        largar();
        if (banco_.motor() == db::Motor::SQLite) {
            banco_.executar(QStringLiteral("CREATE TRIGGER recusa_de_teste BEFORE INSERT ON Movimento WHEN %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'insercao recusada pelo teste'); END")
                                .arg(condicao));
        } else {
            banco_.executar(QStringLiteral("CREATE FUNCTION recusa_de_teste() RETURNS trigger AS $$ BEGIN "
                                           "IF %1 THEN RAISE EXCEPTION 'insercao recusada pelo teste'; END IF; "
                                           "RETURN NEW; END $$ LANGUAGE plpgsql")
                                .arg(condicao));
            banco_.executar(QStringLiteral("CREATE TRIGGER recusa_de_teste BEFORE INSERT ON Movimento "
                                           "FOR EACH ROW EXECUTE FUNCTION recusa_de_teste()"));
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
            banco_.executar(QStringLiteral("DROP TRIGGER IF EXISTS recusa_de_teste ON Movimento"));
            banco_.executar(QStringLiteral("DROP FUNCTION IF EXISTS recusa_de_teste()"));
        }
    }
    db::Banco &banco_;
};

}  // namespace ktrm::teste
