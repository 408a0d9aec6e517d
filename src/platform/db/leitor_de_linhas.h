#pragma once
// Reads a statement's columns by name. The driver rebuilds the whole record
// (on PostgreSQL with each field's type) for every by-name lookup, which made
// reading a row by names cost many times reading it by positions; the reader
// asks for the record once per execution and keeps each name's position.

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace ktrm::db {

class LeitorDeLinhas {
public:
    LeitorDeLinhas() = default;
    explicit LeitorDeLinhas(const QSqlQuery &query)
        : query_(&query)
    {
    }

    // The statement ran again: its columns may differ.
    void reiniciar()
    {
        posicoes_.clear();
        lido_ = false;
    }

    // Position of a column, compared without case; throws db::ErroBanco
    // naming a column the statement does not have.
    int posicao(const QString &coluna) const
    {
        const auto it = posicoes_.constFind(coluna);
        return it != posicoes_.cend() ? *it : procurar(coluna);
    }

    QVariant valor(const QString &coluna) const { return query_->value(posicao(coluna)); }
    // Trimmed; NULL reads as "".
    QString texto(const QString &coluna) const
    {
        const QVariant v = valor(coluna);
        return v.isNull() ? QString() : v.toString().trimmed();
    }

private:
    int procurar(const QString &coluna) const;

    const QSqlQuery *query_ = nullptr;
    mutable QSqlRecord registro_;
    mutable QHash<QString, int> posicoes_;
    mutable bool lido_ = false;
};

}  // namespace ktrm::db
