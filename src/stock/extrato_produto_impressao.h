#pragma once
// The stock statement of one basket type for a period, and its print.

#include "platform/print/text_report.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariant>

namespace ktrm {

namespace db {
class Banco;
}

struct LinhaDoExtrato {
    QString login;
    QDateTime movimento;
    QString tipo;
    QString documento;
    QString descricao;
    QVariant entrada;   // null when empty
    QVariant saida;
    QVariant saldo;
};

struct Extrato {
    QString codigoDaCesta;
    QString descricao;
    double saldoAtual = 0;
    QDateTime de;
    QDateTime ate;
    QList<LinhaDoExtrato> linhas;
};

// Ledger rows of the basket type from `de` to `ate`, both included, in the
// order they were written.
QList<LinhaDoExtrato> CarregarExtrato(db::Banco &banco, const QString &codigoDaCesta, const QDateTime &de,
                                      const QDateTime &ate);

class TForm_ExtratoProdutoImpressao : public QObject {
    Q_OBJECT
public:
    TForm_ExtratoProdutoImpressao(const print::Printing &impressao, QObject *parent = nullptr);

    // Shows the setup dialog and prints; false when it was cancelled.
    bool ImprimirExtrato(const Extrato &extrato, const QDate &hoje);

    static print::ReportSettings configuracao();
    // Writes the statement's pages into an open report.
    static void compor(print::TextReport &relatorio, const Extrato &extrato, const QDate &hoje);

private:
    print::Printing impressao_;
};

}  // namespace ktrm
