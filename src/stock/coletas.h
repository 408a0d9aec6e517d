#pragma once
// Pickup entry: one pickup of baskets of one type, for a company and month,
// entering stock. The window always holds the next pickup being typed.

#include "consulta_produto01.h"

class QComboBox;
class QLabel;

namespace ktrm {

class TForm_Coletas : public JanelaDeLancamentoDeCesta {
    Q_OBJECT

public:
    explicit TForm_Coletas(Sessao &sessao, QWidget *parent = nullptr);

private:
    void buscarCesta();
    void conferirEntrada();
    void mostrarPeriodo();
    void mostrarDatasDoPeriodo(bool visiveis);
    void gravar();
    void novaColeta();
    QString mesReferencia() const;

    QLineEdit *entrada_;
    QLineEdit *documento_;
    QComboBox *empresa_;
    QLineEdit *mesReferencia_;
    QList<QLabel *> datasDoPeriodo_;   // "de", first day, "a", last day
};

}  // namespace ktrm
