#pragma once
// The basket picker: the operator picks one basket type among those that the
// calling window's own search found. The list is the caller's; each caller
// keeps its own instance. Also the basket search the stock windows share.

#include "platform/ui/escolha.h"

#include <optional>

class QLineEdit;

namespace ktrm {

class Sessao;

class TForm_ConsultaProduto01 : public ui::Escolha {
    Q_OBJECT

public:
    explicit TForm_ConsultaProduto01(QWidget *parent = nullptr);

    // The caller's basket search: a model with the columns CodigoDaCesta,
    // Descricao and Ativo (others are not shown).
    void definirFonte(QAbstractItemModel *consultaProduto);

    // The row of the caller's search that was picked. One basket is taken
    // without asking; an empty search, Cancel or closing the window is no choice.
    std::optional<int> escolherProduto();
};

struct CestaEscolhida {
    QString codigo;
    QString descricao;
    double saldo = 0;
};

// The basket search of the stock windows: the active basket types whose
// description starts with the typed text, the picker when more than one.
class BuscaDeCesta {
public:
    BuscaDeCesta(Sessao &sessao, QWidget *janela);

    // "Produto não encontrado!" when nothing matches; no choice then or on Cancel.
    std::optional<CestaEscolhida> buscar(const QString &texto);

    db::ModeloDeLinhas &consulta() { return consulta_; }
    TForm_ConsultaProduto01 *seletor() const { return seletor_; }

private:
    Sessao &sessao_;
    db::ModeloDeLinhas consulta_;
    TForm_ConsultaProduto01 *seletor_;
};

// Quantities on screen, typed and shown in the workstation's notation
// (LerValor), shown without trailing zeros.
QString textoDaQuantidade(double valor);
std::optional<double> lerQuantidade(const QString &texto);
// What a quantity field accepts while typing.
void aceitarQuantidade(QLineEdit &campo);

}  // namespace ktrm
