#pragma once
// The records a vehicle brought back undelivered: an occurrence on each and
// a new list that takes them out again, made at the list's write-off. The
// write-off window's second and third pages call these rules; the window
// asks, shows and steps its progress bar, the rules write.
//
// Each record moves in a transaction of its own (its occurrence, its event
// line, its link row and the pointing of the record at the new list), so a
// failure leaves every record either wholly moved or wholly on the old list.

#include "deliveries/relacoes/lancamento_na_relacao.h"
#include "deliveries/ocorrencias/ocorrencia_na_ficha.h"
#include "deliveries/relacoes/verificacao_de_veiculo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemVeiculoNaoLocalizado = QStringLiteral("Veiculo não Localizado!");
inline const QString MensagemOcorrenciaNaoGerada = QStringLiteral("O Sistema não conseguiu gerar a Ocorrência...");
inline const QString MensagemNovaRelacaoNaoCriada = QStringLiteral("O Sistema não conseguiu gerar a Relação de Entrega...");
inline const QString MensagemNovaRelacaoFalhou = QStringLiteral("O Sistema não conseguiu gerar a R~elação de Entrega...");
inline const QString MensagemFichaJaEntregue = QStringLiteral("Ficha já entregue");
inline const QString MensagemFichaForaDaRelacao = QStringLiteral("Ficha não está mais nesta Relação de Entrega");
inline const QString MensagemNovaRelacaoFechada = QStringLiteral("A nova Relação de Entrega não está mais Aberta");
inline const QString MensagemNovaRelacaoImpressa = QStringLiteral("A nova Relação de Entrega já foi impressa");

// The plate typed for the new list, checked step by step: every step runs,
// a failing one does not stop the next.
struct VerificacaoDaNovaRelacao {
    bool aprovado = false;                // no step failed (warnings alone pass)
    QList<MensagemDaPlaca> mensagens;     // in the order shown
    std::optional<QString> observacao;    // replaces "Observação da RE" (licence " // " document)
    QString motorista;                    // the driver's name; empty when there is no vehicle
};

// No vehicle: "Veiculo não Localizado!". Blocked: "Veiculo bloqueado,
// verifique !". A licence or document expiring within 30 days warns ("Faltam
// d dias ..."); an expired one fails and blocks the vehicle (Ativo "NAO") in
// a short transaction of its own, which stays whatever the operator does next.
VerificacaoDaNovaRelacao VerificarVeiculoDaNovaRelacao(db::Banco &banco, const QString &placa, const QDate &hoje);

// One occurrence on one record of the working set, in one transaction: the
// record must still be on the current list (`atual`) and undelivered. The
// event text of a non-retaining type is "Ocorrencia Gerada Individualmente ->".
// Refused (Recusa): "O Sistema não conseguiu gerar a Ocorrência...", a line
// break and the reason; nothing written. Returns the occurrence number of a
// retaining type.
std::optional<QString> GerarOcorrenciaIndividual(db::Banco &banco, const QuemLanca &quem, const Relacao &atual,
                                                 const QString &controle, const TipoDeOcorrencia &tipo,
                                                 const QStringList &linhas);

struct DadosDaNovaRelacao {
    QString placa;        // as typed
    QString observacao;   // "Observação da RE"; stored trimmed
    QDate hoje;           // issue and leaving dates
    QString login;
};

// The new list, in one transaction: the next "ENTREGA" number (taken before
// any list head is locked), the vehicle row locked and required (its
// driver's name not), the head "ENT" "Aberta" not printed. Refused (Recusa): "O Sistema não conseguiu
// gerar a Relação de Entrega...", a line break and the reason; the number is
// given back. Returns the new number.
QString CriarNovaRelacao(db::Banco &banco, const DadosDaNovaRelacao &dados);

// The occurrence the automatic page records on every record it moves.
struct OcorrenciaParaTodas {
    TipoDeOcorrencia tipo;
    QStringList linhas;
};

enum class DesfechoDaFicha {
    Movida,
    Pulada,   // delivered or off the old list meanwhile: nothing written
};

struct FichaMovida {
    DesfechoDaFicha desfecho = DesfechoDaFicha::Movida;
    QString motivo;   // why a record was skipped
};

// Moves one record from `antiga` to the "ENT" list `nova`, in one
// transaction: with `ocorrencia`, first the occurrence (the record keeps its
// route mark, event text "Ocorrencia Gerada Automaticamente ->"); then
// `OcorrenciaLivre` emptied and the record pointed at "ENT" `nova`, the event
// line "Ficha Incluida na Relacao de Entrega Numero " + nova + " (Lancamento
// Automatico de Ocorrência e Ficha)", and the link row "Ficha sem Estorno".
// Locks: series rows, old head, new head, record. Only a record still on the
// old list and undelivered moves; any other is skipped with nothing written,
// and its delivery is never undone. A new list no longer "Aberta", or printed
// meanwhile (its stock left without this record), is refused (Recusa); a
// database error throws ErroBanco; either way the record's transaction is
// rolled back.
FichaMovida MoverFichaParaNovaRelacao(db::Banco &banco, const QuemLanca &quem, const Relacao &antiga,
                                      const QString &nova, const QString &controle,
                                      const std::optional<OcorrenciaParaTodas> &ocorrencia = std::nullopt);

struct ResultadoDaNovaRelacao {
    QString numero;                   // the new list
    int movidas = 0;
    QList<RecusaDaFicha> puladas;     // records left where they were, with why
    bool concluido = false;           // false: the run stopped at `fichaComFalha`
    QString fichaComFalha;
    QString mensagem;                 // the success text, or the failure text with the reason
};

// Called after each record handled (moved or skipped) with the count handled so far.
using ProgressoDaNovaRelacao = std::function<void(int feitas)>;

// Moves the records in order, one transaction each. The first failure stops
// the run at that record: `concluido` false, "O Sistema não conseguiu gerar a
// R~elação de Entrega..." with the reason, and the caller must not write the
// old list off; the records handled before stay moved.
ResultadoDaNovaRelacao MoverFichasParaNovaRelacao(db::Banco &banco, const QuemLanca &quem, const Relacao &antiga,
                                                  const QString &nova, const QStringList &controles,
                                                  const std::optional<OcorrenciaParaTodas> &ocorrencia = std::nullopt,
                                                  const ProgressoDaNovaRelacao &progresso = {});

struct PedidoDeNovaRelacao {
    Relacao antiga;                              // the current list of the write-off window
    DadosDaNovaRelacao dados;
    QStringList controles;                       // the working set, in its order
    std::optional<OcorrenciaParaTodas> ocorrencia;   // the automatic page's type; none for "Gerar" of the individual page
};

// Both "Gerar" buttons after their vehicle check and confirmation: creates
// the list (a refusal there throws, nothing moved), then moves the records.
ResultadoDaNovaRelacao GerarNovaRelacao(db::Banco &banco, const QuemLanca &quem, const PedidoDeNovaRelacao &pedido,
                                        const ProgressoDaNovaRelacao &progresso = {});

// "Processo executado com Sucesso...A nova Relação" / "de Entrega ficou com o numero n e já esta pronta para ser impressa!"
QString TextoDeSucessoDaNovaRelacao(const QString &numero);

}  // namespace ktrm
