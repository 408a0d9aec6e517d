#pragma once
// Series counters: every key the system numbers itself comes from a row of
// Numero that holds the next number of its series.

#include <QList>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

struct Serie {
    QString nome;
    int largura;
    QString primeiro;
};

namespace series {
extern const Serie Controle;
extern const Serie Usuario;
extern const Serie UsuarioImportar;
extern const Serie Empresa;
extern const Serie EmpresaPeriodo;
extern const Serie Ocorrencia;
extern const Serie Supervisor;
extern const Serie Vendedor;
extern const Serie Produto;
extern const Serie ProdutoItem;
extern const Serie Romaneio;
extern const Serie Entrega;
extern const Serie PreEntrega;
extern const Serie OcorrenciaFicha;

const QList<Serie> &todas();
// The series of that name; throws when there is none.
const Serie &porNome(const QString &nome);
}  // namespace series

// Hands out the number stored for the series and stores it plus one. Inside
// the caller's transaction when there is one (a rollback gives the number
// back); otherwise in a short transaction of its own. Two workstations never
// get the same number: the row is locked until the transaction ends. The
// first number of a series in a transaction costs one statement; the rest
// of a run in that transaction is counted in memory and written once, at
// the commit, so its cost grows with the run, not with its square.
QString ProximoNumero(db::Banco &banco, const QString &serie, int largura, const QString &primeiro);
QString ProximoNumero(db::Banco &banco, const Serie &serie);

// A number with the server's time of day ("HH:mm:ss") read by the same
// statement, for the event line written with it: the time the transaction
// first reached the series row (a batch's numbers all carry that time).
struct NumeroComHoraDoServidor {
    QString numero;
    QString horaDoServidor;
};
NumeroComHoraDoServidor ProximoNumeroComHora(db::Banco &banco, const Serie &serie);

// Locks the series row (creating it when missing) until the caller's
// transaction ends, without taking a number.
void BloquearSerie(db::Banco &banco, const Serie &serie);

// The next employee code after the highest in use goes into the "USUARIO"
// row (created when missing). Returns the stored value.
QString AcertarNumeracaoDeUsuario(db::Banco &banco);

}  // namespace ktrm
