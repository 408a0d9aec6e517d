#pragma once
// "Administração de Usuários": users, profiles and the rights of each on the
// registered menu items.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace ktrm::ui {
class Dialogos;
}

namespace ktrm::seguranca {

class Seguranca;

class AdministracaoDeUsuarios : public QDialog {
    Q_OBJECT
public:
    // `loginAtual`: the user logged in, who cannot delete himself.
    AdministracaoDeUsuarios(Seguranca &seguranca, ui::Dialogos &dialogos, const QString &loginAtual,
                            QWidget *parent = nullptr);

private:
    QWidget *paginaDeUsuarios();
    QWidget *paginaDePerfis();
    QWidget *paginaDeDireitos();
    void carregarUsuarios();
    void carregarPerfis();
    void mostrarUsuario();
    void novoUsuario();
    void salvarUsuario();
    void excluirUsuario();
    void mostrarPerfil();
    void salvarPerfil();
    void excluirPerfil();
    void carregarDireitos();
    void salvarDireitos();
    // Runs a change and shows its refusal or the server's error.
    // A refusal gives `campo` back selected, when it is about the value there.
    template <typename F> bool tentar(F &&mudanca, QWidget *campo = nullptr);

    Seguranca &seguranca_;
    ui::Dialogos &dialogos_;
    QString loginAtual_;

    QListWidget *listaDeUsuarios_;
    QLineEdit *login_;
    QLineEdit *nome_;
    QComboBox *perfil_;
    QCheckBox *administrador_;
    QCheckBox *auditar_;
    QLineEdit *senha_;
    QLineEdit *confirmacao_;

    QListWidget *listaDePerfis_;
    QLineEdit *nomeDoPerfil_;
    QCheckBox *ocultar_;

    QComboBox *dono_;
    QListWidget *itens_;
};

}  // namespace ktrm::seguranca
