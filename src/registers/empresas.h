#pragma once
// Reads of the company register that several windows share.

#include <QList>
#include <QString>
#include <QVariantList>

namespace ktrm {

namespace db {
class Banco;
}

// The companies whose trade name starts with `inicio` (case-insensitive, "%"
// and "_" as letters), by trade name: rows of Empresa, Fantasia, RazaoSocial.
QList<QVariantList> EmpresasPelaFantasia(db::Banco &banco, const QString &inicio);

}  // namespace ktrm
