#pragma once
// Inserts many rows with few statements: rows gathered into multi-row
// INSERTs of up to `linhasPorLote` rows, each text cut to its column by the
// catalogue, as every other write. The full-size statement is prepared once
// and reused; the last, shorter one at concluir().

#include <QStringList>
#include <QVariantList>

namespace ktrm::db {

class Banco;
struct Coluna;

class InsercaoEmLote {
public:
    InsercaoEmLote(Banco &banco, QString tabela, QStringList colunas, int linhasPorLote = 200);

    // One row, its values in the order of the columns; a full batch is sent at once.
    void adicionar(const QVariantList &valores);
    // Sends what is left.
    void concluir();
    qint64 linhasEnviadas() const { return enviadas_; }

private:
    void enviar();
    QString sqlPara(int linhas) const;

    Banco &banco_;
    QString tabela_;
    QStringList colunas_;
    int linhasPorLote_;
    QList<const Coluna *> doCatalogo_;   // each column's, looked up once (null: none)
    QString sqlCheio_;          // the statement of a full batch
    QList<QVariantList> pendentes_;
    qint64 enviadas_ = 0;
};

}  // namespace ktrm::db
