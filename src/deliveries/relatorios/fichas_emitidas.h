#pragma once
// Records issued for the companies' delivery periods: the periods of a
// month with their counts (synthetic report), a company's periods and the
// records of one period (analytic report). Each list is one statement
// (relatorio_de_fichas_emitidas.h writes them on the report frame).

#include "shell/consulta_de_relatorio.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ktrm {

struct PeriodoEmitido {
    QString codigoDoPeriodo;
    QString empresa;
    QString razaoSocial;   // the period's own company
    QString nomeDaCesta;
    QString codigoDaCesta;
    QString mesDeReferencia;
    QDateTime dataEntregaInicial;
    QDateTime dataEntregaFinal;
    QString periodoAtivo;
    // Every record of the period joined to an existing employee, whatever
    // month it carries.
    int fichas = 0;
    // Of them, those of the period list's month: without any the period
    // prints no line.
    int fichasDoMes = 0;
};

// The periods of `mes` ("MM/YYYY"), of one company or (unset) of all, by
// the company's name, code and period code, each with its counts.
ConsultaDeRelatorio ConsultaDePeriodosDoMes(const QString &mes, const std::optional<QString> &empresa);
QList<PeriodoEmitido> CarregarPeriodosDoMes(db::Banco &banco, const QString &mes,
                                            const std::optional<QString> &empresa);

// A company's periods, newest period code first (counts not read).
QList<PeriodoEmitido> CarregarPeriodosDaEmpresa(db::Banco &banco, const QString &empresa);

struct FichaEmitida {
    QString controle;
    QString usuario;
    QString ordem;
    QDateTime entrega;
    QString ocorrenciaPendente;
    QString registro;
    QString nome;
};

// "Nome", "Controle" or "Registro": the order of the records of a period.
enum class OrdemDasFichas { Nome, Controle, Registro };

// The records of one period joined to their employees, in `ordem`
// (the record number breaking ties).
ConsultaDeRelatorio ConsultaDeFichasDoPeriodo(const QString &codigoDoPeriodo, OrdemDasFichas ordem);
QList<FichaEmitida> CarregarFichasDoPeriodo(db::Banco &banco, const QString &codigoDoPeriodo, OrdemDasFichas ordem);

// The lowest and highest record number of the rows, whatever their order.
std::pair<QString, QString> PrimeiraEUltimaFicha(const QList<FichaEmitida> &fichas);

}  // namespace ktrm
