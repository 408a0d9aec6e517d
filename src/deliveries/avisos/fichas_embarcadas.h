#pragma once
// The shipped records (on a delivery list or pre-list, not delivered, no
// pending occurrence) by company or by driver, and the client layout's
// records of one company (delivered ones included). One statement.

#include "platform/db/banco.h"
#include "shell/consulta_de_relatorio.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace ktrm {

struct FichaEmbarcada {
    QString controle;
    QString empresa;
    QString razaoSocial;
    QString nome;
    QString pagina;
    QString mesReferencia;
    // Days only: the report prints no time, and a date costs a fraction of
    // a local date-time to read.
    QDate entrega;
    QDate dataEntregaInicial;
    QDate dataEntregaFinal;
    QString serie;      // "ENT" or "PRE"
    QString relacao;    // the list's number
    QString motCpf;     // "" when the list's vehicle is missing
    QString motNome;
    QString motFone;

    // "ENT" and "PRE" lists share numbers: a list is its series and number.
    bool preRelacao() const { return serie.trimmed() == QLatin1String("PRE"); }
};

enum class ModoDeFichasEmbarcadas { TodasEmpresas, PorEmpresa, TodosMotoristas, PorMotorista };
// The layouts: company + list, company + driver, driver + list, driver +
// company, and the client's own records.
enum class LayoutDeFichasEmbarcadas { EmpresaRelacao, EmpresaMotorista, MotoristaRelacao, MotoristaEmpresa, Cliente };

struct SelecaoDeFichasEmbarcadas {
    LayoutDeFichasEmbarcadas layout = LayoutDeFichasEmbarcadas::EmpresaRelacao;
    // Company layouts and the client's: the chosen company when set ("" finds
    // nothing). Driver layouts: the chosen driver's CPF when set.
    std::optional<QString> empresa;
    std::optional<QString> motCpf;
    std::optional<QDate> inicio;   // the delivery window lies within these days
    std::optional<QDate> fim;
};

// In the layout's order: first key, second key, employee name, record.
QList<FichaEmbarcada> CarregarFichasEmbarcadas(db::Banco &banco, const SelecaoDeFichasEmbarcadas &selecao);

// The same records one at a time as the statement gives them, so the print
// composes each as it is read and holds no list of rows.
class LeitorDeFichasEmbarcadas {
public:
    // Runs the statement.
    LeitorDeFichasEmbarcadas(db::Banco &banco, const SelecaoDeFichasEmbarcadas &selecao);
    // The next record into `ficha`; false after the last.
    bool proxima(FichaEmbarcada &ficha);

private:
    LeitorDeConsulta linhas_;
};
// The loader's one statement and its parameters (benchmarks step it bare).
QString ConsultaDeFichasEmbarcadas(const SelecaoDeFichasEmbarcadas &selecao);
QList<QPair<QString, QVariant>> ParametrosDeFichasEmbarcadas(const SelecaoDeFichasEmbarcadas &selecao);

struct Motorista {
    QString cpf;
    QString nome;
};
// Drivers whose name starts with the text, one per vehicle, by name.
QList<Motorista> PesquisarMotoristas(db::Banco &banco, const QString &inicioDoNome);

}  // namespace ktrm
