/*
 * Each call inserts one row into OcorrenciaFicha: the short form asks the server for its time and
 * passes everything to the long form, which holds the INSERT.
 */
#include "ocorrencia_ficha.h"

#include "platform/db/banco.h"

namespace ktrm {

void RegistrarOcorrenciaFicha(db::Banco &banco, const QString &ficha, const QString &texto, const QString &operador)
{
    RegistrarOcorrenciaFicha(banco, ficha, texto, operador, banco.horaServidor());
}

void RegistrarOcorrenciaFicha(db::Banco &banco, const QString &ficha, const QString &texto, const QString &operador,
                              const QString &hora)
{
    // The values are bound rather than joined into the SQL, so an event text with quotes needs no
    // escaping.
    db::Comando c(banco,
                  QStringLiteral("INSERT INTO OcorrenciaFicha (Ficha, HoraMovimento, HistoricoMovimento, Operador) "
                                 "VALUES (:Ficha, :HoraMovimento, :HistoricoMovimento, :Operador)"),
                  QStringLiteral("OcorrenciaFicha"));
    c.bind(QStringLiteral("Ficha"), ficha)
        .bind(QStringLiteral("HoraMovimento"), hora)
        .bind(QStringLiteral("HistoricoMovimento"), texto)
        .bind(QStringLiteral("Operador"), operador)
        .executar();
}

}  // namespace ktrm
