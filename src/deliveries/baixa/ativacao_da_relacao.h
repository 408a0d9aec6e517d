#pragma once
// Reopening a written-off delivery list, with the delivery dates of its
// records removed by the operator's choice. Only "ENT" lists are reopened.

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemRelacaoNaoAtivada = QStringLiteral("Relação de Entrega não foi Ativada");
inline const QString MensagemRelacaoAtivada = QStringLiteral("Relãção de Entrega Ativada");

// Which records of the list lose their delivery date.
enum class EstornoNaAtivacao {
    Tudo,          // every record the list holds
    Individual,    // written off one by one ("INDIVIDUAL")
    BaixadasNaRE,  // written off with the list ("NA R.E")
    SemEstorno,    // none
};

// The event text of a choice; the list number follows it directly.
QString EventoDaAtivacao(EstornoNaAtivacao escolha);

// In one transaction: locks the list head of series "ENT" and `numero`,
// turns it from "Baixada" to "Aberta" by a guarded update, removes delivery
// date and write-off kind of the chosen records on it, and writes one event
// line per link row of the list (records the write-off took off it
// included), all at one server time. Returns how many records lost their
// date. Refused, nothing written: the list is not "Baixada" (gone, open, or
// reopened by another workstation first) or a database error: "Relação de
// Entrega não foi Ativada" (and the server's text).
int AtivarRelacao(db::Banco &banco, const QString &login, const QString &numero, EstornoNaAtivacao escolha);

}  // namespace ktrm
