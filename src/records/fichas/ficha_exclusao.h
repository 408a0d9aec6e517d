#pragma once
// "Exclusão de Fichas": finds one record by its number and deletes it when
// it has not been delivered.

#include "ficha.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

namespace ktrm {

class Sessao;

class TForm_FichaExclusao : public QWidget {
    Q_OBJECT

public:
    explicit TForm_FichaExclusao(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void MaskEdit_ControleExit();
    void Button_ExcluirClick();
    void mostrar(const std::optional<Ficha> &ficha);

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    std::optional<Ficha> ficha_;
    QLineEdit *MaskEdit_Controle;
    QPushButton *Button_Excluir;
    QPushButton *SpeedButton_Sair;
    QLineEdit *controle_, *ordem_, *empresa_, *razaoSocial_, *usuario_, *nome_, *referencia_, *periodo_, *entregaDe_,
        *entregaAte_, *nomeDaCesta_, *cadastro_, *login_, *entrega_, *roteiro_, *relacao_;
};

}  // namespace ktrm
