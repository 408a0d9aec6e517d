#pragma once
// The head of a delivery list: its number, lock, search, creation and
// change, and the counters the list window shows.

#include "lancamento_na_relacao.h"
#include "shell/recusa.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemVeiculoNaoCadastrado = QStringLiteral("Veiculo não Cadastrado");
inline const QString MensagemRelacaoJaBaixada = QStringLiteral("Relação de entrega já foi baixada");
inline const QString MensagemRelacaoNaoIncluida = QStringLiteral("Relação de Entrega não incluida");
inline const QString MensagemRelacaoNaoCadastrada = QStringLiteral("Relação de Entrega não cadastrada");
inline const QString MensagemRelacaoNaoEncontrada = QStringLiteral("Relação de Entrega não encontrada");

struct CabecaTravada {
    QString situacao;
    bool impresso = false;
    QString placa;
};

// Locks the list head until the caller's transaction ends and reads its
// state there. None: the list is gone.
std::optional<CabecaTravada> TravarCabecaDaRelacao(db::Banco &banco, const Relacao &relacao);

struct CabecaDaRelacao {
    QString serie;
    QString numero;
    QString placa;
    QDateTime emissao;
    QDateTime saida;
    QString observacoes;
    QString situacao;
    QString login;
    QString motorista;   // Veiculo.MotNome
    bool impresso = false;
};

// The next list number of the series ("ENT": counter "ENTREGA", "PRE":
// "PRE-ENTREGA"), taken at once: abandoning the new list does not give it back.
QString ReservarNumeroDaRelacao(db::Banco &banco, const QString &serie = QStringLiteral("ENT"));

// A new head as the window starts it: "Aberta", issued and leaving today.
CabecaDaRelacao NovaCabeca(const QString &serie, const QString &numero, const QDate &hoje, const QString &login);

// Lists of series "ENT" with that number (padded to 6), or every list of
// either series issued that day. Only lists whose plate has a vehicle.
QList<CabecaDaRelacao> BuscarRelacaoPorNumero(db::Banco &banco, const QString &numero,
                                              const QString &serie = QStringLiteral("ENT"));
QList<CabecaDaRelacao> BuscarRelacaoPorData(db::Banco &banco, const QDate &dia);
std::optional<CabecaDaRelacao> LerCabecaDaRelacao(db::Banco &banco, const Relacao &relacao);

// The driver's name of a plate; empty when no vehicle has it.
QString MotoristaDaPlaca(db::Banco &banco, const QString &placa);

// The vehicle has another list of either series in "Aberta" (the list
// itself not counted).
bool OutraRelacaoAberta(db::Banco &banco, const QString &placa, const Relacao &propria);

// Another open list of the vehicle appeared between the plate checks and
// the save: the window runs the plate checks again.
class OutraRelacaoDoVeiculo : public Recusa {
public:
    OutraRelacaoDoVeiculo()
        : Recusa(QStringLiteral("Este Motorista  tem uma Relação de Entrega Aberta"))
    {
    }
};

// Inserts a new head in one transaction that locks the vehicle row, checks
// it has a driver ("Veiculo não Cadastrado") and, unless `liberada` (release
// password or exemption), that it has no other open list
// (OutraRelacaoDoVeiculo). A failure: "Relação de Entrega não incluida", a
// line break and the server's text.
void GravarNovaRelacao(db::Banco &banco, const CabecaDaRelacao &cabeca, bool liberada);

// The same checks and insert inside the caller's transaction, which has
// taken the list's number (series rows come before the vehicle row).
// `semMotorista`: a vehicle without a driver's name is accepted (the new
// list at write-off, whose vehicle check asks only for the vehicle).
void InserirCabecaDaRelacao(db::Banco &banco, const CabecaDaRelacao &cabeca, bool liberada, bool semMotorista = false);

// "A Relação de Entrega 000002 foi alterada em outra estação."
QString MensagemRelacaoAlteradaEmOutraEstacao(const QString &numero);

// Changes plate, exit date and observations of an "Aberta" list: the same
// vehicle checks for a changed plate; a list no longer "Aberta": "Relação de
// entrega já foi baixada". The change holds only while the list still has
// the plate, exit date and observations of `lida` (the head as the window
// read it): when another workstation changed one of them since,
// AlteradaEmOutraEstacao and nothing is written. A failure: "Relação de
// Entrega não cadastrada", a line break and the server's text.
void GravarAlteracaoDaRelacao(db::Banco &banco, const CabecaDaRelacao &cabeca, const CabecaDaRelacao &lida,
                              bool liberada);

// The counters of the list window; all 0 when the list has no records.
struct ContadoresDaRelacao {
    int fichas = 0;       // link rows that count for the list (FichaContaNaRelacao)
    int retornos = 0;     // Retorno "Estornado"
    int aRetornar = 0;    // Retorno "Nao Estornado"
};
ContadoresDaRelacao ContarRelacao(db::Banco &banco, const Relacao &relacao);

// The records grid of the list: link rows that count for it joined with
// their record and employee, by Controle or by the employee's name.
struct FichaDaRelacao {
    QString controle;
    QString fichaEstorno;
    QString usuario;
    QString nome;
};
QList<FichaDaRelacao> FichasDaRelacao(db::Banco &banco, const Relacao &relacao, bool porNome = false);

}  // namespace ktrm
