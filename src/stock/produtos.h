#pragma once
// Basket types: the register as data, and the companies that use each type.

#include "shell/cadastro.h"

namespace ktrm {

DescricaoDeCadastro cadastroDeProdutos();

inline const QString MensagemEmpresaNaoIncluida = QStringLiteral("Empresa não incluida");
inline const QString MensagemEmpresaNaoDeletada = QStringLiteral("Empresa não pode ser Deletada");

// The companies linked to a basket type, by code: rows of Empresa, Fantasia,
// RazaoSocial (a link to a company no longer registered shows its code only).
QList<QVariantList> EmpresasDaCesta(db::Banco &banco, const QString &codigoDaCesta);

// Links a company to a basket type in a transaction of its own. Refused
// (Recusa, with the server's text) when the link exists or fails.
void IncluirEmpresaNaCesta(db::Banco &banco, const QString &codigoDaCesta, const QString &empresa);

// Removes the link. Refused when it fails or was already gone.
void ExcluirEmpresaDaCesta(db::Banco &banco, const QString &codigoDaCesta, const QString &empresa);

}  // namespace ktrm
