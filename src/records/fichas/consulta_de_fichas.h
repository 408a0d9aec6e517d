#pragma once
// What the record inquiry shows beside the record itself: its occurrences
// and their text lines, its employee's change lines, the delivery lists it
// has been on with its numbered history, and its event log. Each loader
// fills the caller's model with the columns it names.

#include <QString>

class QObject;

namespace ktrm {

namespace db {
class Banco;
class ModeloDeLinhas;
}

// Codigo, Controle, Ocorrencia, Situacao, Data, Descricao (the type's).
db::ModeloDeLinhas *NovoModeloDeOcorrencias(QObject *dono);
void CarregarOcorrenciasDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo);
// Codigo, Linha, Descricao of one occurrence, by line.
db::ModeloDeLinhas *NovoModeloDeLinhasDaOcorrencia(QObject *dono);
void CarregarLinhasDaOcorrencia(db::Banco &banco, const QString &codigo, db::ModeloDeLinhas &modelo);
// The employee's columns of UsuarioAlterado with Login, DataAlteracao,
// Operacao and Programa, the newest change first.
db::ModeloDeLinhas *NovoModeloDeAlteracoes(QObject *dono);
void CarregarAlteracoesDoUsuario(db::Banco &banco, const QString &usuario, db::ModeloDeLinhas &modelo);
// SerieRelacaoEntrega, RelacaoEntrega, Placa, Emissao, Saida, Situacao,
// Login of the lists holding the record, and the driver's MotNome.
db::ModeloDeLinhas *NovoModeloDeRelacoes(QObject *dono);
void CarregarRelacoesDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo);
// Controle, Linha, Data, Historico, by line.
db::ModeloDeLinhas *NovoModeloDeHistorico(QObject *dono);
void CarregarHistoricoDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo);
// Ficha, DataMovimento, HoraMovimento, Operador, HistoricoMovimento, the
// newest line first.
db::ModeloDeLinhas *NovoModeloDeEventos(QObject *dono);
void CarregarEventosDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo);

}  // namespace ktrm
