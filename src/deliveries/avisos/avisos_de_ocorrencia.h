#pragma once
// The occurrence notices: the unsent queue (`EnvioEmailOcorrencia` with
// `Enviado` = "NAO"), one HTML notice per client company to the company,
// its seller and the seller's supervisor, and the marking of exactly the
// rows each accepted notice carried.

#include "deliveries/avisos/conta_de_email.h"
#include "shell/contexto.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
class Comando;
}

// A queue row with its record, company, employee and occurrence type (empty
// when the record is gone).
struct LinhaDaFila {
    QString sequencial;
    QString ficha;
    QString ocorrencia;
    QDateTime dataDaOcorrencia;
    QString enviado;
    QString baixadaDoRelatorio;
    QString empresa;
    QString razaoSocial;
    QString usuario;
    QString registro;
    QString nome;
    QString pagina;
    QString mesReferencia;
    QString descricao;
    QDateTime dataEntregaInicial;
    QDateTime dataEntregaFinal;
};

// The queue view's select list and joins, shared by the notices, the
// occurrence report and the write-off.
QString consultaDaFila();
LinhaDaFila lerLinhaDaFila(const db::Comando &c);

// The unsent queue, by company and employee name; `empresa` narrows it to
// one company's rows (rows whose record is gone belong to none).
QList<LinhaDaFila> CarregarFilaNaoEnviada(db::Banco &banco, const std::optional<QString> &empresa = {});
// The companies that have unsent rows, in code order.
QStringList EmpresasParaInformar(db::Banco &banco);

struct DestinatariosDaEmpresa {
    QString razaoSocial;
    QString emails;
    QString nomeDoVendedor;
    QString emailDoVendedor;
    QString nomeDoSupervisor;
    QString emailDoSupervisor;
    // The company's addresses, then the seller's, then the supervisor's.
    QString lista() const;
};
DestinatariosDaEmpresa LerDestinatarios(db::Banco &banco, const QString &empresa);

// The notice's HTML: one UTF-8 document, every name HTML-escaped, the
// firm's site a link only when it is http(s) ("http://" added when it has
// no scheme).
QString montarAviso(const Licenca &firma, const DestinatariosDaEmpresa &destino, const QList<LinhaDaFila> &linhas);

// Deletes one unsent row (Del in the grid); refused with the window's text
// when it was sent or deleted meanwhile.
void ExcluirDaFila(db::Banco &banco, const QString &sequencial);

// Marks the given rows sent, each only while still "NAO", in one short
// transaction; returns the rows marked.
int marcarEnviados(db::Banco &banco, const QStringList &sequenciais);

struct ResultadoDosAvisos {
    enum Situacao { Enviados, FalhaDeConexao, FalhaDeEnvio, FalhaAoMarcar };
    Situacao situacao = Enviados;
    QString mensagem;           // the text the window shows
    int empresas = 0;           // companies whose notice went out
    int marcadas = 0;           // rows this run marked
    QStringList semDestino;     // RazaoSocial of companies without a valid address
    QStringList recusados;      // typed address parts left out
    bool ok() const { return situacao == Enviados; }
};

using EnviarMensagem = std::function<net::SmtpResult(const net::MailMessage &)>;
// Called with the companies done and their number, before the first and after each.
using ProgressoDosAvisos = std::function<void(int feitas, int total)>;

// Per company: reads its unsent rows, composes the notice, sends it when it
// has a valid address, then marks exactly the rows the notice carried. A
// company without addresses keeps its rows; a refusal by the server stops
// the run with that company's rows unsent. No lock is held while a message
// is on its way.
ResultadoDosAvisos EnviarAvisos(const Contexto &contexto, const EnviarMensagem &enviar,
                                const ProgressoDosAvisos &progresso = {});

}  // namespace ktrm
