#pragma once
// A trigger that makes the server refuse some inserts into a table
// (Movimento unless told), or some updates or deletes, so a test can fail a
// run at a chosen row. Dropped by its destructor.

#include "platform/db/banco.h"

namespace ktrm::teste {

class RecusaDeInsercao {
public:
    // `condicao` on the new row, as `NEW.Ordem = '003'` (on OLD for a
    // delete). `operacao`: INSERT (refused as "insercao recusada pelo
    // teste"), UPDATE ("alteracao ...") or DELETE ("exclusao ...").
    RecusaDeInsercao(db::Banco &banco, const QString &condicao, const QString &tabela = QStringLiteral("Movimento"),
                     const QString &operacao = QStringLiteral("INSERT"))
        : banco_(banco)
        , tabela_(tabela)
    {
        largar();
        const QString texto = operacao == QLatin1String("INSERT")   ? QStringLiteral("insercao recusada pelo teste")
                              : operacao == QLatin1String("UPDATE") ? QStringLiteral("alteracao recusada pelo teste")
                                                                    : QStringLiteral("exclusao recusada pelo teste");
        if (banco_.motor() == db::Motor::SQLite) {
            banco_.executar(QStringLiteral("CREATE TRIGGER recusa_de_teste BEFORE %3 ON %2 WHEN %1 "
                                           "BEGIN SELECT RAISE(ABORT, '%4'); END")
                                .arg(condicao, tabela_, operacao, texto));
        } else {
            banco_.executar(QStringLiteral("CREATE FUNCTION recusa_de_teste() RETURNS trigger AS $$ BEGIN "
                                           "IF %1 THEN RAISE EXCEPTION '%2'; END IF; "
                                           "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; "
                                           "RETURN NEW; END $$ LANGUAGE plpgsql")
                                .arg(condicao, texto));
            banco_.executar(QStringLiteral("CREATE TRIGGER recusa_de_teste BEFORE %2 ON %1 "
                                           "FOR EACH ROW EXECUTE FUNCTION recusa_de_teste()")
                                .arg(tabela_, operacao));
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
