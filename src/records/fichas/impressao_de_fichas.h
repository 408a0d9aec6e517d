#pragma once
// The rules of printing delivery records: which records a print selects,
// the record as the three layouts read it, and the marks a print leaves
// (event "Ficha Impressa", `Impresso`, `QuantidadeDeImpressao`, the laser
// count `UltimaNota`, the company's confirmation flags). Printing itself is
// in the windows library (imprimir_fichas.h); everything here is written
// only after the print went out.

#include "platform/db/modelo_de_linhas.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemNaoFichasParaImpressao = QStringLiteral("Não fichas para Impressão");
inline const QString MensagemUltimaNotaExcede = QStringLiteral("Última Nota excede 6 dígitos");

enum class TipoDeSelecao { PorEmpresa, PorIntervalo, ReImpressao, PorFicha, PorIntervaloDePagina };
enum class OrdemDeImpressao { Lancamento, PorPaginacao, Funcionarios };

// The captions of "Tipo" and "Ordenar por", in the order of the enums.
QStringList TextosDasSelecoes();
QStringList TextosDasOrdens();

struct SelecaoDeImpressao {
    TipoDeSelecao tipo = TipoDeSelecao::PorEmpresa;
    OrdemDeImpressao ordem = OrdemDeImpressao::PorPaginacao;
    QString empresa;                      // "Por Empresa"
    QString fichaInicial, fichaFinal;     // "Por Intervalo", "Re Impressão de Fichas": 12 characters
    QString paginaInicial, paginaFinal;   // "Por Intervalo de Página"

    // Only a reprint prints records already printed.
    bool reimpressao() const { return tipo == TipoDeSelecao::ReImpressao; }
};

// The records list: Controle, Empresa, Usuario, MesReferencia ("Referência"),
// QuantidadeDeImpressao, Pagina, Nome.
QList<db::ColunaDoModelo> ColunasDasFichasParaImpressao();
void CarregarFichasParaImpressao(db::Banco &banco, const SelecaoDeImpressao &selecao, db::ModeloDeLinhas &fichas);
// The record numbers of a loaded list, in its order.
QStringList ControlesDaLista(const db::ModeloDeLinhas &fichas);

// The companies with unprinted records, one row per company and delivery
// window: Empresa, "Total Fichas", Fantasia, "Entrega Inicial", "Entrega Final".
QList<db::ColunaDoModelo> ColunasDasEmpresasParaImpressao();
void CarregarEmpresasParaImpressao(db::Banco &banco, db::ModeloDeLinhas &empresas);
// "Qtde Total de Fichas": the unprinted records of all companies.
int QtdeTotalDeFichas(db::Banco &banco);

// A bound of "Ficha Inicial"/"Ficha Final": padded with leading zeros to 12
// characters as typed (a bound, so no check digit is asked of it). Not a
// whole number: Recusa with the conversion message.
QString LimiteDoIntervalo(const QString &texto);

// One record as the layouts print it: the record joined with its employee,
// company and period.
struct FichaDeImpressao {
    QString controle;
    QDateTime cadastro;
    QString empresa, usuario, mesReferencia, ordem;
    QDate entregaInicial, entregaFinal;
    QString codigoDoPeriodo, impresso;
    QVariant quantidadeDeImpressao;   // NULL before the first print
    QString registro, nome, endereco, bairro, cidade, uf, cep, pagina, fone;
    QString referencia1, referencia2, referencia3, pessoaAutorizada;
    QString razaoSocial, cgc;
    QString nomeDaCesta;
};

// None when the record, its employee, its company or its period is missing:
// such a record is not printed.
std::optional<FichaDeImpressao> LerFichaDeImpressao(db::Banco &banco, const QString &controle);
// The same for a whole run, a few set-based reads: by record number, the
// records left out missing their employee, company or period (or the record).
QHash<QString, FichaDeImpressao> LerFichasDeImpressao(db::Banco &banco, const QStringList &controles);

// Marks printed records after their pages went out: `Impresso` "SIM", the
// count raised in the statement, and one event "Ficha Impressa" each, all
// set-based (in the caller's transaction when one is open, else in one of
// its own), the records locked by `Controle`. Unless `reimpressao`, only
// records still unprinted are marked: a record another workstation marked
// meanwhile is never marked twice. Returns the records marked, in the
// order given.
QStringList MarcarFichasImpressas(db::Banco &banco, const QStringList &controles, const QString &login,
                                  bool reimpressao = false, const QString &horaDoServidor = {});
// One record, as above; false when nothing was written.
bool MarcarFichaImpressa(db::Banco &banco, const QString &controle, const QString &login, bool reimpressao = false,
                         const QString &horaDoServidor = {});

// The firm's settings ask for laser sheets (`ImpressaoLaser` "SIM").
bool ImpressaoALaser(db::Banco &banco);

// `UltimaNota` as a whole number; empty or not a whole number: Recusa with
// the conversion message.
qint64 LerUltimaNota(db::Banco &banco);
// Refuses (MensagemUltimaNotaExcede) a laser run of `fichas` records that
// would carry `UltimaNota` past 6 digits; checked before anything prints.
void ConferirUltimaNota(db::Banco &banco, int fichas);

// After a laser document went out, in one transaction: `UltimaNota` read
// locked, each record marked as by MarcarFichaImpressa, `UltimaNota`
// advanced by the records marked. Returns the records marked. A refusal
// or failure leaves everything as it was.
int MarcarFichasImpressasNoLaser(db::Banco &banco, const QStringList &controles, const QString &login,
                                 bool reimpressao);

// After a completed "Por Empresa" run on the dot-matrix printer, in one
// transaction: the company's ConfirmacaoCesta row (when there is one) gets
// CadastroConfirmado and FichaImpressa "NAO", and its period (`Periodo`
// trimmed = CodigoDoPeriodo) PeriodoImpresso "SIM".
void ConcluirImpressaoDaEmpresa(db::Banco &banco, const QString &empresa);

}  // namespace ktrm
