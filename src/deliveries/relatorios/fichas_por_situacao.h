#pragma once
// Records in one delivery state, listed by company: awaiting shipment,
// shipped, retained by a pending occurrence, and of the awaiting ones those
// due soon (forecast) and those late. One statement loads them
// (relatorio_de_fichas.h writes them on the report frame).

#include "shell/consulta_de_relatorio.h"

#include "platform/db/banco.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace ktrm {

namespace db {
class Dialeto;
}

// AtrasadaPorPagina: the late records by street-guide page (the first three
// characters of the employee's Pagina) instead of by company.
enum class SituacaoDaFicha { AguardandoEmbarque, Embarcada, ComOcorrencia, Previsao, Atrasada, AtrasadaPorPagina };

// One record as a report reads it: each report fills only the fields it
// prints or groups by.
struct FichaDoRelatorio {
    QString controle;
    QString empresa;
    QString razaoSocial;
    QString fantasia;
    QString nome;
    QString pagina;
    QString mesReferencia;
    QString ordem;
    QString codigoDoPeriodo;
    QDateTime dataEntregaInicial;
    QDateTime dataEntregaFinal;
    QString romaneio;
    QString relacaoEntrega;
    QString ocorrencia;   // the latest retaining occurrence's type; empty when none
};

struct SelecaoDeFichas {
    SituacaoDaFicha situacao = SituacaoDaFicha::AguardandoEmbarque;
    // Unset: every company. Set and empty: no company was found, so no record.
    std::optional<QString> empresa;
    // Awaiting shipment only: the delivery window lies within these days.
    std::optional<QDate> inicio;
    std::optional<QDate> fim;
    // Late records: the workstation's day; a record is late from the day
    // after its last delivery day.
    QDate hoje;
    // By page: the pages that begin with this text; unset: every page.
    std::optional<QString> pagina;
    // Forecast: the records due from `hoje` to `hoje` plus these days, and
    // for each company with records awaiting shipment none of which is due
    // then a row of its own (company only, no deadline), so its head and
    // sub-total still print. Unset: every record awaiting shipment, for the
    // pages to pick those due.
    std::optional<int> dias;
};

// The records of the selection, by company name, company and employee name
// (by page: the page in byte order, which keeps the pages that share their
// three-character key together, and employee name). The forecast's company
// rows sort where their company's records would.
ConsultaDeRelatorio ConsultaDeFichasPorSituacao(const db::Dialeto &dialeto, const SelecaoDeFichas &selecao);
QList<FichaDoRelatorio> CarregarFichasPorSituacao(db::Banco &banco, const SelecaoDeFichas &selecao);

// The same records one at a time as the statement gives them, so a print
// composes each as it is read and holds no list of rows: a month's list
// cost more in growing and copying than in reading.
class LeitorDeFichas {
public:
    // Runs the statement.
    LeitorDeFichas(db::Banco &banco, const SelecaoDeFichas &selecao);
    ~LeitorDeFichas();
    // The next record into `ficha`: the fields its report prints or groups
    // by; the others keep what they held. False after the last.
    bool proxima(FichaDoRelatorio &ficha);

private:
    struct CamposDoLeitor;
    LeitorDeConsulta linhas_;
    std::unique_ptr<CamposDoLeitor> campos_;
};

}  // namespace ktrm
