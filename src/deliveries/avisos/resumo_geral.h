#pragma once
// The general summary: per client company with records in a month or a
// date range, five counts (issued, awaiting shipment, shipped, with a
// pending occurrence, delivered), read by one grouped statement.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

struct SelecaoDoResumo {
    enum Modo { PorEmpresa, TodasEmpresas, PorVendedor, PorSupervisor };
    Modo modo = PorEmpresa;
    // "Mês e Ano": the month as "mm/yyyy"; otherwise the date range.
    std::optional<QString> mesReferencia;
    QDate inicio;
    QDate fim;
    QString codigo;   // the company, seller or supervisor of the mode; "" finds nothing
};

struct LinhaDoResumoGeral {
    QString empresa;
    QString razaoSocial;
    int emitidas = 0;
    int aguardando = 0;
    int embarcadas = 0;
    int comOcorrencia = 0;
    int entregues = 0;
    bool vazia() const { return !emitidas && !aguardando && !embarcadas && !comOcorrencia && !entregues; }
};

// By RazaoSocial, then company code; only companies with a record in the period.
QList<LinhaDoResumoGeral> CarregarResumoGeral(db::Banco &banco, const SelecaoDoResumo &selecao);
// The loader's one statement and its parameters (benchmarks step it bare).
QString ConsultaDoResumoGeral(const SelecaoDoResumo &selecao);
QList<QPair<QString, QVariant>> ParametrosDoResumoGeral(const SelecaoDoResumo &selecao);

// "code-name" items of the seller and supervisor combos.
QStringList ItensDeVendedores(db::Banco &banco);
QStringList ItensDeSupervisores(db::Banco &banco);
// The address the destination edit takes: the seller's or supervisor's e-mail.
QString EmailDoVendedor(db::Banco &banco, const QString &codigo);
QString EmailDoSupervisor(db::Banco &banco, const QString &codigo);
QString EmailsDaEmpresa(db::Banco &banco, const QString &empresa);

}  // namespace ktrm
