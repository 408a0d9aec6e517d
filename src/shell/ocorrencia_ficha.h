#pragma once
// The event log of delivery records: one line per event in a record's life,
// kept after the record itself is deleted.

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

// Appends a line with the server's time of day and the operator's login,
// inside the caller's transaction when there is one. The column holds every
// event text of the system whole (a description or a route number appended
// included).
void RegistrarOcorrenciaFicha(db::Banco &banco, const QString &ficha, const QString &texto, const QString &operador);
// The same with the server's time of day ("HH:mm:ss", Banco::horaServidor)
// read once by a batch for all its lines instead of once per line.
void RegistrarOcorrenciaFicha(db::Banco &banco, const QString &ficha, const QString &texto, const QString &operador,
                              const QString &horaDoServidor);

// Event texts. Those ending in a blank or an arrow take a number or a
// description appended directly.
namespace evento {
inline const QString InclusaoIndividual = QStringLiteral("Inclusao da Ficha - Individual");
inline const QString InclusaoAutomatica = QStringLiteral("Inclusao da Ficha - Automatico");
inline const QString FichaImpressa = QStringLiteral("Ficha Impressa");
inline const QString FichaExcluida = QStringLiteral("Ficha Excluida");
inline const QString IncluidaNoRoteiro = QStringLiteral("Ficha Incluida no Roteiro Numero ");
inline const QString IncluidaNaRelacao = QStringLiteral("Ficha Incluida na Relacao de Entrega Numero ");
inline const QString LancamentoPorFicha = QStringLiteral(" (Lancamento por Ficha)");
inline const QString LancamentoPorRoteiro = QStringLiteral(" Lancamento por Roteiro ");
inline const QString ExcluidaDaRelacao = QStringLiteral("Ficha Excluida da Relacao de Entrega Numero ");
inline const QString ReCancelada = QStringLiteral(" - RE Cancelada");
inline const QString RelacaoImpressa = QStringLiteral("Relacao de Entrega Impressa - RE ");
inline const QString IncluidaNaPreRelacao = QStringLiteral("Ficha Incluida na Pre Relacao de Entrega Numero ");
inline const QString ExcluidaDaPreRelacao = QStringLiteral("Ficha Excluida da Pre Relacao de Entrega Numero ");
inline const QString PreRelacaoImpressa = QStringLiteral("Pre Relacao de Entrega Impressa - RE ");
inline const QString RelacaoBaixada = QStringLiteral("Relacao de Entrega Baixada - RE ");
inline const QString OcorrenciaGerada = QStringLiteral("Ocorrencia Gerada -> ");
inline const QString OcorrenciaGeradaSemEspaco = QStringLiteral("Ocorrencia Gerada ->");
inline const QString OcorrenciaGeradaIndividualmente = QStringLiteral("Ocorrencia Gerada Individualmente ->");
inline const QString OcorrenciaGeradaAutomaticamente = QStringLiteral("Ocorrencia Gerada Automaticamente ->");
inline const QString LancamentoAutomaticoDeOcorrencia = QStringLiteral(" (Lancamento Automatico de Ocorrência e Ficha)");
inline const QString FichaLiberada = QStringLiteral("Ficha Liberada de Ocorrencia");
inline const QString OcorrenciaExcluida = QStringLiteral("Ocorrencia Excluida");
inline const QString EntregaEstornadaIndividualmente = QStringLiteral("Data de Entrega Estornada Individualmente");
inline const QString BaixadaIndividual = QStringLiteral("Ficha Baixada (Individual)");
inline const QString ReAtivadaTodasEstornadas = QStringLiteral("R.E Re-Ativada e Data(s) Entrega(s) Estornada - RE ");
inline const QString ReAtivadaIndividuaisEstornadas =
    QStringLiteral("R.E Re-Ativada e Data(s) de Entrega(s) Individuais Estornada - RE ");
inline const QString ReAtivadaDaReEstornadas = QStringLiteral("R.E Re-Ativada e Datas de Entrega(s) na R.E Estornada - RE ");
inline const QString ReAtivadaNenhumaEstornada =
    QStringLiteral("R.E Re-Ativada e nenhuma Data de Entrega foi Estornada - RE ");
}  // namespace evento

}  // namespace ktrm
