#pragma once
// "Relatório de empresas cadastradas": the companies of the company window's
// list, as last searched, on Letter sheets shown in the print preview.

#include <QDateTime>
#include <QList>
#include <QString>

class QPrinter;
class QWidget;

namespace ktrm {

namespace db {
class ModeloDeLinhas;
}

struct EmpresaListada {
    QString empresa, cgc, fantasia, razaoSocial;
};

class TForm_EmpresaRelatorio {
public:
    // `agora`: the workstation's date and time printed on every page.
    TForm_EmpresaRelatorio(QList<EmpresaListada> empresas, QDateTime agora);
    // The rows of a list with the columns Empresa, Cgc, Fantasia, RazaoSocial, in its order.
    static QList<EmpresaListada> daLista(const db::ModeloDeLinhas &lista);

    // Paints every page on `printer` (Letter, portrait, 10 mm margins); a
    // list without rows still prints its page with the headers. False when
    // the printer failed.
    bool imprimir(QPrinter &printer) const;
    // Qt's print preview, from which the operator prints.
    void mostrar(QWidget *parent) const;

    static constexpr int LinhasPorPagina = 56;

private:
    QList<EmpresaListada> empresas_;
    QDateTime agora_;
};

}  // namespace ktrm
