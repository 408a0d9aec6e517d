#pragma once
// One occurrence of a delivery record with all its print needs: the
// occurrence and its type, its text lines, its record, the record's
// employee and company.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

struct OcorrenciaDaFicha {
    QString codigo;
    QDateTime data;
    QString descricao;          // the occurrence type's
    QStringList linhas;         // its text, by line
    // The record
    QString controle;
    QString ocorrenciaPendente;
    QString login;
    QString mesReferencia;
    QString ordem;
    QDateTime entrega;          // null while undelivered
    QDate entregaInicial;
    QDate entregaFinal;
    // The employee
    QString nome;
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString fone;
    QString pessoaAutorizada;   // empty when none
    // The company
    QString empresa;
    QString fantasia;
    QString telefone;
};

// None when there is no occurrence with that code. The record, employee,
// company and type are read with outer joins: what is gone prints empty.
std::optional<OcorrenciaDaFicha> LerOcorrenciaDaFicha(db::Banco &banco, const QString &codigo);

}  // namespace ktrm
