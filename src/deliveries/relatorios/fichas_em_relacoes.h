#pragma once
// The delivery lists that carry records of a month, per company and driver,
// each with the number of the company's records on it: one statement
// (relatorio_de_fichas_em_relacoes.h writes it on the report frame).

#include "platform/db/banco.h"
#include "shell/consulta_de_relatorio.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ktrm {

// One list (series and number) of one company.
struct RelacaoDaEmpresa {
    QString empresa;
    QString razaoSocial;
    QString serie;
    QString relacao;
    QString motCpf;
    QString motNome;
    QString motFone;
    QDateTime emissao;
    // The company's records on this list, whatever their month.
    int fichas = 0;
};

// The lists holding at least one record of `mes` ("MM/YYYY") of the company
// (unset: of every company), by company name and code, driver CPF, list
// number and series.
ConsultaDeRelatorio ConsultaDeFichasEmRelacoes(const QString &mes, const std::optional<QString> &empresa);
QList<RelacaoDaEmpresa> CarregarFichasEmRelacoes(db::Banco &banco, const QString &mes,
                                                const std::optional<QString> &empresa);

// The same lists one at a time as the statement gives them, so the print
// composes each as it is read and a month's report holds no list of rows.
class LeitorDeRelacoes {
public:
    // Runs the statement.
    LeitorDeRelacoes(db::Banco &banco, const QString &mes, const std::optional<QString> &empresa);
    // The next list into `relacao`; false after the last.
    bool proxima(RelacaoDaEmpresa &relacao);

private:
    LeitorDeConsulta linhas_;
};

}  // namespace ktrm
