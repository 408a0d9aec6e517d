#pragma once
// Company picker: the operator finds a company by the start of its trade name
// and picks it, together with an option of which employees to list. The
// windows that use it create their own instance and keep it; it keeps its
// search, option and row between showings.

#include "platform/ui/escolha.h"
#include "platform/ui/saida_de_campo.h"

class QComboBox;
class QLineEdit;

namespace ktrm {

class Sessao;

class TForm_UsuarioEmpresa : public ui::Escolha {
    Q_OBJECT

public:
    explicit TForm_UsuarioEmpresa(Sessao &sessao, QWidget *parent = nullptr);

    // Modal; anything but OK is no choice.
    bool escolher() { return ui::Escolha::escolher(); }

    // The current row after OK: empty when the list is empty.
    QString empresa() const;
    QString fantasia() const;
    QString razaoSocial() const;
    // "Ativos", "Inativos" or "Todos"; the callers filter employees by it.
    QString opcao() const;

    // Lists the companies whose trade name starts with the typed text.
    void pesquisar();

private:
    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    db::ModeloDeLinhas empresas_;
    QLineEdit *fantasia_;
    QComboBox *opcao_;
};

}  // namespace ktrm
