#pragma once
// "Exportar Arquivo ": a company's employees (registration and name),
// active, inactive or all, to a fixed-width text file.

#include "exportacao_de_usuarios.h"

#include <QVariantList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ktrm {

class Sessao;

class TForm_Exportar : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Exportar(Sessao &sessao, QWidget *parent = nullptr);

private:
    void ContarUsuarios();
    void SpeedButton_OrigemClick();
    void BitBtn_ConfirmarClick();
    QString empresa() const;
    SituacaoDoUsuario situacao() const;

    Sessao &sessao_;
    QList<QVariantList> empresas_;
    QComboBox *DBLookupComBox_Empresa, *ComboBox_Tipo;
    QLineEdit *RxCalcEdit_Usuarios, *Edit_Destino;
    QToolButton *SpeedButton_Origem;
    QPushButton *BitBtn_Confirmar, *BitBtn1;
};

}  // namespace ktrm
