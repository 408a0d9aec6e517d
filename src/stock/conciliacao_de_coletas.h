#pragma once
// The reconciliation of pickups: per basket type and company with a period
// in a month, the records issued for the month, the forecast from the
// active employees and the month's pickups. One statement.

#include "shell/consulta_de_relatorio.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace ktrm {

struct ColetaDaConciliacao {
    QString controle;
    QDateTime movimento;
    QString documento;
    double entrada = 0;
    QString faturado;
};

// One block: a basket type and a company, however many periods the
// company has in the month.
struct BlocoDaConciliacao {
    QString cesta;
    QString descricao;
    QString empresa;
    QString fantasia;
    QString razaoSocial;
    int fichas = 0;     // records of the company and month
    int previsao = 0;   // each active employee counts the larger of 1 and his QuantidadeDeFichas
    QList<ColetaDaConciliacao> coletas;   // by date, then Controle
};

// Blocks by basket description and code, then company name and code.
ConsultaDeRelatorio ConsultaDaConciliacao(const QString &mes);
QList<BlocoDaConciliacao> CarregarConciliacao(db::Banco &banco, const QString &mes);

}  // namespace ktrm
