#pragma once
// "Usuários Consulta": the employee searches, details, history and list
// print for operators who may not change employees. Nothing here writes.

#include "platform/ui/saida_de_campo.h"

#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ktrm {

class AlteracoesDoUsuario;
class PesquisaDeUsuarios;
class Sessao;

class TForm_UsuarioConsulta : public QWidget {
    Q_OBJECT

public:
    explicit TForm_UsuarioConsulta(Sessao &sessao, QWidget *parent = nullptr);

    PesquisaDeUsuarios &pesquisa() const { return *pesquisa_; }
    void SpeedButton_ImprimirClick();

private:
    void mostrarUsuario();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    PesquisaDeUsuarios *pesquisa_ = nullptr;
    AlteracoesDoUsuario *alteracoes_ = nullptr;
    QTabWidget *PageControl_Usuario = nullptr;
    QWidget *TabSheet_Alteracao = nullptr;
    QHash<QString, QLineEdit *> campos_;
    QPushButton *SpeedButton_Imprimir = nullptr, *SpeedButton_Sair = nullptr;
};

}  // namespace ktrm
