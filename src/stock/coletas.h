#pragma once
// Pickup entry: one pickup of baskets of one type, for a company and month,
// entering stock. The window always holds the next pickup being typed.

#include "consulta_produto01.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ktrm {

class TForm_Coletas : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Coletas(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void buscarCesta();
    void conferirEntrada();
    void mostrarPeriodo();
    void mostrarDatasDoPeriodo(bool visiveis);
    void gravar();
    void novaColeta();
    QString mesReferencia() const;

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    BuscaDeCesta busca_;
    QLineEdit *produto_;
    QLineEdit *codigoDaCesta_;
    QLineEdit *descricao_;
    QLineEdit *entrada_;
    QLineEdit *saldo_;
    QLineEdit *documento_;
    QComboBox *empresa_;
    QLineEdit *mesReferencia_;
    QList<QLabel *> datasDoPeriodo_;   // "de", first day, "a", last day
    QPushButton *novo_, *gravar_, *cancelar_, *sair_;
};

}  // namespace ktrm
