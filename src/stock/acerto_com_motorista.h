#pragma once
// The returned baskets to settle with each driver: the delivery lists with
// returned baskets whose records were written off in a date range, per
// vehicle and driver, each with its baskets. One statement.

#include "shell/consulta_de_relatorio.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ktrm {

struct CestaDevolvida {
    QString controle;
    QString nomeDaCesta;
};

// One list (series and number), once, with the latest write-off date of its
// records within the range.
struct RelacaoComRetorno {
    QString serie;
    QString relacao;
    QString placa;
    QString motNome;
    QString motCpf;
    QDateTime entrega;
    // Those whose occurrence type, basket type and period are registered.
    QList<CestaDevolvida> cestas;
};

// Lists by driver name, CPF, plate, series and number; `placa` unset: every vehicle.
ConsultaDeRelatorio ConsultaDoAcertoComMotorista(const QDate &inicio, const QDate &fim, const std::optional<QString> &placa);
QList<RelacaoComRetorno> CarregarAcertoComMotorista(db::Banco &banco, const QDate &inicio, const QDate &fim,
                                                   const std::optional<QString> &placa);

bool VeiculoCadastrado(db::Banco &banco, const QString &placa);

}  // namespace ktrm
