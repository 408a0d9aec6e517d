#pragma once
// Routes: records gathered under a "ROM" number before they go onto a
// delivery list. A record joins a route only while it is on no route, on no
// list and has no pending occurrence; it leaves while on no list.

#include <QList>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString SerieDoRoteiro = QStringLiteral("ROM");
inline const QString MensagemRoteiroNaoEncontrado = QStringLiteral("Roteiro não encontrado");
inline const QString MensagemFichaDoRoteiroErrada = QStringLiteral("Número da Ficha está errado");
inline const QString MensagemFichaDoRoteiroNaoEncontrada = QStringLiteral("Ficha não encontrada");
inline const QString MensagemFichaEmRoteiro = QStringLiteral("Ficha já Cadastrada no Roteiro :");
inline const QString MensagemFichaEmRelacao = QStringLiteral("Ficha já Cadastrada na Relação de Entrega :");
inline const QString MensagemFichaPendente = QStringLiteral("Ficha está com ocorrência pendente");

// The next route number ("ROMANEIO"), in its own short transaction.
QString NovoRoteiro(db::Banco &banco);

// The route number as typed, padded to 6; empty for a text that is no number.
QString NumeroDoRoteiro(const QString &texto);

struct FichaDoRoteiro {
    QString controle;
    QString mesReferencia;
    QString ordem;
    QString relacaoEntrega;
    QString usuario;
    QString nome;
    QString pagina;
    QString registro;
    QString empresa;
    QString razaoSocial;
    QString periodo;
    QString nomeDaCesta;
};

// The route's records by the employee's name (then Controle).
QList<FichaDoRoteiro> FichasDoRoteiro(db::Banco &banco, const QString &roteiro);

enum class BuscaNoRoteiro { Ficha, CodigoBarra };

// Adds a record by its number (check digit first) or bar code. Refusals
// (Recusa): wrong digit, not found, on a route, on a list, pending
// occurrence; another workstation's add in between is refused as if read
// before. Route update and event line commit together. Returns the Controle.
QString IncluirFichaNoRoteiro(db::Banco &banco, const QString &login, const QString &roteiro, const QString &texto,
                              BuscaNoRoteiro busca);

// Takes one record off the route, or every record of it, only those on no
// delivery list. Returns the records freed.
int RetirarFichaDoRoteiro(db::Banco &banco, const QString &roteiro, const QString &controle);
int ExcluirRoteiro(db::Banco &banco, const QString &roteiro);

// The route sheet's data: records, then counts per period and per company.
struct TotalDoRoteiro {
    int quantidade = 0;
    QString descricao;   // basket name of the period, or company name
};
struct DadosDaFolhaDoRoteiro {
    QList<FichaDoRoteiro> fichas;
    QList<TotalDoRoteiro> porCesta;
    QList<TotalDoRoteiro> porEmpresa;
};
DadosDaFolhaDoRoteiro CarregarFolhaDoRoteiro(db::Banco &banco, const QString &roteiro);

}  // namespace ktrm
