#pragma once
// The voucher firm's beneficiary file: one beneficiary a line, 34 fixed-width
// fields ending at column 1258. Its import replaces a company's active
// employees with the file's beneficiaries; its issue gives each of them the
// records of a period, carrying the beneficiary's bar code.

#include "records/fichas/emissao_de_fichas.h"
#include "shell/troca_de_arquivos.h"

#include <QDate>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}
namespace files {
class RecordLayout;
}

// The 34 fields, named as the columns of Ticket.
const files::RecordLayout &LayoutDoArquivoTicket();
constexpr int LarguraDaLinhaTicket = 1258;

struct ResultadoDoTicket {
    int total = 0;       // lines read
    int lancados = 0;    // employees written
    int recusados = 0;   // lines skipped
    QString linhasRecusadas;   // "Linhas não importadas:" and one line each; empty when none
};

// Pass 1 reads the whole file and skips (listing them) the lines with a
// quantity that is not a number, an empty registration or text past column
// 1258; a file without an accepted line is refused ("Arquivo recusado").
// Pass 2, in one transaction: the company's employees made inactive, then
// each accepted line inserted or updated (Empresa + Registro). Nothing is
// written when anything fails or the progress cancels.
ResultadoDoTicket IncluirUsuarioTicket(db::Banco &banco, const QString &empresa, const QString &caminho,
                                       const QDate &hoje, const Progresso &progresso = {});

// One transaction per active employee of the company (by name): the
// "CONTROLE" series row locked, then the period re-read (none: the run
// stops, "Empresa sem período ativo"), the employee checked for a record of
// this period (refused), re-read still active, and its records issued
// printed with its bar code. Refused (Recusa) before anything when the
// period is not active. A cancel stops after the current employee.
ResultadoDaGeracao GerarFichasTicket(db::Banco &banco, const QString &empresa, const QString &periodo,
                                     const QString &login, const QDate &hoje, const Progresso &progresso = {});

}  // namespace ktrm
