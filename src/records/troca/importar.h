/*
 * Declares a window that pairs a list of stored layouts, browsed and edited in place, with an
 * import run for a company picked from a grid. Estado separates browsing from editing and
 * inserting, while importando_ is a separate flag for the import.
 */
#pragma once
// "Importar Arquivo ": a company's employees from another system's
// fixed-width file by a stored layout, and the layouts themselves.

#include "importacao_de_usuarios.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace ktrm {

class Sessao;
namespace db {
class ModeloDeLinhas;
}

class TForm_Importar : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Importar(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    enum class Estado { Navegando, Editando, Incluindo };
    void SpeedButton_OrigemClick();
    void BitBtn_ConfirmarClick();
    void carregarLayouts(const QString &codigo = {});
    void mostrarLayout();
    void definirEstado(Estado estado);
    void gravarLayout();
    void excluirLayout();

    // Held by reference, so the session has to outlive the window.
    Sessao &sessao_;
    QList<LayoutDeUsuario> layouts_;
    // Index into layouts_; -1 is no valid QList index, so test it before reading the list.
    int atual_ = -1;
    Estado estado_ = Estado::Navegando;
    bool importando_ = false;
    QMap<QString, QToolButton *> navegador_;
    // These pointers have no initialiser and hold nothing usable until the constructor assigns
    // them.
    QLineEdit *codigo_, *descricao_;
    QMap<QString, QLineEdit *> posicoes_;
    db::ModeloDeLinhas *empresas_;
    QTableView *DBGrid_Empresa;
    QLineEdit *Edit_Origem;
    QToolButton *SpeedButton_Origem;
    QPushButton *BitBtn_Confirmar;
    QWidget *Panel_Total;
    QLineEdit *totalLido_, *atualizados_, *cancelados_;
    QProgressBar *ProgressBar_Emissao;
};

}  // namespace ktrm
