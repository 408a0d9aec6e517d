#pragma once
// The reads the issue windows share: the company typed in "Empresa", its
// active periods and its active employees.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace ktrm {

namespace db {
class Banco;
class ModeloDeLinhas;
}

// Rows of Empresa, Fantasia, RazaoSocial: by code (the first 5 characters
// typed) or by the start of the trade name.
QList<QVariantList> EmpresasDaFicha(db::Banco &banco, bool porCodigo, const QString &texto);

struct PeriodoAtivo {
    QString codigo;
    QString mesDeReferencia;
    QDate entregaInicial;
    QDate entregaFinal;
    QString nomeDaCesta;
};

// The company's active periods, the newest first.
QList<PeriodoAtivo> PeriodosAtivos(db::Banco &banco, const QString &empresa);

// The company's active employees by name into a model of the columns
// Usuario, Registro, Nome, Pagina, QuantidadeDeFichas.
void CarregarUsuariosAtivos(db::Banco &banco, const QString &empresa, db::ModeloDeLinhas &modelo);

}  // namespace ktrm
