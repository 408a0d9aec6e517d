#pragma once
// Reads a statement's columns by name. The driver rebuilds the whole record
// (on PostgreSQL with each field's type) for every by-name lookup, which made
// reading a row by names cost many times reading it by positions; the reader
// asks for the record once per execution and keeps each name's position.
//
// Callers read a row's columns in the same order row after row, usually with
// the very same QString objects, so each lookup first tries the name that
// followed the last one, by its data's address and then by its text; hashing
// every name of every row cost as much as the rest of the reading.

#include <QHash>
#include <QList>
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
        nomes_.clear();
        indices_.clear();
        seguinte_ = 0;
        lido_ = false;
    }

    // Position of a column, compared without case; throws db::ErroBanco
    // naming a column the statement does not have.
    int posicao(const QString &coluna) const
    {
        if (seguinte_ < nomes_.size()) {
            const Nome &n = nomes_[seguinte_];
            // Same data and length is the same text: the kept copy shares
            // that data, so neither side can change it in place.
            if ((n.nome.constData() == coluna.constData() && n.nome.size() == coluna.size()) || n.nome == coluna) {
                seguinte_ = seguinte_ + 1 < nomes_.size() ? seguinte_ + 1 : 0;
                return n.posicao;
            }
        }
        return procurar(coluna);
    }

    QVariant valor(const QString &coluna) const { return query_->value(posicao(coluna)); }
    // Trimmed; NULL reads as "".
    QString texto(const QString &coluna) const
    {
        const QVariant v = valor(coluna);
        return v.isNull() ? QString() : v.toString().trimmed();
    }

private:
    struct Nome {
        QString nome;   // as the caller spelled it
        int posicao;
    };

    int procurar(const QString &coluna) const;

    const QSqlQuery *query_ = nullptr;
    mutable QSqlRecord registro_;
    mutable QList<Nome> nomes_;                 // in the order first asked
    mutable QHash<QString, qsizetype> indices_;  // into nomes_
    mutable qsizetype seguinte_ = 0;            // the name expected next
    mutable bool lido_ = false;
};

}  // namespace ktrm::db
