#pragma once
// "Dados da Empresa": the firm's own settings row. The firm's CNPJ/CPF and
// name are shown only; the stored e-mail password is never shown, and a
// password typed here replaces it.

#include <QWidget>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace ktrm {

class Sessao;

class TForm_EmpresaCliente : public QWidget {
    Q_OBJECT
public:
    explicit TForm_EmpresaCliente(Sessao &sessao, QWidget *parent = nullptr);

    bool editando() const { return editando_; }

    void SpeedButton_GravarClick();
    void SpeedButton_CancelarClick();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carregar();
    void definirEditando(bool editando);
    QLineEdit *campo(const char *nome, const QString &rotulo, int largura);

    Sessao &sessao_;
    QString chave_;   // CgcCpfDaEmpresaLicenciada as read
    bool editando_ = false;

    QLineEdit *DBEdit1;
    QLineEdit *DBEdit2;
    QComboBox *DBComboBox_Laser;
    QLineEdit *DBEdit3;
    QLineEdit *DBEdit4;
    QLineEdit *DBEdit5;
    QLineEdit *DBEdit6;
    QLineEdit *DBEdit7;
    QLineEdit *DBEdit8;
    QLineEdit *DBEdit9;
    QPushButton *SpeedButton_Gravar;
    QPushButton *SpeedButton_Cancelar;
    QPushButton *SpeedButton1;
    QFormLayout *form_;
};

}  // namespace ktrm
