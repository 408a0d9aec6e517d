#pragma once
// The first print of a delivery list is the moment its baskets leave the
// stock: the list is marked printed, each record it holds gets an event
// line and each basket type one "RE - SAIDA" of as many baskets as the
// list holds of it. All or nothing; later prints write nothing.

#include <QList>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

// The texts that differ between lists and pre-lists; the list number follows each.
struct TextosDaImpressao {
    QString evento;      // the event line of each record
    QString descricao;   // the description of the "RE - SAIDA"
};

// The texts of the series ("PRE" gives the pre-list's, any other the list's).
TextosDaImpressao TextosDaImpressaoDaSerie(const QString &serie);

enum class BaixaNaImpressao {
    Baixada,      // this print took the baskets out
    JaImpressa,   // printed before: nothing written
};

// In one transaction of its own: the guarded mark (Impresso from "NAO" to
// "SIM", the first write, which also locks the head against a record being
// added), the event lines (server time read once, records by Controle), the
// stock lock, then per basket type the balance checked under the lock and
// the movement. A shortage refuses (Recusa "Saldo da Cesta de Código ... é
// insuficiênte") with nothing written; a failed statement throws
// db::ErroBanco with nothing written.
BaixaNaImpressao BaixarEstoqueNaImpressao(db::Banco &banco, const QString &login, const QString &serie,
                                          const QString &numero, const TextosDaImpressao &textos);

// Baskets per type of the records the list holds now (their record names
// this list's series and number), by basket code. A record that moved on to
// another list or was taken off is not counted; nor is one without period.
struct CestasDaRelacao {
    QString codigoDaCesta;
    int total = 0;
};
QList<CestasDaRelacao> ContarCestasDaRelacao(db::Banco &banco, const QString &serie, const QString &numero);

inline QString MensagemSaldoInsuficiente(const QString &cesta)
{
    return QStringLiteral("Saldo da Cesta de Código ") + cesta + QStringLiteral(" é insuficiênte");
}
inline const QString MensagemFalhaNaBaixa =
    QStringLiteral("Não foi Possível Baixar o Estoque Referente esta Relação de Entrega...");

}  // namespace ktrm
