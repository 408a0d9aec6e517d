#pragma once
// Release protocols the client module records for each confirmed period,
// and the companies the protocol window searches.

#include "platform/db/modelo_de_linhas.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace ktrm {

namespace db {
class Banco;
}

// One protocol as printed: the company's fields and the protocol row's.
struct Protocolo {
    QString empresa;
    QString cgc;
    QString fantasia;
    QDateTime dataConfirmacao;
    QVariant usuariosAtivos;
    QVariant usuariosInativos;
    QVariant totalUsuarios;
    QVariant totalCestaConfirmado;
    QString login;
    QString mesDeReferencia;   // of the period named by the row; empty when the period is gone
    QDate dataInicialEntrega;
    QDate dataFinalEntrega;
};

QList<db::ColunaDoModelo> colunasDeEmpresasDoProtocolo();   // Empresa, Cgc, Fantasia
QList<db::ColunaDoModelo> colunasDeProtocolos();

// Companies whose trade name (or company name) holds `texto`, whatever the
// case, by trade name. "%" and "_" typed are letters.
void PesquisarEmpresasDoProtocolo(db::Banco &banco, bool porRazaoSocial, const QString &texto,
                                  db::ModeloDeLinhas &modelo);
// The company's protocols, newest period first.
void CarregarProtocolos(db::Banco &banco, const QString &empresa, db::ModeloDeLinhas &modelo);

// Row `linha` of the protocols' model with the company's fields.
Protocolo protocoloDaLinha(const db::ModeloDeLinhas &protocolos, int linha, const db::ModeloDeLinhas &empresas,
                           int linhaDaEmpresa);

}  // namespace ktrm
