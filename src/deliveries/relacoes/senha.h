#pragma once
// "Informe a Senha de Acesso": the release prompt of a vehicle that already
// has an open delivery list. Behind a small interface, so tests script it.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ktrm {

class PedidoDeSenha {
public:
    virtual ~PedidoDeSenha() = default;
    // Shows the prompt modally, empty; returns what was typed, whichever
    // button closed it.
    virtual QString pedir() = 0;
};

class TForm_Senha : public QDialog, public PedidoDeSenha {
    Q_OBJECT

public:
    explicit TForm_Senha(QWidget *parent = nullptr);
    QString pedir() override;

    QLineEdit *Edit_Senha;
    QPushButton *BitBtn_Ok, *BitBtn_Cancelar;
};

}  // namespace ktrm
