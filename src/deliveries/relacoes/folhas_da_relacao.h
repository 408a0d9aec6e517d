#pragma once
// What the two sheets of a delivery list read: the list sheet that travels
// with the vehicle and the unloading sheet of its returned baskets. Each is
// read in a few set-based statements into values, so composing the pages
// needs no database. A list is always its series and number together.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

namespace serie_da_relacao {
inline const QString Entrega = QStringLiteral("ENT");
inline const QString PreRelacao = QStringLiteral("PRE");
}  // namespace serie_da_relacao

// The list head with its vehicle's driver.
struct CabecalhoDaRelacao {
    QString serie;
    QString numero;
    QDateTime emissao;
    QDateTime saida;
    QString observacoes;
    QString situacao;
    QString impresso;
    QString placa;
    QString motorista;
};

// One record line of a sheet.
struct FichaDaFolha {
    QString controle;
    QString mesReferencia;
    QString ordem;
    QString pagina;
    QString nomeDaCesta;
    QString razaoSocial;
    QString nome;
    QDateTime entrega;
};

// One line of a totals section: a company period with its basket name, or a
// company with its name.
struct TotalDaFolha {
    QString codigo;
    QString nome;
    int quantidade = 0;
};

struct FolhaDaRelacao {
    CabecalhoDaRelacao cabecalho;
    QList<FichaDaFolha> fichas;
    QList<TotalDaFolha> porPeriodo;
    QList<TotalDaFolha> porEmpresa;
    int total = 0;
};

// The head of the list and its vehicle; none when either is missing.
std::optional<CabecalhoDaRelacao> LerCabecalhoDaRelacao(db::Banco &banco, const QString &serie, const QString &numero);

// The list sheet: the link rows that count for the list (an open list's
// records that still name it; every link row of any other list, so a list
// written off keeps its history). The record lines need the employee, company and period rows;
// the counts need only the record.
std::optional<FolhaDaRelacao> CarregarFolhaDaRelacao(db::Banco &banco, const QString &serie, const QString &numero);

// The unloading sheet: the list's returned baskets (matched on series and
// number), the records they came from and their counts per period and per
// company. None when the list has no returned basket.
std::optional<FolhaDaRelacao> CarregarFolhaDeDescarga(db::Banco &banco, const QString &serie, const QString &numero);

}  // namespace ktrm
