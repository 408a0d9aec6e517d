#pragma once
// One delivery record as the windows show it, with its employee's name, its
// company's name and its period's basket name.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QList>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
class ModeloDeLinhas;
struct ColunaDoModelo;
}

struct Ficha {
    QString controle;
    QDateTime cadastro;
    QString empresa;
    QString usuario;
    QString mesReferencia;
    QString ordem;
    QDateTime entrega;   // null while undelivered
    QString serieRomaneio;
    QString romaneio;
    QString serieRelacaoEntrega;
    QString relacaoEntrega;
    QString ocorrenciaPendente;
    QString login;
    QDateTime entregaInicial;
    QDateTime entregaFinal;
    QString codigoDoPeriodo;
    QString impresso;
    int quantidadeDeImpressao = 0;
    QString nomeDaCesta;
    QString nome;          // the employee's
    QString razaoSocial;   // the company's

    bool entregue() const { return !entrega.isNull(); }
};

// The record by its number, whatever became of its employee, company or
// period (outer joins); none when there is no such record.
std::optional<Ficha> LerFicha(db::Banco &banco, const QString &controle);

// The columns of a list of records, as the loaders below fill it: those of
// Ficha by their column names (NomeDaCesta, Nome and RazaoSocial included)
// and the employee's Pagina.
QList<db::ColunaDoModelo> ColunasDaFicha();
// The record with that number, or with that bar code; false when none.
bool CarregarFichaPeloControle(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo);
bool CarregarFichaPeloCodigoBarra(db::Banco &banco, const QString &codigoBarra, db::ModeloDeLinhas &modelo);
// The record a bar code stands for now: an employee's records share one bar
// code month after month, so the oldest one not yet delivered comes first;
// when all are delivered, the newest.
bool CarregarFichaAEntregarPeloCodigoBarra(db::Banco &banco, const QString &codigoBarra, db::ModeloDeLinhas &modelo);
// Every record of the employee in its company, the newest period first;
// false when it has none.
bool CarregarFichasDoUsuario(db::Banco &banco, const QString &empresa, const QString &usuario,
                             db::ModeloDeLinhas &modelo);

}  // namespace ktrm
