#pragma once
// Writing a delivery list off when its vehicle comes back: the open lists
// and their search, the list's counters, its undelivered records (the
// working set the window, its summary and the new-list pages share) and the
// write-off itself. A list is its series and number together; a pre-list is
// written off under its own series.

#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
class ModeloDeLinhas;
struct ColunaDoModelo;
}  // namespace db

inline const QString MensagemConfirmaBaixa = QStringLiteral("Confirma Baixa desta Relação de Entrega ?");
inline const QString MensagemRelacaoNaoBaixada = QStringLiteral("Relação de entrega não baixada...");
inline const QString MensagemPesquisaNaoNumerica =
    QStringLiteral("Utilize apenas números pra consulta por Relação de Entrga...");
inline const QString MensagemPesquisaSemRelacao = QStringLiteral("Não Relação de entrega para os dados Informado...");
inline const QString TipoDeBaixaNaRelacao = QStringLiteral("NA R.E");

enum class CriterioDaPesquisa { Motorista, Placa, Relacao };

struct PesquisaDeRelacoes {
    CriterioDaPesquisa criterio = CriterioDaPesquisa::Motorista;
    QString texto;
    bool incremental = false;   // "Motorista": the name contains the text instead of starting with it
};

struct RelacoesEncontradas {
    QList<CabecaDaRelacao> relacoes;
    bool naoNumerica = false;   // a list number that is not a number: searched as typed
};

// The open lists of both series with their driver. Without a search, all of
// them by number; with one, those the criterion picks ("Motorista" by name,
// "Placa" as typed, "Relação de Entrega" padded to 6). Typed "%" and "_"
// are letters.
RelacoesEncontradas BuscarRelacoesAbertas(db::Banco &banco, const std::optional<PesquisaDeRelacoes> &pesquisa = {});

// The five counters of a list, over the link rows that count for it
// (FichaContaNaRelacao) and their records.
struct TotaisDaRelacao {
    int fichas = 0;          // "Total de Fichas"
    int retidas = 0;         // "Ocorrências Retidas": OcorrenciaPendente set
    int naoRetidas = 0;      // "Ocorrências não Retidas": OcorrenciaLivre set
    int naoBaixadas = 0;     // "Não Baixadas": no delivery date
    int jaBaixadas = 0;      // "Já Baixadas"
};
TotaisDaRelacao CalcularTotais(db::Banco &banco, const Relacao &relacao);

// The working set: the list's undelivered records still on it, by company
// code and employee name. Columns "Controle" ("Ficha"), "Nome",
// "RazaoSocial" ("Razão Social da Empresa do Funcionário)"), "Empresa".
QList<db::ColunaDoModelo> colunasDasFichasNaoEntregues();
void CarregarFichasNaoEntregues(db::Banco &banco, const Relacao &relacao, db::ModeloDeLinhas &fichas);


// The head of the summary, from the list row (and its vehicle when there is one).
struct CabecaDoResumo {
    QString serie;
    QString numero;
    QDateTime emissao;
    QString placa;
    QString motCpf;
    QString motNome;
};
std::optional<CabecaDoResumo> LerCabecaDoResumo(db::Banco &banco, const Relacao &relacao);

struct BaixaDaRelacao {
    int eventos = 0;      // one per link row
    int entregues = 0;    // delivered "NA R.E"
    int retiradas = 0;    // taken off the list and its route (an occurrence)
    bool temRetorno = false;   // the list has returned baskets: the unloading sheet follows
};

// Writes the list off in one transaction: the guarded "Aberta" -> "Baixada"
// first (another workstation's write-off: Recusa "Relação de entrega não
// baixada...", nothing written), an event line per link row (server time
// read once), the records locked by Controle and read there: those still on
// this list, undelivered and without occurrence get the date (no time) and
// "NA R.E"; those with an occurrence leave the list and its route. Records
// delivered meanwhile or moved to another list are left alone.
BaixaDaRelacao BaixarRelacaoDeEntrega(db::Banco &banco, const Relacao &relacao, const QDate &entrega,
                                      const QString &login);

}  // namespace ktrm
