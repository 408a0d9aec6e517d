#pragma once
// The history page of the employee windows: the history rows of one
// employee, newest first, one shown at a time with its own navigator.

#include "platform/db/modelo_de_linhas.h"
#include "registers/regras_de_usuario.h"

#include <QHash>
#include <QWidget>

class QFormLayout;
class QLineEdit;
class QTableView;

namespace ktrm {

namespace ui {
class Navegador;
}

class AlteracoesDoUsuario : public QWidget {
    Q_OBJECT

public:
    explicit AlteracoesDoUsuario(QWidget *parent = nullptr);

    // Reads the history of `usuario` (none when empty) and shows its newest row.
    void carregar(db::Banco &banco, const QString &usuario);
    int linhas() const { return alteracoes_.rowCount(); }
    // The history row shown, column to value; empty when none.
    LinhaDeUsuario atual() const;
    QTableView *grade() const { return grade_; }

Q_SIGNALS:
    void linhaMudou();

private:
    void mostrar();

    db::ModeloDeLinhas alteracoes_;
    QTableView *grade_ = nullptr;
    ui::Navegador *DBNavigator2 = nullptr;
    QHash<QString, QLineEdit *> campos_;
};

}  // namespace ktrm
